// Text across the Windows API: the program's strings are UTF-8, the API's are UTF-16. Invalid
// input never fails a conversion: each bad sequence becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

std::wstring wideText(std::string_view utf8);
std::string utf8Text(std::wstring_view utf16);
