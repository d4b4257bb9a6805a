// A fatal report shown in a message box, there being no console to read it on. The box runs on a
// thread of its own while the failing thread waits without taking messages, so the report never
// re-enters a window that failed in the middle of a message, and a failing worker never makes a
// window's thread take part in the box's modal loop.
#pragma once

#include <string>

// Shows the report and returns once it is dismissed; where no thread can be had, returns at once.
// A second report while one shows waits for the first, which ends the process.
void showFatalBox(const std::string& report);
