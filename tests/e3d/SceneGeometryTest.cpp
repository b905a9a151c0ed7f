#include "E3DScene.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace e3d {
namespace {

using test::AssetFile;
using test::DataFile;

constexpr int kVkLeft = 0x25;
constexpr int kVkUp = 0x26;

// A scene with the template's camera, as a learner's first script sets it up.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scene.Init(scid));
        scene.SetViewSize(hsp::Size());
        ASSERT_TRUE(scene.SetCameraPos(0.0, 800.0, -2000.0));
        ASSERT_TRUE(scene.SetCameraDeg(180.0, -10.0));
    }

    int Load(const std::string& file = "tiny.mqo")
    {
        int hsid = 0;
        EXPECT_TRUE(scene.SigLoad(DataFile(file), hsid)) << scene.LastError();
        return hsid;
    }

    int LoadAt(double x, double y, double z)
    {
        const int hsid = Load();
        EXPECT_TRUE(scene.SetPos(hsid, x, y, z));
        return hsid;
    }

    Scene scene;
    int scid = 0;
};

TEST_F(SceneTest, ModelIdsStartAtOneAndPositionsRoundTrip)
{
    const int a = Load();
    const int b = Load();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    ASSERT_TRUE(scene.SetPos(b, 1.5, -2, 300));
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(scene.GetPos(b, x, y, z));
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, -2);
    EXPECT_EQ(z, 300);
}

TEST_F(SceneTest, FailedLoadGivesNoIdAndAClearError)
{
    int hsid = 7;
    EXPECT_FALSE(scene.SigLoad(DataFile("broken.mqo"), hsid));
    EXPECT_EQ(hsid, 0);
    EXPECT_EQ(scene.LastError(), "ファイル「broken.mqo」の 10 行目 : 面が、オブジェクトにない頂点を使っています");
    EXPECT_TRUE(scene.Models().empty());
}

TEST_F(SceneTest, CommandsOnAnUnknownModelFail)
{
    double x = 0, y = 0, z = 0;
    int a = 0, b = 0;
    EXPECT_FALSE(scene.SetPos(99, 0, 0, 0));
    EXPECT_FALSE(scene.GetPos(99, x, y, z));
    EXPECT_FALSE(scene.RotateY(99, 5));
    EXPECT_FALSE(scene.PosForward(99, 5));
    EXPECT_FALSE(scene.SetNewPose(99, a));
    EXPECT_FALSE(scene.ChkInView(scid, 99));
    EXPECT_FALSE(scene.ChkConflict2(99, -1, 98, -1, a, b));
    EXPECT_EQ(scene.LastError(), "番号 99 のモデルはありません（E3DSigLoad で受け取った番号を使ってください）");
    EXPECT_FALSE(scene.SetPos(0, 0, 0, 0));
    EXPECT_EQ(scene.LastError(), "番号 0 のモデルはありません（E3DSigLoad で受け取った番号を使ってください）");
}

struct FacingCase {
    const char* name;
    double degY;
    double dx, dz;  ///< where PosForward 1 moves the model

    friend void PrintTo(const FacingCase& c, std::ostream* os) { *os << c.name; }
};

class SceneFacing : public SceneTest, public ::testing::WithParamInterface<FacingCase> {};

// A heading of 0 faces +Z, away from the default camera; negative turns go left, which
// from behind is the screen's left and the world's +X.
TEST_P(SceneFacing, PosForwardMovesAlongTheHeading)
{
    const FacingCase& c = GetParam();
    const int hsid = LoadAt(100, 50, -200);
    ASSERT_TRUE(scene.RotateY(hsid, c.degY));
    ASSERT_TRUE(scene.PosForward(hsid, 10));
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(scene.GetPos(hsid, x, y, z));
    EXPECT_NEAR(x, 100 + 10 * c.dx, 1e-9);
    EXPECT_NEAR(y, 50, 1e-9);
    EXPECT_NEAR(z, -200 + 10 * c.dz, 1e-9);
}

const double kHalf = std::sqrt(0.5);

