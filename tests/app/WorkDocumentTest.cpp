#include "../tutorial/PaneTestSupport.h"

#include "app/DocumentFile.h"
#include "app/WorkDocument.h"
#include "support/FileSizeLimit.h"
#include "workfile/WorkFile.h"
#include "model/StepKinds.h"
#include "model/ScriptModel.h"
#include "editor/TextMirror.h"
#include "studio/StudioCore.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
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

// A document on a studio core mirrored by a bare editor, with the window's parts counted
// instead of shown.
class WorkDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { Make(Q(m_folder.Path() / "recovery")); }

    void Make(const QString& recoveryFolder)
    {
        m_document = std::make_unique<WorkDocument>(m_core, recoveryFolder);
        WorkDocument::Window window;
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
    StudioCore m_core{m_folder.Path().string(), m_folder.Path().string()};
    const ScriptModel& m_model = m_core.model();
    QPlainTextEdit m_editor;
    TextMirror m_mirror{*m_editor.document(), m_core};
    // Counts the pages of restored steps that the core turns to.
    struct RestoredPages : StudioListener {
        RestoredPages(StudioCore& core, int& count)
            : core(core), count(count)
        {
            core.addListener(this);
        }
        ~RestoredPages() override { core.removeListener(this); }
        void pageChanged() override { count += core.page().restored ? 1 : 0; }
        StudioCore& core;
        int& count;
    };
    std::unique_ptr<WorkDocument> m_document;
    QString m_chosenPath;
    QString m_chosenFilter;
    QString m_status;
    int m_restoredPages = 0;
    // An open keeps the core's working folder for the commands and moves no process's folder.
    const fs::path m_startFolder = fs::current_path();
    RestoredPages m_restoredPageCounter{m_core, m_restoredPages};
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
    m_core.recordStepQuietly(-1, kKindDispCharacter, kModeAdd, 4);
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

TEST_F(WorkDocumentTest, OpeningRestoresScriptStepsAndPageAndKeepsTheWorkingFolder)
{
    const QString path = SavedWork("saved.mrsd", QStringLiteral("#include \"hspdef.as\"\n"));
    Type(QStringLiteral("other work"));
    m_core.recordStepQuietly(-1, kKindAddGround, kModeAdd, 2);
    m_messages.Answer(Answer::Discard);
    ASSERT_TRUE(m_document->openFile(path));

    ScriptModel expected;
    RecordSomeSteps(expected);
    EXPECT_EQ(m_editor.toPlainText(), QStringLiteral("#include \"hspdef.as\"\n"));
    EXPECT_EQ(m_model.History(), expected.History());
    EXPECT_EQ(m_restoredPages, 1);
    EXPECT_EQ(m_core.workingFolder(), m_folder.Path().string());
    EXPECT_EQ(fs::current_path(), m_startFolder);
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
    m_core.recordStepQuietly(-1, kKindAddGround, kModeAdd, 2);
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
        EXPECT_EQ(m_core.workingFolder(), m_folder.Path().string());
        EXPECT_EQ(fs::current_path(), m_startFolder);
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
    m_core.recordStepQuietly(-1, kKindIndex, kModeAdd, 0);
    m_document->writeRecoveryNow();
    ASSERT_TRUE(recovery.exists());
    QString script;
    ScriptModel recovered;
    QString documentPath = QStringLiteral("stale");
    QString reason;
    ASSERT_TRUE(DocumentFile::openRecoveryFile(recovery.path(), script, recovered, documentPath, reason))
        << reason.toStdString();
    EXPECT_EQ(script, QStringLiteral("mes 1"));
    EXPECT_EQ(recovered.History(), m_model.History());
    EXPECT_TRUE(documentPath.isEmpty());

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

std::string LeftWorkBytes()
{
    ScriptModel model;
    RecordSomeSteps(model);
    return DocumentFile::workFileBytes(QStringLiteral("mes \"left\"\n"), model);
}

// The work of an instance that was killed, left in the recovery folder (by default as older
// versions wrote it: a bare work file, without the document's path).
QString LeaveWorkOfAKilledInstance(const QString& folder, const std::string& bytes = LeftWorkBytes())
{
    const pid_t child = ::fork();
    if (child == 0) {
        auto* recovery = new RecoveryFile(folder);
        ::_exit(recovery->write(bytes) ? 0 : 1);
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
        const std::vector<RecordedStep> before = m_model.History();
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
        EXPECT_EQ(m_model.History(), row.restored ? expected.History() : before);
        EXPECT_EQ(m_restoredPages, row.restored ? 1 : 0);
        // Restored work is unsaved work: marked, untitled, and kept by this instance's file.
        EXPECT_EQ(m_document->isModified(), row.restored);
        EXPECT_EQ(m_document->recoveryFile().exists(), row.restored);
        EXPECT_TRUE(m_document->filePath().isEmpty());
        // The left file is gone either way: it is not offered again.
        m_messages.Clear();
        WorkDocument next(m_core, folder);
        next.attach(WorkDocument::Window{});
        next.offerRecovery();
        EXPECT_TRUE(m_messages.Boxes().empty());
        m_document->endSession(false);
    }
}

// "Changed since saved" is what the file would no longer bring back: undoing the typing does not
// undo a step taken meanwhile, whichever page it was.
TEST_F(WorkDocumentTest, AStepTakenAfterTheSaveStaysUnsavedWhenTheTypingIsUndone)
{
    const struct {
        const char* name;
        std::int32_t kind;
        std::int32_t lineCount;
    } cases[] = {
        {"ホーム, a menu", kKindIndex, 0},
        {"a step of the script", kKindDispCharacter, 4},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const QString path = SavedWork("undo.mrsd", QStringLiteral("mes 1\n"));
        m_messages.Answer(Answer::Discard);
        ASSERT_TRUE(m_document->openFile(path));
        ASSERT_FALSE(m_document->isModified());
        QSignalSpy titles(m_document.get(), &WorkDocument::titleChanged);
        Type(QStringLiteral("x"));
        m_core.recordStepQuietly(-1, row.kind, kModeAdd, row.lineCount);
        m_editor.undo();
        ASSERT_EQ(m_editor.toPlainText(), QStringLiteral("mes 1\n"));
        EXPECT_FALSE(m_editor.document()->isModified());
        EXPECT_TRUE(m_document->isModified());
        EXPECT_GE(titles.count(), 1);
        m_messages.Clear();
        m_messages.Answer(Answer::Cancel);
        EXPECT_FALSE(m_document->confirmDiscard());
        EXPECT_EQ(Questions(), std::vector<std::string>{kSaveQuestion});
    }
}

TEST_F(WorkDocumentTest, PagesClickedThroughAloneAreKeptForRecovery)
{
    // Nothing typed yet: the steps alone are the work.
    m_core.recordStepQuietly(-1, kKindIndex, kModeAdd, 0);
    m_core.recordStepQuietly(-1, kKindTemplate, kModeAdd, 45);
    ASSERT_TRUE(m_editor.document()->isEmpty());
    EXPECT_TRUE(m_document->isModified());
    m_document->writeRecoveryNow();
    ASSERT_TRUE(m_document->recoveryFile().exists());

    QString script = QStringLiteral("kept");
    ScriptModel recovered;
    QString documentPath;
    QString reason;
    ASSERT_TRUE(DocumentFile::openRecoveryFile(m_document->recoveryFile().path(), script, recovered, documentPath,
                                               reason));
    EXPECT_TRUE(script.isEmpty());
    EXPECT_EQ(recovered.History(), m_model.History());

    // A new, untouched document has nothing to keep.
    m_core.newDocument();
    m_document->becomeNew();
    m_document->writeRecoveryNow();
    EXPECT_FALSE(m_document->recoveryFile().exists());
}

TEST_F(WorkDocumentTest, RestoredWorkKeepsItsFileAndIsSavedThere)
{
    const QString path = SavedWork("mine.mrsd", QStringLiteral("mes 1\n"));
    ASSERT_TRUE(m_document->openFile(path));
    Type(QStringLiteral("mes 2\n"));
    m_document->writeRecoveryNow();
    // The instance is killed: its file stays, and the next start finds it.
    const std::string left = ReadAll(m_document->recoveryFile().path().toStdString());
    m_document.reset();
    m_core.newDocument();
    const QString folder = Q(m_folder.Path() / "recovery");
    ASSERT_FALSE(LeaveWorkOfAKilledInstance(folder, left).isEmpty());
    Make(folder);
    m_messages.Answer(Answer::Yes);
    m_document->offerRecovery();
    EXPECT_EQ(m_editor.toPlainText(), QStringLiteral("mes 1\nmes 2\n"));
    EXPECT_EQ(m_document->filePath(), QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(m_document->title(), QStringLiteral("mine.mrsd"));
    EXPECT_TRUE(m_document->isModified());
    // Ctrl+S writes to that file, without asking for a name.
    m_chosenPath.clear();
    ASSERT_TRUE(m_document->save());
    QString script;
    ScriptModel saved;
    QString message;
    ASSERT_EQ(DocumentFile::openWorkFile(path, script, saved, message), DocumentFile::OpenResult::Opened);
    EXPECT_EQ(script, QStringLiteral("mes 1\nmes 2\n"));
    EXPECT_FALSE(m_document->isModified());
}

TEST_F(WorkDocumentTest, ARecoveryFileThatCannotBeReadIsKeptAsideAndTheLearnerToldWhere)
{
    const std::string good = LeftWorkBytes();
    std::string newer = good;
    newer[8] = 9;  // the format version
    std::string flipped = good;
    flipped[good.size() - 30] = static_cast<char>(flipped[good.size() - 30] ^ 0x04);
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"a newer format", newer, "新しい形式"},
        {"one damaged bit", flipped, "チェックサム"},
        {"no work file at all", "plain text", "形式ではありません"},
    };
    const QString folder = Q(m_folder.Path() / "recovery");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        m_messages.Clear();
        ASSERT_FALSE(LeaveWorkOfAKilledInstance(folder, row.bytes).isEmpty());
        Make(folder);
        m_document->offerRecovery();
        ASSERT_EQ(m_messages.Boxes().size(), 1U);
        const std::string text = m_messages.Boxes()[0].text;
        EXPECT_TRUE(text.starts_with("前回の作業を復元できませんでした")) << text;
        EXPECT_NE(text.find(row.reason), std::string::npos) << text;
        // The file is where the message says, whole, and no start offers it again.
        const std::string aside = Q(m_folder.Path() / "recovery" / "damaged").toStdString();
        const std::size_t at = text.find(aside);
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_EQ(ReadAll(text.substr(at)), row.bytes);
        EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.mrsd")}, QDir::Files).isEmpty());
        m_messages.Clear();
        Make(folder);
        m_document->offerRecovery();
        EXPECT_TRUE(m_messages.Boxes().empty());
    }
}

