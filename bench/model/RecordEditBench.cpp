// Cost of one recorded step on top of long, realistic histories: many objects with every
// feature, camera changes, the ground and music coming and going.

#include "model/StepKinds.h"
#include "model/ScriptModel.h"

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

namespace {

struct Step {
    std::int32_t object;
    std::int32_t kind;
    std::int32_t mode;
    std::int32_t count;
};

// One learner's session with one more object, as the menus would lead it.
std::vector<Step> SessionForObject(std::int32_t n)
{
    std::vector<Step> steps{
        {-1, kKindIndex, kModeAdd, 0},
        {-1, kKindAddCharacter, kModeAdd, 8},
        {-1, kKindDispCharacter, kModeAdd, 4},
        {-1, kKindIndex, kModeAdd, 0},
        {n, kKindAddition, kModeAdd, 0},
        {n, kKindAnimationCharacter, kModeAdd, 6},
        {n, kKindPoseCharacter, kModeAdd, 2},
        {n, kKindProgressCharacter, kModeModify, 1},
        {n, kKindAddition, kModeAdd, 0},
        {n, kKindOperateCharacter, kModeAdd, 8},
        {n, kKindAddition, kModeAdd, 0},
        {n, kKindConflictCharacter, kModeAdd, 1},
        {n, kKindAddition, kModeAdd, 0},
        {n, kKindRandomMove, kModeAdd, 4},
        {n, kKindModification, kModeAdd, 0},
        {n, kKindModifyCharacterPos, kModeModify, 3},
        {n, kKindModifyConflict, kModeModify, 18},
        {-1, kKindChangeCamera, kModeAdd, 0},
        {n, kKindChangeMoveCamera, kModeModify, 6},
        {0, kKindModifyCameraPos, kModeModify, 1},
    };
    if (n % 2 == 0) {
        steps.insert(steps.end(), {
                                      {-1, kKindGround, kModeAdd, 0},
                                      {-1, kKindAddGround, kModeAdd, 2},
                                      {-1, kKindDispGround, kModeAdd, 4},
                                      {0, kKindPlaySoundFile, kModeAdd, 4},
                                      {-1, kKindMovableRange, kModeAdd, 18},
                                  });
    } else {
        steps.insert(steps.end(), {
                                      {-1, kKindDeleteDispGround, kModeDelete, 4},
                                      {-1, kKindDeleteGround, kModeDelete, 2},
                                      {0, kKindDeleteSoundFile, kModeDelete, 4},
                                      {-1, kKindDeleteMovableRange, kModeDelete, 18},
                                      {n, kKindDeleteOperate, kModeDelete, 8},
                                      {n, kKindOperateCharacter, kModeAdd, 8},
                                      {0, kKindChangeNormalCamera, kModeModify, 4},
                                  });
    }
    if (n % 5 == 4) {
        steps.insert(steps.end(), {
                                      {n - 2, kKindDeletion, kModeAdd, 0},
                                      {n - 2, kKindEraseCharacter, kModeDelete, 4},
                                      {n - 2, kKindDeleteCharacter, kModeDelete, 8},
                                  });
    }
    return steps;
}

// Histories are built once: building one costs far more than the step being measured.
const ScriptModel& ModelWithHistory(int length)
{
    static std::map<int, ScriptModel> models;
    auto [it, inserted] = models.try_emplace(length);
    if (inserted) {
        ScriptModel& model = it->second;
        for (std::int32_t n = 0; model.StepCount() < length; ++n) {
            for (const Step& step : SessionForObject(n)) {
                if (model.StepCount() >= length)
                    break;
                model.RecordEdit(step.object, step.kind, step.mode, step.count);
            }
        }
    }
    return it->second;
}

void BM_RecordEdit(benchmark::State& state)
{
    const ScriptModel& base = ModelWithHistory(static_cast<int>(state.range(0)));
    const std::int32_t object = base.ObjectCount() / 2;
    for (auto _ : state) {
        state.PauseTiming();
        ScriptModel model = base;
        state.ResumeTiming();
        model.RecordEdit(object, kKindDeleteConflict, kModeDelete, 18);
        benchmark::DoNotOptimize(model.LastStep().line);
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_RecordEdit)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
