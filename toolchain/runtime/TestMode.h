#pragma once

#include <string>
#include <vector>

namespace e3d {
struct ModelState;
}

namespace hsp {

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

    /// Parses "FRAME:KEY,FRAME:KEY,..." (KEY a VK name such as VK_UP). False with a reason.
    static bool ParseKeys(const std::string& keyList, std::vector<KeyEvent>& events, std::string& error);

    TestMode(int frames, std::vector<KeyEvent> keys, std::string dumpPath);

    /// The key changes due at the start of frame (0-based), in order.
    std::vector<KeyEvent> KeysAt(int frame) const;
    /// Records the models at the end of the current frame and moves on to the next one.
    void EndFrame(const std::vector<e3d::ModelState>& models);
    /// The number of frames finished so far.
    int FramesDone() const { return static_cast<int>(m_frames.size()); }
    int FrameLimit() const { return m_nFrames; }
    /// Writes the JSON dump (when a file was named); false when it cannot.
    bool WriteDump() const;

private:
    struct Model {
        int hsid;
        double x, y, z, degY;
    };
    int m_nFrames;
    std::vector<KeyEvent> m_keys;
    std::string m_dumpPath;
    std::vector<std::vector<Model>> m_frames;
};

} // namespace hsp
