// Cost of the check of the learner's script against the model answer, and of keeping the
// answer up to date, on scripts of the size the editor holds at most (one megabyte).

#include "model/ScriptCheck.h"
#include "model/ScriptModel.h"
#include "model/SnippetCatalogue.h"
#include "model/StepKinds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace {

void Record(ScriptModel& model, std::int32_t kind, std::int32_t object = -1)
{
    const StepKinds::Row* row = StepKinds::RowOf(kind);
    model.RecordEdit(object, kind, row->mode, row->lineCount);
}

// One more object with most features, as the menus lead a learner through them.
void AddObject(ScriptModel& model, std::int32_t n)
{
    Record(model, kKindIndex);
    Record(model, kKindAddCharacter);
    Record(model, kKindDispCharacter);
    Record(model, kKindAddition, n);
    Record(model, kKindAnimationCharacter, n);
    Record(model, kKindPoseCharacter, n);
    Record(model, kKindProgressCharacter, n);
    Record(model, kKindOperateCharacter, n);
    Record(model, kKindConflictCharacter, n);
    Record(model, kKindRandomMove, n);
    Record(model, kKindModification, n);
    Record(model, kKindModifyCharacterPos, n);
    if (n % 3 == 2) {
        Record(model, kKindDeletion, n - 1);
        Record(model, kKindDeleteRandomMove, n - 1);
    }
}

// A long history whose answer has reached the given size, built once per size.
const ScriptModel& ModelWithAnswer(std::size_t bytes, int lines)
{
    static std::map<std::pair<std::size_t, int>, ScriptModel> models;
    auto [it, inserted] = models.try_emplace({bytes, lines});
    if (inserted) {
        ScriptModel& model = it->second;
        Record(model, kKindIndex);
        Record(model, kKindTemplate);
        for (std::int32_t n = 0;
             model.Answer().IsKnown() && model.Answer().Text().size() < bytes && model.Answer().LineCount() < lines; ++n)
            AddObject(model, n);
    }
    return it->second;
}

constexpr std::size_t kMegabyte = 1 << 20;
constexpr int kAnyLines = 1 << 30;

