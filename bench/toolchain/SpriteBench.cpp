// A 640 x 480 frame of a 2D game in the runtime's window (offscreen platform): the background
// cleared, 1,000 sprites of 32 x 32 pixels drawn with gmode 2 (black left out) by celput or by
// gcopy, the frame shown with redraw 1 and paced with await 0. Goal: 2 ms a frame or less.
//
// The program runs as written; every await ends one benchmark iteration, so an iteration is
// exactly one frame of the script, interpreter and painting included.

#include "Compiler.h"
#include "E3DScene.h"
#include "Interpreter.h"
#include "QtWindowLayer.h"
#include "RuntimeHost.h"
#include "RuntimeWindow.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Ends an iteration at every await; the program ends when the benchmark has enough of them.
class FrameClock : public hsp::RuntimeHost {
public:
    FrameClock(e3d::Scene& scene, hsp::QtWindowLayer& windows, benchmark::State& state)
        : RuntimeHost(scene, {windows}, nullptr)
        , m_state(state)
    {
    }
    void Command(hsp::BuiltinCommand id, std::span<hsp::Value> args, hsp::Interpreter& vm) override
    {
        RuntimeHost::Command(id, args, vm);
        if (id == hsp::BuiltinCommand::Await && !m_state.KeepRunning())
            vm.RequestEnd(0);
    }

private:
    benchmark::State& m_state;
};

std::string SpriteProgram(const std::string& draw)
{
    return "screen 0, 640, 480\n"
           "buffer 1, 64, 32\n"
           "color 0, 0, 0 : boxf\n"
           "color 255, 0, 0 : circle 0, 0, 31, 31\n"
           "color 0, 0, 255 : boxf 36, 4, 59, 27\n"
           "celdiv 1, 32, 32\n"
           "gsel 0\n"
           "dim px, 1000 : dim py, 1000\n"
           "repeat 1000 : px(cnt) = rnd(640) - 16 : py(cnt) = rnd(480) - 16 : loop\n"
           "*frame\n"
           "redraw 0\n"
           "color 20, 40, 80 : boxf\n"
           "gmode 2, 32, 32\n"
           "repeat 1000\n"
           "pos px(cnt), py(cnt)\n" +
           draw + "\n"
           "loop\n"
           "redraw 1\n"
           "await 0\n"
           "goto *frame\n";
}

void RunFrames(benchmark::State& state, const std::string& draw)
{
    hsp::Compiler compiler(std::filesystem::path(HSP_TOOLCHAIN_SOURCE_DIR) / "common");
    hsp::Program program;
    if (!compiler.CompileText(SpriteProgram(draw), "sprites.hsp", std::filesystem::temp_directory_path(), program)) {
        state.SkipWithError(compiler.MessageText().substr(0, 200).c_str());
        return;
    }
    hsp::RuntimeWindow window;
    window.show();
    e3d::Scene scene;
    hsp::QtWindowLayer windows(&window);
    FrameClock host(scene, windows, state);
    hsp::Interpreter vm(program, host);
    vm.SetRepeatableRandom(true);
    vm.Run();
    if (vm.Failed())
        state.SkipWithError(vm.ErrorText().c_str());
}

void BM_ThousandSpritesCelput(benchmark::State& state)
{
    RunFrames(state, "celput 1, cnt & 1");
}
BENCHMARK(BM_ThousandSpritesCelput)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ThousandSpritesGcopy(benchmark::State& state)
{
    RunFrames(state, "gcopy 1, (cnt & 1) * 32, 0, 32, 32");
}
BENCHMARK(BM_ThousandSpritesGcopy)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

// The application lives in main, so that it goes before Qt's own globals do: a function-local
// static one was destroyed after them and the program crashed on its way out.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
