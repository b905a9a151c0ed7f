#pragma once

#include "PixelCopy.h"
#include "PixelImage.h"
#include "TextPainter.h"

#include <cstdint>
#include <memory>
#include <array>
#include <vector>

namespace hsp {

/// One screen of the program: a window or an offscreen buffer, with the drawing state that HSP
/// keeps per screen (position, colour, copy mode, cells, font).
struct Screen {
    enum class Kind { Window, Borderless, Buffer };

    PixelImage image;
    Kind kind = Kind::Buffer;
    Point pos;
    Rgb colour = 0xFF000000u;
    /// gmode: the style and the size that gcopy and grotate copy.
    CopyStyle copy;
    Size copySize{32, 32};
    /// celdiv: the size of one cell (the whole picture when empty) and its centre.
    Size cell;
    Point cellCentre;
    FontSpec font;
    /// How far mes's shadow and outline reach, in pixels (font's fourth parameter).
    int decorationWidth = 1;
    /// The size of what mes drew last (ginfo 14 and 15).
    Size lastText;
    /// After texts kept on one line (mes option 1) the next line starts where they started.
    int lineStartX = 0;
    bool continuesLine = false;
    /// The part of the screen a window shows (width); the whole screen when empty.
    Size client;
    /// groll: the screen's point at the window's top left corner.
    Point view;
    /// palette: 256 colours kept for palcolor and getpal (the screen itself is full colour).
    std::array<Rgb, 256> palette{};
    /// redraw 0 stops showing each drawing at once until redraw 1.
    bool showsAtOnce = true;
};

/// The screens of a program, by id, and the one that drawing goes to. Drawing clips to the
/// screen; nothing here shows a window (the host does that).
class ScreenSet {
public:
    /// Ids run from 0 to this.
    static constexpr int kMaxId = 511;
    /// Largest width or height of a screen.
    static constexpr int kMaxSize = 4096;
    /// Coordinates beyond this cannot mean anything on a screen and would overflow sums of them.
    static constexpr int kMaxCoordinate = 1 << 20;
    /// Text needs a platform's fonts: without a painter (test mode) mes draws nothing and moves
    /// by the font's size.
    explicit ScreenSet(TextPainter* text);

    /// screen/bgscr/buffer: makes screen id afresh (white, fresh state) and draws on it.
    Screen& Create(int id, Size size, Screen::Kind kind);
    /// The screen with this id, or null.
    Screen* Find(int id);
    const Screen* Find(int id) const;
    /// gsel: draws on screen id from now on; false when there is none.
    bool Select(int id);
    Screen& Current() { return *m_screens[static_cast<std::size_t>(m_current)]; }
    int CurrentId() const { return m_current; }
    /// The lowest id above 0 that no screen has (celload without an id).
    int UnusedId() const;
    /// True once screen 0 has been made (the window shows nothing before).
    bool Has(int id) const { return Find(id) != nullptr; }

    // Drawing on the current screen, with HSP's parameters.
    void Cls(int shade);
    void Boxf(Point from, Point to);
    void Line(Point from, Point to);
    void Circle(Rect box, bool filled);
    void Pset(Point at);
    /// pget: the pixel becomes the current colour (white outside the screen).
    void Pget(Point at);
    /// mes: the text at pos, line by line; option 1 stays on the line, 2 shadow, 4 outline,
    /// and 8 draws the shadow or outline light: one copy at the full width for the shadow, the
    /// four straight directions for the outline, instead of every step and direction.
    void Mes(const std::string& text, int option);
    /// gcopy: rect of screen from at pos, in the copy style.
    bool Copy(int from, Rect rect);
    /// gzoom: rect of screen from scaled to size at pos.
    bool Zoom(int from, Rect rect, Size size, bool smooth);
    /// grotate: copySize from (x, y) of screen from, size out, turned about pos.
    bool Rotate(int from, Point source, double angle, SizeF size);
    /// celput: cell no of screen from at pos (centred on the cell's centre), zoomed and turned;
    /// pos moves right by the drawn width.
    bool CelPut(int from, int no, double zoomX, double zoomY, double angle);
    /// celdiv of screen id.
    bool CelDiv(int id, Size cell, Point centre);
    /// gsquare: a quadrilateral from screen from (or colour when from < 0).
    bool Square(int from, const std::array<PointF, 4>& corners, const std::array<PointF, 4>& source);
    /// gsquare's gradient between the colours of the corners.
    void ShadedSquare(const std::array<PointF, 4>& corners, const std::array<Rgb, 4>& colours);
    void Grect(PointF centre, double angle, SizeF size);
    void Gradf(Rect rect, bool vertical, Rgb first, Rgb last);
    /// picload: 0 makes the screen the picture's size first, 1 draws it at pos, 2 like 0 on black.
    void Picture(const PixelImage& picture, int mode);
    /// celload: makes screen id from a picture.
    void LoadCells(int id, const PixelImage& picture);

    /// The colour from HSP's hue (0-191), saturation and value (0-255).
    static Rgb HsvColour(int h, int s, int v);
    /// The colour that cls uses for each shade.
    static Rgb ClsColour(int shade);
    /// A font for sysfont's numbers.
    static FontSpec SystemFont(int which);
    /// The font a screen starts with.
    static FontSpec DefaultFont();

private:
    std::vector<std::unique_ptr<Screen>> m_screens;
    int m_current = 0;
    /// Where mes draws the dark copies of a text for option's shadow (2) or outline (4).
    static std::vector<Point> DecorationOffsets(int option, int width);
    TextPainter* m_text;
};

} // namespace hsp
