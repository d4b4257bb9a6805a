// How each geometry write to a visible window (a step of the collapse) is shown, decided apart
// from any display: whether it repaints, and how long it waits for a window manager to apply it.
// Where a window manager applies geometry after a delay (X11), every step repaints and waits for
// it; where the compositor may hold each repaint until it has shown the one before (Wayland), a
// run of steps repaints at every step at first, then about once a frame. The clock is handed in.
#pragma once

#include <chrono>
#include <functional>

class GeometrySteps {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    enum class Platform { WaitsForWindowManager, PacesRepaints };

    // How long one step waits for a window manager to apply it, and how long the last one does
    // before the program ends; a busy machine may need most of either.
    static constexpr int kStepPatienceMs = 250;
    static constexpr int kLastStepPatienceMs = 1000;
    // Steps that begin less than kRunGap after the one before ended form a run. Where the
    // compositor paces repaints, a run repaints at every step for its first kPaintedRun, then
    // about once a kFrame: a compositor that makes each repaint wait for the one before cannot
    // stretch the collapse past half a second.
    static constexpr std::chrono::milliseconds kRunGap{100};
    static constexpr std::chrono::milliseconds kPaintedRun{250};
    static constexpr std::chrono::milliseconds kFrame{16};

    struct Decision {
        bool repaint = false;
        // How long to wait for a window manager to apply the geometry; 0: no wait.
        int waitMs = 0;
        bool operator==(const Decision&) const = default;
    };

    GeometrySteps(Platform platform, Clock clock) : platform_(platform), clock_(std::move(clock)) {}

    // A step begins: its geometry is written; what to do to show it.
    Decision begin();
    // The step has been shown; `applied` is false when its wait was given up. A window manager
    // that kept a window from a size in a run is not waited for again in that run: the latch
    // lasts for one run of steps (one collapse), not for the program's life.
    void end(bool applied);
    // The program ends after the last step: whether to repaint, and how long to wait for a
    // lagging window manager to show the last geometry.
    Decision last() const;

private:
    const Platform platform_;
    const Clock clock_;
    std::chrono::steady_clock::time_point runStart_;
    std::chrono::steady_clock::time_point lastEnd_;
    std::chrono::steady_clock::time_point lastRepaint_;
    bool started_ = false;
    bool managerLags_ = false;
};
