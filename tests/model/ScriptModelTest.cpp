#include "model/StepKinds.h"
#include "model/ScriptModel.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

class ScriptModelTest : public ::testing::Test {
protected:
    void Record(std::int32_t object, std::int32_t kind, std::int32_t mode = kModeAdd, std::int32_t count = 0)
    {
        model.RecordEdit(object, kind, mode, count);
    }

    ScriptModel model;
};

TEST_F(ScriptModelTest, ResetLeavesAnEmptyModel)
{
    Record(-1, kKindAddCharacter);
    Record(-1, kKindAddGround);
    Record(0, kKindMovableRange);
    Record(0, kKindPlaySoundFile);
    Record(0, kKindChangeMoveCamera, kModeModify, 6);
    model.Reset();

    EXPECT_EQ(model.StepCount(), 0);
    EXPECT_EQ(model.ObjectCount(), 0);
    EXPECT_EQ(model.CameraType(), kCameraFixed);
    EXPECT_EQ(model.SoundState(), kKindDeleteSoundFile);
    EXPECT_FALSE(model.HasGround());
    EXPECT_FALSE(model.HasIntersectGround());
    EXPECT_FALSE(model.HasMovableRange());
    EXPECT_FALSE(model.IsMenuStep());
    EXPECT_EQ(model.CurrentObject(), 0);
    EXPECT_EQ(model.GetSnippet(false), "");
}

TEST_F(ScriptModelTest, HomePageWithNoObjectRecordsObjectMinusOne)
{
    Record(-1, kKindIndex);
    EXPECT_EQ(model.StepCount(), 1);
    EXPECT_EQ(model.LastStep().kind, kKindIndex);
    EXPECT_EQ(model.LastStep().object, -1);
    EXPECT_TRUE(model.IsMenuStep());
    EXPECT_EQ(model.CurrentObject(), -1);
}

TEST_F(ScriptModelTest, MenuStepsAreTheSevenMenuKinds)
{
    for (std::int32_t kind = 0; kind <= 46; ++kind) {
        model.Reset();
        Record(-1, kKindAddCharacter);
        Record(0, kind);
        const bool menu = kind == 0 || kind == 18 || kind == 19 || kind == 20 || kind == 21 || kind == 27 || kind == 32;
        EXPECT_EQ(model.IsMenuStep(), menu) << "kind " << kind;
    }
}

TEST_F(ScriptModelTest, SlotsAreNeverReused)
{
    Record(-1, kKindAddCharacter);
    Record(-1, kKindAddCharacter);
    EXPECT_EQ(model.ObjectCount(), 2);
    EXPECT_EQ(model.CurrentObject(), 1);

    Record(0, kKindEraseCharacter, kModeDelete, 4);
    EXPECT_TRUE(model.ObjectExists(0)) << "the draw block goes first and leaves the object";
    Record(0, kKindDeleteCharacter, kModeDelete, 8);
    EXPECT_FALSE(model.ObjectExists(0));
    EXPECT_EQ(model.ObjectCount(), 2);

    Record(-1, kKindAddCharacter);
    EXPECT_EQ(model.ObjectCount(), 3);
    EXPECT_EQ(model.CurrentObject(), 2);
    EXPECT_TRUE(model.ObjectExists(2));
}

struct FeatureCase {
    const char* name;
    std::int32_t add;
    std::int32_t remove;
    bool (ScriptModel::*bit)(int) const;

    friend void PrintTo(const FeatureCase& c, std::ostream* os) { *os << c.name; }
};

class FeatureBitTest : public ::testing::TestWithParam<FeatureCase> {};

TEST_P(FeatureBitTest, AddSetsAndDeleteClearsOnlyThatObjectsBit)
{
    const FeatureCase& c = GetParam();
    ScriptModel model;
    model.RecordEdit(-1, kKindAddCharacter, kModeAdd, 8);
    model.RecordEdit(-1, kKindAddCharacter, kModeAdd, 8);
    model.RecordEdit(1, c.add, kModeAdd, 0);
    EXPECT_TRUE((model.*c.bit)(1));
    EXPECT_FALSE((model.*c.bit)(0));
    model.RecordEdit(1, c.remove, kModeDelete, 0);
    EXPECT_FALSE((model.*c.bit)(1));
}

