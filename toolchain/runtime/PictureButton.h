#pragma once

#include <QImage>
#include <QPushButton>

#include <array>

namespace hsp {

/// A button drawn from pictures instead of the style: one for its normal look, one while it is
/// pressed and one while the mouse is over it, with its text centred on top (objimage).
class PictureButton : public QPushButton {
public:
    /// The pictures in the order normal, pressed, mouse over; each as large as the button.
    PictureButton(const QString& text, std::array<QImage, 3> pictures, QWidget* parent);

    /// The picture the button shows now.
    const QImage& CurrentPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QImage, 3> m_pictures;
};

} // namespace hsp
