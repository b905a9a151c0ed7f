#include "editor/ArrowGutter.h"
#include "editor/ScriptColouring.h"
#include "editor/ScriptEditor.h"
#include "editor/ScriptHighlighter.h"
#include "model/StepKinds.h"
#include "model/ScriptModel.h"
#include "studio/StudioCore.h"
#include "model/SnippetCatalogue.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

#include <benchmark/benchmark.h>

#include <QStringList>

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
        m_view = std::make_unique<ScriptEditor>(m_core);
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
            m_core.recordStepQuietly(-1, kKindAddCharacter, kModeAdd, 8);
        m_core.recordStepQuietly(objects - 1, kKindDeleteCharacter, kModeDelete, 8);
        m_stepLine = m_core.model().LastStep().line;
    }

    // No page is ever written: the benchmarks record their steps without one.
    StudioCore m_core{std::string(), std::string()};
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

// A learner's script of about one megabyte and 23,000 lines: the tutorial's own code over and
// over, each line with a short Japanese comment, and now and then a block comment.
const QString& MegabyteScript()
{
    static const QString script = [] {
        QStringList code;
        for (int i = 0; i < SnippetCatalogue::kTextCount; ++i) {
            QString text = QString::fromStdString(SnippetCatalogue::Text(i));
            text.replace(QStringLiteral("#c#"), QStringLiteral("hsid(3)")).replace(QStringLiteral("#f#"), QStringLiteral("curframe3"));
            for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
                code.append(line);
        }
        QString text;
        for (int n = 0; text.size() < 1000000; ++n) {
            if (n % 500 == 0)
                text += QStringLiteral("/* ここから %1 番目のまとまり\n   説明の続き */\n").arg(n / 500);
            text += code.at(n % code.size()) + QStringLiteral("\t; 説明 %1\n").arg(n);
        }
        return text;
    }();
    return script;
}

// A shown pane of a usual size, the script given to it as a paste or a new document does.
class OpenedScript {
public:
    explicit OpenedScript(bool colouring)
    {
        m_view.resize(800, 900);
        m_view.setColouring(colouring);
        m_view.show();
        QApplication::processEvents();
    }

    StudioCore m_core{std::string(), std::string()};
    ScriptEditor m_view{m_core};
};

// The script given to the pane and painted, coloured or not: the difference is the colouring.
void BM_OpenMegabyteScript(benchmark::State& state)
{
    const bool colouring = state.range(0) != 0;
    OpenedScript opened(colouring);
    const QString& script = MegabyteScript();
    for (auto _ : state) {
        opened.m_view.setPlainText(script);
        QApplication::processEvents();
        state.PauseTiming();
        state.counters["lines"] = opened.m_view.lineCount();
        opened.m_view.clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["characters"] = static_cast<double>(script.size());
}
BENCHMARK(BM_OpenMegabyteScript)->ArgName("colouring")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The colouring's own share of opening: every line of the script coloured once.
void BM_ColourMegabyteScript(benchmark::State& state)
{
    OpenedScript opened(true);
    opened.m_view.setPlainText(MegabyteScript());
    QApplication::processEvents();
    for (auto _ : state)
        opened.m_view.highlighter()->rehighlight();
    state.counters["lines"] = opened.m_view.lineCount();
}
BENCHMARK(BM_ColourMegabyteScript)->Unit(benchmark::kMillisecond)->Iterations(10);

// The reading of the lines alone, without the highlighter's formats.
void BM_ColourLinesOfMegabyteScript(benchmark::State& state)
{
    const QStringList lines = MegabyteScript().split(u'\n');
    for (auto _ : state) {
        LineState lineState = LineState::Normal;
        std::size_t spans = 0;
        for (const QString& line : lines)
            spans += ColourLine(line, lineState).size();
        benchmark::DoNotOptimize(spans);
    }
    state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_ColourLinesOfMegabyteScript)->Unit(benchmark::kMillisecond)->Iterations(10);

// One key press in the middle of the script: a letter typed, then taken back with Backspace,
// so that the line keeps its length; painted or not, with colouring or without.
void BM_TypeInMegabyteScript(benchmark::State& state)
{
    OpenedScript opened(state.range(0) != 0);
    ScriptEditor& view = opened.m_view;
    view.setPlainText(MegabyteScript());
    view.setFocus();
    const int middle = view.lineCount() / 2;
    QTextCursor cursor(view.document()->findBlockByNumber(middle));
    cursor.movePosition(QTextCursor::EndOfWord);
    view.setTextCursor(cursor);
    view.centerCursor();
    QApplication::processEvents();
    bool letter = true;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, letter ? Qt::Key_X : Qt::Key_Backspace, Qt::NoModifier,
                        letter ? QStringLiteral("x") : QString());
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, press.text());
        QApplication::sendEvent(&view, &press);
        QApplication::sendEvent(&view, &release);
        // Painted as the window paints it: the parts that the key made out of date.
        if (state.range(1) != 0)
            QApplication::processEvents();
        letter = !letter;
    }
    state.counters["line"] = middle;
}
BENCHMARK(BM_TypeInMegabyteScript)->ArgNames({"colouring", "painted"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

void ReleaseScriptCheckSession();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Script().m_view.reset();
    ReleaseScriptCheckSession();
    benchmark::Shutdown();
    return 0;
}
