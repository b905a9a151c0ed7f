#pragma once

#include "Builtins.h"
#include "ObjectLayer.h"
#include "ScreenSet.h"
#include "Value.h"

#include <QImage>

#include <functional>
#include <map>
#include <memory>
#include <span>

namespace hsp {

class Interpreter;
class RuntimeWindow;

/// The window, drawing and object commands: screens and buffers (ScreenSet), the windows that
/// show them and the objects on those windows. Without a main window (test mode) every
/// command still draws into its screen; nothing is shown and objects only count their ids.
class GraphicsCommands {
public:
    /// main shows screen 0 (null in test mode); canDrawText is false without a GUI application.
    GraphicsCommands(RuntimeWindow* main, bool canDrawText);
    ~GraphicsCommands();
    GraphicsCommands(const GraphicsCommands&) = delete;
    GraphicsCommands& operator=(const GraphicsCommands&) = delete;

    /// Runs command id when it is one of these; false otherwise.
    bool Run(hsp::Command id, std::span<Value> args, Interpreter& vm);
    /// ginfo(type).
    std::int32_t Info(std::int32_t type) const;
    /// The window whose key, click or closing the program's interrupt handler was called for
    /// last (ginfo 24).
    void SetInterruptWindow(int id) { m_interruptWindow = id; }
    /// Puts a 3D frame on screen 0 and shows it.
    void ShowFrame(const QImage& frame);
    /// Shows what was drawn on every window that shows drawing at once (before waiting).
    void Refresh();
    /// True once the user closed any of the program's windows.
    bool AnyWindowClosed() const;
    /// Test mode prints what mes shows (--mes); without it mes only moves the position.
    void SetPrintsMes(bool on) { m_printsMes = on; }
    /// Called with every window made after the main one and its id, so the host can take its keys.
    void SetWindowHandler(std::function<void(RuntimeWindow&, int)> handler) { m_onWindow = std::move(handler); }
    /// The window of screen id (null for buffers and in test mode).
    RuntimeWindow* WindowOf(int id) const;
    /// The window the mouse is read from: the current screen's, else the main one.
    RuntimeWindow* ActiveWindow() const;

    ScreenSet& Screens() { return m_screens; }
    /// The objects of screen id's window, or null when it has none yet.
    ObjectLayer* ObjectsOf(int id) const;

private:
    void OpenScreen(std::span<Value> args, Interpreter& vm, Screen::Kind kind);
    void MakeObject(hsp::Command id, std::span<Value> args, Interpreter& vm);
    void Shown(int id);
    ObjectLayer& Objects(int id);
    int ScreenId(std::span<Value> args, std::size_t i, int fallback, Interpreter& vm) const;
    /// wanted, moved so that the window's view of screen s stays on the screen (groll).
    static QPoint ViewWithin(const Screen& s, QPoint wanted);
    const Screen& SourceScreen(int id, Interpreter& vm);
    QImage LoadPicture(const std::string& name, Interpreter& vm) const;

    ScreenSet m_screens;
    RuntimeWindow* m_main;
    std::map<int, std::unique_ptr<RuntimeWindow>> m_windows;
    std::map<int, std::unique_ptr<ObjectLayer>> m_objects;
    std::function<void(RuntimeWindow&, int)> m_onWindow;
    bool m_printsMes = false;
    int m_interruptWindow = 0;
};

} // namespace hsp
