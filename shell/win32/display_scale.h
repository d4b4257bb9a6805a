// Logical pixels, which the game speaks in, against the device pixels of a display scaled by its
// DPI (96 is 100 %). Places and sizes round to the nearest device pixel, so that a value written
// and read back is the value written at any scale of 100 % or more.
#pragma once

#include <cmath>

class DisplayScale {
public:
    explicit DisplayScale(int dpi = kBaseDpi) : dpi_(dpi > 0 ? dpi : kBaseDpi) {}

    static constexpr int kBaseDpi = 96;

    int dpi() const { return dpi_; }
    double factor() const { return static_cast<double>(dpi_) / kBaseDpi; }
    int toDevice(int logical) const { return static_cast<int>(std::lround(logical * factor())); }
    int toLogical(int device) const { return static_cast<int>(std::lround(device / factor())); }
    // A span of device pixels as logical ones, never rounded up past it: a screen's size.
    int wholeLogical(int device) const { return static_cast<int>(device / factor()); }

private:
    int dpi_;
};
