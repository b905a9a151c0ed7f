#include "model/StepKinds.h"
#include "model/ScriptModel.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace {

struct Step {
    std::int32_t object;
    std::int32_t kind;
    std::int32_t mode;
    std::int32_t count;
    int expectedLine;      ///< -1: not checked
    int expectedCount = -1; ///< -1: not checked
};

void RecordAll(ScriptModel& model, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        model.RecordEdit(step.object, step.kind, step.mode, step.count);
        const RecordedStep& last = model.LastStep();
        if (step.expectedLine >= 0) {
            EXPECT_EQ(last.line, step.expectedLine)
                << "kind " << step.kind << " object " << step.object << " at step " << model.StepCount();
        }
        if (step.expectedCount >= 0) {
            EXPECT_EQ(last.lineCount, step.expectedCount) << "kind " << step.kind;
        }
    }
}

constexpr int kAny = -1;

// Menus in between change nothing: every road below also visits them.
const Step kHome{-1, kKindIndex, kModeAdd, 0, 0};

TEST(ReplayTest, WorkedRoadThroughOneObjectAndTheCamera)
{
    ScriptModel model;
    RecordAll(model, {
                         kHome,
                         {-1, kKindTemplate, kModeAdd, 45, 0},
                         kHome,
                         {-1, kKindAddCharacter, kModeAdd, 8, 23},
                         {-1, kKindDispCharacter, kModeAdd, 4, 43},
                         kHome,
                         {0, kKindAddition, kModeAdd, 0, 0},
                         {0, kKindAnimationCharacter, kModeAdd, 6, 31},
                         {0, kKindPoseCharacter, kModeAdd, 2, 47},
                         {0, kKindProgressCharacter, kModeModify, 1, 54},
                         kHome,
                         {-1, kKindChangeCamera, kModeAdd, 0, 0},
                         {0, kKindChangeMoveCamera, kModeModify, 6, 43, 4},
                         {0, kKindModifyCameraPos, kModeModify, 1, 46},
                         {0, kKindModifyCameraDeg, kModeModify, 1, 48},
                         {0, kKindChangeNormalCamera, kModeModify, 4, 43, 6},
                     });
    EXPECT_TRUE(model.History()[0].line == 0);
}

TEST(ReplayTest, SecondObjectFollowsTheFirstAndPushesLaterGroupsDown)
{
    ScriptModel model;
    RecordAll(model, {
                         {-1, kKindAddCharacter, kModeAdd, 8, 23},
                         {-1, kKindDispCharacter, kModeAdd, 4, 43},
                         {-1, kKindAddCharacter, kModeAdd, 8, 31},
                         {-1, kKindDispCharacter, kModeAdd, 4, 55},
                         {0, kKindModifyCharacterPos, kModeModify, 3, 28},
                         {1, kKindModifyCharacterFile, kModeModify, 1, 32},
                         {1, kKindProgressCharacter, kModeModify, 1, 58},
                     });
}

TEST(ReplayTest, DeletingAnObjectPointsAtItsBlocksThenCloses)
{
    ScriptModel model;
    RecordAll(model, {
                         {-1, kKindAddCharacter, kModeAdd, 8, 23},
                         {-1, kKindDispCharacter, kModeAdd, 4, 43},
                         {-1, kKindAddCharacter, kModeAdd, 8, 31},
                         {-1, kKindDispCharacter, kModeAdd, 4, 55},
                         {0, kKindEraseCharacter, kModeDelete, 4, 51},
                         {0, kKindDeleteCharacter, kModeDelete, 8, 23},
                         // Object 1's blocks moved up by 8 (load) and by 12 (draw).
                         {1, kKindModifyCharacterPos, kModeModify, 3, 28},
                         {1, kKindEraseCharacter, kModeDelete, 4, 43},
                     });
}

TEST(ReplayTest, AnimationDeletionPointsAtThePoseLineThenAtTheMotionBlock)
{
    ScriptModel model;
    RecordAll(model, {
                         {-1, kKindAddCharacter, kModeAdd, 8, 23},
                         {-1, kKindDispCharacter, kModeAdd, 4, 43},
                         {0, kKindAnimationCharacter, kModeAdd, 6, 31},
                         {0, kKindPoseCharacter, kModeAdd, 2, 47},
                         {0, kKindDeletePose, kModeDelete, 2, 47},
                         {0, kKindDeleteAnimation, kModeDelete, 6, 31},
                         // Everything is back where it was before the animation.
                         {0, kKindModifyCharacterPos, kModeModify, 3, 28},
                         {0, kKindProgressCharacter, kModeModify, 1, 46},
                     });
}

TEST(ReplayTest, GroundBlocksAndTheirDeletion)
{
    ScriptModel model;
    RecordAll(model, {
                         {-1, kKindAddCharacter, kModeAdd, 8, 23},
                         {-1, kKindDispCharacter, kModeAdd, 4, 43},
                         {-1, kKindAddGround, kModeAdd, 2, 31},
                         {-1, kKindDispGround, kModeAdd, 4, 49},
                         {-1, kKindIntersectGround, kModeAdd, 10, 57},
                         {-1, kKindModifyGroundFile, kModeModify, 1, 32},
                         {-1, kKindDeleteDispGround, kModeDelete, 4, 49},
                         {-1, kKindDeleteGround, kModeDelete, 2, 31},
                         // The ground is gone: the camera block is back at 29 + 8.
                         {0, kKindChangeMoveCamera, kModeModify, 6, 37, 4},
                     });
}

