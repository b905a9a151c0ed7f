// The runtime in the module: the game panel's game, run in slices that hand control back to the
// page at each wait (WebGame), and an object run for a number of frames without a window, as
// the desktop's test mode runs it (for comparing pictures with the desktop's runtime).

#include "E3DScene.h"
#include "GraphicsCommands.h"
#include "HeadlessWindowLayer.h"
#include "Interpreter.h"
#include "ObjectFile.h"
#include "RuntimeHost.h"
#include "TestMode.h"
#include "VirtualKeys.h"
#include "WebGame.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using emscripten::val;

// Screen 0 as RGBA bytes, the order a canvas's ImageData holds.
val ScreenPixels(const hsp::PixelImage& image)
{
    std::vector<unsigned char> rgba(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()) * 4);
    std::size_t at = 0;
    for (int y = 0; y < image.height(); ++y) {
        const hsp::Rgb* row = image.Row(y);
        for (int x = 0; x < image.width(); ++x) {
            const hsp::Rgb pixel = row[x];
            rgba[at++] = static_cast<unsigned char>(pixel >> 16);
            rgba[at++] = static_cast<unsigned char>(pixel >> 8);
            rgba[at++] = static_cast<unsigned char>(pixel);
            rgba[at++] = 255;
        }
    }
    const val view(emscripten::typed_memory_view(rgba.size(), rgba.data()));
    return val::global("Uint8ClampedArray").new_(view);
}

// {ok, error, width, height, pixels}: error is the runtime's own text of a program that failed
// (the line named), or why the object could not be read.
val RunFrames(const val& objectArray, int frames)
{
    val result = val::object();
    const auto bytes = emscripten::convertJSArrayToNumberVector<unsigned char>(objectArray);
    hsp::Program program;
    if (hsp::ObjectFile::Parse(std::string(bytes.begin(), bytes.end()), program) != hsp::ObjectFile::Status::Ok) {
        result.set("ok", false);
        result.set("error", std::string("object damaged"));
        return result;
    }
    hsp::TestMode test(frames, {}, "");
    e3d::Scene scene;
    // The frames end up in a picture, as with test mode's --screenshot: the 3D layer renders
    // at the window's size and E3DPresent puts its frame on screen 0.
    scene.SetViewSize(hsp::Size(640, 480));
    // No picture decoder yet: the browser's build has no picture-file library, and a program
    // that loads a picture is told it cannot be read.
    hsp::HeadlessWindowLayer windows;
    hsp::RuntimeHost host(scene, {windows, nullptr, nullptr}, &test);
    host.ShowFramesOnScreen(true);
    hsp::Interpreter vm(program, host);
    vm.SetRepeatableRandom(true);
    host.StartTestFrame();
    if (frames > 0)
        vm.Run();
    result.set("ok", !vm.Failed());
    result.set("error", vm.Failed() ? vm.ErrorText() : std::string());
    result.set("frames", test.FramesDone());
    if (const hsp::Screen* screen = host.Graphics().Screens().Find(0)) {
        result.set("width", screen->image.width());
        result.set("height", screen->image.height());
        result.set("pixels", ScreenPixels(screen->image));
    }
    return result;
}

WebGame* NewGame(const val& objectArray, const std::string& folder)
{
    const auto bytes = emscripten::convertJSArrayToNumberVector<unsigned char>(objectArray);
    return new WebGame(std::string(bytes.begin(), bytes.end()), folder);
}

// Screen 0's RGBA bytes, a view into the module's memory until the game's next call.
val GameFrame(WebGame& game)
{
    const std::string& rgba = game.FramePixels();
    return val(emscripten::typed_memory_view(rgba.size(), reinterpret_cast<const unsigned char*>(rgba.data())));
}

int RunGame(WebGame& game)
{
    return static_cast<int>(game.Run());
}

// The code of a virtual key's name ("LEFT", "VK_SPACE", ...), -1 for none: the page names the
// keys it sees and the runtime's own table numbers them.
int VirtualKeyOf(const std::string& name)
{
    return hsp::VirtualKeys::Find(name);
}

} // namespace

EMSCRIPTEN_BINDINGS(morsilo_game)
{
    emscripten::function("runFrames", &RunFrames);
    emscripten::function("virtualKeyOf", &VirtualKeyOf);
    emscripten::class_<WebGame>("Game")
        .constructor(&NewGame, emscripten::allow_raw_pointers())
        .function("run", &RunGame)
        .function("waitMilliseconds", &WebGame::WaitMilliseconds)
        .function("setKey", &WebGame::SetKey)
        .function("mouseMoved", &WebGame::MouseMoved)
        .function("mouseButton", &WebGame::MouseButton)
        .function("wheel", &WebGame::Wheel)
        .function("interrupted", &WebGame::Interrupted)
        .function("takeNewFrame", &WebGame::TakeNewFrame)
        .function("width", &WebGame::Width)
        .function("height", &WebGame::Height)
        .function("frame", &GameFrame)
        .function("errorText", &WebGame::ErrorText)
        .function("errorReport", &WebGame::ErrorReport);
}
