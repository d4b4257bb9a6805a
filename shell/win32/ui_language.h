// The language the program speaks on Windows, chosen from the user's UI languages in their order
// of preference (BCP 47 names such as "en-US", "zh-CN" or "zh-Hans-HK"): the first that is
// English, the phrases' source, or Simplified Chinese, the one translation; English where none
// is. Traditional Chinese and every other language are passed over. Platform-free.
#pragma once

#include <string>
#include <vector>

enum class Language { English, SimplifiedChinese };

Language chosenLanguage(const std::vector<std::wstring>& preferred);
