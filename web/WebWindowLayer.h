#pragma once

#include "HeadlessWindowLayer.h"

namespace hsp {
struct Screen;
}

/// The game panel of the page as the runtime's window layer: screen 0 is the one window, shown
/// on the panel's canvas. The layer only notes what the page must do (a new frame to show); the
/// page asks for it once the run hands control back. Keys and the mouse come from the panel.
/// Objects (button, input, ...) only count their ids, as in test mode.
class WebWindowLayer : public hsp::HeadlessWindowLayer {
public:
    void SetInput(Input input) override { m_input = std::move(input); }
    bool ShowsWindows() const override { return true; }
    void ScreenMade(int id, hsp::Screen& screen, const Request& request) override;
    void ForgetScreens() override { m_main = nullptr; }
    bool HasWindow(int id) const override { return id == 0 && m_main != nullptr; }
    void Update(int id) override;
    bool AnyWindowClosed() const override { return false; }
    hsp::Point MousePosition(int currentId) const override;
    int TakeWheel(int) override;
    int Dialog(int type, const std::string& title, const std::string& text) override;

    /// The panel's key went down or up (a Windows virtual-key code).
    void Key(int vk, bool down);
    /// The mouse moved over the canvas, at a point of screen 0.
    void MouseMoved(hsp::Point at) { m_mouse = at; }
    /// A mouse button (0 left, 1 right, 2 middle) went down or up at a point of screen 0.
    void MouseButton(int button, bool down, hsp::Point at);
    void Wheel(int turn) { m_wheel += turn; }

    /// Screen 0 as its window shows it, or null before the program made it.
    const hsp::Screen* MainScreen() const { return m_main; }
    /// True once per new frame: screen 0 showed something since the last call.
    bool TakeNewFrame();

private:
    Input m_input;
    hsp::Screen* m_main = nullptr;
    bool m_newFrame = false;
    hsp::Point m_mouse;
    int m_wheel = 0;
};
