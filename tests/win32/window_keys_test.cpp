// Keys on the Windows toolkit's window: a key release (WM_KEYUP, WM_SYSKEYUP) reaches the form's
// key handler with its virtual-key code and the modifiers held (1 Ctrl, 2 Shift, 4 Alt); presses
// and auto-repeat reach nothing, and nothing does while a prompt owned by the window is open.
#include <algorithm>

#include "shell/key_codes.h"
#include "shell/win32/wide_text.h"
#include "tests/win32/toolkit_fixture.h"
#include "ui/input.h"

namespace {

using Keys = std::vector<std::pair<int, int>>;

// lParam of a key message: one stroke; bit 30 the key was down before, bit 31 it is being released.
constexpr LPARAM kPress = 0x00000001;
constexpr LPARAM kRepeat = 0x40000001;
constexpr LPARAM kRelease = static_cast<LPARAM>(0xC0000001u);

// Holds modifier keys down through the system's input, as a keyboard would, while it lives; the
// window's key handler reads them from the thread's key state.
class HeldKeys {
public:
    explicit HeldKeys(std::vector<WORD> keys) : keys_(std::move(keys)) { send(0); }
    ~HeldKeys() {
        std::reverse(keys_.begin(), keys_.end());
        send(KEYEVENTF_KEYUP);
    }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    void send(DWORD flags) {
        std::vector<INPUT> inputs;
        for (WORD key : keys_) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = key;
            input.ki.dwFlags = flags;
            inputs.push_back(input);
        }
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        pumpMessages();
    }
    std::vector<WORD> keys_;
};

class KeyTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        loadProbe();
    }
    void post(UINT message, WPARAM key, LPARAM flags) {
        PostMessageW(handleOf(probeWindow), message, key, flags);
    }
};

struct KeyCase {
    const char* name;
    UINT message;
    int key;
    std::vector<WORD> held;
    int modifiers;
};

