// Cost of saving and of opening a work file of a long history. Opening restores the model with
// one replay, so it grows in step with the history, up to the step limit.

#include "model/StepKinds.h"
#include "model/ScriptModel.h"
#include "workfile/WorkFile.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct Step {
    std::int32_t object;
    std::int32_t kind;
    std::int32_t mode;
    std::int32_t count;
};

// A learner who keeps adding figures with every feature, moves the camera and takes some away.
void AppendSession(std::vector<RecordedStep>& steps, std::int32_t n)
{
    const Step session[] = {
        {-1, kKindIndex, kModeAdd, 0},
        {-1, kKindAddCharacter, kModeAdd, 8},
        {-1, kKindDispCharacter, kModeAdd, 4},
        {n, kKindAddition, kModeAdd, 0},
        {n, kKindAnimationCharacter, kModeAdd, 6},
        {n, kKindPoseCharacter, kModeAdd, 2},
        {n, kKindAddition, kModeAdd, 0},
        {n, kKindOperateCharacter, kModeAdd, 8},
        {n, kKindAddition, kModeAdd, 0},
        {n, kKindConflictCharacter, kModeAdd, 1},
        {n, kKindModification, kModeAdd, 0},
        {n, kKindModifyCharacterPos, kModeModify, 3},
        {-1, kKindChangeCamera, kModeAdd, 0},
        {n, n % 2 == 0 ? kKindChangeMoveCamera : kKindChangeNormalCamera, kModeModify, 6},
        {-1, kKindGround, kModeAdd, 0},
        {-1, n % 2 == 0 ? kKindAddGround : kKindDeleteGround, n % 2 == 0 ? kModeAdd : kModeDelete, 2},
        {n, kKindDeletion, kModeAdd, 0},
        {n, kKindDeleteOperate, kModeDelete, 8},
    };
    for (const Step& step : session)
        steps.push_back(RecordedStep{step.kind, step.object, step.mode, 0, step.count});
}

// The model of a long session. Recording it step by step would cost the square of its length
// before the first measurement, so it is restored; the history is one the reader accepts.
ScriptModel SessionModel(int length)
{
    std::vector<RecordedStep> steps;
    for (std::int32_t n = 0; static_cast<int>(steps.size()) < length; ++n)
        AppendSession(steps, n);
    steps.resize(static_cast<std::size_t>(length));
    ScriptModel model;
    model.Restore(steps);
    return model;
}

const std::string& WorkFileOf(int length)
{
    static std::map<int, std::string> files;
    auto [it, inserted] = files.try_emplace(length);
    if (inserted)
        it->second = WorkFile::MakeBytes(std::string(40'000, 'x'), SessionModel(length).History());
    return it->second;
}

void BM_OpenWorkFile(benchmark::State& state)
{
    const std::string& bytes = WorkFileOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string script;
        ScriptModel model;
        WorkFile::Error error;
        if (!WorkFile::ParseBytes(bytes, script, model, error))
            state.SkipWithError(error.reason.c_str());
        benchmark::DoNotOptimize(model.StepCount());
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_OpenWorkFile)
    ->Arg(500)
    ->Arg(20'000)
    ->Arg(200'000)
    ->Arg(static_cast<int>(WorkFile::kMaxSteps))
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_MakeWorkFileBytes(benchmark::State& state)
{
    const ScriptModel model = SessionModel(static_cast<int>(state.range(0)));
    const std::string script(40'000, 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(WorkFile::MakeBytes(script, model.History()).size());
}

BENCHMARK(BM_MakeWorkFileBytes)->Arg(500)->Arg(20'000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
