#include "AppFixture.h"

#include "app/DocumentFile.h"
#include "app/WorkDocument.h"
#include "model/StepKinds.h"
#include "editor/ArrowGutter.h"
#include "model/ScriptModel.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

// The work file through the window, as the learner uses it: a long road through the tutorial,
// Ctrl+S, Ctrl+N, Ctrl+O, and everything is where it was.

namespace {

// A learner who builds a steered figure with a following camera, ground and music, then moves
// the figure: the walk ends on a step with arrows.
const QStringList kLongWalk{QStringLiteral(
    "--walk=template,index,add_character,disp_character,index,addition0,animation_character0,pose_character0,"
    "progress_character0,index,addition0,operate_character0,index,change_camera,change_move_camera0,index,ground,"
    "add_ground,disp_ground,index,ground,intersect_ground,index,ground,movable_range,index,sound,play_sound_file,"
    "index,modification0,modify_character_pos0")};

class WorkFileWindowTest : public AppFixture {
protected:
    struct Seen {
        QString script;
        std::vector<RecordedStep> steps;
        QString page;
        QString pageHtml;
        int selectionStart = 0;
        int selectionEnd = 0;
        QImage gutter;
    };

    static Seen Look()
    {
        QApplication::processEvents();
        Seen seen;
        seen.script = Editor()->toPlainText();
        seen.steps = Window()->model().History();
        seen.page = SourceName();
        seen.pageHtml = Tutorial()->toHtml();
        seen.selectionStart = Editor()->textCursor().selectionStart();
        seen.selectionEnd = Editor()->textCursor().selectionEnd();
        seen.gutter = Editor()->gutter()->grab().toImage();
        return seen;
    }

    static void Press(QKeyCombination keys) { QTest::keyClick(Window(), keys.key(), keys.keyboardModifiers()); }
};

TEST_F(WorkFileWindowTest, ALongWalkSavedAndOpenedAgainIsWhereItWas)
{
    Start(kLongWalk);
    // The walk ends with the step's code still to be pasted, its lines marked.
    const Seen before = Look();
    ASSERT_GT(before.steps.size(), 30U);
    ASSERT_EQ(before.page, QStringLiteral("modify_character_pos0.html"));
    EXPECT_TRUE(Window()->isWindowModified());

    m_chosenPath = QString::fromStdString((Scratch() / "road").string());
    Press(Qt::CTRL | Qt::Key_S);
    const std::filesystem::path file = Scratch() / "road.mrsd";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(Window()->isWindowModified());
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("road.mrsd[*] - MorsiloStudio for HSP 0.5"));

    // A saved document goes without a question; the new one is empty.
    Press(Qt::CTRL | Qt::Key_N);
    EXPECT_TRUE(m_messages.Boxes().empty());
    EXPECT_TRUE(Editor()->toPlainText().isEmpty());
    EXPECT_EQ(Window()->model().StepCount(), 1);

    m_chosenPath = QString::fromStdString(file.string());
    Press(Qt::CTRL | Qt::Key_O);
    const Seen after = Look();
    EXPECT_TRUE(m_messages.Boxes().empty());
    EXPECT_EQ(after.script, before.script);
    // Exactly the steps there were: showing the page recorded none.
    EXPECT_EQ(after.steps, before.steps);
    EXPECT_EQ(after.page, before.page);
    EXPECT_EQ(after.pageHtml, before.pageHtml);
    EXPECT_EQ(after.selectionStart, before.selectionStart);
    EXPECT_EQ(after.selectionEnd, before.selectionEnd);
    EXPECT_EQ(after.gutter, before.gutter) << "the arrows moved";
    EXPECT_FALSE(Window()->isWindowModified());

    // The learner goes on where they were: the next step lays out as it would have.
    ClickLink(QStringLiteral("index.html"));
    EXPECT_EQ(Window()->model().StepCount(), static_cast<int>(before.steps.size()) + 1);
}

