// The language the program speaks on Windows.
#include "shell/win32/ui_language.h"

#include <optional>

namespace {

// A language name's subtags, in lower case; "-" and "_" both separate them.
std::vector<std::wstring> subtags(const std::wstring& name) {
    std::vector<std::wstring> parts(1);
    for (const wchar_t character : name) {
        if (character == L'-' || character == L'_') {
            parts.emplace_back();
        } else {
            parts.back() += character >= L'A' && character <= L'Z'
                                ? static_cast<wchar_t>(character - L'A' + L'a')
                                : character;
        }
    }
    return parts;
}

bool digits(const std::wstring& text) {
    for (const wchar_t character : text) {
        if (character < L'0' || character > L'9') {
            return false;
        }
    }
    return true;
}

// What a Chinese name's script (four letters) or else region (two letters or three digits)
// says, the first of them given, past any extended language ("zh-yue-HK" is no Simplified
// Chinese); bare "zh" is Simplified, as Windows takes it.
bool simplifiedChinese(const std::vector<std::wstring>& parts) {
    for (std::size_t index = 1; index < parts.size(); ++index) {
        const std::wstring& part = parts[index];
        if (part.size() == 4) {
            return part == L"hans";
        }
        if (part.size() == 2 || (part.size() == 3 && digits(part))) {
            return part == L"cn" || part == L"sg" || part == L"my";
        }
    }
    return true;
}

std::optional<Language> languageOf(const std::wstring& name) {
    const std::vector<std::wstring> parts = subtags(name);
    if (parts[0] == L"en") {
        return Language::English;
    }
    if (parts[0] == L"zh" && simplifiedChinese(parts)) {
        return Language::SimplifiedChinese;
    }
    return std::nullopt;
}

}  // namespace

Language chosenLanguage(const std::vector<std::wstring>& preferred) {
    for (const std::wstring& name : preferred) {
        if (const std::optional<Language> language = languageOf(name)) {
            return *language;
        }
    }
    return Language::English;
}
