#pragma once

#include "ObjectLayer.h"
#include "RuntimeWindow.h"
#include "WindowLayer.h"

#include <map>
#include <memory>

namespace hsp {

/// The runtime's windows with Qt: the main window shows screen 0, every other screen made by
/// screen or bgscr gets a window of its own, and objects are Qt widgets on them. Without a main
/// window (test mode) nothing is shown and objects only count their ids.
class QtWindowLayer : public WindowLayer {
public:
    /// main shows screen 0 (null in test mode); it outlives this.
    explicit QtWindowLayer(RuntimeWindow* main);
    ~QtWindowLayer() override;
    QtWindowLayer(const QtWindowLayer&) = delete;
    QtWindowLayer& operator=(const QtWindowLayer&) = delete;

    void SetInput(Input input) override;
    bool ShowsWindows() const override { return m_main != nullptr; }
    void ScreenMade(int id, Screen& screen, const Request& request) override;
    void ForgetScreens() override;
    bool HasWindow(int id) const override;
    void SelectWindow(int id, int mode) override;
    void SetClientSize(int id, Size client) override;
    void SetViewOrigin(int id, Point origin) override;
    void MoveWindow(int id, Point at) override;
    void SetTitle(int currentId, const std::string& title) override;
    void Update(int id) override;
    bool AnyWindowClosed() const override;
    void MakeButton(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void MakeInput(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void MakeMesbox(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void MakeChkbox(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void MakeCombox(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void MakeListbox(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void SetObjectSize(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void SetObjectParameter(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void SetObjectMode(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void SelectObject(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void RemoveObjects(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void SetObjectColours(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void EnableObject(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void SetObjectSkip(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void SetButtonPicture(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void SetObjectFont(int id, const FontSpec& font) override;
    void ClearObjects(int id) override;
    void MoveMouse(int currentId, Point at) override;
    Point MousePosition(int currentId) const override;
    int TakeWheel(int currentId) override;
    std::optional<std::int32_t> WindowInfo(std::int32_t type, int currentId) const override;
    void ProcessEvents(int maxMilliseconds) override;
    void WaitForEvents() override;
    Rgb SystemColour(int index) const override;
    int Dialog(int type, const std::string& title, const std::string& text) override;
    std::optional<std::string> ChooseFile(bool forSave, const std::vector<FileKind>& kinds) override;

    /// The window of screen id (null for buffers and in test mode).
    RuntimeWindow* WindowOf(int id) const;
    /// The window the mouse is read from: the current screen's, else the main one.
    RuntimeWindow* ActiveWindow(int currentId) const;
    /// The objects of screen id's window, or null when it has none yet.
    ObjectLayer* ObjectsOf(int id) const;

private:
    void Watch(RuntimeWindow& window, int id);
    /// The target's objects, ready for a new one in the current colour.
    ObjectLayer& ObjectsToMake(const ObjectTarget& at);
    /// A new object (made, or -1 when there is no room) of this height: stat, and pos below it.
    void Placed(const ObjectTarget& at, ObjectLayer& objects, int made, int height, Interpreter& vm);
    /// input (one line) or mesbox (box).
    void MakeTextBox(const ObjectTarget& at, bool box, std::span<Value> args, Interpreter& vm);
    /// combox (dropDown) or listbox.
    void MakeChoice(const ObjectTarget& at, bool dropDown, std::span<Value> args, Interpreter& vm);
    ObjectLayer& Objects(int id);

    RuntimeWindow* m_main;
    std::map<int, std::unique_ptr<RuntimeWindow>> m_windows;
    std::map<int, std::unique_ptr<ObjectLayer>> m_objects;
    Input m_input;
};

} // namespace hsp
