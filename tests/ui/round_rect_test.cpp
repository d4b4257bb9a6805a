// The pixels of rounded-rectangle window shapes: the game's 730 × 730 window with its 9 × 9
// corner, shapes too small to hold a pixel, and the symmetry of every shape.
#include "shell/round_rect.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

using Pixel = std::pair<int, int>;  // (x, y)

// Every pixel of the spans; a pixel counted twice is reported as an overlap.
std::set<Pixel> pixelsOf(const std::vector<PixelSpan>& spans) {
    std::set<Pixel> pixels;
    for (const PixelSpan& span : spans) {
        for (int y = span.top; y < span.top + span.height; ++y) {
            for (int x = span.left; x < span.left + span.width; ++x) {
                EXPECT_TRUE(pixels.insert({x, y}).second) << "overlap at " << x << ", " << y;
            }
        }
    }
    return pixels;
}

}  // namespace

TEST(RoundRect, GameWindowLosesFivePixelsAtEachCorner) {
    const std::set<Pixel> pixels = pixelsOf(roundRectRegion(731, 731, 9, 9));

    EXPECT_EQ(pixels.size(), 730u * 730u - 20u);
    for (const auto& [x, y] : pixels) {
        ASSERT_TRUE(x >= 0 && x < 730 && y >= 0 && y < 730) << x << ", " << y;
    }
    // The top-left cut, mirrored to the other three corners.
    const Pixel cut[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}};
    for (const auto& [x, y] : cut) {
        EXPECT_EQ(pixels.count({x, y}), 0u) << "top left " << x << ", " << y;
        EXPECT_EQ(pixels.count({729 - x, y}), 0u) << "top right " << 729 - x << ", " << y;
        EXPECT_EQ(pixels.count({x, 729 - y}), 0u) << "bottom left " << x << ", " << 729 - y;
        EXPECT_EQ(pixels.count({729 - x, 729 - y}), 0u)
            << "bottom right " << 729 - x << ", " << 729 - y;
    }
    // The pixels just inside the cut remain.
    EXPECT_EQ(pixels.count({3, 0}) + pixels.count({1, 1}) + pixels.count({0, 3}), 3u);
    EXPECT_EQ(pixels.count({726, 729}) + pixels.count({728, 728}) + pixels.count({729, 726}), 3u);
}

TEST(RoundRect, NoPixelsWithoutWidthOrHeight) {
    const std::pair<int, int> sizes[] = {{1, 1}, {0, 0}, {1, 731}, {731, 1}, {-5, 10}, {10, -5}};
    for (const auto& [right, bottom] : sizes) {
        EXPECT_TRUE(roundRectRegion(right, bottom, 9, 9).empty()) << right << " x " << bottom;
    }
}

TEST(RoundRect, NoCornerOrAOnePixelShapeKeepsEveryPixel) {
    EXPECT_EQ(pixelsOf(roundRectRegion(21, 11, 0, 0)).size(), 200u);
    EXPECT_EQ(pixelsOf(roundRectRegion(2, 2, 9, 9)), (std::set<Pixel>{{0, 0}}));
}

TEST(RoundRect, EveryShapeIsSymmetricAndRoundedOnlyAtItsCorners) {
    for (int right = 2; right <= 16; ++right) {
        for (int bottom = 2; bottom <= 16; ++bottom) {
            for (int corner : {1, 3, 4, 9, 30}) {
                SCOPED_TRACE(std::to_string(right) + " x " + std::to_string(bottom) + ", corner " +
                             std::to_string(corner));
                const int width = right - 1;
                const int height = bottom - 1;
                const std::set<Pixel> pixels =
                    pixelsOf(roundRectRegion(right, bottom, corner, corner));
                for (const auto& [x, y] : pixels) {
                    ASSERT_TRUE(x >= 0 && x < width && y >= 0 && y < height) << x << ", " << y;
                    ASSERT_EQ(pixels.count({width - 1 - x, y}), 1u) << x << ", " << y;
                    ASSERT_EQ(pixels.count({x, height - 1 - y}), 1u) << x << ", " << y;
                }
                // Each row of the top half is one run, no wider than the row below it; rows
                // and columns at least half a corner from every edge are whole.
                int previousRun = 0;
                for (int y = 0; y <= (height - 1) / 2; ++y) {
                    int run = 0;
                    for (int x = 0; x < width; ++x) {
                        run += static_cast<int>(pixels.count({x, y}));
                    }
                    const int cut = (width - run) / 2;
                    for (int x = cut; x < cut + run; ++x) {
                        ASSERT_EQ(pixels.count({x, y}), 1u) << "row " << y << " broken at " << x;
                    }
                    ASSERT_GE(run, previousRun) << "row " << y;
                    previousRun = run;
                    if (2 * y >= corner) {
                        ASSERT_EQ(run, width) << "row " << y;
                    }
                }
                for (int x = corner / 2; x < width - corner / 2; ++x) {
                    for (int y = corner / 2; y < height - corner / 2; ++y) {
                        ASSERT_EQ(pixels.count({x, y}), 1u) << x << ", " << y;
                    }
                }
            }
        }
    }
}