INSTANTIATE_TEST_SUITE_P(Headings, SceneFacing,
                         ::testing::Values(FacingCase{"ahead", 0, 0, 1},
                                           FacingCase{"left", -90, 1, 0},
                                           FacingCase{"right", 90, -1, 0},
                                           FacingCase{"back", 180, 0, -1},
                                           FacingCase{"half_right", 45, -kHalf, kHalf},
                                           FacingCase{"full_turn", 360, 0, 1}),
                         [](const ::testing::TestParamInfo<FacingCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SceneTest, BackwardsIsANegativeDistance)
{
    const int hsid = Load();
    ASSERT_TRUE(scene.RotateY(hsid, -90));
    ASSERT_TRUE(scene.PosForward(hsid, -10));
    const std::vector<ModelState> states = scene.Models();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_NEAR(states[0].x, -10, 1e-9);
    EXPECT_NEAR(states[0].z, 0, 1e-9);
}

TEST_F(SceneTest, HeadingAddsUpAndStaysWithinAHalfTurn)
{
    const int hsid = Load();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(scene.RotateY(hsid, -5));
    }
    EXPECT_DOUBLE_EQ(scene.Models()[0].degY, -15);
    ASSERT_TRUE(scene.RotateY(hsid, 200));
    EXPECT_DOUBLE_EQ(scene.Models()[0].degY, -175);
    ASSERT_TRUE(scene.RotateY(hsid, -10));
    EXPECT_DOUBLE_EQ(scene.Models()[0].degY, 175);
    EXPECT_FALSE(scene.RotateY(hsid, std::nan("")));
    EXPECT_DOUBLE_EQ(scene.Models()[0].degY, 175);
}

struct ViewCase {
    const char* name;
    double x, y, z;
    bool inView;

    friend void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }
};

class SceneTemplateView : public SceneTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(SceneTemplateView, SeesWhatIsInFrontWithinRange)
{
    const ViewCase& c = GetParam();
    const int hsid = LoadAt(c.x, c.y, c.z);
    EXPECT_EQ(scene.ChkInView(scid, hsid), c.inView);
    EXPECT_TRUE(scene.LastError().empty()) << scene.LastError();
}

