#pragma once

#include "E3DBinding.h"
#include "Host.h"
#include "MciDevices.h"
#include "TestMode.h"
#include "WindowLayer.h"

#include <array>
#include <chrono>
#include <memory>

namespace e3d {
class Scene;
class SoundPlayer;
}

namespace hsp {

class GraphicsCommands;
class PictureDecoder;
class RunPacer;
class TextPainter;

/// The runtime's host: windows (or, in test mode, none), the 3D layer, sound and time. What only
/// a platform can do comes in through the interfaces of Platform, so that the host itself, like
/// the drawing, needs no GUI toolkit.
class RuntimeHost : public Host {
public:
    /// The platform's parts; they outlive the host. Null ones are missing: no text is drawn, no
    /// picture file is read, no sound plays.
    struct Platform {
        WindowLayer& windows;
        TextPainter* text = nullptr;
        PictureDecoder* pictures = nullptr;
        e3d::SoundPlayer* sound = nullptr;
        /// Waits by pausing the run rather than sleeping (a browser page); null: the host sleeps.
        RunPacer* pacer = nullptr;
    };
    /// test is null in window mode.
    RuntimeHost(e3d::Scene& scene, Platform platform, TestMode* test);
    ~RuntimeHost() override;

    void Command(hsp::BuiltinCommand id, std::span<Value> args, Interpreter& vm) override;
    void E3D(std::int32_t id, std::span<Value> args, Interpreter& vm) override;
    bool Poll(Interpreter& vm) override;
    void Stopped(Interpreter& vm) override;
    std::int32_t SysVarValue(SysVar id) override;
    void Function(hsp::Function id, std::span<Value> args, Value& result, Interpreter& vm) override;

    /// The screens, windows and objects of the program.
    GraphicsCommands& Graphics() { return *m_graphics; }

    /// Applies the keys that test mode presses at the start of the current frame.
    void StartTestFrame();
    /// Test mode with a screenshot: the 3D layer renders, and each E3DPresent puts its frame on
    /// screen 0 as a window would show it (off, test mode renders nothing, which is quicker).
    void ShowFramesOnScreen(bool on) { m_framesOnScreen = on; }
    /// The console runtime (#runtime "hsp3cl"): mes writes to standard output and input reads
    /// a line from standard input; there is no window.
    void SetConsole(bool on) { m_console = on; }

private:
    using Clock = std::chrono::steady_clock;
    using CommandHandler = void (RuntimeHost::*)(hsp::BuiltinCommand, std::span<Value>, Interpreter&);
    using FunctionHandler = void (RuntimeHost::*)(hsp::Function, std::span<Value>, Value&, Interpreter&);

    /// The Host rows' handlers.
    void Mes(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm);
    void OpenScreen(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm);
    void Redraw(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm);
    void Input(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm);
    void Wait(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm);
    void Await(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm);
    void Mmload(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm);
    void Mmplay(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm);
    void Mmstop(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm);
    void Mci(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm);
    void Dialog(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm);
    void Getkey(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm);
    void Stick(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm);
    void Ginfo(hsp::Function, std::span<Value> args, Value& result, Interpreter& vm);
    /// A Draw row: the screens' handler.
    template <void (GraphicsCommands::*F)(std::span<Value>, Interpreter&)>
    void Drawn(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm);
    /// An Objects row: the window layer's handler, on the current screen.
    template <void (WindowLayer::*F)(const WindowLayer::ObjectTarget&, std::span<Value>, Interpreter&)>
    void OnObjects(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm);
    /// An Own row, which the interpreter carries out itself: never the host's, so it stops the
    /// program rather than doing nothing.
    void NotHosted(hsp::BuiltinCommand id, std::span<Value> args, Interpreter& vm);
    void NotHostedFunction(hsp::Function id, std::span<Value> args, Value& result, Interpreter& vm);

    using E3DHandler = void (RuntimeHost::*)(E3DCommand, std::span<Value>, Interpreter&);
    /// A 3D Scene row: the binding's handler.
    template <E3DBinding::Handler F>
    void InScene(E3DCommand id, std::span<Value> args, Interpreter& vm);
    /// E3DPresent: the frame goes on screen (or, in test mode, ends the frame).
    void PresentFrame(E3DCommand id, std::span<Value> args, Interpreter& vm);
    /// E3DWaitbyFPS: paces frames and reports the frames per second it measures.
    void WaitByFps(E3DCommand id, std::span<Value> args, Interpreter& vm);
    /// The host's function for each row of the commands, the functions and the 3D commands
    /// (BuiltinTable.h), made from the rows.
    static const CommandHandler kCommandHandlers[];
    static const FunctionHandler kFunctionHandlers[];
    static const E3DHandler kE3DHandlers[];

    /// input on the console: a line of standard input into the variable.
    void ReadConsoleLine(std::span<Value> args, Interpreter& vm);
    bool m_console = false;
    void Sleep(Clock::time_point until, Interpreter& vm);
    bool WindowClosed() const;
    /// dialog 16 and 17: the platform's file chooser; stat 1 and refstr the path, or stat 0.
    void ChooseFile(bool forSave, std::span<Value> args, Interpreter& vm);
    bool ShowsWindows() const;
    void Present(Interpreter& vm);
    /// In test mode: ends the frame when mark is the program's frame end.
    void ReachFrameMark(TestMode::FrameMark mark, Interpreter& vm);
    void SetKey(int vk, bool down);
    std::int32_t StickBits() const;

    e3d::Scene& m_scene;
    WindowLayer& m_windows;
    e3d::SoundPlayer* m_sound;
    RunPacer* m_pacer;
    MciDevices m_mci;
    TestMode* m_test;
    E3DBinding m_binding;
    std::unique_ptr<GraphicsCommands> m_graphics;
    /// The program being run, known from its first call (window events report to it).
    Interpreter* m_vm = nullptr;
    std::array<bool, 256> m_keys{};
    std::int32_t m_stickPrevious = 0;
    Clock::time_point m_lastAwait = Clock::now();
    Clock::time_point m_lastFrame = Clock::now();
    Clock::time_point m_lastPoll = Clock::now();
    /// When E3DWaitbyFPS was last called: a pacer's wait happens after the call returns, so
    /// the frame rate is measured from call to call.
    Clock::time_point m_lastFpsCall = Clock::now();
    double m_fps = 0;
    bool m_framesOnScreen = false;
};

} // namespace hsp
