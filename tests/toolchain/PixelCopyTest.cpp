// The copy and fill commands' pixel work, against small golden pictures compared pixel by pixel.

#include "PixelCopy.h"
#include "Pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using hsp::CopyStyle;
using hsp::PixelCopy;
using hsptest::Pixels;
using hsptest::Rows;
using Golden = std::vector<std::string>;

CopyStyle Mode(int mode, int alpha = 256)
{
    CopyStyle s;
    s.mode = mode;
    s.alpha = alpha;
    return s;
}

const hsp::PixelImage kSource = Pixels({"RGBY", "CM#o"});

TEST(PixelCopyGolden, CopyClipsAtEveryEdge)
{
    hsp::PixelImage to = Pixels({"....", "....", "...."});
    PixelCopy::Copy(to, hsp::Point(-1, 1), kSource, hsp::Rect(0, 0, 4, 2), Mode(0));
    PixelCopy::Copy(to, hsp::Point(3, -1), kSource, hsp::Rect(0, 0, 4, 2), Mode(0));
    EXPECT_EQ(Rows(to), (Golden{"...C", "GBY.", "M#o."}));
}

TEST(PixelCopyGolden, SourceRectOutsideTheSourceCopiesOnlyWhatExists)
{
    hsp::PixelImage to = Pixels({"....", "...."});
    PixelCopy::Copy(to, hsp::Point(0, 0), kSource, hsp::Rect(2, -1, 4, 4), Mode(0));
    EXPECT_EQ(Rows(to), (Golden{"....", "BY.."}));
}

TEST(PixelCopyGolden, ModeTwoLeavesBlackOut)
{
    hsp::PixelImage to = Pixels({"oooo", "oooo"});
    PixelCopy::Copy(to, hsp::Point(0, 0), kSource, hsp::Rect(0, 0, 4, 2), Mode(2));
    EXPECT_EQ(Rows(to), (Golden{"RGBY", "CMoo"}));
}

TEST(PixelCopyGolden, ModeTwoOnRowsLongerThanFourPixels)
{
    hsp::PixelImage to = Pixels({"ooooooooo", "ooooooooo"});
    PixelCopy::Copy(to, hsp::Point(1, 0), Pixels({"R#G#B#Y", "#C#M###"}), hsp::Rect(0, 0, 7, 2), Mode(2));
    EXPECT_EQ(Rows(to), (Golden{"oRoGoBoYo", "ooCoMoooo"}));
}

TEST(PixelCopyGolden, CopyWithinOneScreenReadsThePixelsAsTheyWere)
{
    hsp::PixelImage to = Pixels({"RGB.."});
    PixelCopy::Copy(to, hsp::Point(1, 0), to, hsp::Rect(0, 0, 3, 1), Mode(0));
    EXPECT_EQ(Rows(to), (Golden{"RRGB."}));
}

TEST(PixelCopyGolden, ModeSevenTakesAlphaFromTheRightHalf)
{
    // Two picture pixels, then their alpha: opaque, transparent.
    const hsp::PixelImage from = Pixels({"RB.#"});
    hsp::PixelImage to = Pixels({"GG"});
    PixelCopy::Copy(to, hsp::Point(0, 0), from, hsp::Rect(0, 0, 2, 1), Mode(7, 256));
    EXPECT_EQ(Rows(to), (Golden{"RG"}));
}

TEST(PixelCopyGolden, RotateAQuarterTurnClockwise)
{
    hsp::PixelImage to = Pixels({"....", "....", "....", "...."});
    PixelCopy::Rotate(to, hsp::PointF(2, 2), M_PI / 2, hsp::SizeF(4, 2), kSource, hsp::Rect(0, 0, 4, 2), Mode(0));
    EXPECT_EQ(Rows(to), (Golden{".CR.", ".MG.", ".#B.", ".oY."}));
}

TEST(PixelCopyGolden, RotateInModeTwoLeavesBlackOut)
{
    hsp::PixelImage to = Pixels({"....", "....", "....", "...."});
    PixelCopy::Rotate(to, hsp::PointF(2, 2), M_PI / 2, hsp::SizeF(4, 2), kSource, hsp::Rect(0, 0, 4, 2), Mode(2));
    EXPECT_EQ(Rows(to), (Golden{".CR.", ".MG.", "..B.", ".oY."}));
}

