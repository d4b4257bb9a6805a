// The letter-key rule on an xkbcommon keymap: the active group follows the keyboard state in its
// three parts, and a key with fewer groups than the keymap finds its group by its own rule.
#include "shell/qt/xkb_letter_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

// Four groups on the key right of Tab; two on the next three keys, each with its own rule for a
// group beyond them.
constexpr const char* kKeymapText = R"(xkb_keymap {
    xkb_keycodes { <AD01> = 24; <AD02> = 25; <AD03> = 26; <AD04> = 27; };
    xkb_types { type "ONE_LEVEL" { modifiers = none; level_name[Level1] = "Any"; }; };
    xkb_compat { };
    xkb_symbols {
        key <AD01> { symbols[Group1] = [ q ], symbols[Group2] = [ e ],
                     symbols[Group3] = [ r ], symbols[Group4] = [ t ] };
        key <AD02> { groupsWrap, symbols[Group1] = [ w ], symbols[Group2] = [ a ] };
        key <AD03> { groupsClamp, symbols[Group1] = [ w ], symbols[Group2] = [ a ] };
        key <AD04> { groupsRedirect = Group1, symbols[Group1] = [ w ], symbols[Group2] = [ a ] };
    };
};)";

constexpr unsigned kFourGroups = 24;
constexpr unsigned kWraps = 25;
constexpr unsigned kClamps = 26;
constexpr unsigned kRedirectsToFirst = 27;

XkbLetterKeys letterKeys() {
    const XkbContext context(xkb_context_new(static_cast<xkb_context_flags>(
        XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES)));
    XkbKeymap keymap(xkb_keymap_new_from_string(
        context.get(), kKeymapText, XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (keymap == nullptr) {
        ADD_FAILURE() << "the test's keymap does not compile";
    }
    XkbState state(xkb_state_new(keymap.get()));
    return XkbLetterKeys(std::move(keymap), std::move(state));
}

struct Case {
    const char* name;
    KeyboardState state;
    unsigned keycode;
    std::optional<int> code;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class XkbLetterKeyTest : public ::testing::TestWithParam<Case> {};

TEST_P(XkbLetterKeyTest, GivesTheLetterOfTheKeysGroup) {
    const Case& c = GetParam();
    XkbLetterKeys keys = letterKeys();
    keys.setState(c.state);
    EXPECT_EQ(keys.letterCode(c.keycode), c.code);
}

KeyboardState locked(int group) {
    KeyboardState state;
    state.lockedGroup = group;
    return state;
}

KeyboardState parts(int base, int latched, int locked) {
    KeyboardState state;
    state.baseGroup = base;
    state.latchedGroup = latched;
    state.lockedGroup = locked;
    return state;
}

INSTANTIATE_TEST_SUITE_P(
    Groups, XkbLetterKeyTest,
    ::testing::Values(
        // The active group is the sum of the three parts, wrapped round the keymap's groups.
        Case{"Locked", locked(1), kFourGroups, 'E'},
        Case{"BaseAndLatched", parts(1, 1, 0), kFourGroups, 'R'},
        Case{"AllThree", parts(1, 1, 1), kFourGroups, 'T'},
        Case{"LatchedBelowZero", parts(0, -1, 0), kFourGroups, 'T'},
        Case{"LockedBeyondTheKeymap", locked(5), kFourGroups, 'E'},
        // A key with two groups, in the third group and the fourth.
        Case{"WrapsInTheThird", locked(2), kWraps, 'W'},
        Case{"WrapsInTheFourth", locked(3), kWraps, 'A'},
        Case{"ClampsInTheThird", locked(2), kClamps, 'A'},
        Case{"ClampsInTheFourth", locked(3), kClamps, 'A'},
        Case{"RedirectsInTheFourth", locked(3), kRedirectsToFirst, 'W'},
        Case{"OwnGroup", locked(1), kRedirectsToFirst, 'A'},
        Case{"NotALetterKey", locked(0), 9, std::nullopt}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
