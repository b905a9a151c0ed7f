#include "E3DScene.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace e3d {
namespace {

using test::AssetFile;
using test::DataFile;

// hill.mqo: a 2000 x 2000 square with a 300 high peak at the origin falling linearly to
// the edges, and a lone 300 x 300 roof at height 2000 over x 1200..1500, z -150..150.
class GroundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scene.Init(scid));
        ASSERT_TRUE(scene.LoadMQOFileAsGround(DataFile("hill.mqo"), 1.0, ghsid)) << scene.LastError();
        ASSERT_TRUE(scene.SigLoad(DataFile("tiny.mqo"), hsid)) << scene.LastError();
    }

    struct Result {
        bool ok = false;
        int result = 0;
        double x = 0, y = 0, z = 0;
        double nx = 0, ny = 0, nz = 0;
    };

    Result Check(int mode, double maxHeight = 1000.0, double minY = -5000.0)
    {
        Result r;
        r.ok = scene.ChkConfGround(hsid, ghsid, mode, maxHeight, minY, r.result, r.x, r.y, r.z, r.nx, r.ny, r.nz);
        return r;
    }

    Scene scene;
    int scid = 0;
    int ghsid = 0;
    int hsid = 0;
};

struct CrawlCase {
    const char* name;
    double x, y, z;
    double minY;
    int result;
    double groundY;  ///< where the model is put when result is 1

    friend void PrintTo(const CrawlCase& c, std::ostream* os) { *os << c.name; }
};

class GroundCrawl : public GroundTest, public ::testing::WithParamInterface<CrawlCase> {};

