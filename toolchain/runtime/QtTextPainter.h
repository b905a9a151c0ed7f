#pragma once

#include "TextPainter.h"

#include <QFont>

namespace hsp {

/// Draws the screens' text with Qt's fonts: the runtime's text where a GUI application runs.
class QtTextPainter : public TextPainter {
public:
    /// Needs a GUI application; makes the Japanese fonts that scripts name from Windows
    /// resolve to the ones installed here.
    QtTextPainter();
    int LineHeight(const FontSpec& font) override;
    int Draw(PixelImage& image, const FontSpec& font, Rect area, Rgb colour, std::string_view line,
             std::span<const Point> darkOffsets) override;

    /// The Qt font for a screen's font (also what the window's objects write with).
    static QFont FontOf(const FontSpec& font);
};

} // namespace hsp
