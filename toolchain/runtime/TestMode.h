#pragma once

#include <string>
#include <vector>

namespace e3d {
struct ModelState;
}

namespace hsp {

class FrameWatchdog;

/// The runtime's test mode: a fixed number of frames without a window, keys pressed from given
/// frames on, and every model's position and Y rotation written per frame as JSON.
class TestMode {
public:
    /// A key going down (or, written "FRAME:-KEY", up) at the start of a frame.
    struct KeyEvent {
        int frame;
        int vk;
        bool down;
    };

    /// The commands that can end a frame.
    enum class FrameMark { Present, Redraw, Await, Wait, Count_ };

    /// Parses "FRAME:KEY,FRAME:KEY,..." (KEY a VK name such as VK_UP). False with a reason.
    static bool ParseKeys(const std::string& keyList, std::vector<KeyEvent>& events, std::string& error);

    TestMode(int frames, std::vector<KeyEvent> keys, std::string dumpPath);

    /// True when reaching mark ends the current frame. The first mark a program reaches is its
    /// frame's end, so that "redraw 1 : await 16" is one frame, not two; another mark takes over
    /// when it is reached twice within one frame (the program went on to a loop without the
    /// first one).
    bool EndsFrame(FrameMark mark);
    /// Whether mes prints its text on the standard output (off: a busy loop cannot flood it).
    void SetPrintMes(bool on) { m_printMes = on; }
    bool PrintsMes() const { return m_printMes; }
    /// Seconds that one frame may take before the program is stopped.
    void SetFrameTimeout(int seconds) { m_frameTimeout = seconds; }
    /// The watchdog that holds that limit whatever a command does; told of every frame's end.
    void SetWatchdog(FrameWatchdog* watchdog) { m_watchdog = watchdog; }
    int FrameTimeout() const { return m_frameTimeout; }

    /// The key changes due at the start of frame (0-based), in order.
    std::vector<KeyEvent> KeysAt(int frame) const;
    /// Records the models at the end of the current frame and moves on to the next one.
    void EndFrame(const std::vector<e3d::ModelState>& models);
    /// The number of frames finished so far.
    int FramesDone() const { return static_cast<int>(m_frames.size()); }
    int FrameLimit() const { return m_frameLimit; }
    /// Writes the JSON dump (when a file was named); false when it cannot.
    bool WriteDump() const;

private:
    struct Model {
        int hsid;
        double x, y, z, degY;
    };
    int m_frameLimit;
    int m_frameTimeout = 20;
    FrameWatchdog* m_watchdog = nullptr;
    bool m_printMes = false;
    int m_mark = -1;
    int m_reached[static_cast<int>(FrameMark::Count_)] = {};
    std::vector<KeyEvent> m_keys;
    std::string m_dumpPath;
    std::vector<std::vector<Model>> m_frames;
};

} // namespace hsp
