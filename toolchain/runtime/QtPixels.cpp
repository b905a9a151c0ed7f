#include "QtPixels.h"

#include <cstring>

namespace hsp {

QImage QtPixels::View(PixelImage& image)
{
    if (image.isNull())
        return QImage();
    return QImage(reinterpret_cast<uchar*>(image.Bits()), image.width(), image.height(),
                  static_cast<qsizetype>(image.BytesPerLine()), QImage::Format_RGB32);
}

QImage QtPixels::ConstView(const PixelImage& image)
{
    if (image.isNull())
        return QImage();
    return QImage(reinterpret_cast<const uchar*>(image.Bits()), image.width(), image.height(),
                  static_cast<qsizetype>(image.BytesPerLine()), QImage::Format_RGB32);
}

PixelImage QtPixels::FromImage(const QImage& image)
{
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    PixelImage out(Size(rgb.width(), rgb.height()));
    for (int y = 0; y < out.height(); ++y)
        std::memcpy(out.Row(y), rgb.constScanLine(y), out.BytesPerLine());
    return out;
}

} // namespace hsp