INSTANTIATE_TEST_SUITE_P(Points, SceneTemplateView,
                         ::testing::Values(ViewCase{"origin", 0, 0, 0, true},
                                           ViewCase{"far_ahead", 0, 0, 7000, true},
                                           ViewCase{"behind_the_camera", 0, 0, -5000, false},
                                           ViewCase{"beyond_the_far_plane", 0, 0, 9500, false},
                                           ViewCase{"far_to_the_side", 6000, 0, 0, false},
                                           ViewCase{"high_above", 0, 3000, 0, false},
                                           ViewCase{"below_the_view", 0, -2500, 0, false}),
                         [](const ::testing::TestParamInfo<ViewCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SceneTest, HeadingZeroLooksTowardMinusZ)
{
    const int hsid = Load();
    ASSERT_TRUE(scene.SetCameraPos(0, 800, 2000));
    ASSERT_TRUE(scene.SetCameraDeg(0, -10));
    EXPECT_TRUE(scene.ChkInView(scid, hsid));
    ASSERT_TRUE(scene.SetCameraDeg(180, -10));
    EXPECT_FALSE(scene.ChkInView(scid, hsid));
}

TEST_F(SceneTest, FollowingCameraSeesTheModelItFollows)
{
    const int hsid = LoadAt(1000, 0, 3000);
    ASSERT_TRUE(scene.SetCameraPos(1000 + 2000, 0 + 1000, 3000 - 2000));
    ASSERT_TRUE(scene.SetCameraDeg(225.0, -10.0));
    EXPECT_TRUE(scene.ChkInView(scid, hsid));
    ASSERT_TRUE(scene.SetCameraDeg(45.0, -10.0));
    EXPECT_FALSE(scene.ChkInView(scid, hsid));
}

TEST_F(SceneTest, TiltLooksUpAndDown)
{
    const int hsid = LoadAt(0, 3000, 0);
    EXPECT_FALSE(scene.ChkInView(scid, hsid));
    ASSERT_TRUE(scene.SetCameraDeg(180, 50));
    EXPECT_TRUE(scene.ChkInView(scid, hsid));
}

TEST_F(SceneTest, UnknownSceneIdIsRefused)
{
    const int hsid = Load();
    EXPECT_FALSE(scene.ChkInView(scid + 1, hsid));
    EXPECT_FALSE(scene.LastError().empty());
}

struct ConflictCase {
    const char* name;
    double x, y, z, degY;  ///< the second model; the first stays at the origin
    int part1, part2;
    int confflag;

    friend void PrintTo(const ConflictCase& c, std::ostream* os) { *os << c.name; }
};

class SceneConflict : public SceneTest, public ::testing::WithParamInterface<ConflictCase> {};

// tiny.mqo spans x -10..10, y 0..20, z -5..0; its part 1 (the fan) spans x -1..5 at z -5.
TEST_P(SceneConflict, BoundsOverlapOrNot)
{
    const ConflictCase& c = GetParam();
    const int a = Load();
    const int b = LoadAt(c.x, c.y, c.z);
    ASSERT_TRUE(scene.RotateY(b, c.degY));
    int confflag = -1, inviewflag = -1;
    ASSERT_TRUE(scene.ChkConflict2(a, c.part1, b, c.part2, confflag, inviewflag)) << scene.LastError();
    EXPECT_EQ(confflag, c.confflag);
    EXPECT_EQ(inviewflag, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneConflict,
                         ::testing::Values(ConflictCase{"same_place", 0, 0, 0, 0, -1, -1, 1},
                                           ConflictCase{"side_overlap", 15, 0, 0, 0, -1, -1, 1},
                                           ConflictCase{"touching", 20, 0, 0, 0, -1, -1, 1},
                                           ConflictCase{"apart_in_x", 25, 0, 0, 0, -1, -1, 0},
                                           ConflictCase{"above", 0, 25, 0, 0, -1, -1, 0},
                                           ConflictCase{"apart_in_z", 0, 0, 6, 0, -1, -1, 0},
                                           ConflictCase{"overlap_in_z", 0, 0, 4, 0, -1, -1, 1},
                                           ConflictCase{"turned_away", 12, 0, 0, 90, -1, -1, 0},
                                           ConflictCase{"turned_into", 12, 0, 0, -90, -1, -1, 1},
                                           ConflictCase{"part_against_whole", 8, 0, 0, 0, 1, -1, 1},
                                           ConflictCase{"part_against_part", 8, 0, 0, 0, 1, 1, 0}),
                         [](const ::testing::TestParamInfo<ConflictCase>& info) {
                             return std::string(info.param.name);
                         });

struct InViewFlagCase {
    const char* name;
    double z1, z2;
    int inviewflag;

    friend void PrintTo(const InViewFlagCase& c, std::ostream* os) { *os << c.name; }
};

class SceneConflictView : public SceneTest, public ::testing::WithParamInterface<InViewFlagCase> {};

TEST_P(SceneConflictView, FlagsWhichModelIsOutOfView)
{
    const InViewFlagCase& c = GetParam();
    const int a = LoadAt(0, 0, c.z1);
    const int b = LoadAt(0, 0, c.z2);
    int confflag = -1, inviewflag = -1;
    ASSERT_TRUE(scene.ChkConflict2(a, -1, b, -1, confflag, inviewflag));
    EXPECT_EQ(inviewflag, c.inviewflag);
    EXPECT_EQ(confflag, c.z1 == c.z2 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneConflictView,
                         ::testing::Values(InViewFlagCase{"both_seen", 0, 500, 0},
                                           InViewFlagCase{"first_behind", -5000, 0, 1},
                                           InViewFlagCase{"second_behind", 0, -5000, 2},
                                           InViewFlagCase{"both_behind", -5000, -5000, 3}),
                         [](const ::testing::TestParamInfo<InViewFlagCase>& info) {
                             return std::string(info.param.name);
                         });

// The answers are asked for every pair on every frame; they must follow each move and turn.
TEST_F(SceneTest, ConflictAndViewFollowEveryMove)
{
    const int a = LoadAt(0, 0, 0);
    const int b = LoadAt(0, 0, 0);
    int confflag = -1, inviewflag = -1;
    ASSERT_TRUE(scene.ChkConflict2(a, -1, b, -1, confflag, inviewflag));
    EXPECT_EQ(confflag, 1);
    EXPECT_EQ(inviewflag, 0);

    ASSERT_TRUE(scene.PosForward(b, 3000));
    ASSERT_TRUE(scene.ChkConflict2(a, -1, b, -1, confflag, inviewflag));
    EXPECT_EQ(confflag, 0);
    ASSERT_TRUE(scene.RotateY(b, 180));
    ASSERT_TRUE(scene.PosForward(b, 3000));
    ASSERT_TRUE(scene.ChkConflict2(a, -1, b, -1, confflag, inviewflag));
    EXPECT_EQ(confflag, 1);

    ASSERT_TRUE(scene.SetPos(a, 0, 0, -5000));
    ASSERT_TRUE(scene.ChkConflict2(a, -1, b, -1, confflag, inviewflag));
    EXPECT_EQ(confflag, 0);
    EXPECT_EQ(inviewflag, 1);
    ASSERT_TRUE(scene.SetCameraPos(0, 800, -8000));
    ASSERT_TRUE(scene.ChkConflict2(a, -1, b, -1, confflag, inviewflag));
    EXPECT_EQ(inviewflag, 0);
}

TEST_F(SceneTest, ConflictWithAMissingPartFails)
{
    const int a = Load();
    const int b = Load();
    int confflag = 0, inviewflag = 0;
    EXPECT_FALSE(scene.ChkConflict2(a, 3, b, -1, confflag, inviewflag));
    EXPECT_EQ(scene.LastError(), "番号 " + std::to_string(a) + " のモデルに、番号 3 のパーツはありません");
    EXPECT_FALSE(scene.ChkConflict2(a, -1, b, -2, confflag, inviewflag));
    EXPECT_EQ(scene.LastError(), "番号 " + std::to_string(b) + " のモデルに、番号 -2 のパーツはありません");
}

TEST_F(SceneTest, MotionFramesAdvanceAndWrap)
{
    const int hsid = Load();
    int motid = 0, framemax = 0;
    ASSERT_TRUE(scene.AddMotion(hsid, DataFile("swing.qua"), motid, framemax, 1.0)) << scene.LastError();
    EXPECT_EQ(framemax, 3);
    ASSERT_TRUE(scene.SetMotionKind(hsid, motid));
    std::vector<int> frames;
    for (int i = 0; i < 6; ++i) {
        int frameno = -1;
        ASSERT_TRUE(scene.SetNewPose(hsid, frameno));
        frames.push_back(frameno);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 0, 1}));
    // Choosing the motion again starts it over.
    ASSERT_TRUE(scene.SetMotionKind(hsid, motid));
    int frameno = -1;
    ASSERT_TRUE(scene.SetNewPose(hsid, frameno));
    EXPECT_EQ(frameno, 0);
}

TEST_F(SceneTest, MotionErrors)
{
    const int hsid = Load();
    int motid = 5, framemax = 5;
    EXPECT_FALSE(scene.AddMotion(hsid, DataFile("missing.qua"), motid, framemax, 1.0));
    EXPECT_EQ(motid, 0);
    EXPECT_EQ(scene.LastError(), "ファイル「" + DataFile("missing.qua") + "」が見つかりません");
    EXPECT_FALSE(scene.SetMotionKind(hsid, 1));
    EXPECT_EQ(scene.LastError(), "番号 " + std::to_string(hsid) + " のモデルに、番号 1 のモーションはありません");
    // A model without a motion stays in frame 0 rather than stopping the script.
    int frameno = -1;
    EXPECT_TRUE(scene.SetNewPose(hsid, frameno));
    EXPECT_EQ(frameno, 0);
}

TEST_F(SceneTest, KeyboardReportsPressedKeysByVirtualKeyCode)
{
    std::array<int, 256> keys{};
    scene.SetKeyDown(kVkUp, true);
    scene.SetKeyDown(kVkLeft, true);
    scene.SetKeyDown(kVkLeft, false);
    scene.SetKeyDown(-1, true);
    scene.SetKeyDown(256, true);
    keys.fill(7);
    scene.GetKeyboardState(keys);
    EXPECT_EQ(keys[kVkUp], 1);
    EXPECT_EQ(keys[kVkLeft], 0);
    int pressed = 0;
    for (int k : keys) {
        pressed += k;
    }
    EXPECT_EQ(pressed, 1);
}

TEST_F(SceneTest, ModelsListsEveryModelButTheGround)
{
    const int a = LoadAt(1, 2, 3);
    int ghsid = 0;
    ASSERT_TRUE(scene.LoadMQOFileAsGround(DataFile("hill.mqo"), 1.0, ghsid));
    const int b = LoadAt(4, 5, 6);
    ASSERT_TRUE(scene.RotateY(b, 30));
    const std::vector<ModelState> states = scene.Models();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].hsid, a);
    EXPECT_EQ(states[1].hsid, b);
    EXPECT_GT(ghsid, a);
    EXPECT_LT(ghsid, b);
    EXPECT_EQ(states[1].x, 4);
    EXPECT_EQ(states[1].degY, 30);
}

TEST_F(SceneTest, ByeForgetsEverything)
{
    Load();
    scene.SetKeyDown(kVkUp, true);
    ASSERT_TRUE(scene.Bye());
    EXPECT_TRUE(scene.Models().empty());
    std::array<int, 256> keys{};
    scene.GetKeyboardState(keys);
    EXPECT_EQ(keys[kVkUp], 0);
    EXPECT_EQ(Load(), 1);
}

} // namespace
} // namespace e3d
