#include "Motion.h"
#include "MqoReader.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace e3d {
namespace {

using test::AssetFile;
using test::DataFile;

void ExpectNear(const Vec3& actual, const Vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

Motion LoadSwing(double scale = 1.0)
{
    Motion motion;
    std::string error;
    EXPECT_TRUE(Motion::ReadFile(DataFile("swing.qua"), scale, motion, error)) << error;
    return motion;
}

TEST(Motion, ReadsFramesPartsAndParents)
{
    const Motion motion = LoadSwing();
    EXPECT_EQ(motion.FrameCount(), 4);
    ASSERT_EQ(motion.Parts().size(), 2u);
    EXPECT_EQ(motion.Parts()[0].name, "box");
    EXPECT_EQ(motion.Parts()[1].parent, 0);
    EXPECT_EQ(motion.Parts()[0].keys.size(), 2u);
}

struct PoseCase {
    const char* name;
    int frame;
    Vec3 boxOfUnitX;  ///< where the box's point (1, 0, 0) goes

    friend void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.name; }
};

class MotionPose : public ::testing::TestWithParam<PoseCase> {};

TEST_P(MotionPose, BlendsKeysAroundTheCycle)
{
    const Motion motion = LoadSwing();
    std::vector<Affine> pose;
    motion.Pose(GetParam().frame, pose);
    ASSERT_EQ(pose.size(), 2u);
    ExpectNear(pose[0].Apply({1, 0, 0}), GetParam().boxOfUnitX);
}

const double kHalf = std::sqrt(0.5);

INSTANTIATE_TEST_SUITE_P(
    Frames, MotionPose,
    ::testing::Values(PoseCase{"first_key", 0, {1, 0, 0}},
                      PoseCase{"between_keys", 1, {kHalf, 0, -kHalf}},
                      PoseCase{"second_key", 2, {0, 0, -1}},
                      PoseCase{"last_key_blends_into_first", 3, {kHalf, 0, -kHalf}},
                      PoseCase{"frame_count_wraps_to_0", 4, {1, 0, 0}},
                      PoseCase{"negative_frame_wraps", -1, {kHalf, 0, -kHalf}}),
    [](const ::testing::TestParamInfo<PoseCase>& info) { return std::string(info.param.name); });

TEST(Motion, ChildRidesOnItsParent)
{
    const Motion motion = LoadSwing();
    std::vector<Affine> pose;
    motion.Pose(2, pose);
    // The fan's single key lifts it 10 at every frame; the box's quarter turn carries it.
    ExpectNear(pose[1].Apply({1, 0, 0}), {0, 10, -1});
}

TEST(Motion, ScaleAppliesToShiftsNotAngles)
{
    const Motion motion = LoadSwing(2.0);
    std::vector<Affine> pose;
    motion.Pose(2, pose);
    ExpectNear(pose[1].Apply({1, 0, 0}), {0, 20, -1});
}

struct BadMotionCase {
    const char* name;
    const char* text;
    const char* message;  ///< the whole message: the file, the line of the file, what is wrong

