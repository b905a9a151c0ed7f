#include "PictureButton.h"

#include <QPainter>

namespace hsp {

PictureButton::PictureButton(const QString& text, std::array<QImage, 3> pictures, QWidget* parent)
    : QPushButton(text, parent)
    , m_pictures(std::move(pictures))
{
    // Entering and leaving must repaint, or the mouse-over picture would never show.
    setAttribute(Qt::WA_Hover, true);
}

const QImage& PictureButton::CurrentPicture() const
{
    if (isDown())
        return m_pictures[1];
    if (underMouse())
        return m_pictures[2];
    return m_pictures[0];
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), CurrentPicture());
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace hsp
