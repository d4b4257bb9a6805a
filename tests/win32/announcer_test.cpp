// A window's announcements: when each message reaches a channel of the test's (at once, after the
// window first takes the focus, once someone listens; only the last one waiting), and the UI
// Automation channel under whatever system runs the test: it raises a notification where the
// system can, and says nothing and fails nothing where the library or its function is missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/win32/announcer.h"
#include "shell/win32/uia_notifications.h"
#include "tests/win32/test_window.h"

namespace {

class TestChannel : public NotificationChannel {
public:
    bool listening() override { return listens; }
    bool notify(HWND window, const std::wstring& message) override {
        EXPECT_EQ(window, expectedWindow);
        said.push_back(message);
        return true;
    }

    bool listens = false;
    HWND expectedWindow = nullptr;
    std::vector<std::wstring> said;
};

// What happens to the window, its announcer and the channel, one step at a time.
enum class Event { Say, Present, Show, Activate, StartListening, StopListening };

struct Step {
    Event event;
    const wchar_t* message = L"";
};

struct Story {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::wstring> said;
};

void PrintTo(const Story& story, std::ostream* out) {
    *out << story.name;
}

const Step kListen{Event::StartListening};
const Step kDeafen{Event::StopListening};
const Step kShow{Event::Show};
const Step kActivate{Event::Activate};
Step say(const wchar_t* message) {
    return {Event::Say, message};
}
// The window's present narration from now on: the message, asked when told.
Step present(const wchar_t* message) {
    return {Event::Present, message};
}

const Story kStories[] = {
    {"SaidAtOnceWhereShownAndHeard",
     {kListen, kShow, kActivate, say(L"Up."), say(L"Down.")},
     {L"Up.", L"Down."}},
    {"BeforeTheWindowShowsTheLastWaitsForTheFocus",
     {kListen, say(L"New game."), say(L"Left."), kShow, kActivate},
     {L"Left."}},
    {"ShownIsNotEnoughWithoutTheFocus", {kListen, say(L"New game."), kShow}, {}},
    {"UnheardTheLastWaitsForAListener",
     {kShow, kActivate, say(L"Up."), say(L"Down."), kListen},
     {L"Down."}},
    {"AListenerThatLeavesHearsNothingUntilBack",
     {kListen, kShow, kActivate, say(L"Up."), kDeafen, say(L"Down."), say(L"Left."), kActivate,
      kListen},
     {L"Up.", L"Left."}},
    {"NothingIsSaidTwice",
     {kListen, say(L"New game."), kShow, kActivate, kActivate, kDeafen, kListen},
     {L"New game."}},
    {"TheFocusAloneSaysNothingUnheard", {say(L"New game."), kShow, kActivate}, {}},
    {"AListenerFromTheStartHearsThePresentAtTheFirstFocus",
     {kListen, present(L"New game."), kShow, kActivate, say(L"Up.")},
     {L"New game.", L"Up."}},
    {"ALateListenerHearsThePresentAndNothingOlder",
     {present(L"New game."), kShow, kActivate, say(L"Up."), present(L"Board: 4."), kListen},
     {L"Board: 4."}},
    {"AListenerThatComesBackHearsThePresentAgain",
     {present(L"New game."), kShow, kActivate, kListen, kDeafen, say(L"Up."), present(L"Board: 8."),
      kListen},
     {L"New game.", L"Board: 8."}},
};

class Announcements : public ::testing::TestWithParam<Story> {};

TEST_P(Announcements, ReachTheChannelWhenHeard) {
    TestWindow window(L"Announcer test", {40, 40}, {120, 80});
    ASSERT_NE(window.handle(), nullptr);
    TestChannel channel;
    channel.expectedWindow = window.handle();
    Announcer announcer(channel);
    std::wstring presentNow;
    bool presentGiven = false;
    for (const Step& step : GetParam().steps) {
        switch (step.event) {
            case Event::Say:
                announcer.say(window.handle(), step.message);
                break;
            case Event::Present:
                presentNow = step.message;
                if (!presentGiven) {
                    presentGiven = true;
                    announcer.narratePresentWith(window.handle(), [&] { return presentNow; });
                }
                break;
            case Event::Show:
                window.show();
                break;
            case Event::Activate:
                announcer.windowActivated(window.handle());
                break;
            case Event::StartListening:
            case Event::StopListening:
                channel.listens = step.event == Event::StartListening;
                announcer.listeningMayHaveChanged();
                break;
        }
    }
    EXPECT_EQ(channel.said, GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(Announcer, Announcements, ::testing::ValuesIn(kStories),
                         [](const auto& info) { return std::string(info.param.name); });

// The system's screen reader flag for as long as it lives, set for this session only.
class ScreenReaderFlag {
public:
    explicit ScreenReaderFlag(BOOL on) {
        SystemParametersInfoW(SPI_GETSCREENREADER, 0, &before_, 0);
        EXPECT_TRUE(SystemParametersInfoW(SPI_SETSCREENREADER, on, nullptr, 0));
    }
    ~ScreenReaderFlag() { SystemParametersInfoW(SPI_SETSCREENREADER, before_, nullptr, 0); }

private:
    BOOL before_ = FALSE;
};

TEST(UiaNotifications, AScreenReaderThatSaysSoListens) {
    const ScreenReaderFlag flag(TRUE);
    UiaNotifications present;
    UiaNotifications missing(L"ulvreth-no-such-library.dll");
    EXPECT_TRUE(present.listening());
    EXPECT_TRUE(missing.listening());
}

TEST(UiaNotifications, ANotificationIsRaisedWhereTheSystemCanAndNothingFailsElsewhere) {
    TestWindow window(L"Announcer test", {40, 40}, {120, 80});
    ASSERT_NE(window.handle(), nullptr);
    window.show();
    UiaNotifications present;
    UiaNotifications missing(L"ulvreth-no-such-library.dll");
    EXPECT_EQ(present.notify(window.handle(), L"Up. Nothing moved."), present.canNotify());
    EXPECT_FALSE(missing.canNotify());
    EXPECT_FALSE(missing.notify(window.handle(), L"Up. Nothing moved."));
    // With no screen reader's flag, only UI Automation's clients count, and none are without
    // the library.
    const ScreenReaderFlag flag(FALSE);
    EXPECT_FALSE(missing.listening());
}

}  // namespace
