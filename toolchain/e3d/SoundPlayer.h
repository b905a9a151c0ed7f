#pragma once

#include <string>

namespace e3d {

/// What the script's mmload/mmplay/mmstop need of a platform's sound: numbered buffers of
/// sounds loaded from files. A runtime without sound simply has none.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    /// mmload path, buffer, mode (0 once, 1 loop, 2 once and may restart while playing).
    /// False (with LastError) when the file is missing or unreadable.
    virtual bool Load(int buffer, const std::string& path, int mode) = 0;
    /// mmplay buffer; false when nothing was loaded into it.
    virtual bool Play(int buffer) = 0;
    /// mmstop: stops every buffer.
    virtual void Stop() = 0;
    /// Stops the one buffer (mci's stop); false when nothing was loaded into it.
    virtual bool StopBuffer(int buffer) = 0;
    /// Stops the buffer and lets its sound go (mci's close).
    virtual void Unload(int buffer) = 0;
    /// The message of the last failed call.
    virtual const std::string& LastError() const = 0;

    /// The highest buffer number a script may use.
    static constexpr int kMaxBuffer = 1023;
    /// Whether mmload's buffer and mode are ones a player takes; when not, error says which is
    /// wrong, in the words every player uses.
    static bool LoadArgumentsFit(int buffer, int mode, std::string& error);
};

} // namespace e3d