TEST(ReplayTest, GroundAddedASecondTimeIsTheOneReferenced)
{
    ScriptModel model;
    RecordAll(model, {
                         {-1, kKindAddGround, kModeAdd, 2, 23},
                         {-1, kKindDispGround, kModeAdd, 4, 37},
                         {-1, kKindDeleteDispGround, kModeDelete, 4, 37},
                         {-1, kKindDeleteGround, kModeDelete, 2, 23},
                         {-1, kKindAddCharacter, kModeAdd, 8, 23},
                         {-1, kKindAddGround, kModeAdd, 2, 31},
                         {-1, kKindDispGround, kModeAdd, 4, 45},
                         {-1, kKindModifyGroundFile, kModeModify, 1, 32},
                         {-1, kKindDeleteDispGround, kModeDelete, 4, 45},
                         {-1, kKindDeleteGround, kModeDelete, 2, 31},
                     });
}

TEST(ReplayTest, ModifyingTheGroundFileWithoutAGroundFindsNothing)
{
    ScriptModel model;
    RecordAll(model, {
                         {-1, kKindAddGround, kModeAdd, 2, 23},
                         {-1, kKindDeleteGround, kModeDelete, 2, 23},
                         {-1, kKindModifyGroundFile, kModeModify, 1, 0},
                     });
}

TEST(ReplayTest, MusicBlockSitsAfterTheGroundAndIsReferencedWhileChanged)
{
    ScriptModel model;
    RecordAll(model, {
                         {-1, kKindAddGround, kModeAdd, 2, 23},
                         {0, kKindPlaySoundFile, kModeAdd, 4, 25},
                         {0, kKindModifySoundFile, kModeModify, 4, 25},
                         // Still present after a change: the camera block is 6 + 4 + 2 lines on.
                         {0, kKindChangeNormalCamera, kModeModify, 4, 35, 4},
                         {0, kKindDeleteSoundFile, kModeDelete, 4, 25},
                         {0, kKindModifyCameraPos, kModeModify, 1, 32},
                     });
}

TEST(ReplayTest, MainLoopGroupsFollowTheCameraInTheirOrder)
{
    ScriptModel model;
    RecordAll(model, {
                         {-1, kKindAddCharacter, kModeAdd, 8, 23},
                         {-1, kKindDispCharacter, kModeAdd, 4, 43},
                         {0, kKindOperateCharacter, kModeAdd, 8, 41},
                         {0, kKindRandomMove, kModeAdd, 4, 41},
                         {0, kKindConflictCharacter, kModeAdd, 1, 41},
                         {-1, kKindMovableRange, kModeAdd, 18, 63},
                         {0, kKindDeleteConflict, kModeDelete, 18, 41},
                         {0, kKindModifyRandomMove, kModeModify, 4, 41},
                         {0, kKindModifyOperate, kModeModify, 8, 63},
                         {0, kKindProgressCharacter, kModeModify, 1, 76},
                     });
}

TEST(ReplayTest, NewKeyboardBlocksGoAboveOlderOnes)
{
    ScriptModel model;
    RecordAll(model, {
                         {-1, kKindAddCharacter, kModeAdd, 8, 23},
                         {-1, kKindAddCharacter, kModeAdd, 8, 31},
                         {-1, kKindAddCharacter, kModeAdd, 8, 39},
                         {0, kKindOperateCharacter, kModeAdd, 8, 57},
                         {1, kKindOperateCharacter, kModeAdd, 8, 57},
                         {2, kKindOperateCharacter, kModeAdd, 8, 57},
                         // Newest at 57, then object 1 at 65 and object 0 at 73.
                         {2, kKindModifyOperate, kModeModify, 8, 57},
                         {1, kKindModifyOperate, kModeModify, 8, 65},
                         {0, kKindDeleteOperate, kModeDelete, 8, 73},
                         {1, kKindDeleteOperate, kModeDelete, 8, 65},
                         {2, kKindDeleteOperate, kModeDelete, 8, 57},
                     });
}

// A feature deleted and added again: only the newest add entry stands for a block.
struct ReAddCase {
    const char* name;
    std::vector<Step> steps;

    friend void PrintTo(const ReAddCase& c, std::ostream* os) { *os << c.name; }
};

class ReAddTest : public ::testing::TestWithParam<ReAddCase> {};

