// The check of the learner's script, tried in the real window as a learner meets it: done,
// slipped, mended, and the comparison with the model answer.

#include "AppFixture.h"

#include "app/CommandTable.h"
#include "editor/AnswerCompareDialog.h"
#include "editor/ArrowGutter.h"
#include "editor/EditorTexts.h"
#include "editor/ScriptChecker.h"
#include "hsp/ScriptErrors.h"
#include "tutorial/TutorialPane.h"
#include "model/ScriptModel.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTextBlock>
#include <QTimer>

namespace {

using ScriptCheck::Outcome;

const QString kDone = QStringLiteral("できました。左のページのリンクで次へ進みましょう。");

QString Drift(int line)
{
    return QStringLiteral("%1行目あたりがお手本とずれています。矢印の位置が合わなくなります。（HSP → お手本と比べる）").arg(line);
}

class LearnerCheckTest : public AppFixture {
protected:
    // Clicks the gutter beside a line.
    static void ClickGutterAt(int line)
    {
        const int h = Editor()->lineHeight();
        QTest::mouseClick(Editor()->gutter(), Qt::LeftButton, {},
                          QPoint(20, (line - Editor()->firstVisibleLine()) * h + h / 2));
    }

    // Presses Enter at the start of a line, as a slip of the hand.
    static void EnterAt(int line)
    {
        Editor()->setTextCursor(QTextCursor(Editor()->document()->findBlockByNumber(line)));
        QTest::keyClick(Editor(), Qt::Key_Return);
    }
};

TEST_F(LearnerCheckTest, TheLearnerIsToldWhenAStepIsDoneAndWhereAScriptSlipped)
{
    Start();
    ClickLink(QStringLiteral("template.html"));
    ASSERT_EQ(SourceName(), "template.html");
    QTest::mouseClick(Tutorial()->viewport(), Qt::LeftButton, {}, PaneTest::kPlainPoint);

    // Click the arrow, then paste: done.
    ClickGutterAt(0);
    EXPECT_TRUE(Editor()->hasFocus());
    EXPECT_TRUE(Tutorial()->isPasted());
    QTest::keyClick(Editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Window()->statusText(), kDone);

    // An Enter at the start of line 3: the new empty line is named.
    EnterAt(2);
    ASSERT_TRUE(QTest::qWaitFor([] { return Window()->statusText() == Drift(3); }, 2000)) << Window()->statusText().toStdString();
    // Undone: done again.
    QTest::keyClick(Editor(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return Window()->statusText() == kDone; }, 2000));

    // The home page asks for nothing: the words of the step before are taken back.
    ClickLink(QStringLiteral("index.html"));
    ASSERT_EQ(SourceName(), "index.html");
    EXPECT_EQ(Editor()->checkResult().outcome, Outcome::Nothing);
    EXPECT_NE(Window()->statusText(), kDone);

    // The next step, slipped: the warning stays until mended, while the page's own words,
    // shown later, are left alone when the check has nothing more to say.
    ClickLink(QStringLiteral("add_character.html"));
    ASSERT_EQ(SourceName(), "add_character.html");
    EnterAt(0);
    ASSERT_TRUE(QTest::qWaitFor([] { return Window()->statusText() == Drift(1); }, 2000));
    // A menu command's prompt shows while it is highlighted; then the warning is back.
    Window()->commandAction(MenuCommand::Find)->showStatusText(Window());
    EXPECT_EQ(Window()->statusText(), QStringLiteral("スクリプトの中の文字列を探す"));
    QStatusTipEvent leave{QString()};
    QApplication::sendEvent(Window(), &leave);
    EXPECT_EQ(Window()->statusText(), Drift(1));
    QTest::mouseClick(Tutorial()->viewport(), Qt::LeftButton, {}, PaneTest::kPlainPoint);
    const QString copied = Window()->statusText();
    EXPECT_NE(copied, Drift(1));
    Editor()->setFocus();
    QTest::keyClick(Editor(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return Editor()->checkResult().outcome == Outcome::Nothing; }, 2000));
    EXPECT_EQ(Window()->statusText(), copied);
}

