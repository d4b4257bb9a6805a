// A window's announcements: when each message reaches a channel of the test's (at once, after the
// window first takes the focus, once someone listens; only the last one waiting); the channel to
// screen readers, where only the system's screen-reader flag counts as someone listening and a
// message reaches the window's live region; and the announcer on that channel, heard as a screen
// reader hears a live region, the flag raised late.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/win32/announcer.h"
#include "shell/win32/live_region.h"
#include "shell/win32/screen_reader_channel.h"
#include "tests/win32/live_region_ears.h"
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

using Heard = std::vector<std::wstring>;

TEST(ScreenReaderChannel, OnlyTheSystemsScreenReaderFlagCountsAsListening) {
    for (const BOOL raised : {TRUE, FALSE}) {
        const ScreenReaderFlag flag(raised);
        ScreenReaderChannel channel;
        EXPECT_EQ(channel.listening(), raised == TRUE) << "flag " << raised;
    }
}

TEST(ScreenReaderChannel, AMessageReachesTheWindowsLiveRegionAndNothingFailsWithoutOne) {
    TestWindow window(L"Announcer test", {40, 40}, {120, 80});
    TestWindow bare(L"Announcer test without a live region", {200, 40}, {120, 80});
    ASSERT_NE(window.handle(), nullptr);
    ComOnDemand com;
    LiveRegion region(GetModuleHandleW(nullptr), window.handle(), com);
    window.show();
    bare.show();
    LiveRegionEars ears;
    ScreenReaderChannel channel;
    EXPECT_TRUE(channel.notify(window.handle(), L"Up. Nothing moved."));
    EXPECT_FALSE(channel.notify(bare.handle(), L"Down. Nothing moved."));
    EXPECT_EQ(ears.heard(), Heard{L"Up. Nothing moved."});
}

// Played as the game plays: it asks whether anyone listens before it says a move, and its window
// tells its present narration when asked.
TEST(ScreenReaderChannel, AScreenReaderStartedLateHearsThePresentOnceThenEachMove) {
    TestWindow window(L"Announcer test", {40, 40}, {120, 80});
    ASSERT_NE(window.handle(), nullptr);
    ComOnDemand com;
    LiveRegion region(GetModuleHandleW(nullptr), window.handle(), com);
    ScreenReaderChannel channel;
    Announcer announcer(channel);
    LiveRegionEars ears;
    const ScreenReaderFlag lowered(FALSE);
    std::wstring present = L"New game. 2 at row 1 column 1, 2 at row 1 column 2.";
    announcer.narratePresentWith(window.handle(), [&] { return present; });
    window.show();
    announcer.windowActivated(window.handle());
    const auto play = [&](const wchar_t* move, const wchar_t* board) {
        present = board;
        if (announcer.listens()) {
            announcer.say(window.handle(), move);
        }
    };
    play(L"Left. Merged 4 at row 1 column 1.", L"Board: 4 at row 1 column 1.");
    play(L"Down. New 2 at row 1 column 5.", L"Board: 2 at row 1 column 5, 4 at row 5 column 1.");
    // Said unheard, which the game never does: forgotten all the same.
    announcer.say(window.handle(), L"Up.");
    EXPECT_EQ(ears.heard(), Heard{}) << "with the flag lowered";

    const ScreenReaderFlag raised(TRUE);
    announcer.listeningMayHaveChanged();
    announcer.windowActivated(window.handle());
    Heard heard{L"Board: 2 at row 1 column 5, 4 at row 5 column 1."};
    EXPECT_EQ(ears.heard(), heard) << "the present, once";
    play(L"Right. New 4 at row 2 column 1.", L"Board: 4 at row 1 column 5, 4 at row 5 column 5.");
    heard.push_back(L"Right. New 4 at row 2 column 1.");
    EXPECT_EQ(ears.heard(), heard) << "then each move";
}

}  // namespace