TEST_P(ReAddTest, OnlyTheNewestAddEntryCounts)
{
    ScriptModel model;
    RecordAll(model, GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(
    Features, ReAddTest,
    ::testing::Values(
        ReAddCase{"animation",
                  {
                      {-1, kKindAddCharacter, kModeAdd, 8, 23},
                      {-1, kKindDispCharacter, kModeAdd, 4, 43},
                      {0, kKindAnimationCharacter, kModeAdd, 6, 31},
                      {0, kKindPoseCharacter, kModeAdd, 2, 47},
                      {0, kKindDeletePose, kModeDelete, 2, 47},
                      {0, kKindDeleteAnimation, kModeDelete, 6, 31},
                      {0, kKindAnimationCharacter, kModeAdd, 6, 31},
                      {0, kKindPoseCharacter, kModeAdd, 2, 47},
                      {0, kKindProgressCharacter, kModeModify, 1, 54},
                      {0, kKindModifyQuaFile, kModeModify, 1, 32},
                      {0, kKindDeletePose, kModeDelete, 2, 47},
                      {0, kKindDeleteAnimation, kModeDelete, 6, 31},
                      {0, kKindProgressCharacter, kModeModify, 1, 46},
                  }},
        ReAddCase{"keyboard",
                  {
                      {-1, kKindAddCharacter, kModeAdd, 8, 23},
                      {-1, kKindDispCharacter, kModeAdd, 4, 43},
                      {0, kKindOperateCharacter, kModeAdd, 8, 41},
                      {0, kKindDeleteOperate, kModeDelete, 8, 41},
                      {0, kKindOperateCharacter, kModeAdd, 8, 41},
                      {0, kKindProgressCharacter, kModeModify, 1, 54},
                      {0, kKindModifyOperate, kModeModify, 8, 41},
                  }},
        ReAddCase{"collision",
                  {
                      {-1, kKindAddCharacter, kModeAdd, 8, 23},
                      {-1, kKindDispCharacter, kModeAdd, 4, 43},
                      {0, kKindConflictCharacter, kModeAdd, 1, 41},
                      {0, kKindDeleteConflict, kModeDelete, 18, 41},
                      {0, kKindConflictCharacter, kModeAdd, 1, 41},
                      {0, kKindProgressCharacter, kModeModify, 1, 64},
                      {0, kKindModifyConflict, kModeModify, 18, 41},
                  }},
        ReAddCase{"random_walk",
                  {
                      {-1, kKindAddCharacter, kModeAdd, 8, 23},
                      {-1, kKindDispCharacter, kModeAdd, 4, 43},
                      {0, kKindRandomMove, kModeAdd, 4, 41},
                      {0, kKindDeleteRandomMove, kModeDelete, 4, 41},
                      {0, kKindRandomMove, kModeAdd, 4, 41},
                      {0, kKindProgressCharacter, kModeModify, 1, 50},
                      {0, kKindModifyRandomMove, kModeModify, 4, 41},
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplayTest, ModifiedRangeLeavesTheLayoutLikeADeletedOne)
{
    ScriptModel model;
    RecordAll(model, {
                         {-1, kKindAddCharacter, kModeAdd, 8, 23},
                         {-1, kKindDispCharacter, kModeAdd, 4, 43},
                         {-1, kKindMovableRange, kModeAdd, 18, 41},
                         {-1, kKindModifyMovableRange, kModeDelete, 18, 41},
                         // The 18 lines are gone: the draw block is back at 43.
                         {0, kKindProgressCharacter, kModeModify, 1, 46},
                         {-1, kKindMovableRange, kModeAdd, 18, 41},
                         {0, kKindProgressCharacter, kModeModify, 1, 64},
                         {-1, kKindDeleteMovableRange, kModeDelete, 18, 41},
                     });
}

TEST(ReplayTest, StepsThatNameNoSlotAreNeitherPlacedNorCrash)
{
    ScriptModel model;
    RecordAll(model, {
                         {5, kKindDeleteCharacter, kModeDelete, 8, 0},
                         {5, kKindAnimationCharacter, kModeAdd, 6, kAny},
                         {5, kKindDeleteAnimation, kModeDelete, 6, kAny},
                         {-1, kKindAddCharacter, kModeAdd, 8, 23},
                         {9, kKindOperateCharacter, kModeAdd, 8, kAny},
                         {-1, kKindDispCharacter, kModeAdd, 4, 43},
                         {0, kKindProgressCharacter, kModeModify, 1, 46},
                         {99, kKindProgressCharacter, kModeModify, 1, 0},
                         {99, kKindModifyCameraPos, kModeModify, 1, 38},
                     });
}

TEST(ReplayTest, MenusAndTheTemplateKeepLineZero)
{
    ScriptModel model;
    RecordAll(model, {
                         {-1, kKindAddCharacter, kModeAdd, 8, 23},
                         {-1, kKindTemplate, kModeAdd, 45, 0},
                         {0, kKindAddition, kModeAdd, 0, 0},
                         {0, kKindModification, kModeAdd, 0, 0},
                         {0, kKindDeletion, kModeAdd, 0, 0},
                         {-1, kKindChangeCamera, kModeAdd, 0, 0},
                         {0, kKindSound, kModeAdd, 0, 0},
                         {-1, kKindGround, kModeAdd, 0, 0},
                     });
    for (const RecordedStep& entry : model.History()) {
        if (entry.kind != kKindAddCharacter) {
            EXPECT_EQ(entry.line, 0) << "kind " << entry.kind;
        }
    }
}

} // namespace
