// Rounded-rectangle shapes.
#include "shell/round_rect.h"

#include <algorithm>

namespace {

// Pixels cut from each side of row `fromEdge` (0 at the top or bottom edge).
int cutInRow(int fromEdge, double centreX, double centreY) {
    // Rows at or below the corner's centre are not cut, and neither is any row when a corner side
    // is 1, since that gives a centre of 0.
    if (fromEdge >= centreY || centreX <= 0 || centreY <= 0) {
        return 0;
    }
    const double dy = fromEdge - centreY;
    // Radii are tested as c(c + 1) rather than c². For a 9-pixel corner, with centre 4, row 0
    // gives 16 / 20 = 0.8.
    const double rowTerm = dy * dy / (centreY * (centreY + 1));
    int cut = 0;
    while (cut < centreX) {
        const double dx = cut - centreX;
        if (dx * dx / (centreX * (centreX + 1)) + rowTerm < 1.0) {
            break;
        }
        ++cut;
    }
    return cut;
}

}  // namespace

std::vector<PixelSpan> roundRectRegion(int right, int bottom, int cornerWidth, int cornerHeight) {
    // The bounds are exclusive by one further pixel, so the covered size is one less.
    const int width = right - 1;
    const int height = bottom - 1;
    std::vector<PixelSpan> spans;
    if (width <= 0 || height <= 0) {
        return spans;
    }
    // The corner is clamped to between 1 and the shape's size; a 9-pixel corner gives a centre at
    // 4.
    const double centreX = (std::clamp(cornerWidth, 1, width) - 1) / 2.0;
    const double centreY = (std::clamp(cornerHeight, 1, height) - 1) / 2.0;
    for (int row = 0; row < height; ++row) {
        // Distance from the nearer edge makes the bottom corners mirror the top ones.
        const int cut = cutInRow(std::min(row, height - 1 - row), centreX, centreY);
        const PixelSpan span{cut, row, width - 2 * cut, 1};
        // Consecutive rows with the same span merge into one taller span, and rows cut to zero
        // width are dropped.
        if (!spans.empty() && spans.back().left == span.left && spans.back().width == span.width &&
            spans.back().top + spans.back().height == row) {
            spans.back().height += 1;
        } else if (span.width > 0) {
            spans.push_back(span);
        }
    }
    return spans;
}
