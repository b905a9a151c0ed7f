#include "Rasterizer.h"

#include <algorithm>
#include <cmath>

namespace e3d {

namespace {

hsp::Rgb Mix(hsp::Rgb a, hsp::Rgb b, double t)
{
    const auto channel = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return hsp::MakeRgb(channel(hsp::Red(a), hsp::Red(b)), channel(hsp::Green(a), hsp::Green(b)), channel(hsp::Blue(a), hsp::Blue(b)));
}

} // namespace

void Rasterizer::Begin(hsp::PixelImage& image, double horizonY)
{
    m_image = &image;
    m_width = image.width();
    m_height = image.height();
    m_depth.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), 0.0f);
    for (int y = 0; y < m_height; ++y) {
        // Deep blue overhead fading to haze at the horizon; below it the haze stays, so
        // the far edge of the ground melts into it.
        const double t = horizonY > 0 ? std::clamp((y + 0.5) / horizonY, 0.0, 1.0) : 1.0;
        const hsp::Rgb colour = Mix(kSkyTop, kSkyHorizon, t * t * (3 - 2 * t));
        hsp::Rgb* row = image.Row(y);
        std::fill(row, row + m_width, colour);
    }
}

void Rasterizer::Fill(const Vertex& a, const Vertex& bIn, const Vertex& cIn, hsp::Rgb colour)
{
    if (!m_image) {
        return;
    }
    const auto edge = [](const Vertex& u, const Vertex& v, double px, double py) {
        return (v.x - u.x) * (py - u.y) - (v.y - u.y) * (px - u.x);
    };
    const Vertex* b = &bIn;
    const Vertex* c = &cIn;
    double area = edge(a, *b, c->x, c->y);
    if (area < 0) {
        std::swap(b, c);
        area = -area;
    }
    if (!(area > 1e-12)) {
        return;
    }
    const double minX = std::min({a.x, b->x, c->x});
    const double maxX = std::max({a.x, b->x, c->x});
    const double minY = std::min({a.y, b->y, c->y});
    const double maxY = std::max({a.y, b->y, c->y});
    // Off the picture, or so far out that the numbers no longer mean pixels.
    if (!(maxX >= 0 && minX < m_width && maxY >= 0 && minY < m_height) ||
        !std::isfinite(area) || !std::isfinite(minX + maxX + minY + maxY)) {
        return;
    }
    const int x0 = static_cast<int>(std::max(0.0, std::floor(minX)));
    const int x1 = static_cast<int>(std::min(m_width - 1.0, std::ceil(maxX)));
    const int y0 = static_cast<int>(std::max(0.0, std::floor(minY)));
    const int y1 = static_cast<int>(std::min(m_height - 1.0, std::ceil(maxY)));
    // Each weight changes by a fixed step per pixel to the right.
    const double stepA = -(c->y - b->y);
    const double stepB = -(a.y - c->y);
    const double stepC = -(b->y - a.y);
    const double inv = 1.0 / area;
    const double depthStep = (stepA * a.invDepth + stepB * b->invDepth + stepC * c->invDepth) * inv;

    for (int y = y0; y <= y1; ++y) {
        const double py = y + 0.5;
        const double px = x0 + 0.5;
        const double wa = edge(*b, *c, px, py);
        const double wb = edge(*c, a, px, py);
        const double wc = edge(a, *b, px, py);
        // The run of pixels inside all three edges, found directly rather than by testing
        // every pixel of the bounding box: big ground triangles are mostly outside it.
        double lo = 0;
        double hi = x1 - x0;
        bool empty = false;
        for (const auto& [w, step] : {std::pair{wa, stepA}, std::pair{wb, stepB}, std::pair{wc, stepC}}) {
            if (step > 0) {
                lo = std::max(lo, std::ceil(-w / step));
            } else if (step < 0) {
                hi = std::min(hi, std::floor(w / -step));
            } else if (w < 0) {
                empty = true;
            }
        }
        if (empty || lo > hi) {
            continue;
        }
        const int first = x0 + static_cast<int>(lo);
        const int last = x0 + static_cast<int>(hi);
        double depth = (wa * a.invDepth + wb * b->invDepth + wc * c->invDepth) * inv + depthStep * lo;
        hsp::Rgb* row = m_image->Row(y);
        float* depthRow = m_depth.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
        for (int x = first; x <= last; ++x, depth += depthStep) {
            const float d = static_cast<float>(depth);
            if (d > depthRow[x]) {
                depthRow[x] = d;
                row[x] = colour;
            }
        }
    }
}

} // namespace e3d