TEST_F(WorkDocumentTest, ABoxEndedWithoutAnAnswerKeepsTheLeftWork)
{
    const QString folder = Q(m_folder.Path() / "recovery");
    ASSERT_FALSE(LeaveWorkOfAKilledInstance(folder).isEmpty());
    Make(folder);
    m_messages.Answer(Answer::Cancel);
    m_document->offerRecovery();
    EXPECT_TRUE(m_editor.toPlainText().isEmpty());
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.mrsd")}, QDir::Files).size(), 1);
}

TEST_F(WorkDocumentTest, RecoveryFilesArePrivateToTheUser)
{
    const QString folder = Q(m_folder.Path() / "recovery");
    // A folder an older version made readable by everyone is closed too.
    fs::create_directories(folder.toStdString());
    fs::permissions(folder.toStdString(), fs::perms(0755));
    Type(QStringLiteral("mes \"private\""));
    m_document->writeRecoveryNow();
    ASSERT_TRUE(m_document->recoveryFile().exists());
    struct stat file {};
    struct stat dir {};
    ASSERT_EQ(::stat(m_document->recoveryFile().path().toStdString().c_str(), &file), 0);
    ASSERT_EQ(::stat(folder.toStdString().c_str(), &dir), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600U);
    EXPECT_EQ(dir.st_mode & 0777, 0700U);
}

