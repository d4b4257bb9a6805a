// The letter keys' codes on keyboard layouts of every kind, as a table of (layout, key place) →
// code: Latin layouts by their own letters, non-Latin ones by another layout's letter or the US
// letter of the place, and no other key giving a letter.
#include "shell/letter_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The first level of a layout's three letter rows, from the key right of Tab, of Caps Lock and
// of the left Shift (XKB keycodes 24, 38 and 52 on; 25 is the US W, 38 A, 39 S, 40 D).
struct Layout {
    const char* name;
    std::u32string top;
    std::u32string home;
    std::u32string bottom;
};

const Layout us{"us", U"qwertyuiop[]", U"asdfghjkl;'", U"zxcvbnm,./"};
const Layout ru{"ru", U"йцукенгшщзхъ", U"фывапролджэ", U"ячсмитьбю."};
const Layout fr{"fr", U"azertyuiop^$", U"qsdfghjklmù", U"wxcvbn,;:!"};
const Layout de{"de", U"qwertzuiopü+", U"asdfghjklöä", U"yxcvbnm,.-"};
const Layout gr{"gr", U";ςερτυθιοπ[]", U"ασδφγηξκλ΄'", U"ζχψωβνμ,./"};
const Layout il{"il", U"/'קראטוןםפ][", U"שדגכעיחלךף,", U"זסבהנמצתץ."};
const Layout dvorak{"us(dvorak)", U"',.pyfgcrl/=", U"aoeuidhtns-", U";qjkxbmwvz"};

constexpr unsigned kTop = 24;
constexpr unsigned kHome = 38;
constexpr unsigned kBottom = 52;
constexpr unsigned kDigitOne = 10;

KeySymbol symbolOf(char32_t character) {
    const std::u32string notLetters = U"[]^$+;',./΄!:-=";
    return {character, character != 0 && notLetters.find(character) == std::u32string::npos};
}

// The digits row and the letter rows of the layout; nothing elsewhere.
KeySymbol symbolAt(const Layout& layout, unsigned keycode) {
    if (keycode >= kDigitOne && keycode < kDigitOne + 10) {
        return {U"1234567890"[keycode - kDigitOne], false};
    }
    for (const auto& [first, row] :
         {std::pair{kTop, &layout.top}, {kHome, &layout.home}, {kBottom, &layout.bottom}}) {
        if (keycode >= first && keycode < first + row->size()) {
            return symbolOf((*row)[keycode - first]);
        }
    }
    return {};
}

Keymap keymapOf(std::vector<Layout> groups) {
    const int count = static_cast<int>(groups.size());
    return {count, [groups = std::move(groups)](unsigned keycode, int group) {
                return symbolAt(groups.at(group), keycode);
            }};
}

struct Case {
    std::vector<Layout> groups;
    int active;
    const char* place;  // the US key at the place
    unsigned keycode;
    std::optional<int> code;
};

void PrintTo(const Case& c, std::ostream* out) {
    for (std::size_t g = 0; g < c.groups.size(); ++g) {
        *out << (g == 0 ? "" : ",") << c.groups[g].name
             << (static_cast<int>(g) == c.active ? "*" : "");
    }
    *out << " at the US " << c.place;
}

