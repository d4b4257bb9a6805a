// The fade-in on the recording toolkit, whose threads run only when the test runs them: the
// opacities the chain applies, its sleeps, its end, and the window made opaque at once when a
// step's thread cannot be had.
#include "ui/fade_in.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/ui/toolkit_fixture.h"

namespace {

struct Fade {
    int increment;
    std::vector<int> opacities;  // as the window takes them: above 255 is opaque
};

void PrintTo(const Fade& fade, std::ostream* out) {
    *out << "increment " << fade.increment;
}

class FadeInTest : public ProgramTest, public ::testing::WithParamInterface<Fade> {};

// 2, 2 + step, ... while below 255, then one step past it, which the window takes as 255.
std::vector<int> ramp(int step) {
    std::vector<int> opacities;
    for (int alpha = 2; alpha < 255; alpha += step) {
        opacities.push_back(alpha);
    }
    opacities.push_back(255);
    return opacities;
}

}  // namespace

TEST_P(FadeInTest, StepsUntilOpaqueThenTheChainEnds) {
    const Fade& fade = GetParam();
    const NativeHandle handle = 0x1001;
    startFadeIn(handle, fade.increment);

    // Nothing but the first opacity before a step thread runs.
    EXPECT_EQ(tk.opacityWrites(), std::vector<int>{2});
    const int steps = static_cast<int>(fade.opacities.size()) - 1;
    // Every step starts the next; the one after the last finds the window opaque.
    EXPECT_EQ(tk.runPendingThreads(), steps + 1);
    EXPECT_EQ(tk.opacityWrites(), fade.opacities);
    EXPECT_EQ(tk.sleeps, std::vector<int>(static_cast<std::size_t>(steps), 10));
    EXPECT_EQ(tk.threadsStarted, steps + 1);
    EXPECT_EQ(tk.runPendingThreads(), 0);
    EXPECT_EQ(fadeTarget, handle);
}

INSTANTIATE_TEST_SUITE_P(Increments, FadeInTest,
                         ::testing::Values(Fade{5, ramp(5)}, Fade{0, ramp(5)}, Fade{-1, ramp(5)},
                                           Fade{-2147483647, ramp(5)}, Fade{10, ramp(10)},
                                           Fade{1, ramp(1)}, Fade{253, ramp(253)},
                                           Fade{300, {2, 255}}),
                         [](const auto& info) {
                             const int increment = info.param.increment;
                             return (increment < 0 ? "Minus" : "") +
                                    std::to_string(increment < 0 ? -increment : increment);
                         });

TEST_F(ProgramTest, StartUpFadesInBySteppingFiveFromTwo) {
    startProgram();
    tk.runPendingThreads();

    const std::vector<int> opacities = tk.opacityWrites();
    ASSERT_EQ(opacities.size(), 52u);
    EXPECT_EQ(std::vector<int>(opacities.begin(), opacities.begin() + 3),
              (std::vector<int>{2, 7, 12}));
    EXPECT_EQ(std::vector<int>(opacities.end() - 3, opacities.end()),
              (std::vector<int>{247, 252, 255}));
    EXPECT_EQ(fadeAlpha, 257);
    EXPECT_EQ(tk.runPendingThreads(), 0);
}

TEST_F(ProgramTest, IncrementOfTenEndsAtTwoHundredSixtyTwo) {
    startFadeIn(0x1001, 10);
    tk.runPendingThreads();

    const std::vector<int> opacities = tk.opacityWrites();
    ASSERT_EQ(opacities.size(), 27u);
    EXPECT_EQ(opacities[1], 12);
    EXPECT_EQ(opacities[25], 252);
    EXPECT_EQ(fadeAlpha, 262);
}

namespace {

struct FailedStart {
    int threadsAvailable;  // thread starts that succeed before the first fails
    std::vector<int> opacities;
    int fadeAlpha;
};

void PrintTo(const FailedStart& start, std::ostream* out) {
    *out << start.threadsAvailable << " threads";
}

class FadeInWithoutThreadsTest : public ProgramTest,
                                 public ::testing::WithParamInterface<FailedStart> {};

}  // namespace

TEST_P(FadeInWithoutThreadsTest, AStepWithoutAThreadMakesTheWindowOpaqueAtOnce) {
    const FailedStart& start = GetParam();
    tk.threadsAvailable = start.threadsAvailable;
    startFadeIn(0x1001, 5);
    tk.runPendingThreads();

    EXPECT_EQ(tk.opacityWrites(), start.opacities);
    EXPECT_EQ(fadeAlpha, start.fadeAlpha);
    EXPECT_EQ(tk.threadsStarted, start.threadsAvailable + 1);
    EXPECT_EQ(tk.runPendingThreads(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    FailingStarts, FadeInWithoutThreadsTest,
    ::testing::Values(FailedStart{0, {2, 255}, 255}, FailedStart{1, {2, 7, 255}, 255},
                      FailedStart{2, {2, 7, 12, 255}, 255},
                      // The step past 255 finds the window opaque already: nothing more is written.
                      FailedStart{51, ramp(5), 257}),
    [](const auto& info) { return "Threads" + std::to_string(info.param.threadsAvailable); });
