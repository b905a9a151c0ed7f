#pragma once

#include "E3DScene.h"
#include "Interpreter.h"
#include "GraphicsCommands.h"
#include "Program.h"
#include "QtPictureDecoder.h"
#include "QtTextPainter.h"
#include "QtWindowLayer.h"
#include "RuntimeHost.h"
#include "RuntimeWindow.h"
#include "TestMode.h"

#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hsptest {

/// The runtime's host, keeping what mes prints.
class CapturingHost : public hsp::RuntimeHost {
public:
    using RuntimeHost::RuntimeHost;
    void Command(hsp::BuiltinCommand id, std::span<hsp::Value> args, hsp::Interpreter& vm) override;
    std::string output;
};

/// The Qt windows and objects of a host that RuntimeRun made.
inline hsp::QtWindowLayer& WindowsOf(hsp::RuntimeHost& host)
{
    return static_cast<hsp::QtWindowLayer&>(host.Graphics().Windows());
}

/// Something a test does to a running program's window after a delay.
struct WindowAction {
    int afterMs;
    std::function<void(hsp::RuntimeWindow& window, hsp::RuntimeHost& host)> act;
};

/// A script compiled and run in this process with the runtime's own host: in test mode (no
/// window) or in a window on the offscreen platform, with actions on the window while it runs.
/// Everything stays alive after the run so that tests can look at screens and objects.
class RuntimeRun {
public:
    /// Compiles source as "test.hsp" (the current folder is where its files are).
    explicit RuntimeRun(const std::string& source);
    ~RuntimeRun();

    /// Runs without a window for at most frames frames, with test mode's key list
    /// ("FRAME:KEY,...").
    void InTestMode(int frames = 1000, const std::string& keys = "");
    /// Runs in a window; the program is ended after timeoutMs whatever it does.
    void InWindow(std::vector<WindowAction> actions = {}, int timeoutMs = 10000);

    bool compiled = false;
    std::string messages;
    int status = 0;
    bool failed = false;
    std::string error;
    std::string Output() const { return m_host ? m_host->output : std::string(); }
    hsp::RuntimeHost& Host() { return *m_host; }
    hsp::RuntimeWindow* Window() { return m_window.get(); }
    /// How often the game's window was hidden since the program started: each time a window
    /// manager has to map it again.
    int WindowHides() const { return m_hides; }
    /// The windows and objects of the run.
    hsp::QtWindowLayer& Windows() { return *m_windows; }
    /// The pixels of screen id, or a null image when it does not exist.
    QImage ScreenImage(int id);

private:
    void Run();

    hsp::Program m_program;
    std::unique_ptr<hsp::RuntimeWindow> m_window;
    int m_hides = 0;
    std::unique_ptr<QObject> m_hideCounter;
    std::unique_ptr<hsp::QtWindowLayer> m_windows;
    std::unique_ptr<hsp::QtTextPainter> m_text;
    hsp::QtPictureDecoder m_pictures;
    std::unique_ptr<hsp::TestMode> m_test;
    std::unique_ptr<e3d::Scene> m_scene;
    std::unique_ptr<CapturingHost> m_host;
    std::unique_ptr<hsp::Interpreter> m_vm;
};

} // namespace hsptest
