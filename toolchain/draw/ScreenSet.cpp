#include "ScreenSet.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace hsp {

namespace {

constexpr int kDefaultFontPixels = 14;

// gmode 4 leaves out the colour that is current when the copy is made.
CopyStyle StyleOf(const Screen& s)
{
    CopyStyle style = s.copy;
    style.key = s.colour;
    return style;
}

} // namespace

FontSpec ScreenSet::DefaultFont()
{
    FontSpec f;
    f.pixelSize = kDefaultFontPixels;
    return f;
}

ScreenSet::ScreenSet(TextPainter* text)
    : m_text(text)
{
    // A program that never opens a screen still draws on window 0, 640 x 480.
    Create(0, Size(640, 480), Screen::Kind::Window);
}

Screen& ScreenSet::Create(int id, Size size, Screen::Kind kind)
{
    if (static_cast<std::size_t>(id) >= m_screens.size())
        m_screens.resize(static_cast<std::size_t>(id) + 1);
    auto& slot = m_screens[static_cast<std::size_t>(id)];
    if (!slot)
        slot = std::make_unique<Screen>();
    Screen& s = *slot;
    const Size clamped(std::clamp(size.width(), 1, kMaxSize), std::clamp(size.height(), 1, kMaxSize));
    if (s.image.size() != clamped)
        s.image = PixelImage(clamped);
    s.image.Fill(0xFFFFFFFFu);
    // The image object stays where it is, so a window that shows it keeps showing it.
    PixelImage keep = std::move(s.image);
    s = Screen();
    s.image = std::move(keep);
    s.kind = kind;
    s.font = DefaultFont();
    m_current = id;
    return s;
}

Screen* ScreenSet::Find(int id)
{
    if (id < 0 || static_cast<std::size_t>(id) >= m_screens.size())
        return nullptr;
    return m_screens[static_cast<std::size_t>(id)].get();
}

const Screen* ScreenSet::Find(int id) const
{
    if (id < 0 || static_cast<std::size_t>(id) >= m_screens.size())
        return nullptr;
    return m_screens[static_cast<std::size_t>(id)].get();
}

bool ScreenSet::Select(int id)
{
    if (!Find(id))
        return false;
    m_current = id;
    return true;
}

int ScreenSet::UnusedId() const
{
    for (int id = 1; id <= kMaxId; ++id)
        if (!Find(id))
            return id;
    return -1;
}

Rgb ScreenSet::ClsColour(int shade)
{
    switch (shade) {
    case 1: return MakeRgb(192, 192, 192);
    case 2: return MakeRgb(128, 128, 128);
    case 3: return MakeRgb(64, 64, 64);
    case 4: return MakeRgb(0, 0, 0);
    default: return MakeRgb(255, 255, 255);
    }
}

void ScreenSet::Cls(int shade)
{
    Screen& s = Current();
    s.image.Fill(ClsColour(shade));
    s.pos = Point();
    s.colour = MakeRgb(0, 0, 0);
    s.font = DefaultFont();
}

void ScreenSet::Boxf(Point from, Point to)
{
    Screen& s = Current();
    const Rect r = Rect(from, to).normalized().intersected(s.image.rect());
    if (r.isEmpty())
        return;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        Rgb* row = s.image.Row(y);
        std::fill(row + r.left(), row + r.right() + 1, s.colour | 0xFF000000u);
    }
}

