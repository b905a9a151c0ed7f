#include "WebSoundPlayer.h"

#include "E3DMessages.h"
#include "FileSource.h"

#include <emscripten/emscripten.h>

namespace {

bool IsWave(const std::string& bytes)
{
    return bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0;
}

bool NamedWav(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string suffix = path.substr(path.size() - 4);
    for (char& c : suffix)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return suffix == ".wav";
}

// The page's player is the game panel's (Module.gameSound); without one nothing plays.
// clang-format off
EM_JS(void, PageSoundLoad, (int buffer, const unsigned char* bytes, int size, int mode), {
    const player = Module["gameSound"];
    if (player)
        player.load(buffer, HEAPU8.slice(bytes, bytes + size), mode);
});
EM_JS(void, PageSoundPlay, (int buffer), {
    const player = Module["gameSound"];
    if (player)
        player.play(buffer);
});
EM_JS(void, PageSoundStop, (int buffer), {
    const player = Module["gameSound"];
    if (player)
        player.stop(buffer);
});
EM_JS(void, PageSoundUnload, (int buffer), {
    const player = Module["gameSound"];
    if (player)
        player.unload(buffer);
});
// clang-format on

} // namespace

WebSoundPlayer::~WebSoundPlayer()
{
    for (const auto& [buffer, mode] : m_modes)
        PageSoundUnload(buffer);
}

bool WebSoundPlayer::Load(int buffer, const std::string& path, int mode)
{
    namespace Messages = e3d::Messages;
    if (!LoadArgumentsFit(buffer, mode, m_lastError))
        return false;
    std::string bytes;
    const hsp::FileSource::Status status = hsp::FileSource::Read(path, bytes);
    if (status == hsp::FileSource::Status::Missing) {
        m_lastError = Messages::Fill(Messages::kFileMissing, {path});
        return false;
    }
    if (status != hsp::FileSource::Status::Ok) {
        m_lastError = Messages::Fill(Messages::kFileUnreadable, {path});
        return false;
    }
    if (bytes.empty()) {
        m_lastError = Messages::Fill(Messages::kFileEmpty, {path});
        return false;
    }
    if (!IsWave(bytes) && NamedWav(path)) {
        m_lastError = Messages::Fill(Messages::kNotWave, {path});
        return false;
    }
    // Loading into a buffer in use replaces its sound, as mmload does.
    Unload(buffer);
    m_modes[buffer] = mode;
    PageSoundLoad(buffer, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), mode);
    m_lastError.clear();
    return true;
}

bool WebSoundPlayer::Has(int buffer)
{
    if (m_modes.count(buffer) != 0)
        return true;
    m_lastError = e3d::Messages::FillNumbers(e3d::Messages::kNothingLoaded, {buffer});
    return false;
}

bool WebSoundPlayer::Play(int buffer)
{
    if (!Has(buffer))
        return false;
    PageSoundPlay(buffer);
    m_lastError.clear();
    return true;
}

void WebSoundPlayer::Stop()
{
    for (const auto& [buffer, mode] : m_modes)
        PageSoundStop(buffer);
}

bool WebSoundPlayer::StopBuffer(int buffer)
{
    if (!Has(buffer))
        return false;
    PageSoundStop(buffer);
    m_lastError.clear();
    return true;
}

void WebSoundPlayer::Unload(int buffer)
{
    if (m_modes.erase(buffer) != 0)
        PageSoundUnload(buffer);
}
