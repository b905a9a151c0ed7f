// The check of the script as the editor runs it: the studio core's copy of the editor's text
// checked against the model answer of a long history, one slip in a megabyte.

#include "editor/ScriptChecker.h"
#include "editor/ScriptEditor.h"
#include "model/ScriptModel.h"
#include "model/StepKinds.h"
#include "studio/StudioCore.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void Record(StudioCore& core, std::int32_t kind, std::int32_t object = -1)
{
    const StepKinds::Row* row = StepKinds::RowOf(kind);
    core.recordStepQuietly(object, kind, row->mode, row->lineCount);
}

class LongSession {
public:
    LongSession()
    {
        Record(m_core, kKindIndex);
        Record(m_core, kKindTemplate);
        for (std::int32_t n = 0; m_core.model().Answer().IsKnown() && m_core.model().Answer().Text().size() < (1 << 20) - 40'000; ++n) {
            Record(m_core, kKindIndex);
            Record(m_core, kKindAddCharacter);
            Record(m_core, kKindDispCharacter);
            Record(m_core, kKindAddition, n);
            Record(m_core, kKindAnimationCharacter, n);
            Record(m_core, kKindPoseCharacter, n);
            Record(m_core, kKindOperateCharacter, n);
            Record(m_core, kKindConflictCharacter, n);
            Record(m_core, kKindRandomMove, n);
        }
        m_view = std::make_unique<ScriptEditor>(m_core);
        m_view->resize(800, 900);
        QString text = QString::fromStdString(m_core.model().Answer().Text("\n"));
        text.insert(text.indexOf(u'\n', text.size() / 2) + 1, u'\n');
        m_view->setPlainText(text);
        m_view->show();
        QApplication::processEvents();
    }

    // No page is ever written: the steps are recorded without one.
    StudioCore m_core{std::string(), std::string()};
    std::unique_ptr<ScriptEditor> m_view;
};

LongSession& Session()
{
    static LongSession session;
    return session;
}

void BM_EditorCheckAfterOneSlip(benchmark::State& state)
{
    ScriptChecker& checker = *Session().m_view->checker();
    for (auto _ : state)
        checker.checkNow();
    if (checker.result().outcome != ScriptCheck::Outcome::Drift)
        state.SkipWithError("one slip must be a drift");
    state.counters["lines"] = Session().m_view->lineCount();
}
BENCHMARK(BM_EditorCheckAfterOneSlip)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_ShowLastStepWithCheck(benchmark::State& state)
{
    ScriptEditor& view = *Session().m_view;
    for (auto _ : state)
        view.showLastStep();
}
BENCHMARK(BM_ShowLastStepWithCheck)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

// The editor's benchmarks share one main; this file only adds its own.
void ReleaseScriptCheckSession()
{
    Session().m_view.reset();
}
