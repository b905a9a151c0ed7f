#pragma once

#include "PixelImage.h"

#include <span>
#include <string>
#include <string_view>

namespace hsp {

/// The font a screen writes with, as the script chose it (font, sysfont).
struct FontSpec {
    /// Where the face comes from: the platform's usual face, its fixed-pitch one, or a name.
    enum class Face { Default, Fixed, Named };
    Face face = Face::Default;
    /// The face's name when it is Named (UTF-8, as the script wrote it).
    std::string family;
    int pixelSize = 14;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

/// Draws text into a pixel image: only a platform has fonts, so the screens reach them through
/// this. Lines come one at a time, without their line break.
class TextPainter {
public:
    virtual ~TextPainter() = default;
    /// The height of one line in font.
    virtual int LineHeight(const FontSpec& font) = 0;
    /// Draws line (UTF-8) in colour with its top left corner at at, clipped to area; first the
    /// same line in black at each of the dark offsets (a shadow or an outline). Returns the
    /// width the line advances.
    virtual int Draw(PixelImage& image, const FontSpec& font, Rect area, Rgb colour, std::string_view line,
                     std::span<const Point> darkOffsets) = 0;
};

} // namespace hsp
