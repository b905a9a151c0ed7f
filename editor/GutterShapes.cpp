#include "editor/GutterShapes.h"

#include <algorithm>

namespace GutterShapes {

namespace {

// Decimal digits of a positive number.
int DigitsOf(long long number)
{
    int digits = 1;
    for (; number >= 10; number /= 10)
        ++digits;
    return digits;
}

} // namespace

int ExtraWidth(long long lineCount, int widestDigitAdvance)
{
    const int beyond = DigitsOf(std::max<long long>(lineCount, 1)) - kDigitsInTheNarrowStrip;
    return beyond <= 0 ? 0 : beyond * std::max(widestDigitAdvance, 0);
}

int MarkLaneX(int extraWidth)
{
    // Column 27 of the narrow strip is the arrow's tip.
    return 28 + extraWidth;
}

int ErrorMarkX(int numberRight, int size, int extraWidth)
{
    return std::min(numberRight + 2, kWidth + extraWidth - size - 1);
}

int LaneErrorMarkSize(int size)
{
    return std::min(kMarkLaneWidth - 1, size);
}

std::array<Point, 7> Arrow(int h)
{
    return {{
        {12, h / 4},
        {19, h / 4},
        {19, 1},
        {27, h / 2},
        {19, h - 1},
        {19, (3 * h) / 4},
        {12, (3 * h) / 4},
    }};
}

Warning WideWarning(int shift, int h)
{
    Warning shape{{{20 + shift, 1}, {21 + shift, 1}, {29 + shift, h - 2}, {12 + shift, h - 2}}, {}};
    if (h >= kLowestLineWithSign)
        shape.sign = {{20 + shift, (5 * h) / 16, 2, h - 6 - (5 * h) / 16 + 1}, {20 + shift, h - 4, 2, 2}};
    return shape;
}

Warning NarrowWarning(int laneX, int h)
{
    const int apex = laneX + kMarkLaneWidth / 2;
    Warning shape{{{apex, 1}, {laneX + kMarkLaneWidth - 1, h - 2}, {laneX, h - 2}}, {}};
    if (h >= kLowestLineWithSign)
        shape.sign = {{apex, (5 * h) / 16 + 1, 1, h - 6 - (5 * h) / 16}, {apex, h - 4, 1, 1}};
    return shape;
}

} // namespace GutterShapes
