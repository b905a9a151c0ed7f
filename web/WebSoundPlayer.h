#pragma once

#include "SoundPlayer.h"

#include <map>
#include <string>

/// mmload/mmplay/mmstop in the page: the file's bytes go to the page's Web Audio player (the
/// game panel's), which decodes and plays them. The buffers and their checks are kept here, so
/// that a script sees the same answers and messages as on the desktop; the page plays nothing
/// (and says nothing) where it has no audio.
class WebSoundPlayer : public e3d::SoundPlayer {
public:
    ~WebSoundPlayer() override;

    bool Load(int buffer, const std::string& path, int mode) override;
    bool Play(int buffer) override;
    void Stop() override;
    bool StopBuffer(int buffer) override;
    void Unload(int buffer) override;
    const std::string& LastError() const override { return m_lastError; }

private:
    bool Has(int buffer);

    /// Each loaded buffer's mode (0 once, 1 loop, 2 from the start each time).
    std::map<int, int> m_modes;
    std::string m_lastError;
};
