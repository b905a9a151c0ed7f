#include "AppFixture.h"

#include "app/CommandTable.h"
#include "editor/CommandHelpWindow.h"
#include "editor/EditorTexts.h"
#include "editor/FindBar.h"
#include "editor/ScriptColumn.h"
#include "platform/qt/FilledText.h"

#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStatusBar>
#include <QTextBlock>

namespace {

using EditorCommandsTest = AppFixture;

void PlaceCaret(ScriptEditor* editor, int line, int column)
{
    QTextCursor cursor(editor->document()->findBlockByNumber(line));
    cursor.setPosition(cursor.position() + column);
    editor->setTextCursor(cursor);
}

TEST_F(EditorCommandsTest, ColouringIsToggledFromTheViewMenuAndKeptForTheNextStart)
{
    Start();
    QAction* colouring = Window()->commandAction(MenuCommand::ToggleColouring);
    EXPECT_TRUE(colouring->isCheckable());
    EXPECT_TRUE(colouring->isChecked());
    EXPECT_TRUE(Editor()->isColouring());

    colouring->trigger();
    EXPECT_FALSE(colouring->isChecked());
    EXPECT_FALSE(Editor()->isColouring());

    App().shutDown();
    Start();
    EXPECT_FALSE(Window()->commandAction(MenuCommand::ToggleColouring)->isChecked()) << "kept in the settings";
    EXPECT_FALSE(Editor()->isColouring());

    Window()->commandAction(MenuCommand::ToggleColouring)->trigger();
    EXPECT_TRUE(Editor()->isColouring());
    App().shutDown();
    Start();
    EXPECT_TRUE(Editor()->isColouring());
}

TEST_F(EditorCommandsTest, F1ExplainsTheCommandAtTheCaretAndKindlySaysWhenThereIsNone)
{
    Start();
    Editor()->setPlainText(QStringLiteral("\tE3DSigLoad pathbuf.0, hsid(0)\n\tE3DSigLod pathbuf.0, hsid(0)"));
    Editor()->setFocus();
    PlaceCaret(Editor(), 0, 4);
    QTest::keyClick(Editor(), Qt::Key_F1);
    CommandHelpWindow* help = Editor()->commandHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->page().explained);
    const auto shown = [help](const char* objectName) {
        return help->findChild<QLabel*>(QString::fromLatin1(objectName))->text();
    };
    EXPECT_TRUE(shown("helpName").startsWith(QStringLiteral("E3DSigLoad")));
    EXPECT_EQ(shown("helpUsage"), QStringLiteral("E3DSigLoad p1, p2, p3, p4"));
    EXPECT_TRUE(shown("helpParameters").contains(QStringLiteral("[p1]*.sig のパス文字列。")));
    EXPECT_TRUE(shown("helpText").contains(QStringLiteral("hsid")));
    EXPECT_EQ(QApplication::focusWidget(), Editor()) << "the learner can go on typing";

    PlaceCaret(Editor(), 1, 4);
    QTest::keyClick(Editor(), Qt::Key_F1);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->page().explained);
    EXPECT_EQ(shown("helpText"), FilledText(kHelpUnknownName, {QStringLiteral("E3DSigLod")}));
    EXPECT_FALSE(help->findChild<QLabel*>(QStringLiteral("helpParameters"))->isVisible());

    PlaceCaret(Editor(), 1, 0);
    QTest::keyClick(Editor(), Qt::Key_F1);
    EXPECT_EQ(shown("helpText"), QString::fromUtf8(kHelpNoWord)) << "beside no name at all";
}

TEST_F(EditorCommandsTest, TheStatusBarSaysWhereTheCaretIsBesideOtherMessages)
{
    Start();
    QLabel* caret = Window()->caretPane();
    ASSERT_NE(caret, nullptr);
    EXPECT_EQ(caret->text(), QStringLiteral("行 1, 列 1"));
    Editor()->setFocus();
    QTest::keyClicks(Editor(), QStringLiteral("*main"));
    QTest::keyClick(Editor(), Qt::Key_Return);
    QTest::keyClick(Editor(), Qt::Key_Tab);
    QTest::keyClicks(Editor(), QStringLiteral("mes"));
    EXPECT_EQ(caret->text(), QStringLiteral("行 2, 列 12"));
    QTest::keyClick(Editor(), Qt::Key_Home);
    EXPECT_EQ(caret->text(), QStringLiteral("行 2, 列 1"));

    // A message of the tutorial pane takes the pane on the left; the caret's stays.
    Window()->showStatusText(QStringLiteral("左のスクリプトをクリップボードにコピーしました"));
    EXPECT_TRUE(caret->isVisible());
    EXPECT_EQ(caret->text(), QStringLiteral("行 2, 列 1"));
    EXPECT_EQ(Window()->statusText(), QStringLiteral("左のスクリプトをクリップボードにコピーしました"));
    EXPECT_TRUE(Window()->statusBar()->isAncestorOf(caret));
}

TEST_F(EditorCommandsTest, CtrlFFromEitherPaneOpensTheFindBarAndEscReturnsToTheEditor)
{
    Start();
    Editor()->setPlainText(QStringLiteral("mes 1\nE3DRender scid1\n"));
    FindBar* bar = Window()->scriptColumn()->findBar();
    EXPECT_FALSE(bar->isVisible());

    Tutorial()->setFocus();
    QTest::keyClick(Window(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), bar->textField());
    QTest::keyClicks(bar->textField(), QStringLiteral("render"));
    EXPECT_EQ(Editor()->textCursor().selectedText(), QStringLiteral("Render"));

    QTest::keyClick(bar->textField(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Editor());
    EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("mes 1\nE3DRender scid1\n"));
}

} // namespace
