#include "PixelCopy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hsp {

namespace {

constexpr Rgb kOpaque = 0xFF000000u;

Rgb Mix(Rgb d, Rgb s, int a)
{
    if (a >= 256)
        return s | kOpaque;
    if (a <= 0)
        return d;
    const int b = 256 - a;
    const int r = (Red(s) * a + Red(d) * b) >> 8;
    const int g = (Green(s) * a + Green(d) * b) >> 8;
    const int bl = (Blue(s) * a + Blue(d) * b) >> 8;
    return MakeRgb(r, g, bl);
}

Rgb Add(Rgb d, Rgb s, int a)
{
    auto one = [a](int dc, int sc) { return std::min(255, dc + ((sc * a) >> 8)); };
    return MakeRgb(one(Red(d), Red(s)), one(Green(d), Green(s)), one(Blue(d), Blue(s)));
}

Rgb Subtract(Rgb d, Rgb s, int a)
{
    auto one = [a](int dc, int sc) { return std::max(0, dc - ((sc * a) >> 8)); };
    return MakeRgb(one(Red(d), Red(s)), one(Green(d), Green(s)), one(Blue(d), Blue(s)));
}

// The grey level of the alpha image beside a mode 7 source, 255 where there is none.
int AlphaAt(const PixelImage& from, int x, int y)
{
    if (x < 0 || y < 0 || x >= from.width() || y >= from.height())
        return 255;
    const Rgb p = from.Row(y)[x];
    return (Red(p) + Green(p) + Blue(p)) / 3;
}

Rgb PixelAt(const PixelImage& from, int x, int y)
{
    return from.Row(y)[x];
}

struct Target {
    Rgb* bits;
    std::size_t stride;
    int width, height;
    Rgb& At(int x, int y) const { return bits[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)]; }
};

Target TargetOf(PixelImage& to)
{
    return {to.Bits(), static_cast<std::size_t>(to.width()), to.width(), to.height()};
}

// The pixels whose centres fall inside the box, clipped to the target.
Rect ClippedBox(double left, double top, double right, double bottom, int width, int height)
{
    // A box with an end at infinity or NaN (a turn by such an angle) covers nothing.
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom))
        return Rect();
    const int x0 = ClampToInt(std::floor(left), 0, width);
    const int y0 = ClampToInt(std::floor(top), 0, height);
    const int x1 = ClampToInt(std::ceil(right), -1, width - 1);
    const int y1 = ClampToInt(std::ceil(bottom), -1, height - 1);
    return Rect(Point(x0, y0), Point(x1, y1));
}

double Cross(PointF a, PointF b, PointF p)
{
    return (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
}

// Barycentric weights of p in triangle abc; false when p lies outside it.
bool Weights(PointF a, PointF b, PointF c, PointF p, double& wa, double& wb, double& wc)
{
    const double area = Cross(a, b, c);
    if (std::fabs(area) < 1e-12)
        return false;
    wa = Cross(b, c, p) / area;
    wb = Cross(c, a, p) / area;
    wc = Cross(a, b, p) / area;
    return wa >= 0 && wb >= 0 && wc >= 0;
}

} // namespace

bool PixelCopy::DrawsNothing(const CopyStyle& style)
{
    return style.alpha <= 0 && style.mode >= 3;
}

Rgb PixelCopy::Blend(Rgb dst, Rgb src, const CopyStyle& style, int alphaPixel)
{
    switch (style.mode) {
    case 2: return (src & 0xFFFFFFu) ? (src | kOpaque) : dst;
    case 3: return Mix(dst, src, style.alpha);
    case 4: return ((src ^ style.key) & 0xFFFFFFu) ? Mix(dst, src, style.alpha) : dst;
    case 5: return Add(dst, src, std::min(style.alpha, 256));
    case 6: return Subtract(dst, src, std::min(style.alpha, 256));
    case 7: {
        const int a = alphaPixel * std::min(style.alpha, 256) / 255;
        return Mix(dst, src, a);
    }
    default: return src | kOpaque;
    }
}

