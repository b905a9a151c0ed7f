#include "RuntimeWindow.h"

#include "QtPixels.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QRegion>
#include <QWheelEvent>

namespace hsp {

RuntimeWindow::RuntimeWindow()
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setWindowTitle("hsp3");
    SetClientSize(QSize(640, 480));
}

void RuntimeWindow::SetClientSize(QSize size, QSize view)
{
    m_canvas = QImage(size, QImage::Format_RGB32);
    m_canvas.fill(Qt::white);
    const QSize shown = view.isValid() ? view : size;
    if (m_largest.isValid()) {
        setMinimumSize(1, 1);
        setMaximumSize(m_largest.expandedTo(shown));
        resize(shown);
    } else {
        setFixedSize(shown);
    }
    update();
}

void RuntimeWindow::SetLargestSize(QSize largest)
{
    m_largest = largest;
    if (largest.isValid()) {
        setMinimumSize(1, 1);
        setMaximumSize(largest.expandedTo(size()));
    } else {
        setFixedSize(size());
    }
}

void RuntimeWindow::SetFlags(Qt::WindowFlags flags)
{
    if (windowFlags() == flags)
        return;
    if (isVisible())
        hide();
    setWindowFlags(flags);
}

Qt::WindowFlags RuntimeWindow::FlagsOfType(Qt::WindowType type) const
{
    // Qt::Tool shares its bits with Qt::Window: clearing it bit by bit would leave no window
    // type at all, so the type is replaced whole.
    return (windowFlags() & ~Qt::WindowType_Mask) | type;
}

void RuntimeWindow::ShowScreen(const PixelImage* picture)
{
    m_shown = picture;
    update();
}

void RuntimeWindow::SetViewOrigin(QPoint origin)
{
    m_origin = origin;
    update();
}

void RuntimeWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The screen's own pixels, shown without a copy.
    const QImage shown = m_shown ? QtPixels::ConstView(*m_shown) : m_canvas;
    // The picture's part in the window's coordinates, moved by the view's origin.
    const QRect placed = shown.rect().translated(-m_origin);
    const QRect area = event->rect().intersected(placed);
    painter.drawImage(area.topLeft(), shown, area.translated(m_origin));
    // Beyond a smaller screen the window shows white, as a fresh screen is.
    const QRegion rest = QRegion(event->rect()).subtracted(QRegion(placed));
    for (const QRect& r : rest)
        painter.fillRect(r, Qt::white);
}

void RuntimeWindow::closeEvent(QCloseEvent* event)
{
    if (m_closeFilter && m_closeFilter()) {
        event->ignore();
        return;
    }
    m_closed = true;
    event->accept();
}

int RuntimeWindow::TakeWheel()
{
    const int turned = m_wheel;
    m_wheel = 0;
    return turned;
}

void RuntimeWindow::wheelEvent(QWheelEvent* event)
{
    m_wheel += event->angleDelta().y();
}

int RuntimeWindow::VirtualKeyOf(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 0x41 + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return 0x30 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return 0x70 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    default: return -1;
    }
}

void RuntimeWindow::SetKey(int vk, bool down)
{
    if (vk < 0 || vk > 255 || m_keys[static_cast<std::size_t>(vk)] == down)
        return;
    m_keys[static_cast<std::size_t>(vk)] = down;
    if (m_onKey)
        m_onKey(vk, down);
}

void RuntimeWindow::keyPressEvent(QKeyEvent* event)
{
    SetKey(VirtualKeyOf(event->key()), true);
}

void RuntimeWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat())
        SetKey(VirtualKeyOf(event->key()), false);
}

void RuntimeWindow::mouseMoveEvent(QMouseEvent* event)
{
    m_mouse = event->position().toPoint();
}

void RuntimeWindow::mousePressEvent(QMouseEvent* event)
{
    m_mouse = event->position().toPoint();
    const int button = event->button() == Qt::RightButton ? 1 : event->button() == Qt::MiddleButton ? 2 : 0;
    SetKey(button == 1 ? 0x02 : button == 2 ? 0x04 : 0x01, true);
    if (m_onClick)
        m_onClick(button, m_mouse);
}

void RuntimeWindow::mouseReleaseEvent(QMouseEvent* event)
{
    SetKey(event->button() == Qt::RightButton ? 0x02 : event->button() == Qt::MiddleButton ? 0x04 : 0x01, false);
}

void RuntimeWindow::focusOutEvent(QFocusEvent*)
{
    // Keys released while another window has the focus would otherwise stay down.
    for (int vk = 0; vk < 256; ++vk)
        SetKey(vk, false);
}

} // namespace hsp
