#include "QtPictureDecoder.h"

#include "QtPixels.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace hsp {

namespace {

QByteArray Unowned(std::string_view bytes)
{
    return QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

bool QtPictureDecoder::ReadSize(std::string_view bytes, Size& size)
{
    QByteArray data = Unowned(bytes);
    QBuffer file(&data);
    file.open(QIODevice::ReadOnly);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const QSize found = reader.size();
    size = Size(found.width(), found.height());
    return found.isValid();
}

bool QtPictureDecoder::Decode(std::string_view bytes, PixelImage& picture)
{
    QByteArray data = Unowned(bytes);
    QBuffer file(&data);
    file.open(QIODevice::ReadOnly);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    picture = QtPixels::FromImage(image);
    return true;
}

} // namespace hsp
