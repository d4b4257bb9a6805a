// The fade-in chain.
#include "ui/fade_in.h"

std::int32_t fadeAlpha = 0;
std::int32_t fadeIncrement = 0;
NativeHandle fadeTarget = 0;

namespace {

// Starts the next step. Without a thread for it a window not yet opaque would stay faint while it
// takes keys, so the last step is applied at once.
void continueFade() {
    if (!toolkit().startThread(fadeInStep) && fadeAlpha < 255) {
        fadeAlpha = 255;
        toolkit().setOpacity(fadeTarget, 255);
    }
}

}  // namespace

void startFadeIn(NativeHandle handle, std::int32_t increment) {
    fadeAlpha = 2;
    fadeIncrement = increment < 1 ? 5 : increment;
    fadeTarget = handle;
    toolkit().setOpacity(handle, 2);
    continueFade();
}

void fadeInStep() {
    if (fadeAlpha >= 255) {
        return;
    }
    // The last step overshoots 255, which the opacity call takes as opaque.
    fadeAlpha = static_cast<std::int32_t>(static_cast<double>(fadeAlpha) + fadeIncrement);
    toolkit().setOpacity(fadeTarget, fadeAlpha);
    toolkit().sleepMilliseconds(10);
    continueFade();
}