TEST_F(WorkFileWindowTest, TypingMarksTheTitleAndSavingClearsTheMark)
{
    Start();
    EXPECT_FALSE(Window()->isWindowModified());
    QTest::keyClicks(Editor(), QStringLiteral("mes 1"));
    EXPECT_TRUE(Window()->isWindowModified());
    m_chosenPath = QString::fromStdString((Scratch() / "typed.mrsd").string());
    Window()->commandAction(MenuCommand::SaveFileAs)->trigger();
    EXPECT_FALSE(Window()->isWindowModified());
    // Undoing back to the saved text is the saved text again.
    QTest::keyClicks(Editor(), QStringLiteral("2"));
    EXPECT_TRUE(Window()->isWindowModified());
    QTest::keyClick(Editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(Window()->isWindowModified());
}

TEST_F(WorkFileWindowTest, ASaveThatFailsSaysSoAndTheScriptStaysChanged)
{
    Start();
    QTest::keyClicks(Editor(), QStringLiteral("mes 1"));
    std::ofstream(Scratch() / "not-a-folder") << "a file where the folder should be";
    m_chosenPath = QString::fromStdString((Scratch() / "not-a-folder" / "work.mrsd").string());
    Press(Qt::CTRL | Qt::Key_S);
    ASSERT_EQ(m_messages.Boxes().size(), 1U);
    EXPECT_EQ(m_messages.Boxes()[0].kind, "warning");
    EXPECT_TRUE(m_messages.Boxes()[0].text.starts_with("ファイルを保存できません: "));
    EXPECT_TRUE(Window()->isWindowModified());
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("無題[*] - MorsiloStudio for HSP 0.5"));
}

// The learner types "morsilostudio work.mrsd" in the folder that holds it: the file is found
// there, although the program works in its Default folder from the start on.
TEST_F(WorkFileWindowTest, AFileNamedRelativeToTheStartFolderOpensWithTheFocusInTheScript)
{
    std::filesystem::create_directories(Scratch() / "lessons");
    {
        ScriptModel model;
        model.RecordEdit(-1, kKindIndex, kModeAdd, 0);
        QString message;
        ASSERT_TRUE(DocumentFile::saveWorkFile(QString::fromStdString((Scratch() / "lessons" / "mine.mrsd").string()),
                                               QStringLiteral("mes \"mine\"\n"), model, message));
    }
    std::filesystem::current_path(Scratch() / "lessons");
    Start({QStringLiteral("mine.mrsd")});
    EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("mes \"mine\"\n"));
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("mine.mrsd[*] - MorsiloStudio for HSP 0.5"));
    // Typing goes into the script, not into the page that shows.
    EXPECT_EQ(QApplication::focusWidget(), Editor());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    EXPECT_TRUE(Editor()->toPlainText().contains(u'x'));
}

TEST_F(WorkFileWindowTest, AMissingRecentFileIsSaidAndLeavesTheList)
{
    Start();
    const QString kept = QString::fromStdString((Scratch() / "kept.mrsd").string());
    m_chosenPath = kept;
    QTest::keyClicks(Editor(), QStringLiteral("mes 1"));
    Window()->commandAction(MenuCommand::SaveFileAs)->trigger();
    const QString gone = QString::fromStdString((Scratch() / "gone.mrsd").string());
    m_chosenPath = gone;
    Window()->commandAction(MenuCommand::SaveFileAs)->trigger();
    ASSERT_EQ(App().recentFiles(), (QStringList{gone, kept}));
    std::filesystem::remove(gone.toStdString());
    ASSERT_EQ(Window()->recentFileActions().size(), 2U);
    Window()->recentFileActions().front()->trigger();
    ASSERT_EQ(m_messages.Boxes().size(), 1U);
    EXPECT_TRUE(m_messages.Boxes()[0].text.starts_with("ファイルを読み込めません: "));
    EXPECT_EQ(App().recentFiles(), QStringList{kept});
    EXPECT_EQ(Window()->recentFileActions().size(), 1U);
}

// Asked to end while a box waits for an answer: the work goes into the recovery file and the
// program ends; the box keeps nothing alive, and nothing takes its end for an answer.
TEST_F(WorkFileWindowTest, AnEndAskedForWhileABoxIsOpenEndsTheProgram)
{
    Start();
    QTest::keyClicks(Editor(), QStringLiteral("mes 1"));
    // A real box, as the learner sees it: one with a second button, which no close takes away.
    MessageBox::SetSinkForTesting(nullptr);
    bool chosen = true;
    bool returned = false;
    QTimer::singleShot(0, Window(), [&] {
        chosen = MessageBox::ShowWarningWithAction(Window(), "box", "action");
        returned = true;
    });
    QTimer::singleShot(300, Window(), [] { ::raise(SIGTERM); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget))
                box->done(0);
        }
        QCoreApplication::exit(1);
    });
    guard.start(10'000);
    const int result = QCoreApplication::exec();
    guard.stop();
    EXPECT_EQ(result, 0) << "the program did not end while the box was open";
    EXPECT_TRUE(returned);
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(App().workDocument()->recoveryFile().exists());
}

} // namespace
