#pragma once

#include "SystemPalette.h"
#include "WindowLayer.h"

#include <map>
#include <vector>

namespace hsp {

/// The window layer of a runtime with no windows (test mode without a GUI toolkit): nothing is
/// shown, input never comes, and objects only hand out their ids and move pos down as they would
/// on a window, so that a program's stat and layout run as they do with windows.
class HeadlessWindowLayer : public WindowLayer {
public:
    /// Most objects one screen may hold, as on a window.
    static constexpr int kMaxObjects = 1024;

    void SetInput(Input) override {}
    bool ShowsWindows() const override { return false; }
    void ScreenMade(int id, Screen&, const Request&) override { m_objects.erase(id); }
    void ForgetScreens() override {}
    bool HasWindow(int) const override { return false; }
    void SelectWindow(int, int) override {}
    void SetClientSize(int, Size) override {}
    void SetViewOrigin(int, Point) override {}
    void MoveWindow(int, Point) override {}
    void SetTitle(int, const std::string&) override {}
    void Update(int) override {}
    bool AnyWindowClosed() const override { return false; }
    void MakeButton(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void MakeInput(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void MakeMesbox(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void MakeChkbox(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void MakeCombox(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void MakeListbox(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void SetObjectSize(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void SetObjectParameter(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void SetObjectMode(const ObjectTarget&, std::span<Value>, Interpreter&) override {}
    void SelectObject(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void RemoveObjects(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void SetObjectColours(const ObjectTarget&, std::span<Value>, Interpreter&) override {}
    void EnableObject(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void SetObjectSkip(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void SetButtonPicture(const ObjectTarget& at, std::span<Value> args, Interpreter& vm) override;
    void SetObjectFont(int, const FontSpec&) override {}
    void ClearObjects(int id) override { Objects(id).Clear(0, -1); }
    void MoveMouse(int, Point) override {}
    Point MousePosition(int) const override { return {}; }
    int TakeWheel(int) override { return 0; }
    std::optional<std::int32_t> WindowInfo(std::int32_t, int) const override { return std::nullopt; }
    void ProcessEvents(int) override {}
    void WaitForEvents() override {}
    Rgb SystemColour(int index) const override { return SystemPalette::Fallback(index).value_or(MakeRgb(0, 0, 0)); }
    int Dialog(int, const std::string&, const std::string&) override { return 1; }

private:
    /// The objects of one screen: which ids are in use, and objsize's settings.
    struct ObjectIds {
        std::vector<bool> present;
        Size size{64, 24};
        int space = 0;
        /// The next id, or -1 when the screen holds the most objects it may.
        int Add();
        bool Has(int id) const;
        void Clear(int from, int last);
    };
    ObjectIds& Objects(int id) { return m_objects[id]; }
    /// A new object of this height on the target: stat is its id, pos moves below it.
    void Made(const ObjectTarget& at, int height, Interpreter& vm);
    /// Stops the program when the target has no object of that id.
    void RequireObject(const ObjectTarget& at, int object, Interpreter& vm);

    std::map<int, ObjectIds> m_objects;
};

} // namespace hsp
