// The game window's live region: none while no screen reader has had anything to hear, so that no
// player pays for its control; made when the screen reader's channel first gives a message, which
// it then holds.
#include "shell/win32/live_region.h"
#include "shell/win32/screen_reader_channel.h"
#include "tests/win32/toolkit_fixture.h"

namespace {

class GameLiveRegion : public ToolkitTest {};

TEST_F(GameLiveRegion, IsMadeWhenTheChannelFirstGivesAMessage) {
    loadProbe();
    const HWND window = handleOf(probeWindow);
    EXPECT_EQ(LiveRegion::of(window), nullptr);
    ScreenReaderChannel channel;
    ASSERT_TRUE(channel.notify(window, L"New game."));
    LiveRegion* region = LiveRegion::of(window);
    ASSERT_NE(region, nullptr);
    wchar_t text[32] = {};
    GetWindowTextW(region->handle(), text, 32);
    EXPECT_STREQ(text, L"New game.");
    EXPECT_TRUE(channel.notify(window, L"Left."));
    EXPECT_EQ(LiveRegion::of(window), region);
}

}  // namespace
