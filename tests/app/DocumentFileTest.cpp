#include "app/DocumentFile.h"
#include "model/StepKinds.h"
#include "model/ScriptModel.h"
#include "support/TemporaryFolder.h"
#include "workfile/WorkFile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

ScriptModel SmallWalk()
{
    ScriptModel model;
    model.RecordEdit(-1, kKindIndex, kModeAdd, 0);
    model.RecordEdit(-1, kKindTemplate, kModeAdd, 45);
    model.RecordEdit(-1, kKindAddCharacter, kModeAdd, 8);
    model.RecordEdit(-1, kKindDispCharacter, kModeAdd, 4);
    return model;
}

QString Q(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> NamesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const QString kScript = QStringLiteral("#include \"hspdef.as\"\n; 手順のスクリプト\nmes \"こんにちは\"\n");

TEST(DocumentFileTest, ASavedWorkFileOpensAsItWasSaved)
{
    TemporaryFolder folder;
    const QString path = Q(folder.Path() / "work.mrsd");
    QString message;
    ASSERT_TRUE(DocumentFile::saveWorkFile(path, kScript, SmallWalk(), message)) << message.toStdString();

    QString script = QStringLiteral("other");
    ScriptModel model;
    model.RecordEdit(-1, kKindAddGround, kModeAdd, 2);
    EXPECT_EQ(DocumentFile::openWorkFile(path, script, model, message), DocumentFile::OpenResult::Opened);
    EXPECT_EQ(script, kScript);
    EXPECT_EQ(model.History(), SmallWalk().History());
    EXPECT_EQ(model.ObjectCount(), 1);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"work.mrsd"});
}

TEST(DocumentFileTest, FilesThatCannotBeOpenedChangeNothingAndSayWhy)
{
    TemporaryFolder folder;
    const std::string good = DocumentFile::workFileBytes(kScript, SmallWalk());
    WriteAll(folder.Path() / "script.hsp", "mes \"hello\"\r\n");
    WriteAll(folder.Path() / "cut.mrsd", good.substr(0, good.size() - 7));
    std::string flipped = good;
    flipped[40] = static_cast<char>(flipped[40] ^ 0x10);
    WriteAll(folder.Path() / "flipped.mrsd", flipped);

    const struct {
        const char* name;
        fs::path path;
        DocumentFile::OpenResult result;
        std::string message;  ///< the start of the message, the full path follows
    } cases[] = {
        {"an HSP script", folder.Path() / "script.hsp", DocumentFile::OpenResult::NotWorkFile,
         "MorsiloStudio の作業ファイルではありません: "},
        {"cut short", folder.Path() / "cut.mrsd", DocumentFile::OpenResult::Damaged, "ファイルを読み込めません: "},
        {"a flipped bit", folder.Path() / "flipped.mrsd", DocumentFile::OpenResult::Damaged,
         "ファイルを読み込めません: "},
        {"missing", folder.Path() / "missing.mrsd", DocumentFile::OpenResult::Damaged, "ファイルを読み込めません: "},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        QString script = QStringLiteral("kept");
        ScriptModel model = SmallWalk();
        model.RecordEdit(-1, kKindAddGround, kModeAdd, 2);
        const auto before = model.History();
        QString message;
        EXPECT_EQ(DocumentFile::openWorkFile(Q(row.path), script, model, message), row.result);
        const std::string shown = QDir::toNativeSeparators(Q(row.path)).toStdString();
        EXPECT_TRUE(message.toStdString().starts_with(row.message + shown)) << message.toStdString();
        if (row.result == DocumentFile::OpenResult::Damaged) {
            EXPECT_TRUE(message.endsWith(u'）')) << message.toStdString();
        } else {
            EXPECT_EQ(message.toStdString(), row.message + shown);
        }
        EXPECT_EQ(script, QStringLiteral("kept"));
        EXPECT_EQ(model.History(), before);
    }
}

// Tests run as root here, so a folder without write permission would still take the file:
// every row is a place that cannot be written whoever asks.
TEST(DocumentFileTest, ASaveThatCannotBeWrittenSaysSoAndLeavesWhatWasThere)
{
    TemporaryFolder folder;
    WriteAll(folder.Path() / "plain-file", "not a folder");
    fs::create_directories(folder.Path() / "a-folder");
    const struct {
        const char* name;
        fs::path path;
    } cases[] = {
        {"a file stands where the folder should be", folder.Path() / "plain-file" / "work.mrsd"},
        {"the folder is missing", folder.Path() / "missing" / "work.mrsd"},
        {"a folder stands at the path", folder.Path() / "a-folder"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        QString message;
        EXPECT_FALSE(DocumentFile::saveWorkFile(Q(row.path), kScript, SmallWalk(), message));
        const std::string start = "ファイルを保存できません: " + QDir::toNativeSeparators(Q(row.path)).toStdString() + "（";
        EXPECT_TRUE(message.toStdString().starts_with(start)) << message.toStdString();
        EXPECT_TRUE(message.endsWith(u'）'));
    }
    EXPECT_EQ(ReadAll(folder.Path() / "plain-file"), "not a folder");
    EXPECT_TRUE(fs::is_directory(folder.Path() / "a-folder"));
    EXPECT_TRUE(fs::is_empty(folder.Path() / "a-folder"));
    EXPECT_EQ(NamesIn(folder.Path()), (std::vector<std::string>{"a-folder", "plain-file"}));
}

// A save that stops half-way (here: the file-size limit of the process makes the write fail
// after its first kilobyte) must leave the previous file as it was, and nothing beside it.
TEST(DocumentFileTest, AnInterruptedSaveKeepsTheOldFile)
{
    TemporaryFolder folder;
    const fs::path path = folder.Path() / "work.mrsd";
    const std::string old = DocumentFile::workFileBytes(kScript, SmallWalk());
    WriteAll(path, old);
    const QString longScript = QString(200'000, u'x');

    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        QString message;
        const bool saved = DocumentFile::saveWorkFile(Q(path), longScript, SmallWalk(), message);
        const bool said = message.startsWith(QStringLiteral("ファイルを保存できません: "));
        ::_exit(!saved && said ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not fail, or said nothing";
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"work.mrsd"});
}

TEST(DocumentFileTest, TheScriptAloneIsWrittenAsHspReadsIt)
{
    TemporaryFolder folder;
    const fs::path path = folder.Path() / "game.hsp";
    QString message;
    ASSERT_TRUE(DocumentFile::exportScript(Q(path), QStringLiteral("mes \"あ\"\n\nstop"), message));
    // "あ" is 0x82 0xA0 in Shift_JIS; every line ends with CR LF but the last, which had none.
    EXPECT_EQ(ReadAll(path), "mes \"\x82\xA0\"\r\n\r\nstop");
}

TEST(DocumentFileTest, AScriptShiftJisCannotHoldIsNotWrittenAndTheLineIsNamed)
{
    TemporaryFolder folder;
    const fs::path path = folder.Path() / "game.hsp";
    WriteAll(path, "old");
    QString message;
    EXPECT_FALSE(DocumentFile::exportScript(Q(path), QStringLiteral("mes 1\nmes \"\U0001F600\"\n"), message));
    EXPECT_TRUE(message.contains(QStringLiteral("2 行目"))) << message.toStdString();
    EXPECT_TRUE(message.startsWith(QStringLiteral("ファイルを保存できません: ")));
    EXPECT_EQ(ReadAll(path), "old");
}

} // namespace
