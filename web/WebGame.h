#pragma once

#include "CanvasTextPainter.h"
#include "E3DScene.h"
#include "Program.h"
#include "RunPacer.h"
#include "WebSoundPlayer.h"
#include "WebWindowLayer.h"

#include <memory>
#include <string>

namespace hsp {
class Interpreter;
class RuntimeHost;
}

/// One game run in the page's panel: the object on the desktop's interpreter, runtime host and
/// 3D layer, drawing into screen 0, which the panel puts on its canvas. The page may never be
/// blocked, so the run goes in slices: Run goes until the program waits (await, wait,
/// E3DWaitbyFPS, stop), ends or fails, and the page calls it again when the wait is over or
/// input came. A program that keeps control longer than kLongestSliceMs stops with a message.
class WebGame : public hsp::RunPacer {
public:
    enum class State {
        /// Waiting until WaitMilliseconds from now (or for an interrupt).
        Waiting,
        /// Waiting for input only (stop).
        WaitingForInput,
        Ended,
        Failed,
    };
    /// The longest time the program may keep the page without a wait.
    static constexpr int kLongestSliceMs = 3000;

    /// The game of an object file; folder is where its files are (the current folder while it
    /// runs, as the script's folder is on the desktop).
    WebGame(std::string objectBytes, std::string folder);
    ~WebGame() override;
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    /// Runs the next slice; what the program does then.
    State Run();
    /// After Run gave Waiting: milliseconds until the program goes on (0 or more).
    double WaitMilliseconds() const;

    void SetKey(int vk, bool down) { m_windows.Key(vk, down); }
    void MouseMoved(int x, int y) { m_windows.MouseMoved(hsp::Point(x, y)); }
    void MouseButton(int button, bool down, int x, int y) { m_windows.MouseButton(button, down, hsp::Point(x, y)); }
    void Wheel(int turn) { m_windows.Wheel(turn); }

    /// True when an interrupt (onkey, onclick) waits to be taken: a wait ends early for it.
    bool Interrupted() const;

    /// True once per new frame on screen 0 (then FramePixels has it).
    bool TakeNewFrame() { return m_windows.TakeNewFrame(); }
    int Width() const;
    int Height() const;
    /// Screen 0 as RGBA bytes (a canvas's ImageData order), valid until the next call.
    const std::string& FramePixels();

    /// The runtime's own text of the error ("NAME(LINE) : 実行時エラー : ..."), after Failed.
    std::string ErrorText() const;
    /// The error as the runtime reports it to a studio: "error", tab, file, tab, line, tab,
    /// message (the lines the studio core reads to mark the script), after Failed.
    std::string ErrorReport() const;

    // What the runtime host asks of the page's pacing.
    void WaitUntil(Clock::time_point until, hsp::Interpreter& vm) override;
    void WaitForInput(hsp::Interpreter& vm) override;
    void Polled(hsp::Interpreter& vm) override;

private:
    std::string m_folder;
    hsp::Program m_program;
    std::string m_loadError;
    e3d::Scene m_scene;
    WebWindowLayer m_windows;
    CanvasTextPainter m_text;
    WebSoundPlayer m_sound;
    std::unique_ptr<hsp::RuntimeHost> m_host;
    std::unique_ptr<hsp::Interpreter> m_vm;
    State m_state = State::Waiting;
    Clock::time_point m_wakeAt;
    bool m_waitsForInput = false;
    Clock::time_point m_sliceStart;
    std::string m_rgba;
};
