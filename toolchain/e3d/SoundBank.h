#pragma once

#include "SoundPlayer.h"

#include <memory>
#include <string>

namespace e3d {

/// The script's mmload/mmplay/mmstop: numbered buffers of WAV or MP3 sounds. Where the
/// machine has no audio every call succeeds silently; it never blocks the frame loop.
class SoundBank : public SoundPlayer {
public:
    SoundBank();
    /// Stops every sound.
    ~SoundBank() override;
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    /// mmload path, buffer, mode (0 once, 1 loop, 2 once and may restart while playing).
    /// False (with LastError) when the file is missing or unreadable.
    bool Load(int buffer, const std::string& path, int mode) override;
    /// mmplay buffer; false when nothing was loaded into it.
    bool Play(int buffer) override;
    /// mmstop: stops every buffer.
    void Stop() override;
    bool StopBuffer(int buffer) override;
    void Unload(int buffer) override;

    /// The message of the last failed call.
    const std::string& LastError() const override { return m_lastError; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_lastError;
};

} // namespace e3d
