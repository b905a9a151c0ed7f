#include "WebWindowLayer.h"

#include <emscripten/emscripten.h>

#include <array>

namespace {

// The mouse buttons as the keys they also are (getkey 1, 2, 4), in the panel's button order.
constexpr std::array<int, 3> kButtonKeys = {0x01, 0x02, 0x04};

// The page's own message boxes: they hold the page as a desktop box holds the program.
// clang-format off
EM_JS(int, ShowPageDialog, (int type, const char* title, const char* text), {
    const message = UTF8ToString(title) ? UTF8ToString(title) + "\n\n" + UTF8ToString(text) : UTF8ToString(text);
    if (typeof window === "undefined")
        return type === 2 || type === 3 ? 6 : 1;
    if (type === 2 || type === 3)
        return window.confirm(message) ? 6 : 7;
    window.alert(message);
    return 1;
});
// clang-format on

} // namespace

void WebWindowLayer::ScreenMade(int id, hsp::Screen& screen, const Request& request)
{
    HeadlessWindowLayer::ScreenMade(id, screen, request);
    if (id == 0) {
        m_main = &screen;
        m_newFrame = true;
    }
}

void WebWindowLayer::Update(int id)
{
    if (id == 0)
        m_newFrame = true;
}

hsp::Point WebWindowLayer::MousePosition(int currentId) const
{
    // Only screen 0 has a window; over any other screen the mouse is nowhere.
    return currentId == 0 ? m_mouse : hsp::Point(-1, -1);
}

int WebWindowLayer::TakeWheel(int)
{
    const int turned = m_wheel;
    m_wheel = 0;
    return turned;
}

int WebWindowLayer::Dialog(int type, const std::string& title, const std::string& text)
{
    return ShowPageDialog(type, title.c_str(), text.c_str());
}

void WebWindowLayer::Key(int vk, bool down)
{
    if (m_input.key)
        m_input.key(0, vk, down);
}

void WebWindowLayer::MouseButton(int button, bool down, hsp::Point at)
{
    if (button < 0 || button >= static_cast<int>(kButtonKeys.size()))
        return;
    m_mouse = at;
    if (m_input.key)
        m_input.key(0, kButtonKeys[static_cast<std::size_t>(button)], down);
    if (down && m_input.click)
        m_input.click(0, button, at);
}

bool WebWindowLayer::TakeNewFrame()
{
    const bool fresh = m_newFrame;
    m_newFrame = false;
    return fresh;
}