TEST(PixelCopyGolden, ZoomDoublesAndNegativeSizeMirrors)
{
    const hsp::PixelImage from = Pixels({"RG", "BY"});
    hsp::PixelImage to = Pixels({"....", "....", "....", "...."});
    PixelCopy::Zoom(to, hsp::Point(0, 0), hsp::Size(4, 4), from, hsp::Rect(0, 0, 2, 2), false, Mode(0));
    EXPECT_EQ(Rows(to), (Golden{"RRGG", "RRGG", "BBYY", "BBYY"}));
    hsp::PixelImage mirrored = Pixels({"...", "..."});
    PixelCopy::Zoom(mirrored, hsp::Point(3, 0), hsp::Size(-2, 2), from, hsp::Rect(0, 0, 2, 2), false, Mode(0));
    EXPECT_EQ(Rows(mirrored), (Golden{".GR", ".YB"}));
}

TEST(PixelCopyGolden, QuadFillsThePixelsWhoseCentresAreInside)
{
    hsp::PixelImage to = Pixels({".....", ".....", ".....", ".....", "....."});
    PixelCopy::Quad(to, {hsp::PointF(1, 1), hsp::PointF(4, 1), hsp::PointF(4, 4), hsp::PointF(1, 4)}, nullptr, {}, 0xFF0000FFu, Mode(0));
    EXPECT_EQ(Rows(to), (Golden{".....", ".BBB.", ".BBB.", ".BBB.", "....."}));
}

TEST(PixelCopyGolden, QuadMapsTheSourceCorners)
{
    const hsp::PixelImage from = Pixels({"RG", "BY"});
    hsp::PixelImage to = Pixels({"....", "....", "....", "...."});
    PixelCopy::Quad(to, {hsp::PointF(0, 0), hsp::PointF(4, 0), hsp::PointF(4, 4), hsp::PointF(0, 4)}, &from,
                    {hsp::PointF(0, 0), hsp::PointF(2, 0), hsp::PointF(2, 2), hsp::PointF(0, 2)}, 0, Mode(0));
    EXPECT_EQ(Rows(to), (Golden{"RRGG", "RRGG", "BBYY", "BBYY"}));
}

TEST(PixelCopyGolden, RotatedFillCoversItsRectangle)
{
    hsp::PixelImage to = Pixels({"......", "......", "......", "......", "......", "......"});
    PixelCopy::RotatedFill(to, hsp::PointF(3, 3), 0, hsp::SizeF(4, 2), 0xFFFF0000u, Mode(0));
    EXPECT_EQ(Rows(to), (Golden{"......", "......", ".RRRR.", ".RRRR.", "......", "......"}));
    hsp::PixelImage turned = Pixels({"......", "......", "......", "......", "......", "......"});
    PixelCopy::RotatedFill(turned, hsp::PointF(3, 3), M_PI / 2, hsp::SizeF(4, 2), 0xFFFF0000u, Mode(0));
    EXPECT_EQ(Rows(turned), (Golden{"......", "..RR..", "..RR..", "..RR..", "..RR..", "......"}));
}

TEST(PixelCopyGolden, GradientRunsFromFirstToLastColour)
{
    hsp::PixelImage to(hsp::Size(5, 2));
    PixelCopy::Gradient(to, hsp::Rect(0, 0, 5, 2), false, 0xFF000000u, 0xFFFFFFFFu);
    const unsigned expected[] = {0x000000, 0x3F3F3F, 0x7F7F7F, 0xBFBFBF, 0xFFFFFF};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(hsptest::PixelAt(to, x, 0), expected[x]) << "x " << x;
        EXPECT_EQ(hsptest::PixelAt(to, x, 1), expected[x]) << "x " << x;
    }
    hsp::PixelImage down(hsp::Size(1, 3));
    PixelCopy::Gradient(down, hsp::Rect(0, 0, 1, 3), true, 0xFFFF0000u, 0xFF0000FFu);
    EXPECT_EQ(hsptest::PixelAt(down, 0, 0), 0xFF0000u);
    EXPECT_EQ(hsptest::PixelAt(down, 0, 1), 0x7F007Fu);
    EXPECT_EQ(hsptest::PixelAt(down, 0, 2), 0x0000FFu);
}

