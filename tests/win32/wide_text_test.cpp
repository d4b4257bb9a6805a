// Text across the Windows API: the program's UTF-8 to the API's UTF-16 and back, Chinese text,
// characters beyond the Basic Multilingual Plane as surrogate pairs, and invalid input, each bad
// sequence of which becomes U+FFFD.
#include <gtest/gtest.h>

#include <string>

#include "shell/win32/wide_text.h"

namespace {

struct TextCase {
    const char* name;
    std::string utf8;
    std::wstring utf16;
    bool roundTrips;  // false: the UTF-8 is invalid, and comes back with U+FFFD in its place
};

class WideText : public ::testing::TestWithParam<TextCase> {};

TEST_P(WideText, ConvertsUtf8ToUtf16) {
    const TextCase& text = GetParam();
    EXPECT_EQ(wideText(text.utf8), text.utf16);
}

TEST_P(WideText, ConvertsUtf16ToUtf8) {
    const TextCase& text = GetParam();
    const std::string back = utf8Text(text.utf16);
    if (text.roundTrips) {
        EXPECT_EQ(back, text.utf8);
    } else {
        EXPECT_NE(back.find("\xEF\xBF\xBD"), std::string::npos);
    }
    EXPECT_EQ(wideText(back), text.utf16);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WideText,
    ::testing::Values(
        TextCase{"Empty", "", L"", true}, TextCase{"Digits", "2048", L"2048", true},
        TextCase{"Title", "温馨提示!", L"\u6E29\u99A8\u63D0\u793A!", true},
        TextCase{"LostText", "Sorry你输了，是否再来一次？",
                 L"Sorry\u4F60\u8F93\u4E86\uFF0C\u662F\u5426\u518D\u6765\u4E00\u6B21\uFF1F", true},
        TextCase{"EmojiAsSurrogatePair", "\xF0\x9F\x8E\xAE", L"\xD83C\xDFAE", true},
        TextCase{"EmojiAmongText",
                 "2\xF0\x9F\x98\x80"
                 "4",
                 L"2\xD83D\xDE00"
                 L"4",
                 true},
        TextCase{"EmbeddedNul", std::string("a\0b", 3), std::wstring(L"a\0b", 3), true},
        TextCase{"InvalidByte", "\xFF", L"\xFFFD", false},
        TextCase{"InvalidByteInText",
                 "a\xFF"
                 "b",
                 L"a\xFFFD"
                 L"b",
                 false},
        TextCase{"LoneContinuation",
                 "\x80"
                 "2048",
                 L"\xFFFD"
                 L"2048",
                 false}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(WideText, LoneSurrogateBecomesReplacementCharacter) {
    EXPECT_EQ(utf8Text(std::wstring(L"a") + wchar_t(0xD800) + L"b"),
              "a\xEF\xBF\xBD"
              "b");
}

}  // namespace