void ScreenSet::Line(Point from, Point to)
{
    Screen& s = Current();
    s.pos = to;
    double x0 = from.x(), y0 = from.y(), x1 = to.x(), y1 = to.y();
    const Rect bounds = s.image.rect();
    if (!bounds.contains(from) || !bounds.contains(to)) {
        // Liang-Barsky: only the part over the screen is walked, however far the ends lie.
        const double dx = x1 - x0, dy = y1 - y0;
        double t0 = 0, t1 = 1;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {x0 + 1, bounds.width() - x0, y0 + 1, bounds.height() - y0};
        for (int k = 0; k < 4; ++k) {
            if (p[k] == 0) {
                if (q[k] < 0)
                    return;
                continue;
            }
            const double r = q[k] / p[k];
            if (p[k] < 0)
                t0 = std::max(t0, r);
            else
                t1 = std::min(t1, r);
        }
        if (t0 > t1)
            return;
        const double ax = x0 + t0 * dx, ay = y0 + t0 * dy, bx = x0 + t1 * dx, by = y0 + t1 * dy;
        x0 = std::round(ax);
        y0 = std::round(ay);
        x1 = std::round(bx);
        y1 = std::round(by);
    }
    // Bresenham, both ends included, as the command draws it.
    int cx = static_cast<int>(x0), cy = static_cast<int>(y0);
    const int ex = static_cast<int>(x1), ey = static_cast<int>(y1);
    const int dx = std::abs(ex - cx), sx = cx < ex ? 1 : -1;
    const int dy = -std::abs(ey - cy), sy = cy < ey ? 1 : -1;
    int err = dx + dy;
    const Rgb colour = s.colour | 0xFF000000u;
    for (;;) {
        if (bounds.contains(cx, cy))
            s.image.Row(cy)[cx] = colour;
        if (cx == ex && cy == ey)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            cx += sx;
        }
        if (e2 <= dx) {
            err += dx;
            cy += sy;
        }
    }
}

void ScreenSet::Circle(Rect box, bool filled)
{
    Screen& s = Current();
    // As on Windows, the ellipse lies inside x1..x2-1 and y1..y2-1: the right and bottom edges
    // of the box stay clear, so that shapes drawn side by side in cells do not touch. A pixel
    // belongs to it when its centre does; the outline is the inside pixels next to an outside one.
    const Rect r = box.normalized();
    const double left = r.left(), top = r.top();
    const double rx = (r.width() - 1) / 2.0, ry = (r.height() - 1) / 2.0;
    if (rx <= 0 || ry <= 0)
        return;
    const double cx = left + rx, cy = top + ry;
    auto inside = [&](int x, int y) {
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    };
    const Rect clip = Rect(Point(r.left(), r.top()), Size(r.width() - 1, r.height() - 1)).intersected(s.image.rect());
    const Rgb colour = s.colour | 0xFF000000u;
    for (int y = clip.top(); y <= clip.bottom(); ++y) {
        Rgb* row = s.image.Row(y);
        for (int x = clip.left(); x <= clip.right(); ++x) {
            if (!inside(x, y))
                continue;
            if (filled || !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1))
                row[x] = colour;
        }
    }
}

void ScreenSet::Pset(Point at)
{
    Screen& s = Current();
    if (s.image.rect().contains(at))
        s.image.Row(at.y())[at.x()] = s.colour | 0xFF000000u;
}

void ScreenSet::Pget(Point at)
{
    Screen& s = Current();
    s.colour = s.image.rect().contains(at) ? s.image.Row(at.y())[at.x()]
                                           : MakeRgb(255, 255, 255);
}

std::vector<Point> ScreenSet::DecorationOffsets(int option, int width)
{
    std::vector<Point> offsets;
    const bool light = (option & 8) != 0;
    if (option & 4) {
        if (light)
            return {{-width, 0}, {width, 0}, {0, -width}, {0, width}};
        for (int dy = -width; dy <= width; ++dy)
            for (int dx = -width; dx <= width; ++dx)
                if (dx != 0 || dy != 0)
                    offsets.emplace_back(dx, dy);
    } else if (option & 2) {
        if (light)
            return {{width, width}};
        for (int k = 1; k <= width; ++k)
            offsets.emplace_back(k, k);
    }
    return offsets;
}

