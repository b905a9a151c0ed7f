#include "E3DScene.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include "PixelImage.h"
#include <QRect>

#include <ostream>

namespace e3d {
namespace {

using test::AssetFile;

// Pixels that differ from the sky at the left edge of their row: what the scene drew.
QRect DrawnArea(const hsp::PixelImage& image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        const hsp::Rgb sky = image.Pixel(0, y);
        for (int x = 0; x < image.width(); ++x) {
            if (image.Pixel(x, y) != sky) {
                area |= QRect(x, y, 1, 1);
            }
        }
    }
    return area;
}

int CountPixels(const hsp::PixelImage& image, bool (*match)(hsp::Rgb))
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += match(image.Pixel(x, y)) ? 1 : 0;
        }
    }
    return count;
}

bool IsJerseyRed(hsp::Rgb c)
{
    return hsp::Red(c) > 120 && hsp::Green(c) < 70 && hsp::Blue(c) < 70;
}

bool IsGrassGreen(hsp::Rgb c)
{
    return hsp::Green(c) > hsp::Red(c) + 30 && hsp::Green(c) > hsp::Blue(c) + 30;
}

bool IsSky(hsp::Rgb c)
{
    return hsp::Blue(c) > hsp::Red(c) && hsp::Blue(c) > 180;
}

class SceneRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scene.Init(scid));
        scene.SetViewSize(hsp::Size(640, 480));
        ASSERT_TRUE(scene.SetCameraPos(0.0, 800.0, -2000.0));
        ASSERT_TRUE(scene.SetCameraDeg(180.0, -10.0));
        ASSERT_TRUE(scene.SigLoad(AssetFile("Jersey.sig"), hsid)) << scene.LastError();
    }

    const hsp::PixelImage& Frame(const std::vector<std::pair<int, int>>& draws)
    {
        EXPECT_TRUE(scene.BeginScene(scid));
        for (const auto& [id, frame] : draws) {
            EXPECT_TRUE(scene.Render(scid, id, 0, frame, 0)) << scene.LastError();
        }
        EXPECT_TRUE(scene.EndScene());
        return scene.Present();
    }

    Scene scene;
    int scid = 0;
    int hsid = 0;
};

TEST_F(SceneRenderTest, TemplateCameraShowsTheFigureInTheMiddle)
{
    const hsp::PixelImage image = Frame({{hsid, 0}});
    ASSERT_EQ(image.size(), hsp::Size(640, 480));
    EXPECT_TRUE(IsSky(image.Pixel(320, 5)));
    EXPECT_TRUE(IsSky(image.Pixel(5, 470)));

    const QRect area = DrawnArea(image);
    ASSERT_FALSE(area.isEmpty());
    EXPECT_NEAR(area.center().x(), 320, 12);
    // 172 high at about 2100 ahead: some 47 pixels, standing below the middle.
    EXPECT_GT(area.height(), 38);
    EXPECT_LT(area.height(), 60);
    EXPECT_GT(area.top(), 290);
    EXPECT_LT(area.bottom(), 380);
    // Seen from behind: a red jersey with its white number.
    QRect red;
    int white = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const hsp::Rgb c = image.Pixel(x, y);
            if (IsJerseyRed(c)) {
                red |= QRect(x, y, 1, 1);
            }
            white += hsp::Red(c) > 200 && hsp::Green(c) > 200 && hsp::Blue(c) > 190 ? 1 : 0;
        }
    }
    EXPECT_GT(CountPixels(image, IsJerseyRed), 60);
    EXPECT_NEAR(red.center().x(), area.center().x(), 3);
    EXPECT_LT(red.bottom(), area.center().y());
    EXPECT_GT(white, 5);
}

TEST_F(SceneRenderTest, GroundIsDrawnOnlyWhenRendered)
{
    int ghsid = 0;
    ASSERT_TRUE(scene.LoadMQOFileAsGround(AssetFile("Ground.mqo"), 1, ghsid)) << scene.LastError();
    hsp::PixelImage image = Frame({{hsid, 0}});
    EXPECT_FALSE(IsGrassGreen(image.Pixel(5, 470)));
    image = Frame({{ghsid, 0}, {hsid, 0}});
    EXPECT_TRUE(IsGrassGreen(image.Pixel(5, 470)));
    EXPECT_TRUE(IsGrassGreen(image.Pixel(630, 300)));
    EXPECT_TRUE(IsSky(image.Pixel(320, 5)));
    // The figure stands in front of the ground, whatever the order of the draws.
    EXPECT_GT(CountPixels(image, IsJerseyRed), 60);
}

TEST_F(SceneRenderTest, GroundCutAtTheNearPlaneStillFillsTheView)
{
    int ghsid = 0;
    ASSERT_TRUE(scene.LoadMQOFileAsGround(AssetFile("Ground.mqo"), 1, ghsid));
    // Low over the ground, whose big triangles reach behind the eye.
    ASSERT_TRUE(scene.SetCameraPos(0, 150, 0));
    ASSERT_TRUE(scene.SetCameraDeg(30, -20));
    const hsp::PixelImage image = Frame({{ghsid, 0}});
    EXPECT_TRUE(IsGrassGreen(image.Pixel(320, 470)));
    EXPECT_TRUE(IsGrassGreen(image.Pixel(5, 470)));
    EXPECT_TRUE(IsGrassGreen(image.Pixel(635, 470)));
}

