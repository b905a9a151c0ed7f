#pragma once

#include "Builtins.h"
#include "FileDialogKinds.h"
#include "ScreenSet.h"
#include "Value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hsp {

class Interpreter;

/// What the runtime's screens need of a platform's windows: the windows that show screens, their
/// objects (button, input, ...), the mouse, message boxes and the event loop. The drawing itself
/// never comes here. In test mode, and in a runtime built without a GUI, a headless layer stands
/// in: no window, objects only count their ids.
class WindowLayer {
public:
    /// How screen, bgscr and buffer asked for a screen.
    struct Request {
        Screen::Kind kind = Screen::Kind::Window;
        int mode = 0;
        Size size;
        /// The part of the screen the window shows, already within size.
        Size client;
        /// Where the window goes on the desktop; negative: where the platform puts it.
        Point at{-1, -1};
        /// The screen a program starts with: its window shows it as it is.
        bool fromStart = false;
    };

    /// Where the windows' input goes: keys (and mouse buttons as keys), clicks, and the user
    /// closing a window (true: the program handles it and the window stays).
    struct Input {
        std::function<void(int id, int vk, bool down)> key;
        std::function<void(int id, int button, Point at)> click;
        std::function<bool(int id)> close;
    };

    virtual ~WindowLayer() = default;

    /// Every window made from now on, and those made already, report their input here.
    virtual void SetInput(Input input) = 0;

    /// True when screens are shown in windows (false in test mode).
    virtual bool ShowsWindows() const = 0;
    /// Screen id was made afresh: its objects go; a window kind gets its window, set up as asked
    /// (screen.client is the part it shows).
    virtual void ScreenMade(int id, Screen& screen, const Request& request) = 0;
    /// The screens are going: no window may show their pixels any more.
    virtual void ForgetScreens() = 0;
    /// True when screen id has a window.
    virtual bool HasWindow(int id) const = 0;
    /// gsel's second parameter for screen id's window: -1 hides, 1 shows, 2 shows on top.
    virtual void SelectWindow(int id, int mode) = 0;
    virtual void SetClientSize(int id, Size client) = 0;
    virtual void SetViewOrigin(int id, Point origin) = 0;
    /// Moves the window's top left corner on the desktop.
    virtual void MoveWindow(int id, Point at) = 0;
    /// title: names the window of the current screen (else the main one).
    virtual void SetTitle(int currentId, const std::string& title) = 0;
    /// Screen id's window shows what its screen holds now.
    virtual void Update(int id) = 0;
    /// True once the user closed any of the program's windows.
    virtual bool AnyWindowClosed() const = 0;

    /// What an object command works on: the current screen (its number and pixels) and the
    /// others (a button's picture comes from one).
    struct ObjectTarget {
        int id;
        Screen& screen;
        ScreenSet& screens;
    };
    /// The objects' commands on the target screen: the handlers of the Objects rows of
    /// BuiltinTable.h (input's too, outside the console). A command that makes an object sets
    /// stat to its number and moves the position below it.
    virtual void MakeButton(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) = 0;
    virtual void MakeInput(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) = 0;
    virtual void MakeMesbox(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) = 0;
    virtual void MakeChkbox(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) = 0;
    virtual void MakeCombox(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) = 0;
    virtual void MakeListbox(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) = 0;
    /// objsize, objprm, objmode, objsel, clrobj, objcolor, objenable, objskip, objimage.
    virtual void SetObjectSize(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) = 0;
    virtual void SetObjectParameter(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) = 0;
    virtual void SetObjectMode(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) = 0;
    virtual void SelectObject(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) = 0;
    virtual void RemoveObjects(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) = 0;
    virtual void SetObjectColours(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) = 0;
    virtual void EnableObject(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) = 0;
    virtual void SetObjectSkip(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) = 0;
    virtual void SetButtonPicture(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) = 0;
    /// font/sysfont: the font that the objects of screen id write with under objmode 2.
    virtual void SetObjectFont(int id, const FontSpec& font) = 0;
    /// cls: the objects of screen id go.
    virtual void ClearObjects(int id) = 0;

    /// mouse x, y: moves the pointer over the current screen's window; negative hides it.
    virtual void MoveMouse(int currentId, Point at) = 0;
    /// The mouse over the current screen's window (mousex, mousey), and the wheel's turn since
    /// the last call (mousew).
    virtual Point MousePosition(int currentId) const = 0;
    virtual int TakeWheel(int currentId) = 0;
    /// ginfo's values that only windows and the desktop know; nothing when there is no window.
    virtual std::optional<std::int32_t> WindowInfo(std::int32_t type, int currentId) const = 0;

    /// Lets the platform handle what happened (input, painting), for at most maxMilliseconds.
    virtual void ProcessEvents(int maxMilliseconds) = 0;
    /// Waits until something happens (stop).
    virtual void WaitForEvents() = 0;
    /// syscolor: the desktop's colour of index (0 to SystemPalette::Count() - 1, already checked).
    virtual Rgb SystemColour(int index) const = 0;
    /// dialog types 0 to 3: a message box; the stat it leaves (1, or 6 yes / 7 no).
    virtual int Dialog(int type, const std::string& title, const std::string& text) = 0;
    /// dialog types 16 and 17: the platform's chooser of a file to open (or to save, with
    /// forSave) among kinds; the path chosen, in UTF-8, or nothing when the user cancelled. A
    /// platform without a file chooser never has one chosen.
    virtual std::optional<std::string> ChooseFile(bool /*forSave*/, const std::vector<FileKind>& /*kinds*/)
    {
        return std::nullopt;
    }
};

} // namespace hsp
