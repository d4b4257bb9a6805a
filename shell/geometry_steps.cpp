// The decisions for showing geometry steps.
#include "shell/geometry_steps.h"

GeometrySteps::Decision GeometrySteps::begin() {
    const auto now = clock_();
    // A step that begins kRunGap (100 ms) or more after the last one ended starts a new run and
    // clears the lag latch.
    if (!started_ || now - lastEnd_ >= kRunGap) {
        runStart_ = now;
        managerLags_ = false;
    }
    started_ = true;
    if (platform_ == Platform::WaitsForWindowManager) {
        return {true, managerLags_ ? 0 : kStepPatienceMs};
    }
    // Under PacesRepaints, a step 300 ms into a run whose last repaint was 10 ms ago is not
    // repainted.
    if (now - runStart_ < kPaintedRun || now - lastRepaint_ >= kFrame) {
        lastRepaint_ = now;
        return {true, 0};
    }
    return {false, 0};
}

void GeometrySteps::end(bool applied) {
    lastEnd_ = clock_();
    managerLags_ = managerLags_ || !applied;
}

GeometrySteps::Decision GeometrySteps::last() const {
    if (platform_ == Platform::PacesRepaints) {
        return {true, 0};
    }
    return {false, managerLags_ ? kLastStepPatienceMs : 0};
}