void PixelCopy::Copy(PixelImage& to, Point at, const PixelImage& from, Rect rect, const CopyStyle& style)
{
    if (DrawsNothing(style) || to.isNull() || from.isNull())
        return;
    const int alphaOffset = rect.width();
    int sx = rect.x(), sy = rect.y(), w = rect.width(), h = rect.height();
    int dx = at.x(), dy = at.y();
    // Clip against the source, then against the target, moving both corners together.
    if (sx < 0) { dx -= sx; w += sx; sx = 0; }
    if (sy < 0) { dy -= sy; h += sy; sy = 0; }
    w = std::min(w, from.width() - sx);
    h = std::min(h, from.height() - sy);
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    w = std::min(w, to.width() - dx);
    h = std::min(h, to.height() - dy);
    if (w <= 0 || h <= 0)
        return;

    const PixelImage* source = &from;
    PixelImage overlap;
    if (to.Bits() == from.Bits()) {
        // A copy within one screen reads the pixels as they were before it.
        overlap = from.Copy(Rect(sx, sy, style.mode == 7 ? from.width() - sx : w, h));
        source = &overlap;
        sx = 0;
        sy = 0;
    }
    const Rgb* sbits = source->Bits();
    const std::size_t sstride = static_cast<std::size_t>(source->width());
    Target t = TargetOf(to);
    auto srcRow = [&](int y) { return sbits + static_cast<std::size_t>(sy + y) * sstride + sx; };
    auto dstRow = [&](int y) { return t.bits + static_cast<std::size_t>(dy + y) * t.stride + dx; };

    const bool plain = style.mode <= 1 || ((style.mode == 3) && style.alpha >= 256);
    if (plain) {
        for (int y = 0; y < h; ++y)
            std::memcpy(dstRow(y), srcRow(y), static_cast<std::size_t>(w) * sizeof(Rgb));
        return;
    }
    if (style.mode == 2) {
        // The sprite path, taken a thousand times a frame: four pixels at a time where the
        // processor has vectors, each kept or left out by whether its colour is black. A sprite
        // is mostly all black (nothing to do) or all colour (a plain store) four pixels at a
        // time; only its edges need the screen's pixels read and mixed in.
        for (int y = 0; y < h; ++y) {
            const Rgb* s = srcRow(y);
            Rgb* d = dstRow(y);
            int x = 0;
#if defined(__SSE2__)
            const __m128i colourBits = _mm_set1_epi32(0x00FFFFFF);
            const __m128i zero = _mm_setzero_si128();
            const auto put = [&](int at, __m128i p, __m128i black) {
                const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + at));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at),
                                 _mm_or_si128(_mm_and_si128(black, q), _mm_andnot_si128(black, p)));
            };
            for (; x + 8 <= w; x += 8) {
                const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
                const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x + 4));
                const __m128i black0 = _mm_cmpeq_epi32(_mm_and_si128(p0, colourBits), zero);
                const __m128i black1 = _mm_cmpeq_epi32(_mm_and_si128(p1, colourBits), zero);
                const int blackBits = _mm_movemask_epi8(_mm_packs_epi32(black0, black1));
                if (blackBits == 0xFFFF)
                    continue;
                if (blackBits == 0) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), p0);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x + 4), p1);
                    continue;
                }
                put(x, p0, black0);
                put(x + 4, p1, black1);
            }
            for (; x + 4 <= w; x += 4) {
                const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
                put(x, p, _mm_cmpeq_epi32(_mm_and_si128(p, colourBits), zero));
            }
#endif
            for (; x < w; ++x) {
                const Rgb p = s[x];
                d[x] = (p & 0xFFFFFFu) ? p : d[x];
            }
        }
        return;
    }
    for (int y = 0; y < h; ++y) {
        const Rgb* s = srcRow(y);
        Rgb* d = dstRow(y);
        for (int x = 0; x < w; ++x) {
            const int a = style.mode == 7 ? AlphaAt(*source, sx + x + alphaOffset, sy + y) : 255;
            d[x] = Blend(d[x], s[x], style, a);
        }
    }
}

