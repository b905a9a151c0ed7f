#include "tutorial/ClickSound.h"

#include <QLibrary>
#include <QMetaObject>
#include <QObject>
#include <QUrl>

#include <cstdio>
#include <filesystem>

namespace {

using MakePlayer = QObject* (*)(QObject* owner, const QUrl* source);

} // namespace

ClickSound::ClickSound(QObject* owner, std::string moduleFolder, QString source)
    : m_owner(owner)
    , m_moduleFolder(std::move(moduleFolder))
    , m_source(std::move(source))
{
}

void ClickSound::play()
{
    if (!m_tried) {
        m_tried = true;
        m_player = makePlayer();
    }
    if (m_player)
        QMetaObject::invokeMethod(m_player, "play");
}

QObject* ClickSound::makePlayer() const
{
    // A path without a folder would have the loader search for the file: none is tried then.
    const std::filesystem::path module = std::filesystem::path(m_moduleFolder) / kModuleFile;
    if (!module.is_absolute())
        return nullptr;
    // Stays loaded: the player it makes lives as long as its owner.
    QLibrary library(QString::fromStdString(module.string()));
    if (!library.load()) {
        std::fprintf(stderr, "MorsiloStudio: the click sound stays silent: %s\n", library.errorString().toLocal8Bit().constData());
        return nullptr;
    }
    const auto make = reinterpret_cast<MakePlayer>(library.resolve(kMakeFunction));
    if (!make)
        return nullptr;
    const QUrl source(m_source);
    return make(m_owner, &source);
}