INSTANTIATE_TEST_SUITE_P(Features, FeatureBitTest,
                         ::testing::Values(FeatureCase{"animation", kKindAnimationCharacter, kKindDeletePose,
                                                       &ScriptModel::HasAnimation},
                                           FeatureCase{"keyboard", kKindOperateCharacter, kKindDeleteOperate,
                                                       &ScriptModel::HasOperate},
                                           FeatureCase{"collision", kKindConflictCharacter, kKindDeleteConflict,
                                                       &ScriptModel::HasConflict},
                                           FeatureCase{"random_walk", kKindRandomMove, kKindDeleteRandomMove,
                                                       &ScriptModel::HasRandomMove}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptModelTest, DeletingThePoseClearsTheAnimationAndDeletingTheMotionChangesNothing)
{
    Record(-1, kKindAddCharacter);
    Record(-1, kKindAddCharacter);
    Record(1, kKindAnimationCharacter);
    Record(1, kKindDeletePose, kModeDelete, 2);
    EXPECT_FALSE(model.HasAnimation(1));
    Record(1, kKindDeleteAnimation, kModeDelete, 6);
    EXPECT_FALSE(model.HasAnimation(1));
    EXPECT_TRUE(model.ObjectExists(1));
}

TEST_F(ScriptModelTest, CameraChangesRememberThePreviousKind)
{
    Record(-1, kKindAddCharacter);
    Record(3, kKindChangeMoveCamera, kModeModify, 6);
    EXPECT_EQ(model.PrevCameraType(), kCameraFixed);
    EXPECT_EQ(model.CameraType(), kCameraFollow);
    Record(3, kKindChangeNormalCamera, kModeModify, 4);
    EXPECT_EQ(model.PrevCameraType(), kCameraFollow);
    EXPECT_EQ(model.CameraType(), kCameraFixed);
}

TEST_F(ScriptModelTest, MusicStateFollowsTheLastMusicStep)
{
    Record(0, kKindPlaySoundFile);
    EXPECT_EQ(model.SoundState(), kKindPlaySoundFile);
    Record(0, kKindModifySoundFile, kModeModify, 4);
    EXPECT_EQ(model.SoundState(), kKindModifySoundFile);
    Record(0, kKindDeleteSoundFile, kModeDelete, 4);
    EXPECT_EQ(model.SoundState(), kKindDeleteSoundFile);
}

TEST_F(ScriptModelTest, GroundFlags)
{
    Record(-1, kKindAddGround);
    Record(-1, kKindIntersectGround);
    Record(-1, kKindDeleteDispGround, kModeDelete, 4);
    EXPECT_TRUE(model.HasGround()) << "the draw block goes first and leaves the ground";
    Record(-1, kKindDeleteGround, kModeDelete, 2);
    EXPECT_FALSE(model.HasGround());
    EXPECT_TRUE(model.HasIntersectGround());
    Record(-1, kKindDeleteIntersectGround, kModeDelete, 10);
    EXPECT_FALSE(model.HasIntersectGround());
}

TEST_F(ScriptModelTest, ModifyingTheRangeRemovesItLikeDeletingIt)
{
    Record(-1, kKindMovableRange);
    EXPECT_TRUE(model.HasMovableRange());
    Record(-1, kKindModifyMovableRange, kModeDelete, 18);
    EXPECT_FALSE(model.HasMovableRange());
    Record(-1, kKindMovableRange);
    Record(-1, kKindDeleteMovableRange, kModeDelete, 18);
    EXPECT_FALSE(model.HasMovableRange());
}

TEST_F(ScriptModelTest, ObjectNumbersOfNoSlotAreRecordedAndChangeNoBit)
{
    Record(-1, kKindAddCharacter);
    for (std::int32_t object : {1, 7, 1000000, -5}) {
        Record(object, kKindAnimationCharacter);
        Record(object, kKindOperateCharacter);
        Record(object, kKindDeleteCharacter, kModeDelete, 8);
    }
    EXPECT_EQ(model.ObjectCount(), 1);
    EXPECT_EQ(model.StepCount(), 13);
    // A negative number names the newest object, which is slot 0 here.
    EXPECT_FALSE(model.ObjectExists(0));
    for (int object : {-1, 1, 7, 1000000, 2147483647}) {
        EXPECT_FALSE(model.ObjectExists(object));
        EXPECT_FALSE(model.HasAnimation(object));
        EXPECT_FALSE(model.HasOperate(object));
    }
}

TEST_F(ScriptModelTest, CurrentObjectIsTheObjectOfTheLastStep)
{
    Record(-1, kKindAddCharacter);
    Record(-1, kKindAddCharacter);
    Record(0, kKindAddition);
    EXPECT_EQ(model.CurrentObject(), 0);
    EXPECT_EQ(model.LastStep().object, 0);
    Record(-1, kKindGround);
    EXPECT_EQ(model.CurrentObject(), 1);
}

} // namespace
