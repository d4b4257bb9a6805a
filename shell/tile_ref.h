// References to the controls of a window, and the colour values the game paints them with.
#pragma once

#include <cstdint>
#include <string>

// One control of a window: (window identity, control identity). (0, 0) is the empty reference;
// a window is addressed as its own control 0.
struct TileRef {
    std::uint32_t window = 0;
    std::uint32_t control = 0;

    bool isEmpty() const { return window == 0 && control == 0; }
    friend bool operator==(const TileRef&, const TileRef&) = default;
};

// "window:control", for reports and logs.
inline std::string tileRefText(TileRef ref) {
    return std::to_string(ref.window) + ":" + std::to_string(ref.control);
}

// Red in the lowest byte, then green, then blue; the top byte 0.
using ColourValue = std::uint32_t;

constexpr ColourValue colourValue(int red, int green, int blue) {
    return static_cast<ColourValue>(red) + 256u * static_cast<ColourValue>(green) +
           65536u * static_cast<ColourValue>(blue);
}
constexpr int redOf(ColourValue colour) {
    return static_cast<int>(colour & 0xffu);
}
constexpr int greenOf(ColourValue colour) {
    return static_cast<int>((colour >> 8) & 0xffu);
}
constexpr int blueOf(ColourValue colour) {
    return static_cast<int>((colour >> 16) & 0xffu);
}
