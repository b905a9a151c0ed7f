#pragma once

#include <algorithm>

namespace hsp {

/// v cut to a whole number within [lo, hi] (toward zero), with NaN as lo: a conversion that is
/// defined for every double, for coordinates and channels computed from a script's numbers.
constexpr int ClampToInt(double v, int lo, int hi)
{
    if (!(v >= lo))
        return lo;
    if (!(v <= hi))
        return hi;
    return static_cast<int>(v);
}

// Points, sizes and rectangles of the drawing core. They follow the conventions the screens'
// pixels were first drawn with (a rectangle's right and bottom edges are its last pixels, and
// normalizing a flipped one drops its end rows), so that every picture stays pixel for pixel
// what it was; the accessors are named like the toolkit's for the same reason.

struct Point {
    int px = 0;
    int py = 0;
    constexpr Point() = default;
    constexpr Point(int x, int y) : px(x), py(y) {}
    constexpr int x() const { return px; }
    constexpr int y() const { return py; }
    constexpr void setX(int x) { px = x; }
    constexpr void setY(int y) { py = y; }
    friend constexpr Point operator+(Point a, Point b) { return {a.px + b.px, a.py + b.py}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.px - b.px, a.py - b.py}; }
    friend constexpr bool operator==(Point a, Point b) = default;
};

struct PointF {
    double px = 0;
    double py = 0;
    constexpr PointF() = default;
    constexpr PointF(double x, double y) : px(x), py(y) {}
    constexpr explicit PointF(Point p) : px(p.x()), py(p.y()) {}
    constexpr double x() const { return px; }
    constexpr double y() const { return py; }
    friend constexpr PointF operator+(PointF a, PointF b) { return {a.px + b.px, a.py + b.py}; }
    friend constexpr PointF operator*(PointF a, double k) { return {a.px * k, a.py * k}; }
    friend constexpr bool operator==(PointF a, PointF b) = default;
};

struct Size {
    int w = -1;
    int h = -1;
    constexpr Size() = default;
    constexpr Size(int width, int height) : w(width), h(height) {}
    constexpr int width() const { return w; }
    constexpr int height() const { return h; }
    /// True when either side is zero or negative.
    constexpr bool isEmpty() const { return w < 1 || h < 1; }
    friend constexpr bool operator==(Size a, Size b) = default;
};

struct SizeF {
    double w = -1;
    double h = -1;
    constexpr SizeF() = default;
    constexpr SizeF(double width, double height) : w(width), h(height) {}
    constexpr double width() const { return w; }
    constexpr double height() const { return h; }
    friend constexpr bool operator==(SizeF a, SizeF b) = default;
};

/// A rectangle kept as its first and last column and row.
class Rect {
public:
    constexpr Rect() = default;
    constexpr Rect(int x, int y, int width, int height) : m_x1(x), m_y1(y), m_x2(x + width - 1), m_y2(y + height - 1) {}
    constexpr Rect(Point topLeft, Point bottomRight)
        : m_x1(topLeft.x()), m_y1(topLeft.y()), m_x2(bottomRight.x()), m_y2(bottomRight.y()) {}
    constexpr Rect(Point topLeft, Size size)
        : m_x1(topLeft.x()), m_y1(topLeft.y()), m_x2(topLeft.x() + size.width() - 1), m_y2(topLeft.y() + size.height() - 1) {}

    constexpr int x() const { return m_x1; }
    constexpr int y() const { return m_y1; }
    constexpr int left() const { return m_x1; }
    constexpr int top() const { return m_y1; }
    constexpr int right() const { return m_x2; }
    constexpr int bottom() const { return m_y2; }
    constexpr int width() const { return m_x2 - m_x1 + 1; }
    constexpr int height() const { return m_y2 - m_y1 + 1; }
    constexpr Size size() const { return {width(), height()}; }
    constexpr Point topLeft() const { return {m_x1, m_y1}; }
    constexpr bool isEmpty() const { return m_x1 > m_x2 || m_y1 > m_y2; }
    constexpr bool isNull() const { return m_x2 == m_x1 - 1 && m_y2 == m_y1 - 1; }
    constexpr bool contains(int x, int y) const { return x >= m_x1 && x <= m_x2 && y >= m_y1 && y <= m_y2; }
    constexpr bool contains(Point p) const { return contains(p.x(), p.y()); }
    constexpr Rect translated(Point d) const
    {
        Rect r = *this;
        r.m_x1 += d.x();
        r.m_x2 += d.x();
        r.m_y1 += d.y();
        r.m_y2 += d.y();
        return r;
    }
    /// The rectangle with its corners in order; a flipped side loses its two end lines.
    constexpr Rect normalized() const
    {
        Rect r = *this;
        if (m_x2 < m_x1) {
            r.m_x1 = m_x2 + 1;
            r.m_x2 = m_x1 - 1;
        }
        if (m_y2 < m_y1) {
            r.m_y1 = m_y2 + 1;
            r.m_y2 = m_y1 - 1;
        }
        return r;
    }
    /// The part both rectangles cover (empty when none).
    constexpr Rect intersected(const Rect& o) const
    {
        if (isNull() || o.isNull())
            return Rect();
        const auto span = [](int first, int last, int& lo, int& hi) {
            lo = first;
            hi = first;
            if (last - first + 1 < 0)
                lo = last;
            else
                hi = last;
        };
        int l1, r1, l2, r2, t1, b1, t2, b2;
        span(m_x1, m_x2, l1, r1);
        span(o.m_x1, o.m_x2, l2, r2);
        if (l1 > r2 || l2 > r1)
            return Rect();
        span(m_y1, m_y2, t1, b1);
        span(o.m_y1, o.m_y2, t2, b2);
        if (t1 > b2 || t2 > b1)
            return Rect();
        Rect r;
        r.m_x1 = std::max(l1, l2);
        r.m_x2 = std::min(r1, r2);
        r.m_y1 = std::max(t1, t2);
        r.m_y2 = std::min(b1, b2);
        return r;
    }
    friend constexpr bool operator==(const Rect& a, const Rect& b) = default;

private:
    int m_x1 = 0;
    int m_y1 = 0;
    int m_x2 = -1;
    int m_y2 = -1;
};

} // namespace hsp