struct TurnCase {
    const char* name;
    double degY;
    int minX, maxX;  ///< where the figure's middle must end up

    friend void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }
};

class SceneRenderTurn : public SceneRenderTest, public ::testing::WithParamInterface<TurnCase> {};

// The arrow-key snippet turns by -5 for the left arrow: from the default camera a turn
// to the left must carry the figure to the left of the screen.
TEST_P(SceneRenderTurn, WalksToTheSideItTurnedTo)
{
    ASSERT_TRUE(scene.RotateY(hsid, GetParam().degY));
    ASSERT_TRUE(scene.PosForward(hsid, 600));
    const QRect area = DrawnArea(Frame({{hsid, 0}}));
    ASSERT_FALSE(area.isEmpty());
    EXPECT_GE(area.center().x(), GetParam().minX);
    EXPECT_LE(area.center().x(), GetParam().maxX);
}

INSTANTIATE_TEST_SUITE_P(Turns, SceneRenderTurn,
                         ::testing::Values(TurnCase{"left", -90, 0, 250}, TurnCase{"right", 90, 390, 640},
                                           TurnCase{"ahead", 0, 300, 340}),
                         [](const ::testing::TestParamInfo<TurnCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SceneRenderTest, MotionFrameChangesThePicture)
{
    int motid = 0, framemax = 0;
    ASSERT_TRUE(scene.AddMotion(hsid, AssetFile("Walk.qua"), motid, framemax, 1.0)) << scene.LastError();
    const hsp::PixelImage first = Frame({{hsid, 0}});
    const hsp::PixelImage later = Frame({{hsid, (framemax + 1) / 4}});
    const hsp::PixelImage again = Frame({{hsid, framemax + 1}});
    EXPECT_NE(first, later);
    EXPECT_EQ(first, again);
}

TEST_F(SceneRenderTest, ModelBehindTheCameraDrawsNothing)
{
    ASSERT_TRUE(scene.SetPos(hsid, 0, 0, -4000));
    EXPECT_TRUE(DrawnArea(Frame({{hsid, 0}})).isEmpty());
}

TEST_F(SceneRenderTest, ExtremeSizesAndPlacesDrawSafely)
{
    int ghsid = 0;
    ASSERT_TRUE(scene.LoadMQOFileAsGround(AssetFile("Ground.mqo"), 1e6, ghsid));
    int far = 0, near = 0;
    ASSERT_TRUE(scene.SigLoad(AssetFile("Jersey.sig"), far));
    ASSERT_TRUE(scene.SigLoad(AssetFile("Jersey.sig"), near));
    ASSERT_TRUE(scene.SetPos(far, 1e200, 0, 1e200));
    ASSERT_TRUE(scene.SetPos(near, 0, 780, -1950));
    const hsp::PixelImage image = Frame({{ghsid, 0}, {far, 0}, {near, 0}, {hsid, 0}});
    EXPECT_EQ(image.size(), hsp::Size(640, 480));
    int result = 1;
    double x, y, z, nx, ny, nz;
    ASSERT_TRUE(scene.ChkConfGround(far, ghsid, 1, 1000, -5000, result, x, y, z, nx, ny, nz));
    EXPECT_EQ(result, 0);
}

TEST_F(SceneRenderTest, PictureIsTheOneOfTheLastFinishedScene)
{
    const hsp::PixelImage withFigure = Frame({{hsid, 0}});
    ASSERT_TRUE(scene.BeginScene(scid));
    // Until the next scene ends, Present keeps showing the last finished one.
    EXPECT_EQ(scene.Present(), withFigure);
    ASSERT_TRUE(scene.EndScene());
    EXPECT_TRUE(DrawnArea(scene.Present()).isEmpty());
}

TEST_F(SceneRenderTest, ViewSizeSetsThePictureAndEmptyMakesNone)
{
    scene.SetViewSize(hsp::Size(320, 200));
    EXPECT_EQ(Frame({{hsid, 0}}).size(), hsp::Size(320, 200));
    scene.SetViewSize(hsp::Size());
    EXPECT_TRUE(Frame({{hsid, 0}}).isNull());
}

TEST_F(SceneRenderTest, SceneOrderIsChecked)
{
    EXPECT_FALSE(scene.Render(scid, hsid, 0, 0, 0));
    EXPECT_EQ(scene.LastError(), "E3DRender は E3DBeginScene と E3DEndScene の間に書いてください");
    EXPECT_FALSE(scene.EndScene());
    EXPECT_EQ(scene.LastError(), "E3DEndScene の前に E3DBeginScene がありません");
    EXPECT_FALSE(scene.BeginScene(scid + 1));
    EXPECT_EQ(scene.LastError(), "番号 " + std::to_string(scid + 1) + " のシーンはありません（E3DInit で受け取った番号を使ってください）");
    ASSERT_TRUE(scene.BeginScene(scid));
    EXPECT_FALSE(scene.Render(scid, hsid + 10, 0, 0, 0));
    EXPECT_EQ(scene.LastError(), "番号 " + std::to_string(hsid + 10) + " のモデルはありません（E3DSigLoad で受け取った番号を使ってください）");
    EXPECT_TRUE(scene.EndScene());
}

} // namespace
} // namespace e3d
