// The pixels of a rounded-rectangle window shape, as rows of spans. The shape spans (0, 0) to
// (right, bottom) with both bounds exclusive of one further pixel, so it covers right − 1 by
// bottom − 1 pixels: the game asks for one pixel beyond its window to cover the window exactly.
// A corner pixel is kept when its centre lies inside the corner ellipse by the midpoint rule; a
// 9 × 9 corner cuts 3, 1 and 1 pixels from the first three rows.
#pragma once

#include <vector>

struct PixelSpan {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSpan&, const PixelSpan&) = default;
};

std::vector<PixelSpan> roundRectRegion(int right, int bottom, int cornerWidth, int cornerHeight);
