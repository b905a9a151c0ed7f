#pragma once

#include "E3DBinding.h"
#include "Host.h"
#include "TestMode.h"

#include <QColor>
#include <QFont>
#include <QPoint>

#include <array>
#include <chrono>
#include <memory>

namespace e3d {
class Scene;
class SoundBank;
}

namespace hsp {

class RuntimeWindow;

/// The runtime's host: a window (or, in test mode, none), the 3D layer, sound and time.
class RuntimeHost : public Host {
public:
    /// window and sound are null in test mode, test is null in window mode.
    RuntimeHost(e3d::Scene& scene, RuntimeWindow* window, e3d::SoundBank* sound, TestMode* test);

    void Command(hsp::Command id, std::span<Value> args, Interpreter& vm) override;
    void E3D(std::int32_t id, std::span<Value> args, Interpreter& vm) override;
    bool Poll(Interpreter& vm) override;
    void Stopped(Interpreter& vm) override;
    std::int32_t SysVarValue(SysVar id) override;

    /// Applies the keys that test mode presses at the start of the current frame.
    void StartTestFrame();

private:
    using Clock = std::chrono::steady_clock;
    void Draw2D(hsp::Command id, std::span<Value> args, Interpreter& vm);
    void Sleep(Clock::time_point until, Interpreter& vm);
    void Present(Interpreter& vm);
    /// In test mode: ends the frame when mark is the program's frame end.
    void ReachFrameMark(TestMode::FrameMark mark, Interpreter& vm);
    void WaitByFps(std::span<Value> args, Interpreter& vm);
    void SetKey(int vk, bool down);
    std::int32_t StickBits() const;

    e3d::Scene& m_scene;
    RuntimeWindow* m_pWindow;
    e3d::SoundBank* m_pSound;
    TestMode* m_pTest;
    E3DBinding m_binding;
    std::array<bool, 256> m_keys{};
    std::int32_t m_nStickPrevious = 0;
    QPoint m_pos;
    int m_nLineStartX = 0;
    bool m_bContinuingLine = false;
    QColor m_color = Qt::black;
    QFont m_font;
    Clock::time_point m_lastAwait = Clock::now();
    Clock::time_point m_lastFrame = Clock::now();
    Clock::time_point m_lastPoll = Clock::now();
    double m_fps = 0;
};

} // namespace hsp
