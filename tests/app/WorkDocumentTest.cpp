#include "../tutorial/PaneTestSupport.h"

#include "app/DocumentFile.h"
#include "app/WorkDocument.h"
#include "model/StepKinds.h"
#include "model/ScriptModel.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using MessageBox::Answer;

namespace {

QString Q(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void RecordSomeSteps(ScriptModel& model)
{
    model.RecordEdit(-1, kKindIndex, kModeAdd, 0);
    model.RecordEdit(-1, kKindTemplate, kModeAdd, 45);
    model.RecordEdit(-1, kKindAddCharacter, kModeAdd, 8);
}

// A document on a bare editor and a model, with the window's parts counted instead of shown.
class WorkDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { Make(Q(m_folder.Path() / "recovery")); }

    void Make(const QString& recoveryFolder)
    {
        m_document = std::make_unique<WorkDocument>(m_model, recoveryFolder);
        WorkDocument::Window window;
        window.editor = &m_editor;
        window.showRestoredStep = [this] { ++m_restoredPages; };
        window.enterDefaultFolder = [this] { ++m_defaultFolderEntered; };
        window.showStatus = [this](const QString& text) { m_status = text; };
        m_document->attach(window);
        m_document->setFileChooser([this](bool, QString& filter) {
            filter = m_chosenFilter;
            return m_chosenPath;
        });
    }

    void Type(const QString& text)
    {
        m_editor.moveCursor(QTextCursor::End);
        m_editor.insertPlainText(text);
    }

    /// A saved work file of a script and three steps, for opening.
    QString SavedWork(const char* name, const QString& script)
    {
        ScriptModel model;
        RecordSomeSteps(model);
        QString message;
        const QString path = Q(m_folder.Path() / name);
        EXPECT_TRUE(DocumentFile::saveWorkFile(path, script, model, message));
        return path;
    }

    std::vector<std::string> Questions() const
    {
        std::vector<std::string> kinds;
        for (const auto& box : m_messages.Boxes())
            kinds.push_back(box.kind + ": " + box.text);
        return kinds;
    }

    PaneTest::TemporaryFolder m_folder;
    PaneTest::MessageCapture m_messages;
    QPlainTextEdit m_editor;
    ScriptModel m_model;
    std::unique_ptr<WorkDocument> m_document;
    QString m_chosenPath;
    QString m_chosenFilter;
    QString m_status;
    int m_restoredPages = 0;
    int m_defaultFolderEntered = 0;
};

const std::string kSaveQuestion = "save question: スクリプトが変更されています。保存しますか？";

TEST_F(WorkDocumentTest, TheQuestionIsAskedOnlyWhenAChangedScriptWouldGo)
{
    // An empty editor, whatever happened to it, goes without a question.
    EXPECT_TRUE(m_document->confirmDiscard());
    Type(QStringLiteral("x"));
    m_editor.clear();
    EXPECT_TRUE(m_document->confirmDiscard());
    EXPECT_TRUE(m_messages.Boxes().empty());

    // A saved, unchanged script goes without one too.
    Type(QStringLiteral("mes 1"));
    ASSERT_TRUE(m_document->saveTo(Q(m_folder.Path() / "a.mrsd")));
    EXPECT_FALSE(m_document->isModified());
    EXPECT_TRUE(m_document->confirmDiscard());
    EXPECT_TRUE(m_messages.Boxes().empty());

    // Typed after the save, or a step taken after it: asked.
    Type(QStringLiteral("\nmes 2"));
    EXPECT_TRUE(m_document->isModified());
    m_messages.Answer(Answer::Discard);
    EXPECT_TRUE(m_document->confirmDiscard());
    ASSERT_TRUE(m_document->saveTo(Q(m_folder.Path() / "a.mrsd")));
    m_model.RecordEdit(-1, kKindDispCharacter, kModeAdd, 4);
    m_document->noteStepRecorded();
    EXPECT_TRUE(m_document->isModified());
    m_messages.Answer(Answer::Cancel);
    EXPECT_FALSE(m_document->confirmDiscard());
    EXPECT_EQ(Questions(), (std::vector<std::string>{kSaveQuestion, kSaveQuestion}));
}

TEST_F(WorkDocumentTest, TheQuestionsThreeAnswers)
{
    const fs::path file = m_folder.Path() / "work.mrsd";
    const struct {
        const char* name;
        Answer answer;
        bool goesOn;
        bool saved;
    } cases[] = {
        {"保存 saves, then lets it go", Answer::Save, true, true},
        {"破棄 lets it go unsaved", Answer::Discard, true, false},
        {"キャンセル keeps it", Answer::Cancel, false, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        fs::remove(file);
        m_editor.setPlainText(QStringLiteral("mes \"typed\""));
        m_document->becomeNew();
        Type(QStringLiteral("\n"));
        m_chosenPath = Q(file);
        m_chosenFilter = QString::fromUtf8("MorsiloStudio Files (*.mrsd)");
        m_messages.Answer(row.answer);
        EXPECT_EQ(m_document->confirmDiscard(), row.goesOn);
        EXPECT_EQ(fs::exists(file), row.saved);
        EXPECT_EQ(m_document->isModified(), !row.saved);
        EXPECT_EQ(m_editor.toPlainText(), QStringLiteral("mes \"typed\"\n"));
    }
}

TEST_F(WorkDocumentTest, SaveWhoseFileCannotBeWrittenKeepsTheQuestionFromLettingTheWorkGo)
{
    Type(QStringLiteral("mes 1"));
    fs::path plain = m_folder.Path() / "plain";
    std::ofstream(plain) << "a file, not a folder";
    m_chosenPath = Q(plain / "work.mrsd");
    m_messages.Answer(Answer::Save);
    EXPECT_FALSE(m_document->confirmDiscard());
    ASSERT_EQ(m_messages.Boxes().size(), 2U);
    EXPECT_EQ(m_messages.Boxes()[1].kind, "warning");
    EXPECT_TRUE(m_messages.Boxes()[1].text.starts_with("ファイルを保存できません: "));
    EXPECT_TRUE(m_document->isModified());
    EXPECT_TRUE(m_document->filePath().isEmpty());
}

TEST_F(WorkDocumentTest, OpeningRestoresScriptStepsAndPageAndMakesTheDefaultFolderCurrent)
{
    const QString path = SavedWork("saved.mrsd", QStringLiteral("#include \"hspdef.as\"\n"));
    Type(QStringLiteral("other work"));
    m_model.RecordEdit(-1, kKindAddGround, kModeAdd, 2);
    m_messages.Answer(Answer::Discard);
    ASSERT_TRUE(m_document->openFile(path));

    ScriptModel expected;
    RecordSomeSteps(expected);
    EXPECT_EQ(m_editor.toPlainText(), QStringLiteral("#include \"hspdef.as\"\n"));
    EXPECT_EQ(m_model.History(), expected.History());
    EXPECT_EQ(m_restoredPages, 1);
    EXPECT_EQ(m_defaultFolderEntered, 1);
    EXPECT_FALSE(m_document->isModified());
    EXPECT_EQ(m_document->title(), QStringLiteral("saved.mrsd"));
    EXPECT_EQ(Questions(), std::vector<std::string>{kSaveQuestion});
    // Undo does not bring back the work that was there before.
    EXPECT_FALSE(m_editor.document()->isUndoAvailable());
}

TEST_F(WorkDocumentTest, AFileThatCannotBeOpenedAsksNothingAndChangesNothing)
{
    std::ofstream(m_folder.Path() / "script.hsp") << "mes 1\r\n";
    const QString good = SavedWork("good.mrsd", QStringLiteral("mes 1\n"));
    const std::string bytes = ReadAll(good.toStdString());
    std::ofstream(m_folder.Path() / "cut.mrsd", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    Type(QStringLiteral("typed"));
    m_model.RecordEdit(-1, kKindAddGround, kModeAdd, 2);
    const auto steps = m_model.History();

    const struct {
        const char* name;
        fs::path path;
        std::string message;
    } cases[] = {
        {"not a work file", m_folder.Path() / "script.hsp",
         "MorsiloStudio の作業ファイルではありません: " + QDir::toNativeSeparators(Q(m_folder.Path() / "script.hsp")).toStdString()},
        {"cut short", m_folder.Path() / "cut.mrsd",
         "ファイルを読み込めません: " + QDir::toNativeSeparators(Q(m_folder.Path() / "cut.mrsd")).toStdString() +
             "（ファイルが途中で切れています）"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        m_messages.Clear();
        EXPECT_FALSE(m_document->openFile(Q(row.path)));
        ASSERT_EQ(m_messages.Boxes().size(), 1U);
        EXPECT_EQ(m_messages.Boxes()[0].kind, "warning");
        EXPECT_EQ(m_messages.Boxes()[0].text, row.message);
        EXPECT_EQ(m_editor.toPlainText(), QStringLiteral("typed"));
        EXPECT_EQ(m_model.History(), steps);
        EXPECT_EQ(m_restoredPages, 0);
        EXPECT_EQ(m_defaultFolderEntered, 0);
        EXPECT_TRUE(m_document->isModified());
    }
}

TEST_F(WorkDocumentTest, CancellingTheQuestionOpensNothing)
{
    const QString path = SavedWork("saved.mrsd", QStringLiteral("saved"));
    Type(QStringLiteral("typed"));
    m_messages.Answer(Answer::Cancel);
    EXPECT_FALSE(m_document->openFile(path));
    EXPECT_EQ(m_editor.toPlainText(), QStringLiteral("typed"));
    EXPECT_EQ(m_model.StepCount(), 0);
}

TEST_F(WorkDocumentTest, SaveAsAnHspScriptWritesTheScriptAloneAndTheDocumentStays)
{
    Type(QStringLiteral("mes \"あ\"\nstop"));
    ASSERT_TRUE(m_document->saveTo(Q(m_folder.Path() / "work.mrsd")));
    Type(QStringLiteral("\n"));
    m_chosenPath = Q(m_folder.Path() / "game");
    m_chosenFilter = QString::fromUtf8("HSPスクリプト (*.hsp)");
    ASSERT_TRUE(m_document->saveAs());
    EXPECT_EQ(ReadAll(m_folder.Path() / "game.hsp"), "mes \"\x82\xA0\"\r\nstop\r\n");
    EXPECT_EQ(m_document->title(), QStringLiteral("work.mrsd"));
    EXPECT_TRUE(m_document->isModified());

    // A work file chosen without its suffix gets one.
    m_chosenPath = Q(m_folder.Path() / "other");
    m_chosenFilter = QString::fromUtf8("MorsiloStudio Files (*.mrsd)");
    ASSERT_TRUE(m_document->saveAs());
    EXPECT_EQ(m_document->title(), QStringLiteral("other.mrsd"));
    EXPECT_FALSE(m_document->isModified());
}

TEST_F(WorkDocumentTest, TheRecoveryFileFollowsTheWorkAndGoesWithASave)
{
    const RecoveryFile& recovery = m_document->recoveryFile();
    Type(QStringLiteral("mes 1"));
    m_model.RecordEdit(-1, kKindIndex, kModeAdd, 0);
    m_document->writeRecoveryNow();
    ASSERT_TRUE(recovery.exists());
    QString script;
    ScriptModel recovered;
    QString message;
    ASSERT_EQ(DocumentFile::openWorkFile(recovery.path(), script, recovered, message), DocumentFile::OpenResult::Opened);
    EXPECT_EQ(script, QStringLiteral("mes 1"));
    EXPECT_EQ(recovered.History(), m_model.History());

    ASSERT_TRUE(m_document->saveTo(Q(m_folder.Path() / "work.mrsd")));
    EXPECT_FALSE(recovery.exists());
    // Nothing unsaved: the timer removes rather than writes.
    m_document->writeRecoveryNow();
    EXPECT_FALSE(recovery.exists());

    Type(QStringLiteral("\nmes 2"));
    m_document->writeRecoveryNow();
    EXPECT_TRUE(recovery.exists());
    m_document->endSession(true);
    EXPECT_TRUE(recovery.exists());
    m_document->endSession(false);
    EXPECT_FALSE(recovery.exists());
}

TEST_F(WorkDocumentTest, TheRecoveryFileIsWrittenAFewSecondsAfterAChange)
{
    Type(QStringLiteral("mes 1"));
    EXPECT_FALSE(m_document->recoveryFile().exists());
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_document->recoveryFile().exists(); },
                                WorkDocument::kRecoveryDelayMs + 3000));
}

// The work of an instance that was killed, left in the recovery folder.
QString LeaveWorkOfAKilledInstance(const QString& folder)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ScriptModel model;
        RecordSomeSteps(model);
        auto* recovery = new RecoveryFile(folder);
        ::_exit(recovery->write(DocumentFile::workFileBytes(QStringLiteral("mes \"left\"\n"), model)) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? folder : QString();
}

TEST_F(WorkDocumentTest, LeftWorkIsRestoredOrRemovedAsTheLearnerAnswers)
{
    const QString folder = Q(m_folder.Path() / "recovery");
    const struct {
        const char* name;
        Answer answer;
        bool restored;
    } cases[] = {
        {"はい restores it", Answer::Yes, true},
        {"いいえ removes it", Answer::No, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        m_editor.clear();
        m_model.Reset();
        m_restoredPages = 0;
        m_messages.Clear();
        ASSERT_FALSE(LeaveWorkOfAKilledInstance(folder).isEmpty());
        Make(folder);
        m_messages.Answer(row.answer);
        m_document->offerRecovery();
        EXPECT_EQ(Questions(), std::vector<std::string>{"question: 前回、保存されずに終了した作業があります。復元しますか？"});
        ScriptModel expected;
        RecordSomeSteps(expected);
        EXPECT_EQ(m_editor.toPlainText(), row.restored ? QStringLiteral("mes \"left\"\n") : QString());
        EXPECT_EQ(m_model.History(), row.restored ? expected.History() : ScriptModel().History());
        EXPECT_EQ(m_restoredPages, row.restored ? 1 : 0);
        // Restored work is unsaved work: marked, untitled, and kept by this instance's file.
        EXPECT_EQ(m_document->isModified(), row.restored);
        EXPECT_EQ(m_document->recoveryFile().exists(), row.restored);
        EXPECT_TRUE(m_document->filePath().isEmpty());
        // The left file is gone either way: it is not offered again.
        m_messages.Clear();
        WorkDocument next(m_model, folder);
        WorkDocument::Window window;
        window.editor = &m_editor;
        next.attach(window);
        next.offerRecovery();
        EXPECT_TRUE(m_messages.Boxes().empty());
        m_document->endSession(false);
    }
}

} // namespace