void ScreenSet::Mes(const std::string& text, int option)
{
    Screen& s = Current();
    std::vector<std::string_view> lines;
    for (std::size_t from = 0;;) {
        const std::size_t end = text.find('\n', from);
        lines.push_back(std::string_view(text).substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    const bool sameLine = (option & 1) != 0;
    // After texts kept on one line, the next line starts where the first of them started.
    if (!s.continuesLine)
        s.lineStartX = s.pos.x();
    int height = s.font.pixelSize > 0 ? s.font.pixelSize : kDefaultFontPixels;
    if (m_text)
        height = m_text->LineHeight(s.font);
    // Shadowed or outlined text: dark copies first, the text over them.
    const std::vector<Point> dark = (option & (2 | 4)) ? DecorationOffsets(option, s.decorationWidth) : std::vector<Point>();
    int widest = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        int width = 0;
        if (m_text) {
            const Rect area(s.pos.x(), s.pos.y(), std::max(1, s.image.width() - s.pos.x()), height);
            width = m_text->Draw(s.image, s.font, area, s.colour, line, dark);
            widest = std::max(widest, width);
        }
        if (sameLine && i + 1 == lines.size())
            s.pos.setX(s.pos.x() + width);
        else
            s.pos = Point(s.lineStartX, s.pos.y() + height);
    }
    s.lastText = Size(widest, height * static_cast<int>(lines.size()));
    s.continuesLine = sameLine;
}

bool ScreenSet::Copy(int from, Rect rect)
{
    const Screen* source = Find(from);
    if (!source)
        return false;
    Screen& s = Current();
    PixelCopy::Copy(s.image, s.pos, source->image, rect, StyleOf(s));
    return true;
}

bool ScreenSet::Zoom(int from, Rect rect, Size size, bool smooth)
{
    const Screen* source = Find(from);
    if (!source)
        return false;
    Screen& s = Current();
    // gzoom copies as it is; the copy mode is for gcopy and its kind.
    PixelCopy::Zoom(s.image, s.pos, size, source->image, rect, smooth, CopyStyle());
    return true;
}

bool ScreenSet::Rotate(int from, Point sourceAt, double angle, SizeF size)
{
    const Screen* source = Find(from);
    if (!source)
        return false;
    Screen& s = Current();
    PixelCopy::Rotate(s.image, PointF(s.pos), angle, size, source->image, Rect(sourceAt, s.copySize), StyleOf(s));
    return true;
}

bool ScreenSet::CelDiv(int id, Size cell, Point centre)
{
    Screen* s = Find(id);
    if (!s)
        return false;
    s->cell = cell;
    s->cellCentre = centre;
    return true;
}

bool ScreenSet::CelPut(int from, int no, double zoomX, double zoomY, double angle)
{
    const Screen* source = Find(from);
    if (!source)
        return false;
    Screen& s = Current();
    const Size cell = source->cell.isEmpty() ? source->image.size() : source->cell;
    const int columns = std::max(1, source->image.width() / std::max(1, cell.width()));
    const int rows = std::max(1, source->image.height() / std::max(1, cell.height()));
    if (no < 0 || no >= columns * rows)
        return true;
    const Rect rect(Point((no % columns) * cell.width(), (no / columns) * cell.height()), cell);
    const Point centre = source->cellCentre;
    if (zoomX == 1.0 && zoomY == 1.0 && angle == 0.0) {
        PixelCopy::Copy(s.image, s.pos - centre, source->image, rect, StyleOf(s));
        s.pos.setX(s.pos.x() + cell.width());
        return true;
    }
    // Turned and zoomed about the cell's centre, which lands on pos.
    const SizeF size(cell.width() * zoomX, cell.height() * zoomY);
    const double c = std::cos(angle), sn = std::sin(angle);
    const double ox = (cell.width() / 2.0 - centre.x()) * zoomX, oy = (cell.height() / 2.0 - centre.y()) * zoomY;
    const PointF middle(s.pos.x() + c * ox - sn * oy, s.pos.y() + sn * ox + c * oy);
    PixelCopy::Rotate(s.image, middle, angle, size, source->image, rect, StyleOf(s));
    // pos moves by the drawn width, and stays for a zoom that is no number or infinite.
    const double advance = std::round(cell.width() * zoomX);
    if (std::isfinite(advance))
        s.pos.setX(ClampToInt(s.pos.x() + advance, -kMaxCoordinate, kMaxCoordinate));
    return true;
}

bool ScreenSet::Square(int from, const std::array<PointF, 4>& corners, const std::array<PointF, 4>& sourceCorners)
{
    Screen& s = Current();
    if (from < 0) {
        PixelCopy::Quad(s.image, corners, nullptr, sourceCorners, s.colour, s.copy.mode == 2 ? CopyStyle() : StyleOf(s));
        return true;
    }
    const Screen* source = Find(from);
    if (!source)
        return false;
    PixelCopy::Quad(s.image, corners, &source->image, sourceCorners, s.colour, StyleOf(s));
    return true;
}

void ScreenSet::ShadedSquare(const std::array<PointF, 4>& corners, const std::array<Rgb, 4>& colours)
{
    Screen& s = Current();
    PixelCopy::ShadedQuad(s.image, corners, colours, StyleOf(s));
}

void ScreenSet::Grect(PointF centre, double angle, SizeF size)
{
    Screen& s = Current();
    PixelCopy::RotatedFill(s.image, centre, angle, size, s.colour, s.copy);
}

void ScreenSet::Gradf(Rect rect, bool vertical, Rgb first, Rgb last)
{
    PixelCopy::Gradient(Current().image, rect, vertical, first, last);
}

void ScreenSet::Picture(const PixelImage& picture, int mode)
{
    const PixelImage& pixels = picture;
    Screen& s = Current();
    if (mode == 1) {
        PixelCopy::Copy(s.image, s.pos, pixels, pixels.rect(), CopyStyle());
        return;
    }
    // The screen takes the picture's size, keeping what kind of screen it is.
    const Screen::Kind kind = s.kind;
    Create(m_current, pixels.size(), kind);
    if (mode == 2)
        Current().image.Fill(MakeRgb(0, 0, 0));
    PixelCopy::Copy(Current().image, Point(), pixels, pixels.rect(), CopyStyle());
}

void ScreenSet::LoadCells(int id, const PixelImage& picture)
{
    const int current = m_current;
    const PixelImage& pixels = picture;
    Screen& s = Create(id, pixels.size(), Screen::Kind::Buffer);
    PixelCopy::Copy(s.image, Point(), pixels, pixels.rect(), CopyStyle());
    // celload leaves drawing where it was.
    if (current != id)
        m_current = current;
}

Rgb ScreenSet::HsvColour(int h, int s, int v)
{
    // Hue runs 0 to 191: six sectors of 32.
    h = ((h % 192) + 192) % 192;
    s = std::clamp(s, 0, 255);
    v = std::clamp(v, 0, 255);
    const int sector = h / 32, f = h % 32;
    const int p = v * (255 - s) / 255;
    const int q = v * (255 - s * f / 32) / 255;
    const int t = v * (255 - s * (32 - f) / 32) / 255;
    switch (sector) {
    case 0: return MakeRgb(v, t, p);
    case 1: return MakeRgb(q, v, p);
    case 2: return MakeRgb(p, v, t);
    case 3: return MakeRgb(p, q, v);
    case 4: return MakeRgb(t, p, v);
    default: return MakeRgb(v, p, q);
    }
}

FontSpec ScreenSet::SystemFont(int which)
{
    // 10 and 11 are the fixed-pitch system fonts; the others are proportional.
    FontSpec f;
    f.face = which == 10 || which == 11 ? FontSpec::Face::Fixed : FontSpec::Face::Default;
    f.pixelSize = which == 17 ? 12 : kDefaultFontPixels;
    return f;
}

} // namespace hsp
