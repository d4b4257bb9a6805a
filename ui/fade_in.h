// The fade-in: a chain of short-lived threads, each raising the window's opacity by one step,
// sleeping 10 ms and starting the next, until the window is opaque. Where no thread can be had for
// a step, the window is made opaque at once.
#pragma once

#include <cstdint>

#include "shell/toolkit.h"

// Shared by the chain without a lock: each step touches them only before it starts the next.
extern std::int32_t fadeAlpha;
extern std::int32_t fadeIncrement;
extern NativeHandle fadeTarget;

// Sets the window's opacity to 2 and starts the chain; an increment below 1 means 5.
void startFadeIn(NativeHandle handle, std::int32_t increment);
// One step, on its own thread.
void fadeInStep();
