#include "app/DocumentFile.h"
#include "model/StepKinds.h"
#include "model/ScriptModel.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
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
        {"missing", folder.Path() / "missing.mrsd", DocumentFile::OpenResult::Missing, "ファイルを読み込めません: "},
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
        if (row.result != DocumentFile::OpenResult::NotWorkFile) {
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

// A save that stops half-way (here: the file-size limit of the process makes the write fail,
// as a full disk does) must leave the previous file as it was, and nothing beside it, and say
// so. A small file is the case that matters most: it is written in one piece at the end.
TEST(DocumentFileTest, AnInterruptedSaveKeepsTheOldFileAndSaysSo)
{
    const struct {
        const char* name;
        QString script;
        bool asHsp;
    } cases[] = {
        {"a small work file", kScript + QStringLiteral("mes 2\n"), false},
        {"a long work file", QString(200'000, u'x'), false},
        {"a small HSP script", kScript + kScript + kScript + kScript, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TemporaryFolder folder;
        const fs::path path = folder.Path() / (row.asHsp ? "game.hsp" : "work.mrsd");
        const std::string old = DocumentFile::workFileBytes(kScript, SmallWalk());
        WriteAll(path, old);
        const bool refusedAndSaid = RunWithFileSizeLimit(static_cast<rlim_t>(old.size() / 2), [&] {
            QString message;
            const bool saved = row.asHsp ? DocumentFile::exportScript(Q(path), row.script, message)
                                         : DocumentFile::saveWorkFile(Q(path), row.script, SmallWalk(), message);
            return !saved && message.startsWith(QStringLiteral("ファイルを保存できません: ")) &&
                   message.contains(QStringLiteral("元のファイルはそのまま残っています"));
        });
        EXPECT_TRUE(refusedAndSaid) << "the save did not fail, or said nothing";
        EXPECT_EQ(ReadAll(path), old);
        EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{path.filename().string()});
    }
}

// The learner has to choose another folder, or have this one opened up: the folder is named.
TEST(DocumentFileTest, AFolderWithoutWritePermissionIsNamed)
{
    TemporaryFolder folder;
    const fs::path locked = folder.Path() / "先生のフォルダ";
    fs::create_directory(locked);
    fs::permissions(folder.Path(), fs::perms(0755));
    fs::permissions(locked, fs::perms(0555));
    const fs::path path = locked / "work.mrsd";
    const std::string expected = "ファイルを保存できません: " + path.string() + "（フォルダ「" + locked.string() +
                                 "」に書き込む権限がありません）";
    // The superuser may write anywhere: the save is tried as an ordinary user then.
    const bool named = RunInChild([&] {
        if (::geteuid() == 0 && ::setuid(65534) != 0)
            return false;
        QString message;
        return !DocumentFile::saveWorkFile(Q(path), kScript, SmallWalk(), message) && message.toStdString() == expected;
    });
    EXPECT_TRUE(named);
    EXPECT_TRUE(fs::is_empty(locked));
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