class LetterKeyTest : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(LetterKeyTest, GivesTheCodeOfItsLetter) {
    const Case& c = GetParam();
    EXPECT_EQ(letterKeyCode(keymapOf(c.groups), c.active, c.keycode), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LetterKeyTest,
    ::testing::Values(
        // US: the letters; punctuation and digits are not letter keys.
        Case{{us}, 0, "W", kTop + 1, 'W'}, Case{{us}, 0, "A", kHome, 'A'},
        Case{{us}, 0, "S", kHome + 1, 'S'}, Case{{us}, 0, "D", kHome + 2, 'D'},
        Case{{us}, 0, ";", kHome + 9, std::nullopt}, Case{{us}, 0, "1", kDigitOne, std::nullopt},
        // Russian: the US letters of the places; Ж and Ю, where the US key has none, give 0.
        Case{{ru}, 0, "W", kTop + 1, 'W'}, Case{{ru}, 0, "A", kHome, 'A'},
        Case{{ru}, 0, "S", kHome + 1, 'S'}, Case{{ru}, 0, "D", kHome + 2, 'D'},
        Case{{ru}, 0, ";", kHome + 9, 0}, Case{{ru}, 0, ".", kBottom + 8, 0},
        Case{{ru}, 0, "1", kDigitOne, std::nullopt},
        // US and Russian, either one active.
        Case{{us, ru}, 1, "W", kTop + 1, 'W'}, Case{{us, ru}, 1, "D", kHome + 2, 'D'},
        Case{{us, ru}, 0, "S", kHome + 1, 'S'},
        // French AZERTY: the key's own letter; the comma where the US M is stays a comma.
        Case{{fr}, 0, "W", kTop + 1, 'Z'}, Case{{fr}, 0, "Z", kBottom, 'W'},
        Case{{fr}, 0, "A", kHome, 'Q'}, Case{{fr}, 0, "Q", kTop, 'A'},
        Case{{fr}, 0, "S", kHome + 1, 'S'}, Case{{fr}, 0, "D", kHome + 2, 'D'},
        Case{{fr}, 0, ";", kHome + 9, 'M'}, Case{{fr}, 0, "M", kBottom + 6, std::nullopt},
        // German QWERTZ: Y and Z swapped; Ö has no Latin letter of the US alphabet.
        Case{{de}, 0, "Z", kBottom, 'Y'}, Case{{de}, 0, "Y", kTop + 5, 'Z'},
        Case{{de}, 0, "W", kTop + 1, 'W'}, Case{{de}, 0, ";", kHome + 9, 0},
        // A non-Latin layout beside a Latin one takes that layout's letter, not the US one.
        Case{{fr, ru}, 1, "W", kTop + 1, 'Z'}, Case{{fr, ru}, 1, "A", kHome, 'Q'},
        // Greek and Hebrew: punctuation on a letter place of a layout without Latin letters
        // takes the place's US letter too.
        Case{{gr}, 0, "W", kTop + 1, 'W'}, Case{{gr}, 0, "Q", kTop, 'Q'},
        Case{{gr}, 0, "'", kHome + 10, std::nullopt}, Case{{il}, 0, "W", kTop + 1, 'W'},
        Case{{il}, 0, "A", kHome, 'A'}, Case{{il}, 0, "Q", kTop, 'Q'},
        // Dvorak: the comma where the US W is moves nothing; W is where the US comma is.
        Case{{dvorak}, 0, "W", kTop + 1, std::nullopt}, Case{{dvorak}, 0, ",", kBottom + 7, 'W'},
        Case{{dvorak}, 0, "S", kHome + 1, 'O'}, Case{{dvorak}, 0, "A", kHome, 'A'}));

TEST(LetterKeyWithoutKeymap, LatinLettersAsTheyAreOtherLettersByTheirPlace) {
    EXPECT_EQ(letterKeyCode({U'w', true}, kTop + 1), 'W');
    EXPECT_EQ(letterKeyCode({U'Z', true}, kTop + 1), 'Z');
    EXPECT_EQ(letterKeyCode({U'ц', true}, kTop + 1), 'W');
    EXPECT_EQ(letterKeyCode({U'Ф', true}, kHome), 'A');
    EXPECT_EQ(letterKeyCode({U'ж', true}, kHome + 9), 0);
    EXPECT_EQ(letterKeyCode({U',', false}, kTop + 1), std::nullopt);
    EXPECT_EQ(letterKeyCode({}, kHome), std::nullopt);
}

TEST(LetterKeyWithoutKeymap, OnlyOtherLettersAndKeysOnLetterPlacesNeedTheKeymap) {
    EXPECT_FALSE(dependsOnKeymap({U'w', true}, kTop + 1));
    EXPECT_FALSE(dependsOnKeymap({U'z', true}, kBottom + 7));
    EXPECT_FALSE(dependsOnKeymap({U'1', false}, kDigitOne));
    EXPECT_FALSE(dependsOnKeymap({}, 113));  // the Left arrow
    EXPECT_TRUE(dependsOnKeymap({U'ц', true}, kTop + 1));
    EXPECT_TRUE(dependsOnKeymap({U'ж', true}, kHome + 9));
    EXPECT_TRUE(dependsOnKeymap({U'\'', false}, kTop + 1));
}

TEST(UsLetterAt, TheTwentySixPlacesAndNoOthers) {
    std::string letters;
    for (unsigned keycode = 0; keycode < 256; ++keycode) {
        if (const int letter = usLetterAt(keycode); letter != 0) {
            letters += static_cast<char>(letter);
        }
    }
    EXPECT_EQ(letters, "QWERTYUIOPASDFGHJKLZXCVBNM");
}