// A recovery folder that is a link is nobody's recovery folder: nothing in its target is
// offered or removed, nothing is written there, and the learner is told once.
TEST_F(WorkDocumentTest, ARecoveryFolderThatIsALinkIsNeverUsed)
{
    const fs::path target = m_folder.Path() / "elsewhere";
    fs::create_directories(target);
    const std::string good = LeftWorkBytes();
    std::ofstream(target / "good.mrsd", std::ios::binary) << good;
    std::ofstream(target / "bad.mrsd", std::ios::binary) << "damaged";
    const fs::path link = m_folder.Path() / "linked-recovery";
    fs::create_directory_symlink(target, link);
    Make(Q(link));
    m_document->offerRecovery();
    EXPECT_TRUE(m_messages.Boxes().empty());
    EXPECT_TRUE(fs::exists(target / "good.mrsd"));
    EXPECT_TRUE(fs::exists(target / "bad.mrsd"));

    Type(QStringLiteral("mes 1"));
    for (int tick = 0; tick < 2; ++tick) {
        m_document->writeRecoveryNow();
        Type(QStringLiteral("\n"));
        QTest::qWait(WorkDocument::kRecoveryDelayMs + 500);
    }
    ASSERT_EQ(m_messages.Boxes().size(), 1U);
    EXPECT_TRUE(m_messages.Boxes()[0].text.starts_with("作業の控え（復元用のファイル）を書き込めません"));
    EXPECT_NE(m_messages.Boxes()[0].text.find(link.string()), std::string::npos) << m_messages.Boxes()[0].text;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(target))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"bad.mrsd", "good.mrsd"}));
}