    friend void PrintTo(const BadMotionCase& c, std::ostream* os) { *os << c.name; }
};

class MotionMalformed : public ::testing::TestWithParam<BadMotionCase> {};

TEST_P(MotionMalformed, IsRefusedWithItsLine)
{
    Motion motion;
    std::string error;
    EXPECT_FALSE(Motion::Parse(GetParam().text, "case.qua", 1.0, motion, error));
    EXPECT_EQ(error, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MotionMalformed,
    ::testing::Values(
        BadMotionCase{"empty", "",
                      "ファイル「case.qua」の 1 行目 : モーションのファイルではありません（1 行目は「Qua Motion 1.0」です）"},
        BadMotionCase{"other_file", "Metasequoia Document\n",
                      "ファイル「case.qua」の 1 行目 : モーションのファイルではありません（1 行目は「Qua Motion 1.0」です）"},
        BadMotionCase{"future_version", "Qua Motion 2.0\n",
                      "ファイル「case.qua」の 1 行目 : モーションのファイルではありません（1 行目は「Qua Motion 1.0」です）"},
        BadMotionCase{"part_before_frames", "Qua Motion 1.0\npart a\n",
                      "ファイル「case.qua」の 2 行目 : frames の行は、最初の part の行より前に書いてください"},
        BadMotionCase{"zero_frames", "Qua Motion 1.0\nframes 0\n",
                      "ファイル「case.qua」の 2 行目 : frames には 1 から 100000 までの整数を、パーツより前に 1 度だけ書いてください"},
        BadMotionCase{"frames_twice", "Qua Motion 1.0\nframes 4\nframes 5\n",
                      "ファイル「case.qua」の 3 行目 : frames には 1 から 100000 までの整数を、パーツより前に 1 度だけ書いてください"},
        BadMotionCase{"key_before_part", "Qua Motion 1.0\nframes 4\nkey 0\n",
                      "ファイル「case.qua」の 3 行目 : key の行は part の行の後に書いてください"},
        BadMotionCase{"key_past_cycle", "Qua Motion 1.0\nframes 4\npart a\nkey 4 rot 1 0 0\n",
                      "ファイル「case.qua」の 4 行目 : key のフレーム番号は小さい順に、フレーム数より小さく書いてください"},
        BadMotionCase{"keys_out_of_order", "Qua Motion 1.0\nframes 4\npart a\nkey 2\nkey 1\n",
                      "ファイル「case.qua」の 5 行目 : key のフレーム番号は小さい順に、フレーム数より小さく書いてください"},
        BadMotionCase{"key_short_rot", "Qua Motion 1.0\nframes 4\npart a\nkey 0 rot 1 2\n",
                      "ファイル「case.qua」の 4 行目 : key の行は「key フレーム [rot X Y Z] [move X Y Z]」の形で書いてください"},
        BadMotionCase{"key_bad_number", "Qua Motion 1.0\nframes 4\npart a\nkey 0 move 1 x 2\n",
                      "ファイル「case.qua」の 4 行目 : key の行は「key フレーム [rot X Y Z] [move X Y Z]」の形で書いてください"},
        BadMotionCase{"unknown_parent", "Qua Motion 1.0\nframes 4\npart a parent b\n",
                      "ファイル「case.qua」の 3 行目 : parent のパーツ「b」は、この行より上の part の行にありません"},
        BadMotionCase{"duplicate_part", "Qua Motion 1.0\nframes 4\npart a\npart A\n",
                      "ファイル「case.qua」の 4 行目 : パーツ「A」はすでにあります"},
        BadMotionCase{"unknown_keyword", "Qua Motion 1.0\nframes 4\nspin a\n",
                      "ファイル「case.qua」の 3 行目 : 「spin」はモーションのファイルでは使えない言葉です"},
        BadMotionCase{"no_parts", "Qua Motion 1.0\nframes 4\nend\n",
                      "ファイル「case.qua」の 3 行目 : モーションがどのパーツも動かしていません"}),
    [](const ::testing::TestParamInfo<BadMotionCase>& info) { return std::string(info.param.name); });

TEST(Motion, MissingFileNamesThePath)
{
    Motion motion;
    std::string error;
    EXPECT_FALSE(Motion::ReadFile(DataFile("nowhere.qua"), 1.0, motion, error));
    EXPECT_EQ(error, "ファイル「" + DataFile("nowhere.qua") + "」が見つかりません");
}

TEST(Motion, SampleWalkMovesEveryPartOfTheSampleFigure)
{
    Motion walk;
    Mesh figure;
    std::string error;
    ASSERT_TRUE(Motion::ReadFile(AssetFile("Walk.qua"), 1.0, walk, error)) << error;
    ASSERT_TRUE(MqoReader::ReadFile(AssetFile("Jersey.sig"), 1.0, figure, error)) << error;
    for (const Motion::Part& part : walk.Parts()) {
        EXPECT_GE(figure.FindPart(part.name), 0) << part.name;
    }
    // The legs swing the other way half a cycle later, and the feet stay near the ground.
    std::vector<Affine> start, half;
    walk.Pose(0, start);
    walk.Pose(walk.FrameCount() / 2, half);
    const int legL = 4;
    ASSERT_EQ(walk.Parts()[legL].name, "leg_l");
    const Vec3 footStart = start[legL].Apply({8.5, 0, 0});
    const Vec3 footHalf = half[legL].Apply({8.5, 0, 0});
    EXPECT_GT(footStart.z, 20);
    EXPECT_LT(footHalf.z, -20);
    EXPECT_NEAR(footStart.y, 0, 3);
    EXPECT_NEAR(footHalf.y, 0, 3);
}

} // namespace
} // namespace e3d
