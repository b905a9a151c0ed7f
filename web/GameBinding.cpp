// The runtime in the module: an object run for a number of frames without a window, as the
// desktop's test mode runs it, with the same interpreter, drawing core and 3D layer. The page's
// game panel is to show these frames; today this door hands back screen 0 after the last one.

#include "E3DScene.h"
#include "GraphicsCommands.h"
#include "HeadlessWindowLayer.h"
#include "Interpreter.h"
#include "ObjectFile.h"
#include "RuntimeHost.h"
#include "TestMode.h"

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

} // namespace

EMSCRIPTEN_BINDINGS(morsilo_game)
{
    emscripten::function("runFrames", &RunFrames);
}