// The editor's limit is a megabyte: the answer is grown to just below it.
const ScriptModel& FullModel()
{
    return ModelWithAnswer(kMegabyte - 40'000, kAnyLines);
}

// The check after one slip: an Enter pressed in the middle of a script that is otherwise the
// answer of a long history.
void BM_CheckAfterOneSlip(benchmark::State& state)
{
    const ScriptModel& model = FullModel();
    std::string script = model.Answer().Text();
    std::size_t middle = script.size() / 2;
    middle = script.find("\r\n", middle) + 2;
    script.insert(middle, "\r\n");
    ScriptCheck::Result result;
    for (auto _ : state) {
        result = ScriptCheck::Check(script, model.Answer());
        benchmark::DoNotOptimize(result);
    }
    if (result.outcome != ScriptCheck::Outcome::Drift)
        state.SkipWithError("one slip must be a drift");
    state.counters["bytes"] = static_cast<double>(script.size());
    state.counters["lines"] = model.Answer().LineCount();
    state.counters["drift line"] = result.line + 1;
}

// A megabyte that has nothing to do with the answer: the diff's worst case, bounded.
void BM_CheckUnrelatedText(benchmark::State& state)
{
    const ScriptModel& model = FullModel();
    std::string script;
    for (int i = 0; script.size() < kMegabyte - 100; ++i)
        script += "\tmes \"line " + std::to_string(i * 7919 % 100003) + " of something else entirely\"\r\n";
    ScriptCheck::Result result;
    for (auto _ : state) {
        result = ScriptCheck::Check(script, model.Answer());
        benchmark::DoNotOptimize(result);
    }
    if (result != ScriptCheck::Result{ScriptCheck::Outcome::Drift, 0})
        state.SkipWithError("an unrelated text must drift at its first line");
    state.counters["bytes"] = static_cast<double>(script.size());
}

// The same text with the answer's first half in front: the first difference is in the middle.
void BM_CheckHalfUnrelatedText(benchmark::State& state)
{
    const ScriptModel& model = FullModel();
    const std::string answer = model.Answer().Text();
    std::string script = answer.substr(0, answer.find("\r\n", answer.size() / 2) + 2);
    const auto firstDifference = static_cast<int>(std::count(script.begin(), script.end(), '\n'));
    for (int i = 0; script.size() < kMegabyte - 100; ++i)
        script += "\tmes \"line " + std::to_string(i) + " of something else\"\r\n";
    ScriptCheck::Result result;
    for (auto _ : state) {
        result = ScriptCheck::Check(script, model.Answer());
        benchmark::DoNotOptimize(result);
    }
    if (result.outcome != ScriptCheck::Outcome::Drift || result.line < firstDifference - 2 ||
        result.line > firstDifference + 2)
        state.SkipWithError("the drift must be named where the texts part");
    state.counters["drift line"] = result.line + 1;
}

// A run of lines in the middle rewritten by the learner, each line different: the diff's work
// grows with the square of the run until its bound.
void BM_CheckRewrittenRun(benchmark::State& state)
{
    const ScriptModel& model = FullModel();
    std::string script;
    const int from = model.Answer().LineCount() / 2;
    const auto run = static_cast<int>(state.range(0));
    for (int i = 0; i < model.Answer().LineCount(); ++i) {
        if (i >= from && i < from + run)
            script += "\tmes \"mine " + std::to_string(i) + "\"\r\n";
        if (i < from || i >= from + run / 2)
            script += model.Answer().Lines()[static_cast<std::size_t>(i)] + "\r\n";
    }
    ScriptCheck::Result result;
    for (auto _ : state) {
        result = ScriptCheck::Check(script, model.Answer());
        benchmark::DoNotOptimize(result);
    }
    if (result.outcome != ScriptCheck::Outcome::Drift)
        state.SkipWithError("a run of new lines must be a drift");
    state.counters["drift line"] = result.line + 1;
}

// The comparison dialog's rows for the script with one slip.
void BM_CompareRowsAfterOneSlip(benchmark::State& state)
{
    const ScriptModel& model = FullModel();
    std::string script = model.Answer().Text();
    script.insert(script.find("\r\n", script.size() / 2) + 2, "\r\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(ScriptCheck::Compare(script, model.Answer()));
}

// One step applied to an answer of about the given number of lines: the block pasted (or
// deleted) in the middle, where half the script moves.
void AnswerUpdate(benchmark::State& state, std::int32_t mode)
{
    const ScriptModel& model = ModelWithAnswer(kMegabyte * 2, static_cast<int>(state.range(0)));
    const std::string snippet = SnippetCatalogue::SnippetFor(kKindConflictCharacter, 0);
    const int middle = model.Answer().LineCount() / 2;
    const RecordedStep step = mode == kModeAdd ? RecordedStep{kKindConflictCharacter, 0, kModeAdd, middle, 18}
                                           : RecordedStep{kKindDeleteConflict, 0, kModeDelete, middle, 18};
    for (auto _ : state) {
        state.PauseTiming();
        ModelAnswer answer = model.Answer();
        state.ResumeTiming();
        answer.Apply(step, mode == kModeAdd ? snippet : std::string());
        benchmark::DoNotOptimize(answer.LineCount());
    }
    state.counters["lines"] = model.Answer().LineCount();
}

void BM_AnswerUpdateAdd(benchmark::State& state)
{
    AnswerUpdate(state, kModeAdd);
}

void BM_AnswerUpdateDelete(benchmark::State& state)
{
    AnswerUpdate(state, kModeDelete);
}

// Opening a work file restores its steps at once: the model answer comes with them, built from
// the line every step had when it was recorded, in one pass.
void BM_RestoreWithAnswer(benchmark::State& state)
{
    std::vector<RecordedStep> steps{{kKindIndex, -1, kModeAdd, 0, 0}, {kKindTemplate, -1, kModeAdd, 0, 45}};
    const auto add = [&](std::int32_t kind, std::int32_t object) {
        const StepKinds::Row* row = StepKinds::RowOf(kind);
        steps.push_back(RecordedStep{kind, object, row->mode, 0, row->lineCount});
    };
    for (std::int32_t n = 0; static_cast<std::int64_t>(steps.size()) < state.range(0); ++n) {
        for (const std::int32_t kind : {kKindIndex, kKindAddCharacter, kKindDispCharacter})
            add(kind, -1);
        for (const std::int32_t kind : {kKindAddition, kKindAnimationCharacter, kKindPoseCharacter,
                                         kKindProgressCharacter, kKindOperateCharacter, kKindConflictCharacter,
                                         kKindModification, kKindModifyCharacterPos})
            add(kind, n);
        if (n % 3 == 2) {
            add(kKindDeletion, n - 1);
            add(kKindDeleteOperate, n - 1);
        }
    }
    steps.resize(static_cast<std::size_t>(state.range(0)));
    ScriptModel model;
    for (auto _ : state) {
        model.Restore(steps);
        benchmark::DoNotOptimize(model.Answer().LineCount());
    }
    state.counters["answer lines"] = model.Answer().LineCount();
    state.counters["answer known"] = model.Answer().IsKnown() ? 1 : 0;
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_CheckAfterOneSlip)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_CheckUnrelatedText)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_CheckHalfUnrelatedText)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_CheckRewrittenRun)->Arg(100)->Arg(400)->Arg(700)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareRowsAfterOneSlip)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_AnswerUpdateAdd)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnswerUpdateDelete)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_RestoreWithAnswer)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
