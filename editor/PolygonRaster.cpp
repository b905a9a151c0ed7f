#include "editor/PolygonRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The pixels nearest to the segment from a to b, one per step along its longer axis. A point
// exactly halfway between two pixels goes to the one nearer the endpoint with the smaller x,
// so the segment from b to a and the mirror image of the segment give the same pixels.
void AddSegment(QPoint a, QPoint b, std::vector<QPoint>& pixels)
{
    if (b.x() < a.x() || (b.x() == a.x() && b.y() < a.y()))
        std::swap(a, b);
    const int dx = b.x() - a.x();
    const int dy = b.y() - a.y();
    const int adx = dx;
    const int ady = std::abs(dy);
    const int ySign = dy < 0 ? -1 : 1;
    // Nearest integer to t * num / den with halves rounded toward zero.
    const auto nearest = [](long long t, long long num, long long den) {
        return static_cast<int>((2 * t * num + den - 1) / (2 * den));
    };
    if (adx >= ady) {
        for (int t = 0; t <= adx; ++t) {
            const int offset = adx == 0 ? 0 : nearest(t, ady, adx);
            pixels.emplace_back(a.x() + t, a.y() + ySign * offset);
        }
    } else {
        for (int t = 0; t <= ady; ++t)
            pixels.emplace_back(a.x() + nearest(t, adx, ady), a.y() + ySign * t);
    }
}

} // namespace

PolygonPixels RasterisePolygon(std::span<const QPoint> points)
{
    PolygonPixels result;
    if (points.empty())
        return result;

    for (std::size_t i = 0; i < points.size(); ++i)
        AddSegment(points[i], points[(i + 1) % points.size()], result.outline);
    const auto byRowThenColumn = [](const QPoint& p, const QPoint& q) {
        return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x();
    };
    std::sort(result.outline.begin(), result.outline.end(), byRowThenColumn);
    result.outline.erase(std::unique(result.outline.begin(), result.outline.end()), result.outline.end());

    const auto [minIt, maxIt] = std::minmax_element(points.begin(), points.end(),
        [](const QPoint& p, const QPoint& q) { return p.y() < q.y(); });
    const int top = minIt->y();
    const int bottom = maxIt->y();

    // Pixel centres sit on the integer grid, the same grid the outline walks. A row's crossings
    // come from the edges whose half-open y range [low, high) holds the row, so a vertex is
    // counted once; the pixels from one crossing to the next (even-odd) are inside.
    std::vector<double> crossings;
    auto outlineRow = result.outline.begin();
    for (int y = top; y <= bottom; ++y) {
        crossings.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const QPoint& p = points[i];
            const QPoint& q = points[(i + 1) % points.size()];
            const int low = std::min(p.y(), q.y());
            const int high = std::max(p.y(), q.y());
            if (low == high || y < low || y >= high)
                continue;
            crossings.push_back(p.x() + static_cast<double>(q.x() - p.x()) * (y - p.y()) / (q.y() - p.y()));
        }
        std::sort(crossings.begin(), crossings.end());

        while (outlineRow != result.outline.end() && outlineRow->y() < y)
            ++outlineRow;
        const auto rowEnd = std::find_if(outlineRow, result.outline.end(),
            [y](const QPoint& p) { return p.y() != y; });
        const auto onOutline = [&](int x) {
            return std::binary_search(outlineRow, rowEnd, QPoint(x, y), byRowThenColumn);
        };

        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const int first = static_cast<int>(std::ceil(crossings[i]));
            const int last = static_cast<int>(std::floor(crossings[i + 1]));
            int runStart = 0;
            bool inRun = false;
            for (int x = first; x <= last + 1; ++x) {
                const bool wanted = x <= last && !onOutline(x);
                if (wanted && !inRun) {
                    runStart = x;
                    inRun = true;
                } else if (!wanted && inRun) {
                    result.interior.push_back(PixelSpan{y, runStart, x - 1});
                    inRun = false;
                }
            }
        }
    }
    return result;
}
