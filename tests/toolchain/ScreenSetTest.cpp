#include "ScreenSet.h"

#include "Pictures.h"

#include "QtTextPainter.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using Golden = std::vector<std::string>;

TEST(ScreenSet, StartsWithWindowZeroAndMakesScreensAfresh)
{
    hsp::QtTextPainter text;
    hsp::ScreenSet screens(&text);
    ASSERT_TRUE(screens.Has(0));
    EXPECT_EQ(screens.Current().image.size(), hsp::Size(640, 480));
    const hsp::PixelImage* shown = &screens.Find(0)->image;
    screens.Current().colour = hsp::MakeRgb(255, 0, 0);
    screens.Current().pos = hsp::Point(3, 4);
    screens.Create(0, hsp::Size(8, 6), hsp::Screen::Kind::Window);
    // The picture stays the same object, so the window that shows it keeps showing it.
    EXPECT_EQ(&screens.Find(0)->image, shown);
    EXPECT_EQ(shown->size(), hsp::Size(8, 6));
    EXPECT_EQ(screens.Current().pos, hsp::Point());
    EXPECT_EQ(screens.Current().colour & 0xFFFFFFu, 0u);
    EXPECT_EQ(hsptest::PixelAt(*shown, 7, 5), 0xFFFFFFu);
}

TEST(ScreenSet, CelloadKeepsDrawingWhereItWas)
{
    hsp::ScreenSet screens(nullptr);
    screens.Create(2, hsp::Size(4, 4), hsp::Screen::Kind::Buffer);
    EXPECT_EQ(screens.UnusedId(), 1);
    screens.LoadCells(1, hsptest::Pixels({"RG"}));
    EXPECT_EQ(screens.CurrentId(), 2);
    EXPECT_EQ(screens.UnusedId(), 3);
    EXPECT_EQ(hsptest::Rows(screens.Find(1)->image), (Golden{"RG"}));
}

TEST(ScreenSet, LinesWithFarEndsDrawOnlyTheVisiblePart)
{
    hsp::ScreenSet screens(nullptr);
    screens.Create(0, hsp::Size(5, 3), hsp::Screen::Kind::Window);
    screens.Line(hsp::Point(-1000000, 1), hsp::Point(1000000, 1));
    screens.Line(hsp::Point(7, -2), hsp::Point(9, 9));
    EXPECT_EQ(hsptest::Rows(screens.Current().image), (Golden{".....", "#####", "....."}));
    EXPECT_EQ(screens.Current().pos, hsp::Point(9, 9));
}

TEST(ScreenSet, PgetOutsideTheScreenGivesWhite)
{
    hsp::ScreenSet screens(nullptr);
    screens.Create(0, hsp::Size(2, 2), hsp::Screen::Kind::Window);
    screens.Current().colour = hsp::MakeRgb(0, 0, 255);
    screens.Pset(hsp::Point(1, 1));
    screens.Pget(hsp::Point(1, 1));
    EXPECT_EQ(screens.Current().colour & 0xFFFFFFu, 0x0000FFu);
    screens.Pget(hsp::Point(5, -1));
    EXPECT_EQ(screens.Current().colour & 0xFFFFFFu, 0xFFFFFFu);
}

TEST(ScreenSet, MesMovesDownOrAlongTheLine)
{
    hsp::QtTextPainter text;
    hsp::ScreenSet screens(&text);
    hsp::Screen& s = screens.Current();
    const int height = QFontMetrics(hsp::QtTextPainter::FontOf(s.font)).height();
    s.pos = hsp::Point(10, 20);
    screens.Mes("ab\ncd", 0);
    EXPECT_EQ(s.pos, hsp::Point(10, 20 + 2 * height));
    EXPECT_EQ(s.lastText.height(), 2 * height);
    const int width = QFontMetrics(hsp::QtTextPainter::FontOf(s.font)).horizontalAdvance("xyz");
    screens.Mes("xyz", 1);
    EXPECT_EQ(s.pos, hsp::Point(10 + width, 20 + 2 * height));
    EXPECT_EQ(s.lastText.width(), width);
}

// The light form (option 8) draws fewer dark copies than the full one, and only where the full
// one draws them too; without 2 or 4 it changes nothing.
TEST(ScreenSet, MesOptionEightDrawsALighterShadowOrOutline)
{
    const auto dark = [](int option) {
        hsp::QtTextPainter text;
        hsp::ScreenSet screens(&text);
        hsp::Screen& s = screens.Current();
        screens.Create(0, hsp::Size(80, 40), hsp::Screen::Kind::Window);
        s.font.pixelSize = 20;
        s.decorationWidth = 3;
        s.colour = hsp::MakeRgb(255, 0, 0);
        s.pos = hsp::Point(8, 8);
        screens.Mes("HI", option);
        std::vector<bool> black;
        for (int y = 0; y < s.image.height(); ++y)
            for (int x = 0; x < s.image.width(); ++x)
                black.push_back(hsptest::PixelAt(s.image, x, y) == 0);
        return black;
    };
    const auto count = [](const std::vector<bool>& v) { return std::count(v.begin(), v.end(), true); };
    const auto within = [](const std::vector<bool>& part, const std::vector<bool>& whole) {
        for (std::size_t i = 0; i < part.size(); ++i)
            if (part[i] && !whole[i])
                return false;
        return true;
    };
    EXPECT_EQ(count(dark(8)), 0);
    for (const int kind : {2, 4}) {
        const auto full = dark(kind), light = dark(kind | 8);
        EXPECT_GT(count(light), 0) << kind;
        EXPECT_LT(count(light), count(full)) << kind;
        EXPECT_TRUE(within(light, full)) << kind;
    }
}

TEST(ScreenSet, PictureModesSizeOrPlaceThePicture)
{
    hsp::ScreenSet screens(nullptr);
    screens.Create(0, hsp::Size(3, 3), hsp::Screen::Kind::Window);
    screens.Current().pos = hsp::Point(1, 1);
    screens.Picture(hsptest::Pixels({"RG"}), 1);
    EXPECT_EQ(hsptest::Rows(screens.Current().image), (Golden{"...", ".RG", "..."}));
    screens.Picture(hsptest::Pixels({"BY"}), 0);
    EXPECT_EQ(hsptest::Rows(screens.Current().image), (Golden{"BY"}));
    EXPECT_EQ(screens.Current().kind, hsp::Screen::Kind::Window);
}

struct HsvCase {
    int h, s, v;
    unsigned rgb;
};

class Hsvcolor : public testing::TestWithParam<HsvCase> {};

TEST_P(Hsvcolor, GivesTheColourOfHueSaturationAndValue)
{
    const auto& c = GetParam();
    EXPECT_EQ(hsp::ScreenSet::HsvColour(c.h, c.s, c.v) & 0xFFFFFFu, c.rgb) << c.h << "," << c.s << "," << c.v;
}

INSTANTIATE_TEST_SUITE_P(Table, Hsvcolor,
                         testing::Values(HsvCase{0, 255, 255, 0xFF0000}, HsvCase{32, 255, 255, 0xFFFF00},
                                         HsvCase{64, 255, 255, 0x00FF00}, HsvCase{96, 255, 255, 0x00FFFF},
                                         HsvCase{128, 255, 255, 0x0000FF}, HsvCase{160, 255, 255, 0xFF00FF},
                                         HsvCase{192, 255, 255, 0xFF0000}, HsvCase{0, 0, 255, 0xFFFFFF},
                                         HsvCase{77, 200, 0, 0x000000}, HsvCase{-32, 255, 255, 0xFF00FF}));

} // namespace
