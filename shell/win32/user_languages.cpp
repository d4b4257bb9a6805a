// The user's UI languages as Windows gives them.
#include "shell/win32/user_languages.h"

#include <windows.h>

std::vector<std::wstring> preferredUiLanguages() {
    std::vector<std::wstring> languages;
    ULONG count = 0;
    ULONG size = 0;
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) && size > 0) {
        // Names each ended by a null, and the list by another.
        std::wstring names(size, L'\0');
        if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size)) {
            for (const wchar_t* name = names.c_str(); *name != L'\0'; name += wcslen(name) + 1) {
                languages.emplace_back(name);
            }
        }
    }
    if (languages.empty()) {
        wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
        const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
        if (LCIDToLocaleName(locale, name, LOCALE_NAME_MAX_LENGTH, 0) > 0) {
            languages.emplace_back(name);
        }
    }
    return languages;
}

Language userLanguage() {
    return chosenLanguage(preferredUiLanguages());
}
