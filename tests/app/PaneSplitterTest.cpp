#include "app/PaneSplitter.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SplitCase {
    const char* name;
    int total;
    double share;
    int minimumLeft;
    int minimumRight;
    int left;
    int right;
};

TEST(PaneSplitterTest, SplitWidthsKeepTheShareAndTheMinimums)
{
    const std::vector<SplitCase> cases{
        {"halves", 800, 0.5, 100, 300, 400, 400},
        {"a third", 900, 1.0 / 3, 100, 300, 300, 600},
        {"the right column held at its minimum", 500, 0.5, 100, 300, 200, 300},
        {"the left column held at its minimum", 1000, 0.05, 100, 300, 100, 900},
        {"exactly both minimums", 400, 0.5, 100, 300, 100, 300},
        {"too narrow for both: parts of the minimums", 200, 0.5, 100, 300, 50, 150},
        {"no width at all", 0, 0.5, 100, 300, 0, 0},
        {"a share above one", 800, 1.5, 100, 300, 500, 300},
        {"a share below zero", 800, -1.0, 100, 300, 100, 700},
        {"no minimums", 801, 0.5, 0, 0, 401, 400},
    };
    for (const SplitCase& c : cases) {
        const auto [left, right] = PaneSplitter::splitWidths(c.total, c.share, c.minimumLeft, c.minimumRight);
        EXPECT_EQ(left, c.left) << c.name;
        EXPECT_EQ(right, c.right) << c.name;
    }
}

// Two plain columns in a window of their own, resized as a learner resizes the window.
class PaneSplitterWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_splitter = new PaneSplitter(&m_window);
        m_splitter->addWidget(new QWidget);
        m_splitter->addWidget(new QWidget);
        m_splitter->setMinimumWidths(100, 300);
        Resize(1000);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    void Resize(int width)
    {
        m_window.resize(width, 400);
        m_splitter->setGeometry(0, 0, width, 400);
        QApplication::processEvents();
    }
    int Left() const { return m_splitter->widget(0)->width(); }
    int Right() const { return m_splitter->widget(1)->width(); }
    int Columns() const { return m_splitter->width() - m_splitter->handleWidth(); }

    QWidget m_window;
    PaneSplitter* m_splitter = nullptr;
};

TEST_F(PaneSplitterWidgetTest, ResizingKeepsTheSharesAndGrowingBackReturnsThem)
{
    EXPECT_EQ(Left(), Columns() / 2);
    Resize(600);
    EXPECT_EQ(Left(), Columns() - 300) << "the right column stops at its minimum";
    EXPECT_EQ(Right(), 300);
    Resize(1400);
    EXPECT_NEAR(Left(), Columns() / 2, 1) << "the share was kept while the minimum held";
}

TEST_F(PaneSplitterWidgetTest, ADragOfTheHandleSetsTheShareAndStopsAtAMinimum)
{
    QWidget* handle = m_splitter->handle(1);
    const QPoint middle(handle->width() / 2, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, {}, middle);
    QTest::mouseMove(handle, middle - QPoint(250, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, middle - QPoint(250, 0));
    const int dragged = Left();
    ASSERT_LT(dragged, Columns() / 2 - 200) << "the drag did not move the handle";
    EXPECT_NEAR(m_splitter->leftShare(), static_cast<double>(dragged) / Columns(), 0.01);

    Resize(2000);
    EXPECT_NEAR(Left(), dragged * 2, 4) << "a wider window keeps the dragged share";

    // Dragged to the far right, the handle stops where the right column keeps its minimum.
    const QPoint at(handle->width() / 2, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, {}, at);
    QTest::mouseMove(handle, at + QPoint(1900, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at + QPoint(1900, 0));
    EXPECT_EQ(Right(), 300);
}

} // namespace
