#include "AssetFile.h"

#include "E3DMessages.h"

#include <QFile>
#include <QFileInfo>

namespace e3d {

bool ReadAssetFile(const std::string& path, qint64 maxSize, std::string_view tooLarge, std::string& bytes,
                   std::string& name, std::string& error)
{
    const QString qpath = QString::fromStdString(path);
    const QFileInfo info(qpath);
    name = info.fileName().toStdString();
    if (!info.isFile()) {
        error = Messages::Fill(Messages::kFileMissing, {path});
        return false;
    }
    if (info.size() > maxSize) {
        error = Messages::Fill(Messages::kInFile, {name, tooLarge});
        return false;
    }
    QFile file(qpath);
    if (!file.open(QIODevice::ReadOnly)) {
        error = Messages::Fill(Messages::kFileUnreadable, {path});
        return false;
    }
    const QByteArray content = file.readAll();
    bytes.assign(content.constData(), static_cast<std::size_t>(content.size()));
    return true;
}

} // namespace e3d
