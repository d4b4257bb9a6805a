// The language the program speaks on Windows: chosen from the user's UI languages; its phrases
// from the table generated at build time, checked against the translations file read here; and
// the generator's reading of a translations file with every kind of entry it meets.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "shell/win32/translated_phrases.h"
#include "shell/win32/user_languages.h"

// Generated from tests/win32/phrase_table_fixture.ts.
extern const PhraseTranslation kFixturePhrases[];

namespace {

struct Preference {
    std::vector<std::wstring> languages;
    Language chosen;
};

TEST(Language, TheFirstEnglishOrSimplifiedChineseLanguageIsChosen) {
    const Language english = Language::English;
    const Language chinese = Language::SimplifiedChinese;
    const Preference preferences[] = {
        {{L"zh-CN", L"en-US"}, chinese},
        {{L"en-GB", L"zh-CN"}, english},
        {{L"zh-SG"}, chinese},
        {{L"zh-MY"}, chinese},
        {{L"zh-Hans"}, chinese},
        {{L"zh-Hans-HK"}, chinese},
        {{L"ZH_cn"}, chinese},
        {{L"zh"}, chinese},
        {{L"zh-cmn-Hans-CN"}, chinese},
        // Traditional Chinese, Cantonese and others have no translation: the next is asked.
        {{L"zh-TW", L"zh-CN"}, chinese},
        {{L"zh-HK", L"en-US", L"zh-CN"}, english},
        {{L"zh-MO"}, english},
        {{L"zh-Hant"}, english},
        {{L"zh-Hant-CN"}, english},
        {{L"zh-yue-HK", L"zh-CN"}, chinese},
        {{L"fr-FR", L"de-DE", L"zh-CN"}, chinese},
        {{L"fr-FR"}, english},
        {{L"", L"x"}, english},
        {{}, english},
    };
    for (const Preference& preference : preferences) {
        std::wstring list;
        for (const std::wstring& language : preference.languages) {
            list += language + L";";
        }
        EXPECT_EQ(chosenLanguage(preference.languages), preference.chosen)
            << std::string(list.begin(), list.end());
    }
}

TEST(Language, WindowsNamesTheUsersLanguages) {
    const std::vector<std::wstring> languages = preferredUiLanguages();
    ASSERT_FALSE(languages.empty());
    for (const std::wstring& language : languages) {
        EXPECT_GE(language.size(), 2u);
    }
}

std::string fileText(const char* path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The translation of a phrase's source in the translations file: the text of the <translation>
// after its <source>, XML's named entities unescaped; empty where there is none.
std::string translationInFile(const std::string& ts, const std::string& source) {
    std::string escaped = replaced(source, "&", "&amp;");
    escaped = replaced(replaced(escaped, "<", "&lt;"), ">", "&gt;");
    const std::size_t at = ts.find("<source>" + escaped + "</source>");
    const std::size_t start = ts.find("<translation>", at);
    if (at == std::string::npos || start == std::string::npos) {
        return {};
    }
    const std::size_t from = start + std::string("<translation>").size();
    std::string text = ts.substr(from, ts.find("</translation>", from) - from);
    for (const auto& [entity, character] :
         {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&quot;", "\""},
          std::pair{"&apos;", "'"}, std::pair{"&amp;", "&"}}) {
        text = replaced(text, entity, character);
    }
    return text;
}

// The numbered places of a phrase.
std::set<std::string> places(const std::string& text) {
    std::set<std::string> found;
    for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1)) {
        if (at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9') {
            found.insert(text.substr(at, 2));
        }
    }
    return found;
}

TEST(Language, EveryPhraseIsSaidInChineseAsTheTranslationsFileHasIt) {
    const std::string ts = fileText(ULVRETH_ZH_CN_TS);
    const std::vector<std::string> arguments{"A", "B", "C"};
    for (int index = 0; index < kPhraseCount; ++index) {
        const Phrase phrase = static_cast<Phrase>(index);
        const char* source = phraseSource(phrase);
        SCOPED_TRACE(source);
        const char* translation = translationIn(kSimplifiedChinesePhrases, source);
        ASSERT_NE(translation, nullptr);
        EXPECT_EQ(translation, translationInFile(ts, source));
        EXPECT_NE(std::string(translation), source);
        EXPECT_EQ(places(translation), places(source));
        EXPECT_EQ(translatedPhrase(Language::SimplifiedChinese, phrase, arguments),
                  fillPhrase(translation, arguments));
        EXPECT_EQ(translatedPhrase(Language::English, phrase, arguments),
                  fillPhrase(source, arguments));
    }
}

TEST(Language, TheTableHoldsTheFinishedTranslationsOfThePhrasesContextUnescaped) {
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Tom & Jerry's <board> \"%1\" &amp;", "汤姆 & 杰瑞的 <棋盘> \"%1\" &amp;!?"},
        {"A; list [of] {things}\\n", "一;列表[的]{东西}\\n"},
        {"Two\nlines", "两\n行"},
        {"Board", "棋盘"},
    };
    std::vector<std::pair<std::string, std::string>> table;
    for (const PhraseTranslation* entry = kFixturePhrases; entry->source != nullptr; ++entry) {
        table.emplace_back(entry->source, entry->translation);
    }
    EXPECT_EQ(table, expected);
}

}  // namespace
