#include "editor/PolygonRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {

using Pixels = std::set<std::pair<int, int>>; // (x, y)

Pixels Covered(const std::vector<QPoint>& polygon)
{
    const PolygonPixels raster = RasterisePolygon(polygon);
    Pixels pixels;
    for (const QPoint& p : raster.outline)
        pixels.emplace(p.x(), p.y());
    for (const PixelSpan& span : raster.interior)
        for (int x = span.x0; x <= span.x1; ++x)
            EXPECT_TRUE(pixels.emplace(x, span.y).second) << "interior repeats the outline at " << x << ", " << span.y;
    return pixels;
}

TEST(PolygonRasterTest, RectangleCoversItsCornersInclusive)
{
    const Pixels pixels = Covered({{2, 1}, {6, 1}, {6, 4}, {2, 4}});
    Pixels expected;
    for (int y = 1; y <= 4; ++y)
        for (int x = 2; x <= 6; ++x)
            expected.emplace(x, y);
    EXPECT_EQ(pixels, expected);
}

TEST(PolygonRasterTest, WalkingTheOtherWayRoundGivesTheSamePixels)
{
    std::vector<QPoint> arrow{{12, 5}, {19, 5}, {19, 1}, {27, 11}, {19, 21}, {19, 16}, {12, 16}};
    const Pixels forward = Covered(arrow);
    std::reverse(arrow.begin(), arrow.end());
    EXPECT_EQ(Covered(arrow), forward);
}

TEST(PolygonRasterTest, MirroredPolygonGivesMirroredPixels)
{
    // Slopes 7 in 8 and 3 in 10 put segment points exactly halfway between two pixels.
    const std::vector<std::vector<QPoint>> shapes{
        {{19, 1}, {27, 8}, {19, 15}},
        {{0, 0}, {10, 3}, {20, 0}, {10, 9}},
        {{3, 0}, {5, 11}, {0, 7}},
    };
    for (const auto& shape : shapes) {
        int bottom = 0;
        for (const QPoint& p : shape)
            bottom = std::max(bottom, p.y());
        std::vector<QPoint> mirrored;
        for (const QPoint& p : shape)
            mirrored.emplace_back(p.x(), bottom - p.y());
        Pixels expected;
        for (const auto& [x, y] : Covered(shape))
            expected.emplace(x, bottom - y);
        EXPECT_EQ(Covered(mirrored), expected) << "shape with " << shape.size() << " points";
    }
}

TEST(PolygonRasterTest, OutlineJoinsConsecutivePointsWithoutGaps)
{
    const PolygonPixels raster = RasterisePolygon(std::vector<QPoint>{{0, 0}, {9, 4}, {3, 13}});
    const Pixels outline = [&] {
        Pixels pixels;
        for (const QPoint& p : raster.outline)
            pixels.emplace(p.x(), p.y());
        return pixels;
    }();
    EXPECT_EQ(outline.size(), raster.outline.size()) << "each pixel once";
    for (const auto& [x, y] : outline) {
        int neighbours = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                neighbours += (dx != 0 || dy != 0) && outline.count({x + dx, y + dy}) != 0 ? 1 : 0;
        EXPECT_GE(neighbours, 2) << "pixel " << x << ", " << y;
    }
}

TEST(PolygonRasterTest, DegenerateInputsGiveWhatTheyCover)
{
    EXPECT_TRUE(Covered({}).empty());
    EXPECT_EQ(Covered({{4, 4}}), Pixels({{4, 4}}));
    EXPECT_EQ(Covered({{1, 2}, {3, 2}}), Pixels({{1, 2}, {2, 2}, {3, 2}}));
}

} // namespace
