#include "AssetFile.h"

#include <QFile>
#include <QFileInfo>

namespace e3d {

namespace {

// What the learner reads when a file named by the script does not load.
constexpr const char* kNoSuchFile = "no such file";
constexpr const char* kUnreadable = "the file cannot be read";

} // namespace

bool ReadAssetFile(const std::string& path, qint64 maxSize, const char* tooLarge, std::string& bytes,
                   std::string& name, std::string& error)
{
    const QString qpath = QString::fromStdString(path);
    const QFileInfo info(qpath);
    name = info.fileName().toStdString();
    if (!info.isFile()) {
        error = "\"" + path + "\": " + kNoSuchFile;
        return false;
    }
    if (info.size() > maxSize) {
        error = name + ": " + tooLarge;
        return false;
    }
    QFile file(qpath);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "\"" + path + "\": " + kUnreadable;
        return false;
    }
    const QByteArray content = file.readAll();
    bytes.assign(content.constData(), static_cast<std::size_t>(content.size()));
    return true;
}

} // namespace e3d