class KeyRelease : public KeyTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyRelease, PassesTheVirtualKeyCodeAndTheModifiersHeld) {
    const KeyCase& key = GetParam();
    HeldKeys held(key.held);
    keys.clear();
    post(key.message, key.key, kRelease);
    pumpMessages();
    EXPECT_EQ(keys, (Keys{{key.key, key.modifiers}}));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, KeyRelease,
    ::testing::Values(
        KeyCase{"Left", WM_KEYUP, KeyLeft, {}, 0}, KeyCase{"Up", WM_KEYUP, KeyUp, {}, 0},
        KeyCase{"Right", WM_KEYUP, KeyRight, {}, 0}, KeyCase{"Down", WM_KEYUP, KeyDown, {}, 0},
        KeyCase{"A", WM_KEYUP, letterKey('A'), {}, 0},
        KeyCase{"CtrlW", WM_KEYUP, letterKey('W'), {VK_CONTROL}, ModifierCtrl},
        KeyCase{"ShiftW", WM_KEYUP, letterKey('W'), {VK_SHIFT}, ModifierShift},
        KeyCase{"AltW", WM_SYSKEYUP, letterKey('W'), {VK_MENU}, ModifierAlt},
        KeyCase{"CtrlShiftAltZ",
                WM_SYSKEYUP,
                letterKey('Z'),
                {VK_CONTROL, VK_SHIFT, VK_MENU},
                ModifierCtrl | ModifierShift | ModifierAlt},
        KeyCase{"RightCtrlD", WM_KEYUP, letterKey('D'), {VK_RCONTROL}, ModifierCtrl},
        KeyCase{"Digit0", WM_KEYUP, digitKey(0), {}, 0},
        KeyCase{"F1", WM_KEYUP, functionKey(1), {}, 0},
        KeyCase{"F10", WM_SYSKEYUP, functionKey(10), {}, 0},
        KeyCase{"F24", WM_KEYUP, functionKey(24), {}, 0},
        KeyCase{"Return", WM_KEYUP, KeyReturn, {}, 0},
        KeyCase{"Escape", WM_KEYUP, KeyEscape, {}, 0}, KeyCase{"Space", WM_KEYUP, KeySpace, {}, 0},
        KeyCase{"Delete", WM_KEYUP, KeyDelete, {}, 0},
        // Once released, the modifier itself is no longer held.
        KeyCase{"Shift", WM_KEYUP, KeyShift, {}, 0}, KeyCase{"Alt", WM_SYSKEYUP, KeyAlt, {}, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(KeyTest, PressesAndAutoRepeatPassNothingButTheReleaseOnce) {
    post(WM_KEYDOWN, KeyDown, kPress);
    for (int repeat = 0; repeat < 5; ++repeat) {
        post(WM_KEYDOWN, KeyDown, kRepeat);
    }
    post(WM_SYSKEYDOWN, letterKey('S'), kPress | (1 << 29));
    post(WM_SYSKEYDOWN, letterKey('S'), kRepeat | (1 << 29));
    pumpMessages();
    EXPECT_EQ(keys, Keys{});
    post(WM_KEYUP, KeyDown, kRelease);
    pumpMessages();
    EXPECT_EQ(keys, (Keys{{KeyDown, 0}}));
}

TEST_F(KeyTest, ReleasesWhileInputIsHeldBackAreDropped) {
    GameWindow& window = *tk().window(probeWindow);
    window.setTakesInput(false);
    post(WM_KEYUP, KeyLeft, kRelease);
    post(WM_SYSKEYUP, letterKey('W'), kRelease);
    pumpMessages();
    EXPECT_EQ(keys, Keys{});
    window.setTakesInput(true);
    post(WM_KEYUP, KeyRight, kRelease);
    pumpMessages();
    EXPECT_EQ(keys, (Keys{{KeyRight, 0}}));
}

// --- A prompt: the window takes no input while it is open ---

struct PromptSeen {
    bool shown = false;
    std::wstring title;
    bool hasText = false;
    Keys keysWhileOpen;
    std::vector<std::string> releasesWhileOpen;
};

PromptSeen seen;
HWND promptOwner = nullptr;
WPARAM promptAnswer = IDYES;

BOOL CALLBACK findText(HWND child, LPARAM text) {
    wchar_t buffer[256] = {};
    GetWindowTextW(child, buffer, 256);
    if (std::wstring(buffer) == reinterpret_cast<const wchar_t*>(text)) {
        seen.hasText = true;
    }
    return TRUE;
}

// Fires inside the prompt's own message loop until the prompt shows; then sends it a key release
// and a right release for the window, notes what came through, and answers.
void CALLBACK answerPrompt(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND prompt = GetLastActivePopup(promptOwner);
    if (prompt == promptOwner || prompt == nullptr) {
        return;
    }
    KillTimer(nullptr, timer);
    seen.shown = true;
    wchar_t title[256] = {};
    GetWindowTextW(prompt, title, 256);
    seen.title = title;
    static const std::wstring text = wideText(kLostText);
    EnumChildWindows(prompt, findText, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(promptOwner, WM_KEYUP, KeyUp, kRelease);
    SendMessageW(promptOwner, WM_RBUTTONUP, 0, devicePoint(90, 228));
    seen.keysWhileOpen = ToolkitTest::keys;
    seen.releasesWhileOpen = ToolkitTest::rightReleases;
    PostMessageW(prompt, WM_COMMAND, promptAnswer, 0);
}

class Prompt : public KeyTest, public ::testing::WithParamInterface<WPARAM> {};

TEST_P(Prompt, DropsInputWhileOpenAndGivesTheAnswer) {
    showClone(probeTemplateA, 26, 164);
    seen = {};
    promptOwner = handleOf(probeWindow);
    promptAnswer = GetParam();
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, answerPrompt);
    ASSERT_NE(timer, 0u);
    const bool yes = tk().askYesNo(probeWindow, kLostText, kPromptTitle);
    KillTimer(nullptr, timer);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(utf8Text(seen.title), kPromptTitle);
    EXPECT_TRUE(seen.hasText);
    EXPECT_EQ(seen.keysWhileOpen, Keys{});
    EXPECT_EQ(seen.releasesWhileOpen, std::vector<std::string>{});
    EXPECT_EQ(yes, promptAnswer == IDYES);
    // Once it is answered the window takes input again.
    post(WM_KEYUP, KeyUp, kRelease);
    PostMessageW(handleOf(probeWindow), WM_RBUTTONUP, 0, devicePoint(90, 228));
    pumpMessages();
    EXPECT_EQ(keys, (Keys{{KeyUp, 0}}));
    EXPECT_EQ(rightReleases, std::vector<std::string>{"A"});
}

INSTANTIATE_TEST_SUITE_P(Answers, Prompt, ::testing::Values(IDYES, IDNO),
                         [](const ::testing::TestParamInfo<WPARAM>& info) {
                             return std::string(info.param == IDYES ? "Yes" : "No");
                         });

}  // namespace
