#include "tutorial/ClickSound.h"

#include "tutorial/TutorialTexts.h"

#include <QMetaObject>
#include <QObject>
#include <QUrl>

#include <dlfcn.h>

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
    // Exactly that file, with no other names tried (QLibrary would try variants of the name).
    // It stays loaded: the player it makes lives as long as its owner.
    void* library = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        std::fprintf(stderr, "%s%s\n", TutorialTexts::kClickSoundSilent, why ? why : module.c_str());
        return nullptr;
    }
    const auto make = reinterpret_cast<MakePlayer>(dlsym(library, kMakeFunction));
    if (!make)
        return nullptr;
    const QUrl source(m_source);
    return make(m_owner, &source);
}