TEST_F(WorkDocumentTest, AFullRecoveryFolderIsToldOnce)
{
    Type(QStringLiteral("mes 1"));
    // The first write takes the lock; the ones after it meet a disk with no room left.
    m_document->writeRecoveryNow();
    const bool toldOnce = RunWithFileSizeLimit(16, [this] {
        Type(QStringLiteral("\nmes 2"));
        QTest::qWait(WorkDocument::kRecoveryDelayMs + 500);
        Type(QStringLiteral("\nmes 3"));
        QTest::qWait(WorkDocument::kRecoveryDelayMs + 500);
        return m_messages.Boxes().size() == 1 &&
               m_messages.Boxes()[0].text.starts_with("作業の控え（復元用のファイル）を書き込めません");
    });
    EXPECT_TRUE(toldOnce);
}

TEST_F(WorkDocumentTest, ALockLeftWithoutARecoveryFileIsCleanedUp)
{
    const QString folder = Q(m_folder.Path() / "recovery");
    fs::create_directories(folder.toStdString());
    // An instance that took its lock and was killed before it wrote anything.
    const pid_t child = ::fork();
    if (child == 0) {
        auto* lock = new QLockFile(folder + QStringLiteral("/left.lock"));
        ::_exit(lock->tryLock(0) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(fs::exists((m_folder.Path() / "recovery" / "left.lock")));
    // One of an instance that still runs (and has written nothing yet) stays.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    const pid_t running = ::fork();
    if (running == 0) {
        ::close(gate[1]);
        QLockFile lock(folder + QStringLiteral("/running.lock"));
        if (!lock.tryLock(0))
            ::_exit(1);
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(gate[0], &byte, 1);
        ::_exit(0);
    }
    ::close(gate[0]);
    ASSERT_TRUE(QTest::qWaitFor([this] { return fs::exists(m_folder.Path() / "recovery" / "running.lock"); }, 5000));
    Make(folder);
    m_document->offerRecovery();
    EXPECT_FALSE(fs::exists((m_folder.Path() / "recovery" / "left.lock")));
    EXPECT_TRUE(fs::exists((m_folder.Path() / "recovery" / "running.lock")));
    EXPECT_TRUE(m_messages.Boxes().empty());
    ::close(gate[1]);
    ::waitpid(running, &status, 0);
}

TEST_F(WorkDocumentTest, AMissingFileIsSaidAndLeavesTheList)
{
    QSignalSpy missing(m_document.get(), &WorkDocument::fileMissing);
    QSignalSpy used(m_document.get(), &WorkDocument::fileUsed);
    const QString path = Q(m_folder.Path() / "gone.mrsd");
    EXPECT_FALSE(m_document->openFile(path));
    ASSERT_EQ(missing.count(), 1);
    EXPECT_EQ(missing.at(0).at(0).toString(), path);
    EXPECT_EQ(used.count(), 0);
    // A file that is there but cannot be read stays in the list: it may be read elsewhere.
    std::ofstream(m_folder.Path() / "bad.mrsd", std::ios::binary) << std::string(WorkFile::kMagic) << "cut";
    EXPECT_FALSE(m_document->openFile(Q(m_folder.Path() / "bad.mrsd")));
    EXPECT_EQ(missing.count(), 1);
}

TEST_F(WorkDocumentTest, ANewDocumentNoLongerSaysWhatWasOpened)
{
    const QString path = SavedWork("shown.mrsd", QStringLiteral("mes 1\n"));
    ASSERT_TRUE(m_document->openFile(path));
    EXPECT_TRUE(m_status.startsWith(QStringLiteral("開きました: ")));
    m_core.newDocument();
    m_document->becomeNew();
    EXPECT_TRUE(m_status.isEmpty()) << m_status.toStdString();
}

// The save question's 保存 on a disk with no room: the save fails, says so, and the work does
// not go (the window stays open, the old file is whole).
TEST_F(WorkDocumentTest, SavingOntoAFullDiskKeepsTheWorkAndTheOldFile)
{
    const QString path = SavedWork("full.mrsd", QStringLiteral("mes 1\n"));
    const std::string old = ReadAll(path.toStdString());
    ASSERT_TRUE(m_document->openFile(path));
    Type(QStringLiteral("mes 2\n"));
    const bool keptAndSaid = RunWithFileSizeLimit(static_cast<rlim_t>(old.size()), [this] {
        m_messages.Answer(Answer::Save);
        const bool goesOn = m_document->confirmDiscard();
        return !goesOn && m_document->isModified() && m_messages.Boxes().size() == 2 &&
               m_messages.Boxes()[1].text.starts_with("ファイルを保存できません: ") &&
               !m_status.startsWith(QStringLiteral("保存しました"));
    });
    EXPECT_TRUE(keptAndSaid);
    EXPECT_EQ(ReadAll(path.toStdString()), old);
}

} // namespace
