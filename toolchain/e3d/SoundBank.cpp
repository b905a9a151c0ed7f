#include "SoundBank.h"

#include "E3DMessages.h"
#include "FileSource.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QTemporaryFile>
#include <QUrl>

#include <map>
#include <optional>

namespace e3d {

namespace {

bool IsWave(const QByteArray& head)
{
    return head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
}

} // namespace

struct SoundBank::Impl {
    struct Slot {
        int mode = 0;
        // The sound of a packed file, written out for the players, which play files only; it
        // goes after them.
        std::unique_ptr<QTemporaryFile> unpacked;
        std::unique_ptr<QSoundEffect> effect;
        std::unique_ptr<QAudioOutput> output;
        std::unique_ptr<QMediaPlayer> player;
    };

    std::map<int, Slot> buffers;
    std::optional<bool> audio;

    // Players exist only where they can play: without an application object or an audio
    // device the buffers are remembered and playing them does nothing, at once.
    bool HasAudio()
    {
        if (!audio) {
            audio = QCoreApplication::instance() != nullptr && !QMediaDevices::defaultAudioOutput().isNull();
        }
        return *audio;
    }
};

SoundBank::SoundBank() : m_impl(std::make_unique<Impl>()) {}

SoundBank::~SoundBank()
{
    Stop();
}

bool SoundBank::Load(int buffer, const std::string& path, int mode)
{
    if (!LoadArgumentsFit(buffer, mode, m_lastError))
        return false;
    const QString qpath = QString::fromStdString(path);
    const QFileInfo info(qpath);
    const hsp::ExeTrailer::File* packed = info.isFile() ? nullptr : hsp::FileSource::Packed(path);
    if (!info.isFile() && packed == nullptr) {
        m_lastError = Messages::Fill(Messages::kFileMissing, {path});
        return false;
    }
    QByteArray head;
    if (packed != nullptr) {
        head = QByteArray::fromStdString(packed->data.substr(0, 12));
    } else {
        QFile file(qpath);
        if (!file.open(QIODevice::ReadOnly)) {
            m_lastError = Messages::Fill(Messages::kFileUnreadable, {path});
            return false;
        }
        head = file.read(12);
    }
    if (head.isEmpty()) {
        m_lastError = Messages::Fill(Messages::kFileEmpty, {path});
        return false;
    }
    const bool wave = IsWave(head);
    if (!wave && info.suffix().compare("wav", Qt::CaseInsensitive) == 0) {
        m_lastError = Messages::Fill(Messages::kNotWave, {path});
        return false;
    }

    Impl::Slot slot;
    slot.mode = mode;
    if (m_impl->HasAudio()) {
        QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
        if (packed != nullptr) {
            // The suffix stays: the players tell the kind of a sound by it.
            slot.unpacked = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/morsilo-sound-XXXXXX."
                                                             + info.suffix());
            const auto size = static_cast<qint64>(packed->data.size());
            if (!slot.unpacked->open() || slot.unpacked->write(packed->data.data(), size) != size
                || !slot.unpacked->flush()) {
                m_lastError = Messages::Fill(Messages::kFileUnreadable, {path});
                return false;
            }
            url = QUrl::fromLocalFile(slot.unpacked->fileName());
        }
        if (wave) {
            slot.effect = std::make_unique<QSoundEffect>();
            slot.effect->setSource(url);
            slot.effect->setLoopCount(mode == 1 ? QSoundEffect::Infinite : 1);
        } else {
            slot.output = std::make_unique<QAudioOutput>();
            slot.player = std::make_unique<QMediaPlayer>();
            slot.player->setAudioOutput(slot.output.get());
            slot.player->setSource(url);
            slot.player->setLoops(mode == 1 ? QMediaPlayer::Infinite : 1);
        }
    }
    // Loading into a buffer in use replaces its sound, as mmload does.
    Unload(buffer);
    m_impl->buffers.emplace(buffer, std::move(slot));
    m_lastError.clear();
    return true;
}

bool SoundBank::Play(int buffer)
{
    const auto it = m_impl->buffers.find(buffer);
    if (it == m_impl->buffers.end()) {
        m_lastError = Messages::FillNumbers(Messages::kNothingLoaded, {buffer});
        return false;
    }
    Impl::Slot& slot = it->second;
    // Mode 2 starts over on every play; the others let a sound that is playing go on.
    const bool restart = slot.mode == 2;
    if (slot.effect) {
        if (restart) {
            slot.effect->stop();
            slot.effect->play();
        } else if (!slot.effect->isPlaying()) {
            slot.effect->play();
        }
    }
    if (slot.player) {
        if (restart) {
            slot.player->setPosition(0);
            slot.player->play();
        } else if (slot.player->playbackState() != QMediaPlayer::PlayingState) {
            slot.player->play();
        }
    }
    m_lastError.clear();
    return true;
}

void SoundBank::Stop()
{
    for (auto& [buffer, slot] : m_impl->buffers) {
        if (slot.effect) {
            slot.effect->stop();
        }
        if (slot.player) {
            slot.player->stop();
        }
    }
}

bool SoundBank::StopBuffer(int buffer)
{
    const auto it = m_impl->buffers.find(buffer);
    if (it == m_impl->buffers.end()) {
        m_lastError = Messages::FillNumbers(Messages::kNothingLoaded, {buffer});
        return false;
    }
    if (it->second.effect) {
        it->second.effect->stop();
    }
    if (it->second.player) {
        it->second.player->stop();
    }
    m_lastError.clear();
    return true;
}

void SoundBank::Unload(int buffer)
{
    if (StopBuffer(buffer)) {
        m_impl->buffers.erase(buffer);
    }
    m_lastError.clear();
}

} // namespace e3d