struct BlendCase {
    const char* name;
    int mode;
    int alpha;
    hsp::Rgb dst;
    hsp::Rgb src;
    int alphaPixel;
    unsigned result;
};

void PrintTo(const BlendCase& c, std::ostream* os)
{
    *os << c.name;
}

class PixelBlend : public testing::TestWithParam<BlendCase> {};

TEST_P(PixelBlend, CombinesAsTheCopyModeSays)
{
    const auto& c = GetParam();
    CopyStyle style = Mode(c.mode, c.alpha);
    style.key = 0xFFFF0000u;
    EXPECT_EQ(PixelCopy::Blend(c.dst, c.src, style, c.alphaPixel) & 0xFFFFFFu, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PixelBlend,
    testing::Values(BlendCase{"copy", 0, 0, hsp::MakeRgb(1, 2, 3), hsp::MakeRgb(9, 8, 7), 255, 0x090807},
                    BlendCase{"transparent_black_stays_out", 2, 0, hsp::MakeRgb(1, 2, 3), hsp::MakeRgb(0, 0, 0), 255, 0x010203},
                    BlendCase{"transparent_copies_near_black", 2, 0, hsp::MakeRgb(1, 2, 3), hsp::MakeRgb(0, 0, 1), 255, 0x000001},
                    BlendCase{"half_blend", 3, 128, hsp::MakeRgb(0, 255, 0), hsp::MakeRgb(255, 0, 0), 255, 0x7F7F00},
                    BlendCase{"full_blend_is_a_copy", 3, 256, hsp::MakeRgb(0, 255, 0), hsp::MakeRgb(255, 0, 0), 255, 0xFF0000},
                    BlendCase{"zero_blend_leaves_it", 3, 0, hsp::MakeRgb(0, 255, 0), hsp::MakeRgb(255, 0, 0), 255, 0x00FF00},
                    BlendCase{"key_colour_stays_out", 4, 256, hsp::MakeRgb(0, 255, 0), hsp::MakeRgb(255, 0, 0), 255, 0x00FF00},
                    BlendCase{"other_colour_blends", 4, 128, hsp::MakeRgb(0, 0, 0), hsp::MakeRgb(0, 0, 255), 255, 0x00007F},
                    BlendCase{"add_saturates", 5, 256, hsp::MakeRgb(100, 100, 100), hsp::MakeRgb(200, 50, 0), 255, 0xFF9664},
                    BlendCase{"add_by_half", 5, 128, hsp::MakeRgb(100, 100, 100), hsp::MakeRgb(200, 50, 0), 255, 0xC87D64},
                    BlendCase{"subtract_stops_at_zero", 6, 256, hsp::MakeRgb(100, 100, 100), hsp::MakeRgb(200, 50, 0), 255, 0x003264},
                    BlendCase{"pixel_alpha_opaque", 7, 256, hsp::MakeRgb(0, 255, 0), hsp::MakeRgb(255, 0, 0), 255, 0xFF0000},
                    BlendCase{"pixel_alpha_clear", 7, 256, hsp::MakeRgb(0, 255, 0), hsp::MakeRgb(255, 0, 0), 0, 0x00FF00},
                    BlendCase{"pixel_alpha_half", 7, 256, hsp::MakeRgb(0, 255, 0), hsp::MakeRgb(255, 0, 0), 128, 0x7F7F00}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PixelCopy, ABlendRateOfZeroDrawsNothingAtAll)
{
    hsp::PixelImage to = Pixels({"GG"});
    PixelCopy::Copy(to, hsp::Point(0, 0), Pixels({"RR"}), hsp::Rect(0, 0, 2, 1), Mode(5, 0));
    PixelCopy::Rotate(to, hsp::PointF(1, 0.5), 0.3, hsp::SizeF(2, 1), Pixels({"RR"}), hsp::Rect(0, 0, 2, 1), Mode(3, 0));
    EXPECT_EQ(Rows(to), (Golden{"GG"}));
}

} // namespace
