// Where a window stands where the platform cannot move it once shown: a table of writes, each
// with whether the window shows and whether the platform moves shown windows, and what follows.
#include "shell/staying_place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr PlaceRect kShownAt{100, 50, 730, 730};

enum class Write { Move, Resize };

struct Step {
    Write write;
    int first;
    int second;
    bool shows;
    // What follows: whether the window stays, the place kept (or the window's own where it
    // follows), and how far its own rectangle stands from where it showed.
    bool stays;
    PlaceRect placed;
    int shiftX;
    int shiftY;
};

struct Run {
    std::string name;
    bool platformMovesShown;
    std::vector<Step> steps;
};

void PrintTo(const Run& run, std::ostream* out) {
    *out << run.name;
}

class StayingPlaceTest : public ::testing::TestWithParam<Run> {};

TEST_P(StayingPlaceTest, FollowsUntilAShownWindowCannotMoveThenKeepsWrites) {
    StayingPlace place;
    // The window as a platform that follows writes would leave it.
    PlaceRect window = kShownAt;
    int index = 0;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE("step " + std::to_string(++index));
        place.beforeWrite(step.shows, GetParam().platformMovesShown, window);
        if (!place.stays()) {
            if (step.write == Write::Move) {
                window.left = step.first;
                window.top = step.second;
            } else {
                window.width = step.first;
                window.height = step.second;
            }
        } else if (step.write == Write::Move) {
            place.moveTo(step.first, step.second);
        } else {
            place.resizeTo(step.first, step.second);
        }
        EXPECT_EQ(place.stays(), step.stays);
        EXPECT_EQ(place.placed(window), step.placed);
        if (place.stays()) {
            EXPECT_EQ(window, kShownAt) << "a window that stays is left where and as it showed";
            EXPECT_EQ(place.shiftX(), step.shiftX);
            EXPECT_EQ(place.shiftY(), step.shiftY);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writes, StayingPlaceTest,
    ::testing::Values(
        // X11: a window manager moves shown windows, so every write is applied.
        Run{"X11Follows",
            true,
            {{Write::Move, 110, 60, true, false, {110, 60, 730, 730}, 0, 0},
             {Write::Resize, 726, 730, true, false, {110, 60, 726, 730}, 0, 0}}},
        // Before it shows, a window follows on any platform; the first write once it shows
        // makes it stay, and from then on writes are kept: a collapse step shrinks the kept
        // size and moves the kept place by half the step, so the part shown shifts with it.
        Run{"WaylandStaysFromTheFirstWriteOnceShown",
            false,
            {{Write::Move, 100, 50, false, false, {100, 50, 730, 730}, 0, 0},
             {Write::Resize, 730, 726, true, true, {100, 50, 730, 726}, 0, 0},
             {Write::Move, 100, 52, true, true, {100, 52, 730, 726}, 0, 2},
             {Write::Resize, 726, 726, true, true, {100, 52, 726, 726}, 0, 2},
             {Write::Move, 102, 52, true, true, {102, 52, 726, 726}, 2, 2},
             // Once it stays it stays, shown or not.
             {Write::Move, 5, 6, false, true, {5, 6, 726, 726}, -95, -44}}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