TEST_P(GroundCrawl, FindsTheGroundBelow)
{
    const CrawlCase& c = GetParam();
    ASSERT_TRUE(scene.SetPos(hsid, c.x, c.y, c.z));
    const Result r = Check(1, 1000.0, c.minY);
    ASSERT_TRUE(r.ok) << scene.LastError();
    EXPECT_EQ(r.result, c.result);
    EXPECT_DOUBLE_EQ(r.x, c.x);
    EXPECT_DOUBLE_EQ(r.z, c.z);
    EXPECT_NEAR(r.y, c.result ? c.groundY : c.y, 1e-9);
    EXPECT_GT(r.ny, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Points, GroundCrawl,
    ::testing::Values(CrawlCase{"peak", 0, 0, 0, -5000, 1, 300},
                      CrawlCase{"on_a_slope", 250, 0, -250, -5000, 1, 150},
                      CrawlCase{"on_an_edge", 500, 0, 0, -5000, 1, 150},
                      CrawlCase{"falls_from_above", 500, 900, 0, -5000, 1, 150},
                      CrawlCase{"far_corner", 1000, 0, 1000, -5000, 1, 0},
                      CrawlCase{"off_the_ground", -2000, 0, 0, -5000, 0, 0},
                      CrawlCase{"too_deep_below", 0, -2000, 0, -5000, 0, 0},
                      CrawlCase{"ground_below_min_y", 900, 0, 900, 100, 0, 0}),
    [](const ::testing::TestParamInfo<CrawlCase>& info) { return std::string(info.param.name); });

TEST_F(GroundTest, NormalLeansDownhill)
{
    ASSERT_TRUE(scene.SetPos(hsid, 250, 0, -250));
    const Result r = Check(1);
    ASSERT_EQ(r.result, 1);
    // This face is the plane y = 300 - 0.3 x + 0.3 z.
    const double len = std::sqrt(0.3 * 0.3 * 2 + 1);
    EXPECT_NEAR(r.nx, 0.3 / len, 1e-9);
    EXPECT_NEAR(r.ny, 1 / len, 1e-9);
    EXPECT_NEAR(r.nz, -0.3 / len, 1e-9);
}

TEST_F(GroundTest, StepTooHighKeepsTheModelWhereItLastStood)
{
    ASSERT_TRUE(scene.SetPos(hsid, 900, 0, 0));
    Result r = Check(1);
    ASSERT_EQ(r.result, 1);
    ASSERT_NEAR(r.y, 30, 1e-9);
    ASSERT_TRUE(scene.SetPos(hsid, r.x, r.y, r.z));
    // Onto the roof: 1970 up is more than a step of 1000.
    ASSERT_TRUE(scene.SetPos(hsid, 1300, 30, 0));
    r = Check(1);
    EXPECT_EQ(r.result, 1);
    EXPECT_NEAR(r.x, 900, 1e-9);
    EXPECT_NEAR(r.y, 30, 1e-9);
    EXPECT_NEAR(r.z, 0, 1e-9);
    // With a long enough step it climbs.
    r = Check(1, 3000.0);
    EXPECT_EQ(r.result, 1);
    EXPECT_NEAR(r.x, 1300, 1e-9);
    EXPECT_NEAR(r.y, 2000, 1e-9);
}

TEST_F(GroundTest, FlyingHitsOnlyWhenSunkIntoTheGround)
{
    ASSERT_TRUE(scene.SetPos(hsid, 0, 500, 0));
    Result r = Check(0);
    EXPECT_EQ(r.result, 0);
    EXPECT_DOUBLE_EQ(r.y, 500);
    ASSERT_TRUE(scene.SetPos(hsid, 0, 100, 0));
    r = Check(0);
    EXPECT_EQ(r.result, 1);
    EXPECT_NEAR(r.y, 300, 1e-9);
}

TEST_F(GroundTest, MovedAndTurnedGroundCarriesWhereItNowIs)
{
    ASSERT_TRUE(scene.SetPos(ghsid, 0, 100, 0));
    ASSERT_TRUE(scene.SetPos(hsid, 0, 0, 0));
    Result r = Check(1);
    EXPECT_EQ(r.result, 1);
    EXPECT_NEAR(r.y, 400, 1e-9);

    // A quarter turn to the right brings the roof from +X round to +Z.
    ASSERT_TRUE(scene.RotateY(ghsid, 90));
    ASSERT_TRUE(scene.SetPos(hsid, 0, 0, 1350));
    r = Check(0);
    EXPECT_EQ(r.result, 1);
    EXPECT_NEAR(r.y, 2100, 1e-9);
    ASSERT_TRUE(scene.SetPos(hsid, 1350, 0, 0));
    EXPECT_EQ(Check(0).result, 0);
}

TEST_F(GroundTest, RefusesWhatIsNotAGroundOrAMode)
{
    int result = 0;
    double x, y, z, nx, ny, nz;
    EXPECT_FALSE(scene.ChkConfGround(hsid, hsid, 1, 1000, -5000, result, x, y, z, nx, ny, nz));
    EXPECT_EQ(scene.LastError(), "番号 " + std::to_string(hsid) +
                                     " のモデルは地面ではありません（地面は E3DLoadMQOFileAsGround で読み込んでください）");
    EXPECT_FALSE(scene.ChkConfGround(hsid, ghsid, 2, 1000, -5000, result, x, y, z, nx, ny, nz));
    EXPECT_EQ(scene.LastError(), "モードは 0（飛ぶ）か 1（地面を歩く）にしてください（2 になっています）");
    EXPECT_FALSE(scene.ChkConfGround(hsid, 99, 1, 1000, -5000, result, x, y, z, nx, ny, nz));
    EXPECT_EQ(scene.LastError(), "番号 99 のモデルはありません（E3DSigLoad で受け取った番号を使ってください）");
    int bad = 0;
    EXPECT_FALSE(scene.LoadMQOFileAsGround(DataFile("broken.mqo"), 1.0, bad));
    EXPECT_EQ(bad, 0);
}

TEST(SampleGround, MeadowInTheMiddleHillsAround)
{
    Scene scene;
    int scid = 0, ghsid = 0, hsid = 0;
    ASSERT_TRUE(scene.Init(scid));
    ASSERT_TRUE(scene.LoadMQOFileAsGround(AssetFile("Ground.mqo"), 1, ghsid)) << scene.LastError();
    ASSERT_TRUE(scene.SigLoad(AssetFile("Jersey.sig"), hsid)) << scene.LastError();
    const auto heightAt = [&](double x, double z) {
        int result = 0;
        double ax, ay, az, nx, ny, nz;
        EXPECT_TRUE(scene.SetPos(hsid, x, 0, z));
        EXPECT_TRUE(scene.ChkConfGround(hsid, ghsid, 1, 1000.0, -5000.0, result, ax, ay, az, nx, ny, nz));
        EXPECT_EQ(result, 1) << x << "," << z;
        return ay;
    };
    EXPECT_NEAR(heightAt(0, 0), 0, 1);
    EXPECT_GT(heightAt(2600, 3600), 200);
    // Every corner of the moving range has ground under it.
    for (double x : {-5000.0, 5000.0}) {
        for (double z : {-5000.0, 5000.0}) {
            heightAt(x, z);
        }
    }
}

} // namespace
} // namespace e3d
