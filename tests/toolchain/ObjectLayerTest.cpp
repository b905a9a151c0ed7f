#include "ObjectLayer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ObjectLayer, WithoutAWindowIdsStillCount)
{
    hsp::ObjectLayer objects(nullptr);
    EXPECT_EQ(objects.AddButton({0, 0}, {10, 10}, "a", [] {}), 0);
    EXPECT_EQ(objects.AddText({0, 0}, {10, 10}, "", 0, false, false, [](const QString&) {}), 1);
    EXPECT_TRUE(objects.Has(1));
    EXPECT_EQ(objects.Widget(1), nullptr);
    EXPECT_TRUE(objects.SetText(1, "x"));
    EXPECT_FALSE(objects.SetText(2, "x"));
}

TEST(ObjectLayer, ButtonsReportClicksAndTakeNewTexts)
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    hsp::ObjectLayer objects(&window);
    int clicks = 0;
    const int id = objects.AddButton({5, 6}, {70, 20}, "go", [&] { ++clicks; });
    auto* b = qobject_cast<QPushButton*>(objects.Widget(id));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->geometry(), QRect(5, 6, 70, 20));
    QTest::mouseClick(b, Qt::LeftButton);
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    ASSERT_TRUE(objects.SetText(id, "stop"));
    EXPECT_EQ(b->text(), "stop");
}

TEST(ObjectLayer, TextObjectsReportEveryChangeWithinTheirLimit)
{
    QWidget window;
    window.show();
    hsp::ObjectLayer objects(&window);
    std::string line, box;
    const int a = objects.AddText({0, 0}, {100, 20}, "", 4, false, false, [&](const QString& t) { line = t.toStdString(); });
    const int b = objects.AddText({0, 30}, {100, 60}, "", 3, true, false, [&](const QString& t) { box = t.toStdString(); });
    QTest::keyClicks(objects.Widget(a), "abcdef");
    EXPECT_EQ(line, "abcd");
    QTest::keyClicks(objects.Widget(b), "xyzw");
    EXPECT_EQ(box, "xyz");
    ASSERT_TRUE(objects.SetNumber(a, 12));
    EXPECT_EQ(line, "12");
}

TEST(ObjectLayer, ClearRemovesWidgetsAndGivesIdsBackFromTheEnd)
{
    QWidget window;
    hsp::ObjectLayer objects(&window);
    for (int i = 0; i < 3; ++i)
        objects.AddCheck({0, i * 20}, {50, 20}, "c", false, [](bool) {});
    QPointer<QWidget> middle = objects.Widget(1);
    objects.Clear(1, 1);
    EXPECT_TRUE(middle.isNull());
    EXPECT_FALSE(objects.Has(1));
    EXPECT_TRUE(objects.Has(2));
    EXPECT_EQ(objects.AddButton({0, 0}, {1, 1}, "", [] {}), 3);
    objects.Clear(2, -1);
    EXPECT_EQ(objects.Count(), 1);
    EXPECT_FALSE(objects.Focus(5));
}

TEST(ObjectLayer, PlacementAdvancesByTheLargerOfHeightAndSpace)
{
    hsp::ObjectLayer objects(nullptr);
    objects.SetSize({80, 30}, 45);
    EXPECT_EQ(objects.Advance(30), 45);
    EXPECT_EQ(objects.Advance(60), 60);
    objects.SetSize({0, -5}, -1);
    EXPECT_EQ(objects.Size(), QSize(1, 1));
}

} // namespace
