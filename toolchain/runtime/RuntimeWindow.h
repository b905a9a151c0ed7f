#pragma once

#include "PixelImage.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>

namespace hsp {

/// The script's window: shows a canvas that the 2D commands and the 3D layer draw into, and
/// reports keys by Windows virtual-key code. Closing it ends the program.
class RuntimeWindow : public QWidget {
    Q_OBJECT
public:
    RuntimeWindow();

    /// The picture the window shows when no screen is given (see ShowScreen).
    QImage& Canvas() { return m_canvas; }
    /// Shows this picture from now on instead of the canvas (null: the canvas again). The
    /// picture must outlive the window or be taken back first.
    void ShowScreen(const PixelImage* picture);
    /// Gives the window and its canvas a new client size (the canvas is cleared to white).
    /// A canvas of size, shown in a window of view (the canvas's top left part when smaller).
    void SetClientSize(QSize size, QSize view = QSize());
    /// Lets the user make the window smaller than its client size, or as large as largest
    /// again; an invalid size keeps the window at its client size (screen's fixed-size mode).
    void SetLargestSize(QSize largest);
    /// Gives the window these flags, and leaves it alone when it has them already. Changing a
    /// shown window's flags makes Qt create its native window again, which a window manager may
    /// never map: so a change hides the window first, and the caller shows it again.
    void SetFlags(Qt::WindowFlags flags);
    /// The window's flags with its type (Qt::Window or Qt::Tool) replaced, its hints kept.
    Qt::WindowFlags FlagsOfType(Qt::WindowType type) const;
    /// The picture's point that the window's top left corner shows (groll).
    void SetViewOrigin(QPoint origin);
    /// True once the user has closed the window.
    bool IsClosed() const { return m_closed; }
    /// Asked when the user closes the window: true keeps it open (the program handles it).
    void SetCloseFilter(std::function<bool()> filter) { m_closeFilter = std::move(filter); }
    /// Called with (button 0 left / 1 right / 2 middle, position) when a mouse button goes down.
    void SetClickHandler(std::function<void(int, QPoint)> handler) { m_onClick = std::move(handler); }
    /// The wheel's turn since the last call, in steps of 120 per notch (mousew).
    int TakeWheel();
    /// Called with (vk, down) whenever a key or mouse button changes.
    void SetKeyHandler(std::function<void(int, bool)> handler) { m_onKey = std::move(handler); }
    QPoint MousePosition() const { return m_mouse; }
    /// Whether key vk is down now.
    bool IsKeyDown(int vk) const { return vk >= 0 && vk < 256 && m_keys[static_cast<std::size_t>(vk)]; }

    /// The virtual-key code of a Qt key, or -1.
    static int VirtualKeyOf(int qtKey);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SetKey(int vk, bool down);

    QImage m_canvas;
    const PixelImage* m_shown = nullptr;
    QPoint m_origin;
    QSize m_largest;
    bool m_closed = false;
    int m_wheel = 0;
    std::function<bool()> m_closeFilter;
    std::function<void(int, QPoint)> m_onClick;
    std::array<bool, 256> m_keys{};
    QPoint m_mouse;
    std::function<void(int, bool)> m_onKey;
};

} // namespace hsp
