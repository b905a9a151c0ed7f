#pragma once

#include "Geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hsp {

/// A colour as the screens keep it: 0xAARRGGBB, alpha always 0xFF on a screen.
using Rgb = std::uint32_t;

constexpr int Red(Rgb c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int Green(Rgb c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int Blue(Rgb c) { return static_cast<int>(c & 0xFF); }
/// An opaque colour from its channels (each taken modulo 256).
constexpr Rgb MakeRgb(int r, int g, int b)
{
    return 0xFF000000u | ((static_cast<Rgb>(r) & 0xFF) << 16) | ((static_cast<Rgb>(g) & 0xFF) << 8) |
           (static_cast<Rgb>(b) & 0xFF);
}

/// A picture in memory: width x height pixels of 0xAARRGGBB, row after row with no gaps. The
/// screens, the buffers and the 3D view are these; a toolkit can wrap the same memory to show it.
class PixelImage {
public:
    PixelImage() = default;
    /// A picture of this size, every pixel 0 (null when either side is below 1).
    explicit PixelImage(Size size);

    int width() const { return m_width; }
    int height() const { return m_height; }
    Size size() const { return {m_width, m_height}; }
    Rect rect() const { return Rect(0, 0, m_width, m_height); }
    bool isNull() const { return m_pixels.empty(); }

    Rgb* Row(int y) { return m_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width); }
    const Rgb* Row(int y) const { return m_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width); }
    Rgb* Bits() { return m_pixels.data(); }
    const Rgb* Bits() const { return m_pixels.data(); }
    /// Bytes from one row to the next.
    std::size_t BytesPerLine() const { return static_cast<std::size_t>(m_width) * sizeof(Rgb); }
    Rgb Pixel(int x, int y) const { return Row(y)[x]; }
    void SetPixel(int x, int y, Rgb colour) { Row(y)[x] = colour; }

    void Fill(Rgb colour);
    /// The pixels of rect; what lies outside this picture is 0.
    PixelImage Copy(Rect rect) const;

    friend bool operator==(const PixelImage&, const PixelImage&) = default;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<Rgb> m_pixels;
};

} // namespace hsp
