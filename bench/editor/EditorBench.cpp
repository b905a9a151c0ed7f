#include "editor/ArrowGutter.h"
#include "editor/ScriptEditor.h"
#include "model/StepKinds.h"
#include "model/ScriptModel.h"

#include <QApplication>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A script of about one megabyte, shown in a pane of a usual size and scrolled to its middle,
// where the last step deletes an object's eight lines, so that the gutter draws arrows too.
class ScrolledScript {
public:
    ScrolledScript()
    {
        QString text;
        int lines = 0;
        while (text.size() < 1000000) {
            text += QStringLiteral("\tE3DSetPos chara%1, 0.0, 0.0, 100.0 ; 位置\n").arg(lines);
            ++lines;
        }
        m_view = std::make_unique<ScriptEditor>(m_model);
        m_view->resize(800, 900);
        m_view->setPlainText(text);
        m_view->show();
        QApplication::processEvents();
        m_middle = lines / 2;
        m_view->verticalScrollBar()->setValue(m_middle);
        QApplication::processEvents();

        // Each object's block is eight lines long and they follow one another from line 23.
        const int objects = (m_middle - 23) / 8 + 1;
        for (int i = 0; i < objects; ++i)
            m_model.RecordEdit(-1, kKindAddCharacter, kModeAdd, 8);
        m_model.RecordEdit(objects - 1, kKindDeleteCharacter, kModeDelete, 8);
        m_stepLine = m_model.LastStep().line;
    }

    ScriptModel m_model;
    std::unique_ptr<ScriptEditor> m_view;
    int m_middle = 0;
    int m_stepLine = 0;
};

ScrolledScript& Script()
{
    static ScrolledScript script;
    return script;
}

void BM_GutterPaint(benchmark::State& state)
{
    ScriptEditor& view = *Script().m_view;
    view.verticalScrollBar()->setValue(Script().m_middle);
    state.counters["first_line"] = view.firstVisibleLine();
    state.counters["step_line"] = Script().m_stepLine;
    for (auto _ : state)
        view.repaintGutter();
}
BENCHMARK(BM_GutterPaint)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ShowLastStep(benchmark::State& state)
{
    ScriptEditor& view = *Script().m_view;
    const int middle = Script().m_middle;
    for (auto _ : state) {
        state.PauseTiming();
        view.verticalScrollBar()->setValue(middle);
        state.ResumeTiming();
        view.showLastStep();
    }
}
BENCHMARK(BM_ShowLastStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Script().m_view.reset();
    benchmark::Shutdown();
    return 0;
}
