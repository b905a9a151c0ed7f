// A 640 x 480 frame of a 2D game in the runtime's window (offscreen platform): the background
// cleared, 1,000 sprites of 32 x 32 pixels drawn with gmode 2 (black left out) by celput or by
// gcopy, the frame shown with redraw 1 and paced with await 0. Goal: 2 ms a frame or less.
//
// The program runs as written; every await ends one benchmark iteration, so an iteration is
// exactly one frame of the script, interpreter and painting included.
//
// The floor beside them: the same frame drawn by a plain loop of QPainter::drawImage on
// premultiplied pixels (black sprites' background transparent) and shown in a widget the same
// way, without a script. The runtime's sprites should take at most twice as long.

#include "Compiler.h"
#include "E3DScene.h"
#include "Interpreter.h"
#include "QtWindowLayer.h"
#include "RuntimeHost.h"
#include "RuntimeWindow.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <random>
#include <vector>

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

// A widget that shows one picture, as the runtime's window shows its screen.
class FrameWidget : public QWidget {
public:
    explicit FrameWidget(const QImage& frame)
        : m_frame(frame)
    {
        resize(frame.size());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_frame);
    }

private:
    const QImage& m_frame;
};

// The two sprites of the script (a red ring, a blue square) on transparent black.
QImage SpriteSheet()
{
    QImage sheet(64, 32, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    painter.setPen(Qt::red);
    painter.drawEllipse(0, 0, 31, 31);
    painter.fillRect(36, 4, 24, 24, Qt::blue);
    return sheet;
}

void BM_ThousandSpritesDrawImageFloor(benchmark::State& state)
{
    QImage frame(640, 480, QImage::Format_ARGB32_Premultiplied);
    const QImage sheet = SpriteSheet();
    const QImage sprites[] = {sheet.copy(0, 0, 32, 32), sheet.copy(32, 0, 32, 32)};
    std::mt19937 random(1);
    std::vector<QPoint> at(1000);
    for (QPoint& p : at)
        p = QPoint(static_cast<int>(random() % 640) - 16, static_cast<int>(random() % 480) - 16);
    FrameWidget widget(frame);
    widget.show();
    for (auto _ : state) {
        {
            QPainter painter(&frame);
            painter.fillRect(frame.rect(), QColor(20, 40, 80));
            for (std::size_t i = 0; i < at.size(); ++i)
                painter.drawImage(at[i], sprites[i & 1]);
        }
        widget.update();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ThousandSpritesDrawImageFloor)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
