#include "editor/GutterShapes.h"

namespace GutterShapes {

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
