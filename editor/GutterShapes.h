#pragma once

#include <array>
#include <cstdint>
#include <vector>

/// The marks of the arrow gutter as plain numbers, so that every face draws the same shapes in
/// the same colours: the desktop's strip and the browser's gutter both read them here.
namespace GutterShapes {

struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};
struct Point {
    int x = 0;
    int y = 0;
};
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// Width of the strip in pixels (for numbers of up to two digits).
inline constexpr int kWidth = 30;
/// Width of the lane right of the arrow where a mark stands that shares the arrow's line.
inline constexpr int kMarkLaneWidth = 7;
inline constexpr Colour kBackground{200, 200, 200};

/// Arrow colour by edit mode; the index is the mode (add, modify, delete).
inline constexpr std::array<Colour, 3> kArrowColours{{
    {255, 0, 0},
    {0, 160, 0},
    {0, 0, 255},
}};

/// The cross at a line with a mistake, right after its number: red, with a white rim, at most
/// this wide and tall; beside the arrow where the arrow shares the line.
inline constexpr Colour kErrorMark{220, 0, 0};
inline constexpr int kErrorMarkSize = 7;
inline constexpr int kErrorRimWidth = 4;

/// The warning mark at the line where the script drifts from the model answer: a yellow
/// triangle, its apex at the line's top and its base along its bottom, with a black "!" inside.
inline constexpr Colour kWarningFill{255, 204, 0};
inline constexpr Colour kWarningEdge{140, 100, 0};
inline constexpr Colour kWarningSign{0, 0, 0};
/// The "!" is too small to read in a line lower than this, where the triangle goes alone.
inline constexpr int kLowestLineWithSign = 10;

/// The numbers the strip has room for without widening: two digits, which the arrow partly
/// covers by the strip's own measure.
inline constexpr int kDigitsInTheNarrowStrip = 2;

/// How much wider than kWidth the strip must be for the numbers of a script of that many
/// lines: nothing up to 99 lines, the widest digit's advance (in the face's font) for each
/// digit beyond two. The arrow and the marks move right by as much.
int ExtraWidth(long long lineCount, int widestDigitAdvance);

/// The x of the lane for marks that share the arrow's line: right after the arrow's tip.
int MarkLaneX(int extraWidth);

/// The left of the red cross of a line without the arrow: right after the number that ends at
/// numberRight, or against the strip's right edge when the number is too wide for it.
int ErrorMarkX(int numberRight, int size, int extraWidth);

/// The cross's size in the lane beside the arrow, where it goes without its rim.
int LaneErrorMarkSize(int size);

/// The arrow beside a line of height h whose top is at y 0: a shaft from x 12 to 19 between the
/// quarter and three-quarter height, a head from 19 to its tip at 27 on the middle.
std::array<Point, 7> Arrow(int h);

/// A warning mark: its triangle and its "!", relative to the line's top.
struct Warning {
    std::vector<Point> triangle;
    std::vector<Rect> sign;
};
/// The warning in the arrow's columns, moved right by shift when the strip is wider.
Warning WideWarning(int shift, int h);
/// The narrower warning in the marks' lane at laneX, where the arrow shares its line.
Warning NarrowWarning(int laneX, int h);

} // namespace GutterShapes
