#pragma once

#include "PixelImage.h"

#include <QImage>

namespace hsp {

/// The meeting point of the drawing core's pixel images and Qt's: views that share the pixels
/// (for painting and showing them) and copies between the two.
class QtPixels {
public:
    /// A QImage over the same memory, for a painter to draw into; valid while image is not
    /// made again or resized.
    static QImage View(PixelImage& image);
    /// A read-only QImage over the same memory.
    static QImage ConstView(const PixelImage& image);
    /// The picture's pixels as a screen keeps them (opaque: colours as stored, alpha dropped).
    static PixelImage FromImage(const QImage& image);
};

} // namespace hsp