void PixelCopy::Zoom(PixelImage& to, Point at, Size size, const PixelImage& from, Rect rect, bool smooth, const CopyStyle& style)
{
    if (DrawsNothing(style) || to.isNull() || from.isNull() || size.width() == 0 || size.height() == 0 ||
        rect.width() <= 0 || rect.height() <= 0)
        return;
    const bool flipX = size.width() < 0, flipY = size.height() < 0;
    const Rect box(flipX ? at.x() + size.width() : at.x(), flipY ? at.y() + size.height() : at.y(), std::abs(size.width()),
                    std::abs(size.height()));
    // Drawing onto its own source reads the pixels as they were before it.
    PixelImage before;
    if (to.Bits() == from.Bits())
        before = from;
    const PixelImage& source = before.isNull() ? from : before;
    Target t = TargetOf(to);
    const Rect clip = box.intersected(Rect(0, 0, t.width, t.height));
    const double scaleX = static_cast<double>(rect.width()) / box.width();
    const double scaleY = static_cast<double>(rect.height()) / box.height();
    for (int y = clip.top(); y <= clip.bottom(); ++y) {
        double fy = (y - box.top() + 0.5) * scaleY;
        if (flipY)
            fy = rect.height() - fy;
        for (int x = clip.left(); x <= clip.right(); ++x) {
            double fx = (x - box.left() + 0.5) * scaleX;
            if (flipX)
                fx = rect.width() - fx;
            Rgb p;
            if (smooth) {
                const double u = std::clamp(rect.x() + fx - 0.5, 0.0, source.width() - 1.0);
                const double v = std::clamp(rect.y() + fy - 0.5, 0.0, source.height() - 1.0);
                const int x0 = static_cast<int>(u), y0 = static_cast<int>(v);
                const int x1 = std::min(x0 + 1, source.width() - 1), y1 = std::min(y0 + 1, source.height() - 1);
                const double ax = u - x0, ay = v - y0;
                auto lerp = [&](int c00, int c10, int c01, int c11) {
                    const double top = c00 + (c10 - c00) * ax, bottom = c01 + (c11 - c01) * ax;
                    return static_cast<int>(std::lround(top + (bottom - top) * ay));
                };
                const Rgb p00 = PixelAt(source, x0, y0), p10 = PixelAt(source, x1, y0);
                const Rgb p01 = PixelAt(source, x0, y1), p11 = PixelAt(source, x1, y1);
                p = MakeRgb(lerp(Red(p00), Red(p10), Red(p01), Red(p11)),
                         lerp(Green(p00), Green(p10), Green(p01), Green(p11)),
                         lerp(Blue(p00), Blue(p10), Blue(p01), Blue(p11)));
            } else {
                const int u = rect.x() + std::min(static_cast<int>(fx), rect.width() - 1);
                const int v = rect.y() + std::min(static_cast<int>(fy), rect.height() - 1);
                if (u < 0 || v < 0 || u >= source.width() || v >= source.height())
                    continue;
                p = PixelAt(source, u, v);
            }
            t.At(x, y) = Blend(t.At(x, y), p, style);
        }
    }
}

void PixelCopy::Rotate(PixelImage& to, PointF centre, double angle, SizeF size, const PixelImage& from, Rect rect,
                       const CopyStyle& style)
{
    if (DrawsNothing(style) || to.isNull() || from.isNull() || rect.width() <= 0 || rect.height() <= 0 ||
        size.width() == 0 || size.height() == 0)
        return;
    // Drawing onto its own source reads the pixels as they were before it.
    PixelImage before;
    if (to.Bits() == from.Bits())
        before = from;
    const PixelImage& source = before.isNull() ? from : before;
    const double c = std::cos(angle), s = std::sin(angle);
    const double hw = std::fabs(size.width()) / 2, hh = std::fabs(size.height()) / 2;
    const double ex = std::fabs(c) * hw + std::fabs(s) * hh, ey = std::fabs(s) * hw + std::fabs(c) * hh;
    Target t = TargetOf(to);
    const Rect box = ClippedBox(centre.x() - ex, centre.y() - ey, centre.x() + ex, centre.y() + ey, t.width, t.height);
    const int alphaOffset = rect.width();
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const double px = x + 0.5 - centre.x(), py = y + 0.5 - centre.y();
            const double rx = c * px + s * py, ry = -s * px + c * py;
            const double u = (rx / size.width() + 0.5) * rect.width();
            const double v = (ry / size.height() + 0.5) * rect.height();
            if (!(u >= 0 && v >= 0 && u < rect.width() && v < rect.height()))
                continue;
            const int sxp = rect.x() + static_cast<int>(u), syp = rect.y() + static_cast<int>(v);
            if (sxp < 0 || syp < 0 || sxp >= source.width() || syp >= source.height())
                continue;
            const int a = style.mode == 7 ? AlphaAt(source, sxp + alphaOffset, syp) : 255;
            t.At(x, y) = Blend(t.At(x, y), PixelAt(source, sxp, syp), style, a);
        }
    }
}

namespace {

// Visits each pixel whose centre lies in the quadrilateral once, with the triangle (0-1-2 or
// 0-2-3, sharing the 0-2 diagonal) and the weights of its corners there.
template <typename Visit>
void ForEachQuadPixel(int width, int height, const std::array<PointF, 4>& corners, Visit visit)
{
    double left = corners[0].x(), right = left, top = corners[0].y(), bottom = top;
    for (const auto& p : corners) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    const Rect box = ClippedBox(left, top, right, bottom, width, height);
    static constexpr std::array<std::array<std::size_t, 3>, 2> kTriangles{{{0, 1, 2}, {0, 2, 3}}};
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const PointF p(x + 0.5, y + 0.5);
            for (const auto& tri : kTriangles) {
                double wa, wb, wc;
                if (!Weights(corners[tri[0]], corners[tri[1]], corners[tri[2]], p, wa, wb, wc))
                    continue;
                visit(x, y, tri, wa, wb, wc);
                break;
            }
        }
    }
}

} // namespace