// The status bar as events follow each other: a mistake's words stay while its line is marked,
// also when the check of a slip finishes later; they go when the line is changed, and the
// check speaks again. A file command's words go at the next edit.
TEST_F(LearnerCheckTest, TheStatusBarSpeaksForTheNewestEventAndKeepsAMarkedMistake)
{
    Start();
    ClickLink(QStringLiteral("template.html"));
    QTest::mouseClick(Tutorial()->viewport(), Qt::LeftButton, {}, PaneTest::kPlainPoint);
    ClickGutterAt(0);
    QTest::keyClick(Editor(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return Window()->statusText() == kDone; }, 2000));

    // A slip of the hand, and F5 before the check has caught up with it.
    EnterAt(2);
    ASSERT_TRUE(Editor()->checker()->isWaiting());
    const QString mistake = QStringLiteral("5行目: 命令「E3DSigLod」が見つかりません");
    Window()->showScriptErrors({ScriptError{"", 5, "命令「E3DSigLod」が見つかりません", true}});
    ASSERT_EQ(Editor()->errorLine(), 5);
    EXPECT_EQ(Window()->statusText(), mistake);
    ASSERT_TRUE(QTest::qWaitFor([] { return Editor()->checkResult().outcome == Outcome::Drift; }, 2000));
    EXPECT_EQ(Window()->statusText(), mistake) << "the drift must not hide the mistake";
    // A menu prompt comes and goes: the mistake is back, not the drift.
    Window()->commandAction(MenuCommand::Find)->showStatusText(Window());
    QStatusTipEvent leave{QString()};
    QApplication::sendEvent(Window(), &leave);
    EXPECT_EQ(Window()->statusText(), mistake);

    // The line is mended: the mark and its words go, and the check speaks again.
    Editor()->setTextCursor(QTextCursor(Editor()->document()->findBlockByNumber(4)));
    QTest::keyClicks(Editor(), QStringLiteral(" "));
    EXPECT_EQ(Editor()->errorLine(), 0);
    ASSERT_TRUE(QTest::qWaitFor([] { return Window()->statusText() == Drift(3); }, 2000))
        << Window()->statusText().toStdString();
    QTest::keyClick(Editor(), Qt::Key_Backspace);

    // A save's words go with the next edit; the newest event speaks.
    const QString saved = QStringLiteral("保存しました: /tmp/a.mrsd");
    Window()->showDocumentStatus(saved);
    EXPECT_EQ(Window()->statusText(), saved);
    QTest::keyClicks(Editor(), QStringLiteral("x"));
    EXPECT_NE(Window()->statusText(), saved);

}

TEST_F(LearnerCheckTest, TheHspMenuComparesTheScriptWithTheAnswerAndChangesNothing)
{
    Start();
    ClickLink(QStringLiteral("template.html"));
    Editor()->setPlainText(QStringLiteral("#include \"e3dhsp3.as\"\n; mine\n"));
    const QString script = Editor()->toPlainText();

    int rows = -1;
    int first = -1;
    std::string copied;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<AnswerCompareDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        rows = dialog->rows()->rowCount();
        first = dialog->rows()->firstDifference();
        dialog->copyButton()->click();
        copied = QApplication::clipboard()->text().toStdString();
        dialog->closeButton()->click();
    });
    Window()->commandAction(MenuCommand::CompareWithAnswer)->trigger();

    // The first line is the template's; the learner's own line is set beside the template's
    // next (empty) one, and the rest of the template is missing.
    EXPECT_EQ(rows, 49);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(copied, Window()->model().Answer().Text("\r\n"));
    EXPECT_EQ(Editor()->toPlainText(), script);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The next paste would bring all of it: the status bar says so, and the way back.
    EXPECT_EQ(Window()->statusText(), QString::fromUtf8(kStatusAnswerOnClipboard));

    // 編集 → この手順のコードをコピー puts the step's code back, though the learner has been
    // over at the script.
    QTest::mouseClick(Editor()->viewport(), Qt::LeftButton, {}, QPoint(60, 5));
    ASSERT_TRUE(Tutorial()->isPasted());
    Window()->commandAction(MenuCommand::CopyStepCode)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), Window()->model().GetSnippet(false));
    EXPECT_EQ(Window()->statusText(), QStringLiteral("左のスクリプトをクリップボードにコピーしました"));
}

// The editor's own context menu opens the same comparison.
TEST_F(LearnerCheckTest, TheEditorsContextMenuOffersTheComparison)
{
    Start();
    bool compared = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* compare = nullptr;
        for (QAction* action : menu->actions())
            compare = action->text() == QStringLiteral("お手本と比べる") ? action : compare;
        ASSERT_NE(compare, nullptr);
        QTimer::singleShot(0, [&] {
            compared = qobject_cast<AnswerCompareDialog*>(QApplication::activeModalWidget()) != nullptr;
            if (QWidget* dialog = QApplication::activeModalWidget())
                dialog->close();
        });
        compare->trigger();
        menu->close();
    });
    QTest::mouseClick(Editor()->viewport(), Qt::RightButton, {}, QPoint(60, 20));
    EXPECT_TRUE(QTest::qWaitFor([&] { return compared; }, 2000));
}

} // namespace
