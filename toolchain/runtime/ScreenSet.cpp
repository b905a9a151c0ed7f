#include "ScreenSet.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>

namespace hsp {

namespace {

constexpr int kDefaultFontPixels = 14;

QFont DefaultFont()
{
    QFont f;
    f.setPixelSize(kDefaultFontPixels);
    return f;
}

// gmode 4 leaves out the colour that is current when the copy is made.
CopyStyle StyleOf(const Screen& s)
{
    CopyStyle style = s.copy;
    style.key = s.colour;
    return style;
}

QImage AsScreen(const QImage& picture)
{
    return picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace

ScreenSet::ScreenSet(bool canDrawText)
    : m_canDrawText(canDrawText)
{
    // A program that never opens a screen still draws on window 0, 640 x 480.
    Create(0, QSize(640, 480), Screen::Kind::Window);
}

Screen& ScreenSet::Create(int id, QSize size, Screen::Kind kind)
{
    if (static_cast<std::size_t>(id) >= m_screens.size())
        m_screens.resize(static_cast<std::size_t>(id) + 1);
    auto& slot = m_screens[static_cast<std::size_t>(id)];
    if (!slot)
        slot = std::make_unique<Screen>();
    Screen& s = *slot;
    const QSize clamped(std::clamp(size.width(), 1, kMaxSize), std::clamp(size.height(), 1, kMaxSize));
    if (s.image.size() != clamped || s.image.format() != QImage::Format_RGB32)
        s.image = QImage(clamped, QImage::Format_RGB32);
    s.image.fill(0xFFFFFFFFu);
    // The image object stays where it is, so a window that shows it keeps showing it.
    QImage keep = std::move(s.image);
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

QRgb ScreenSet::ClsColour(int shade)
{
    switch (shade) {
    case 1: return qRgb(192, 192, 192);
    case 2: return qRgb(128, 128, 128);
    case 3: return qRgb(64, 64, 64);
    case 4: return qRgb(0, 0, 0);
    default: return qRgb(255, 255, 255);
    }
}

void ScreenSet::Cls(int shade)
{
    Screen& s = Current();
    s.image.fill(ClsColour(shade));
    s.pos = QPoint();
    s.colour = qRgb(0, 0, 0);
    s.font = DefaultFont();
}

void ScreenSet::Boxf(QPoint from, QPoint to)
{
    Screen& s = Current();
    const QRect r = QRect(from, to).normalized().intersected(s.image.rect());
    if (r.isEmpty())
        return;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(s.image.scanLine(y));
        std::fill(row + r.left(), row + r.right() + 1, s.colour | 0xFF000000u);
    }
}

void ScreenSet::Line(QPoint from, QPoint to)
{
    Screen& s = Current();
    s.pos = to;
    double x0 = from.x(), y0 = from.y(), x1 = to.x(), y1 = to.y();
    const QRect bounds = s.image.rect();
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
    const QRgb colour = s.colour | 0xFF000000u;
    for (;;) {
        if (bounds.contains(cx, cy))
            reinterpret_cast<QRgb*>(s.image.scanLine(cy))[cx] = colour;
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

void ScreenSet::Circle(QRect box, bool filled)
{
    Screen& s = Current();
    // As on Windows, the ellipse lies inside x1..x2-1 and y1..y2-1: the right and bottom edges
    // of the box stay clear, so that shapes drawn side by side in cells do not touch. A pixel
    // belongs to it when its centre does; the outline is the inside pixels next to an outside one.
    const QRect r = box.normalized();
    const double left = r.left(), top = r.top();
    const double rx = (r.width() - 1) / 2.0, ry = (r.height() - 1) / 2.0;
    if (rx <= 0 || ry <= 0)
        return;
    const double cx = left + rx, cy = top + ry;
    auto inside = [&](int x, int y) {
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    };
    const QRect clip = QRect(QPoint(r.left(), r.top()), QSize(r.width() - 1, r.height() - 1)).intersected(s.image.rect());
    const QRgb colour = s.colour | 0xFF000000u;
    for (int y = clip.top(); y <= clip.bottom(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(s.image.scanLine(y));
        for (int x = clip.left(); x <= clip.right(); ++x) {
            if (!inside(x, y))
                continue;
            if (filled || !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1))
                row[x] = colour;
        }
    }
}

void ScreenSet::Pset(QPoint at)
{
    Screen& s = Current();
    if (s.image.rect().contains(at))
        reinterpret_cast<QRgb*>(s.image.scanLine(at.y()))[at.x()] = s.colour | 0xFF000000u;
}

void ScreenSet::Pget(QPoint at)
{
    Screen& s = Current();
    s.colour = s.image.rect().contains(at) ? reinterpret_cast<const QRgb*>(s.image.constScanLine(at.y()))[at.x()]
                                           : qRgb(255, 255, 255);
}

std::vector<QPoint> ScreenSet::DecorationOffsets(int option, int width)
{
    std::vector<QPoint> offsets;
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

void ScreenSet::Mes(const QString& text, int option)
{
    Screen& s = Current();
    const QStringList lines = text.split('\n');
    const bool sameLine = (option & 1) != 0;
    // After texts kept on one line, the next line starts where the first of them started.
    if (!s.continuesLine)
        s.lineStartX = s.pos.x();
    int height = s.font.pixelSize() > 0 ? s.font.pixelSize() : kDefaultFontPixels;
    int widest = 0;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<QFontMetrics> metrics;
    if (m_canDrawText) {
        metrics = std::make_unique<QFontMetrics>(s.font);
        height = metrics->height();
        painter = std::make_unique<QPainter>(&s.image);
        painter->setFont(s.font);
    }
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        int width = 0;
        if (painter) {
            const QRect area(s.pos.x(), s.pos.y(), std::max(1, s.image.width() - s.pos.x()), height);
            const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
            if (option & (2 | 4)) {
                // Shadowed or outlined text: the dark copies first, the text over them.
                painter->setPen(Qt::black);
                for (const QPoint& d : DecorationOffsets(option, s.decorationWidth))
                    painter->drawText(area.translated(d), flags, line);
            }
            painter->setPen(QColor::fromRgb(s.colour));
            painter->drawText(area, flags, line);
            width = metrics->horizontalAdvance(line);
            widest = std::max(widest, width);
        }
        if (sameLine && i + 1 == lines.size())
            s.pos.setX(s.pos.x() + width);
        else
            s.pos = QPoint(s.lineStartX, s.pos.y() + height);
    }
    s.lastText = QSize(widest, height * static_cast<int>(lines.size()));
    s.continuesLine = sameLine;
}

bool ScreenSet::Copy(int from, QRect rect)
{
    const Screen* source = Find(from);
    if (!source)
        return false;
    Screen& s = Current();
    PixelCopy::Copy(s.image, s.pos, source->image, rect, StyleOf(s));
    return true;
}

bool ScreenSet::Zoom(int from, QRect rect, QSize size, bool smooth)
{
    const Screen* source = Find(from);
    if (!source)
        return false;
    Screen& s = Current();
    // gzoom copies as it is; the copy mode is for gcopy and its kind.
    PixelCopy::Zoom(s.image, s.pos, size, source->image, rect, smooth, CopyStyle());
    return true;
}

bool ScreenSet::Rotate(int from, QPoint sourceAt, double angle, QSizeF size)
{
    const Screen* source = Find(from);
    if (!source)
        return false;
    Screen& s = Current();
    PixelCopy::Rotate(s.image, QPointF(s.pos), angle, size, source->image, QRect(sourceAt, s.copySize), StyleOf(s));
    return true;
}

bool ScreenSet::CelDiv(int id, QSize cell, QPoint centre)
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
    const QSize cell = source->cell.isEmpty() ? source->image.size() : source->cell;
    const int columns = std::max(1, source->image.width() / std::max(1, cell.width()));
    const int rows = std::max(1, source->image.height() / std::max(1, cell.height()));
    if (no < 0 || no >= columns * rows)
        return true;
    const QRect rect(QPoint((no % columns) * cell.width(), (no / columns) * cell.height()), cell);
    const QPoint centre = source->cellCentre;
    if (zoomX == 1.0 && zoomY == 1.0 && angle == 0.0) {
        PixelCopy::Copy(s.image, s.pos - centre, source->image, rect, StyleOf(s));
        s.pos.setX(s.pos.x() + cell.width());
        return true;
    }
    // Turned and zoomed about the cell's centre, which lands on pos.
    const QSizeF size(cell.width() * zoomX, cell.height() * zoomY);
    const double c = std::cos(angle), sn = std::sin(angle);
    const double ox = (cell.width() / 2.0 - centre.x()) * zoomX, oy = (cell.height() / 2.0 - centre.y()) * zoomY;
    const QPointF middle(s.pos.x() + c * ox - sn * oy, s.pos.y() + sn * ox + c * oy);
    PixelCopy::Rotate(s.image, middle, angle, size, source->image, rect, StyleOf(s));
    s.pos.setX(s.pos.x() + static_cast<int>(std::lround(cell.width() * zoomX)));
    return true;
}

bool ScreenSet::Square(int from, const std::array<QPointF, 4>& corners, const std::array<QPointF, 4>& sourceCorners)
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

void ScreenSet::ShadedSquare(const std::array<QPointF, 4>& corners, const std::array<QRgb, 4>& colours)
{
    Screen& s = Current();
    PixelCopy::ShadedQuad(s.image, corners, colours, StyleOf(s));
}

void ScreenSet::Grect(QPointF centre, double angle, QSizeF size)
{
    Screen& s = Current();
    PixelCopy::RotatedFill(s.image, centre, angle, size, s.colour, s.copy);
}

void ScreenSet::Gradf(QRect rect, bool vertical, QRgb first, QRgb last)
{
    PixelCopy::Gradient(Current().image, rect, vertical, first, last);
}

void ScreenSet::Picture(const QImage& picture, int mode)
{
    const QImage pixels = AsScreen(picture);
    Screen& s = Current();
    if (mode == 1) {
        PixelCopy::Copy(s.image, s.pos, pixels, pixels.rect(), CopyStyle());
        return;
    }
    // The screen takes the picture's size, keeping what kind of screen it is.
    const Screen::Kind kind = s.kind;
    Create(m_current, pixels.size(), kind);
    if (mode == 2)
        Current().image.fill(qRgb(0, 0, 0));
    PixelCopy::Copy(Current().image, QPoint(), pixels, pixels.rect(), CopyStyle());
}

void ScreenSet::LoadCells(int id, const QImage& picture)
{
    const int current = m_current;
    const QImage pixels = AsScreen(picture);
    Screen& s = Create(id, pixels.size(), Screen::Kind::Buffer);
    PixelCopy::Copy(s.image, QPoint(), pixels, pixels.rect(), CopyStyle());
    // celload leaves drawing where it was.
    if (current != id)
        m_current = current;
}

QRgb ScreenSet::HsvColour(int h, int s, int v)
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
    case 0: return qRgb(v, t, p);
    case 1: return qRgb(q, v, p);
    case 2: return qRgb(p, v, t);
    case 3: return qRgb(p, q, v);
    case 4: return qRgb(t, p, v);
    default: return qRgb(v, p, q);
    }
}

QFont ScreenSet::SystemFont(int which)
{
    // 10 and 11 are the fixed-pitch system fonts; the others are proportional.
    QFont f = which == 10 || which == 11 ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
    f.setPixelSize(which == 17 ? 12 : kDefaultFontPixels);
    return f;
}

} // namespace hsp
