#include "CanvasTextPainter.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <string>

namespace {

// The text canvas lives on the module; every call sets the font it needs.
// clang-format off
EM_JS(int, CanvasLineHeight, (const char* css, int pixelSize), {
    const fallback = Math.ceil(pixelSize * 1.2);
    if (typeof OffscreenCanvas === "undefined" && typeof document === "undefined")
        return fallback;
    if (!Module["textCanvas"])
        Module["textCanvas"] = typeof OffscreenCanvas !== "undefined" ? new OffscreenCanvas(1, 1) : document.createElement("canvas");
    const context = Module["textCanvas"].getContext("2d");
    context.font = UTF8ToString(css);
    const m = context.measureText("あHgy");
    if (m.fontBoundingBoxAscent === undefined)
        return fallback;
    return Math.ceil(m.fontBoundingBoxAscent + m.fontBoundingBoxDescent);
});
EM_JS(int, CanvasLineWidth, (const char* css, const char* text), {
    if (!Module["textCanvas"])
        return 0;
    const context = Module["textCanvas"].getContext("2d");
    context.font = UTF8ToString(css);
    return Math.ceil(context.measureText(UTF8ToString(text)).width);
});
// Draws the line white on clear, width x height, and copies its alpha to mask.
EM_JS(int, CanvasLineMask, (const char* css, const char* text, int width, int height, int lines, unsigned char* mask), {
    const canvas = Module["textCanvas"];
    if (!canvas)
        return 0;
    if (canvas.width < width || canvas.height < height) {
        canvas.width = Math.max(canvas.width, width);
        canvas.height = Math.max(canvas.height, height);
    }
    const context = canvas.getContext("2d", { willReadFrequently: true });
    context.clearRect(0, 0, width, height);
    context.font = UTF8ToString(css);
    context.textBaseline = "alphabetic";
    context.fillStyle = "#fff";
    const m = context.measureText("あHgy");
    const ascent = m.fontBoundingBoxAscent !== undefined ? m.fontBoundingBoxAscent : height * 0.8;
    context.fillText(UTF8ToString(text), 0, ascent);
    const thickness = Math.max(1, Math.round(height / 16));
    if (lines & 1)
        context.fillRect(0, Math.min(height - thickness, Math.round(ascent) + thickness), width, thickness);
    if (lines & 2)
        context.fillRect(0, Math.round(ascent * 0.65), width, thickness);
    const pixels = context.getImageData(0, 0, width, height).data;
    for (let i = 0, n = width * height; i < n; ++i)
        HEAPU8[mask + i] = pixels[i * 4 + 3];
    return 1;
});
// clang-format on

} // namespace

std::string CanvasTextPainter::CssFont(const hsp::FontSpec& font)
{
    std::string css;
    if (font.italic)
        css += "italic ";
    if (font.bold)
        css += "bold ";
    css += std::to_string(std::max(1, font.pixelSize)) + "px ";
    if (font.face == hsp::FontSpec::Face::Named && !font.family.empty()) {
        std::string family;
        for (char c : font.family)
            if (c != '"' && c != '\\')
                family += c;
        css += "\"" + family + "\", ";
    }
    // The Japanese faces of the devices our learners have, then the browser's own.
    css += font.face == hsp::FontSpec::Face::Fixed ? "monospace"
                                                   : "\"Noto Sans CJK JP\", \"Hiragino Sans\", \"Meiryo\", sans-serif";
    return css;
}

int CanvasTextPainter::LineHeight(const hsp::FontSpec& font)
{
    return CanvasLineHeight(CssFont(font).c_str(), font.pixelSize);
}

int CanvasTextPainter::Draw(hsp::PixelImage& image, const hsp::FontSpec& font, hsp::Rect area, hsp::Rgb colour,
                            std::string_view line, std::span<const hsp::Point> darkOffsets)
{
    const std::string css = CssFont(font);
    const std::string text(line);
    const int width = CanvasLineWidth(css.c_str(), text.c_str());
    const int height = LineHeight(font);
    if (width <= 0 || height <= 0 || image.isNull())
        return std::max(0, width);
    m_mask.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const int lines = (font.underline ? 1 : 0) | (font.strikeOut ? 2 : 0);
    if (!CanvasLineMask(css.c_str(), text.c_str(), width, height, lines, m_mask.data()))
        return width;
    for (const hsp::Point& d : darkOffsets)
        Blend(image, m_mask, width, height, area.topLeft() + d, area.translated(d), hsp::MakeRgb(0, 0, 0));
    Blend(image, m_mask, width, height, area.topLeft(), area, colour);
    return width;
}

void CanvasTextPainter::Blend(hsp::PixelImage& image, const std::vector<unsigned char>& mask, int maskWidth,
                              int maskHeight, hsp::Point at, hsp::Rect clip, hsp::Rgb colour)
{
    const hsp::Rect drawn = hsp::Rect(at, hsp::Size(maskWidth, maskHeight)).intersected(clip).intersected(image.rect());
    if (drawn.isEmpty())
        return;
    for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
        hsp::Rgb* row = image.Row(y);
        const unsigned char* cover = mask.data() + static_cast<std::size_t>(y - at.y()) * static_cast<std::size_t>(maskWidth);
        for (int x = drawn.left(); x <= drawn.right(); ++x) {
            const int a = cover[x - at.x()];
            if (a == 0)
                continue;
            const hsp::Rgb old = row[x];
            const auto mix = [a](int from, int to) { return (from * (255 - a) + to * a + 127) / 255; };
            row[x] = hsp::MakeRgb(mix(hsp::Red(old), hsp::Red(colour)), mix(hsp::Green(old), hsp::Green(colour)),
                                  mix(hsp::Blue(old), hsp::Blue(colour)));
        }
    }
}
