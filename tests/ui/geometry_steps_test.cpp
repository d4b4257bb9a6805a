// The decisions for showing a visible window's geometry steps, on a clock the test moves: which
// steps repaint, which wait for a window manager and for how long, that a given-up wait is not
// tried again in its run but is in the next run, and what the program's end does.
#include "shell/geometry_steps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using Platform = GeometrySteps::Platform;
using Decision = GeometrySteps::Decision;
constexpr int kPatience = GeometrySteps::kStepPatienceMs;

struct Step {
    int beginsAtMs;
    int takesMs;
    bool applied;  // whether the window manager applied it in time
    Decision expected;
};

// Runs the steps on a clock that stands still but where a step moves it.
class StepRunner {
public:
    explicit StepRunner(Platform platform)
        : steps_(platform, [this] { return std::chrono::steady_clock::time_point(now_); }) {}

    void run(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            now_ = std::chrono::milliseconds(step.beginsAtMs);
            const Decision decision = steps_.begin();
            EXPECT_EQ(decision.repaint, step.expected.repaint) << "step at " << step.beginsAtMs;
            EXPECT_EQ(decision.waitMs, step.expected.waitMs) << "step at " << step.beginsAtMs;
            now_ += std::chrono::milliseconds(step.takesMs);
            steps_.end(step.applied);
        }
    }

    Decision last() const { return steps_.last(); }

private:
    std::chrono::steady_clock::duration now_{};
    GeometrySteps steps_;
};

}  // namespace

TEST(GeometrySteps, UnderAWindowManagerEveryStepRepaintsAndWaitsUntilAWaitIsGivenUpInItsRun) {
    StepRunner runner(Platform::WaitsForWindowManager);
    runner.run({
        {0, 3, true, {true, kPatience}},
        {4, 3, true, {true, kPatience}},
        // Given up: the rest of the run repaints without waiting.
        {8, kPatience, false, {true, kPatience}},
        {259, 1, true, {true, 0}},
        {261, 1, true, {true, 0}},
    });
    EXPECT_EQ(runner.last(), (Decision{false, GeometrySteps::kLastStepPatienceMs}))
        << "the end waits for a manager that lagged in the last run";
}

TEST(GeometrySteps, ANewRunWaitsForTheWindowManagerAgain) {
    StepRunner runner(Platform::WaitsForWindowManager);
    runner.run({
        {0, kPatience, false, {true, kPatience}},
        {kPatience + 99, 1, true, {true, 0}},
        // A gap of a run: the manager has its patience again, and keeping up clears the latch.
        {kPatience + 200, 2, true, {true, kPatience}},
        {kPatience + 203, 2, true, {true, kPatience}},
    });
    EXPECT_EQ(runner.last(), (Decision{false, 0}));
}

TEST(GeometrySteps, WithoutStepsTheEndNeitherRepaintsNorWaitsUnderAWindowManager) {
    EXPECT_EQ(StepRunner(Platform::WaitsForWindowManager).last(), (Decision{false, 0}));
}

TEST(GeometrySteps, WhereTheCompositorPacesRepaintsARunRepaintsEveryStepThenOnceAFrame) {
    StepRunner runner(Platform::PacesRepaints);
    runner.run({
        {0, 1, true, {true, 0}},
        {2, 1, true, {true, 0}},
        {100, 1, true, {true, 0}},
        {199, 1, true, {true, 0}},
        {249, 1, true, {true, 0}},
        // Past the painted start: once a frame after the last repaint at 249.
        {251, 1, true, {false, 0}},
        {264, 1, true, {false, 0}},
        {265, 1, true, {true, 0}},
        {270, 1, true, {false, 0}},
        {281, 1, true, {true, 0}},
        // A new run repaints every step again.
        {382, 1, true, {true, 0}},
        {384, 1, true, {true, 0}},
    });
    EXPECT_EQ(runner.last(), (Decision{true, 0})) << "the end paints the last step";
}

TEST(GeometrySteps, WhereTheCompositorPacesRepaintsASlowRepaintDoesNotEndTheRun) {
    StepRunner runner(Platform::PacesRepaints);
    // The gap counts from a step's end: a repaint that took 300 ms leaves the run going, past
    // its painted start.
    runner.run({
        {0, 300, true, {true, 0}},
        {301, 1, true, {true, 0}},
        {302, 1, true, {false, 0}},
        {317, 1, true, {true, 0}},
    });
}
