#pragma once

#include "TextPainter.h"

#include <vector>

/// mes and print in the page: the browser's fonts draw each line with canvas fillText on a
/// canvas of their own, and the line's coverage comes back as an alpha mask that is blended
/// into the screen's pixels in the colour asked. Where the page has no canvas (the module under
/// Node) no text is drawn, as in the desktop's test mode without a font.
class CanvasTextPainter : public hsp::TextPainter {
public:
    int LineHeight(const hsp::FontSpec& font) override;
    int Draw(hsp::PixelImage& image, const hsp::FontSpec& font, hsp::Rect area, hsp::Rgb colour, std::string_view line,
             std::span<const hsp::Point> darkOffsets) override;

    /// The CSS font of a script's font: weight, slant, size in pixels and families, a named
    /// face first (its quotes and backslashes dropped, so it stays one family name).
    static std::string CssFont(const hsp::FontSpec& font);

private:
    /// The mask's coverage (0 to 255) laid over image in colour, its top left at at, within clip.
    static void Blend(hsp::PixelImage& image, const std::vector<unsigned char>& mask, int maskWidth, int maskHeight,
                      hsp::Point at, hsp::Rect clip, hsp::Rgb colour);

    std::vector<unsigned char> m_mask;
};
