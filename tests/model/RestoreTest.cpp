#include "model/StepKinds.h"
#include "model/ScriptModel.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

// Restoring a history with one replay must give exactly the model that recording its steps one
// at a time gave: every line, every bit of state, and the lines of the steps recorded after it.

namespace {

void ExpectSameModel(const ScriptModel& restored, const ScriptModel& recorded)
{
    ASSERT_EQ(restored.StepCount(), recorded.StepCount());
    for (int i = 0; i < recorded.StepCount(); ++i) {
        const RecordedStep& want = recorded.History()[static_cast<std::size_t>(i)];
        const RecordedStep& got = restored.History()[static_cast<std::size_t>(i)];
        ASSERT_EQ(got, want) << "step " << i + 1 << " (kind " << want.kind << ", object " << want.object
                             << "): line " << got.line << " instead of " << want.line << ", count "
                             << got.lineCount << " instead of " << want.lineCount;
    }
    ASSERT_EQ(restored.ObjectCount(), recorded.ObjectCount());
    for (int object = -1; object <= recorded.ObjectCount(); ++object) {
        EXPECT_EQ(restored.ObjectExists(object), recorded.ObjectExists(object)) << object;
        EXPECT_EQ(restored.HasAnimation(object), recorded.HasAnimation(object)) << object;
        EXPECT_EQ(restored.HasOperate(object), recorded.HasOperate(object)) << object;
        EXPECT_EQ(restored.HasConflict(object), recorded.HasConflict(object)) << object;
        EXPECT_EQ(restored.HasRandomMove(object), recorded.HasRandomMove(object)) << object;
    }
    EXPECT_EQ(restored.CurrentObject(), recorded.CurrentObject());
    EXPECT_EQ(restored.CameraType(), recorded.CameraType());
    EXPECT_EQ(restored.PrevCameraType(), recorded.PrevCameraType());
    EXPECT_EQ(restored.SoundState(), recorded.SoundState());
    EXPECT_EQ(restored.HasGround(), recorded.HasGround());
    EXPECT_EQ(restored.HasIntersectGround(), recorded.HasIntersectGround());
    EXPECT_EQ(restored.HasMovableRange(), recorded.HasMovableRange());
    EXPECT_EQ(restored.IsMenuStep(), recorded.IsMenuStep());
    EXPECT_EQ(restored.GetSnippet(false), recorded.GetSnippet(false));

    // The model answer is built step by step as the steps are recorded; restored, it must be
    // the same, before the last step as after it.
    const ModelAnswer& answer = restored.Answer();
    const ModelAnswer& wanted = recorded.Answer();
    EXPECT_EQ(answer.IsKnown(), wanted.IsKnown());
    EXPECT_EQ(answer.LastChange(), wanted.LastChange());
    ASSERT_EQ(answer.Lines(), wanted.Lines());
    ASSERT_EQ(answer.LineCountBefore(), wanted.LineCountBefore());
    for (int i = 0; i < wanted.LineCountBefore(); ++i)
        ASSERT_EQ(answer.LineBefore(i), wanted.LineBefore(i)) << "line " << i << " before the last step";
}

// Any step of the table on any object, including numbers that name no slot and "the newest
// object": far more tangled than a learner's road, which is what a replay must survive.
struct RandomStep {
    std::int32_t object;
    std::int32_t kind;
    std::int32_t mode;
    std::int32_t count;
};

RandomStep MakeRandomStep(std::mt19937& random, int objectCount)
{
    const auto& row = StepKinds::kRows[std::uniform_int_distribution<std::size_t>(0, StepKinds::kRows.size() - 1)(random)];
    const std::int32_t object = std::uniform_int_distribution<std::int32_t>(-1, objectCount + 1)(random);
    return {object, row.kind, row.mode, row.lineCount};
}

class RestoreTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(RestoreTest, OneReplayGivesWhatRecordingStepByStepGave)
{
    std::mt19937 random(GetParam());
    ScriptModel recorded;
    const int length = std::uniform_int_distribution<int>(1, 400)(random);
    for (int i = 0; i < length; ++i) {
        const RandomStep step = MakeRandomStep(random, recorded.ObjectCount());
        recorded.RecordEdit(step.object, step.kind, step.mode, step.count);
    }

    ScriptModel restored;
    restored.RecordEdit(-1, kKindAddCharacter, kModeAdd, 8);
    restored.RecordEdit(0, kKindChangeMoveCamera, kModeModify, 6);
    restored.Restore(recorded.History());
    ExpectSameModel(restored, recorded);

    // What follows the restore lays out as what followed the recording.
    for (int i = 0; i < 40; ++i) {
        const RandomStep step = MakeRandomStep(random, recorded.ObjectCount());
        recorded.RecordEdit(step.object, step.kind, step.mode, step.count);
        restored.RecordEdit(step.object, step.kind, step.mode, step.count);
    }
    ExpectSameModel(restored, recorded);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RestoreTest, ::testing::Range(1U, 201U));

TEST(RestoreOfNothingTest, LeavesTheModelOfANewDocument)
{
    ScriptModel model;
    model.RecordEdit(-1, kKindAddCharacter, kModeAdd, 8);
    model.RecordEdit(0, kKindChangeNormalCamera, kModeModify, 4);
    model.RecordEdit(-1, kKindAddGround, kModeAdd, 2);
    model.Restore({});
    ExpectSameModel(model, ScriptModel());
}

TEST(RestoreLinesTest, RecomputesTheLinesOfBlocksStillInTheScript)
{
    ScriptModel recorded;
    recorded.RecordEdit(-1, kKindAddCharacter, kModeAdd, 8);
    recorded.RecordEdit(-1, kKindDispCharacter, kModeAdd, 4);
    recorded.RecordEdit(0, kKindModifyCharacterPos, kModeModify, 3);
    std::vector<RecordedStep> steps = recorded.History();
    for (RecordedStep& step : steps)
        step.line = 999;

    ScriptModel restored;
    restored.Restore(steps);
    ExpectSameModel(restored, recorded);
}

} // namespace
