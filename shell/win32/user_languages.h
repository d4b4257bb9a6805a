// The user's UI languages as Windows gives them, in order of preference, and the language the
// program speaks for them.
#pragma once

#include <string>
#include <vector>

#include "shell/win32/ui_language.h"

// BCP 47 names ("en-US", "zh-CN"): the user's preferred UI languages, or else the user's default
// UI language; empty only where Windows names none.
std::vector<std::wstring> preferredUiLanguages();

// The language chosen for them (chosenLanguage).
Language userLanguage();