void PixelCopy::Quad(PixelImage& to, const std::array<PointF, 4>& corners, const PixelImage* from,
                     const std::array<PointF, 4>& source, Rgb colour, const CopyStyle& style)
{
    if (DrawsNothing(style) || to.isNull() || (from && from->isNull()))
        return;
    PixelImage before;
    if (from && to.Bits() == from->Bits())
        before = *from;
    const PixelImage& texture = !before.isNull() ? before : from ? *from : to;
    Target t = TargetOf(to);
    ForEachQuadPixel(t.width, t.height, corners, [&](int x, int y, const std::array<std::size_t, 3>& tri, double wa,
                                                     double wb, double wc) {
        Rgb pixel = colour;
        if (from) {
            const PointF uv = source[tri[0]] * wa + source[tri[1]] * wb + source[tri[2]] * wc;
            const int u = std::clamp(static_cast<int>(std::floor(uv.x())), 0, texture.width() - 1);
            const int v = std::clamp(static_cast<int>(std::floor(uv.y())), 0, texture.height() - 1);
            pixel = PixelAt(texture, u, v);
        }
        t.At(x, y) = Blend(t.At(x, y), pixel, style);
    });
}

void PixelCopy::ShadedQuad(PixelImage& to, const std::array<PointF, 4>& corners, const std::array<Rgb, 4>& colours,
                           const CopyStyle& style)
{
    if (DrawsNothing(style) || to.isNull())
        return;
    Target t = TargetOf(to);
    CopyStyle fill = style;
    if (fill.mode == 2 || fill.mode == 7)
        fill.mode = fill.mode == 2 ? 0 : 3;
    ForEachQuadPixel(t.width, t.height, corners, [&](int x, int y, const std::array<std::size_t, 3>& tri, double wa,
                                                     double wb, double wc) {
        auto channel = [&](int (*part)(Rgb)) {
            const double v = part(colours[tri[0]]) * wa + part(colours[tri[1]]) * wb + part(colours[tri[2]]) * wc;
            return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
        };
        t.At(x, y) = Blend(t.At(x, y), MakeRgb(channel(Red), channel(Green), channel(Blue)), fill);
    });
}

void PixelCopy::RotatedFill(PixelImage& to, PointF centre, double angle, SizeF size, Rgb colour, const CopyStyle& style)
{
    if (DrawsNothing(style) || to.isNull() || size.width() <= 0 || size.height() <= 0)
        return;
    const double c = std::cos(angle), s = std::sin(angle);
    const double hw = size.width() / 2, hh = size.height() / 2;
    const double ex = std::fabs(c) * hw + std::fabs(s) * hh, ey = std::fabs(s) * hw + std::fabs(c) * hh;
    Target t = TargetOf(to);
    const Rect box = ClippedBox(centre.x() - ex, centre.y() - ey, centre.x() + ex, centre.y() + ey, t.width, t.height);
    // Solid fills have no black to leave out: modes 0 to 2 paint, the others blend.
    CopyStyle fill = style;
    if (fill.mode == 2 || fill.mode == 7)
        fill.mode = fill.mode == 2 ? 0 : 3;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const double px = x + 0.5 - centre.x(), py = y + 0.5 - centre.y();
            const double rx = c * px + s * py, ry = -s * px + c * py;
            if (rx < -hw || rx >= hw || ry < -hh || ry >= hh)
                continue;
            t.At(x, y) = Blend(t.At(x, y), colour, fill);
        }
    }
}

void PixelCopy::Gradient(PixelImage& to, Rect rect, bool vertical, Rgb first, Rgb last)
{
    if (to.isNull() || rect.width() <= 0 || rect.height() <= 0)
        return;
    Target t = TargetOf(to);
    const Rect clip = rect.intersected(Rect(0, 0, t.width, t.height));
    const int steps = (vertical ? rect.height() : rect.width()) - 1;
    for (int y = clip.top(); y <= clip.bottom(); ++y) {
        for (int x = clip.left(); x <= clip.right(); ++x) {
            const int k = vertical ? y - rect.top() : x - rect.left();
            // Rounding down both ways keeps a gradient and its reverse the same.
            auto channel = [&](int a, int b) {
                if (steps <= 0)
                    return a;
                const int num = (b - a) * k;
                return a + (num >= 0 ? num / steps : -((-num + steps - 1) / steps));
            };
            t.At(x, y) = MakeRgb(channel(Red(first), Red(last)), channel(Green(first), Green(last)),
                              channel(Blue(first), Blue(last)));
        }
    }
}

} // namespace hsp
