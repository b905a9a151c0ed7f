// Cost of saving and of opening a work file of a long history: opening records every step
// again, so it grows with the square of the steps, and the step limit must keep it short.

#include "model/StepKinds.h"
#include "model/ScriptModel.h"
#include "workfile/WorkFile.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

struct Step {
    std::int32_t object;
    std::int32_t kind;
    std::int32_t mode;
    std::int32_t count;
};

// A learner who keeps adding figures with every feature, moves the camera and takes some away.
void RecordSession(ScriptModel& model, std::int32_t n, int limit)
{
    const Step steps[] = {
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
    for (const Step& step : steps) {
        if (model.StepCount() >= limit)
            return;
        model.RecordEdit(step.object, step.kind, step.mode, step.count);
    }
}

const std::string& WorkFileOf(int length)
{
    static std::map<int, std::string> files;
    auto [it, inserted] = files.try_emplace(length);
    if (inserted) {
        ScriptModel model;
        for (std::int32_t n = 0; model.StepCount() < length; ++n)
            RecordSession(model, n, length);
        it->second = WorkFile::MakeBytes(std::string(40'000, 'x'), model.History());
    }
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

BENCHMARK(BM_OpenWorkFile)->Arg(500)->Arg(2000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_MakeWorkFileBytes(benchmark::State& state)
{
    ScriptModel model;
    const int length = static_cast<int>(state.range(0));
    for (std::int32_t n = 0; model.StepCount() < length; ++n)
        RecordSession(model, n, length);
    const std::string script(40'000, 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(WorkFile::MakeBytes(script, model.History()).size());
}

BENCHMARK(BM_MakeWorkFileBytes)->Arg(500)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
