#include "../tutorial/PaneTestSupport.h"

#include "app/DataFolders.h"
#include "platform/ProgramFolder.h"
#include "support/ScopedVariable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// An installed program folder (HTML and Default folders with their files) and a user folder.
class DataFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Write(Program() / "MorsiloStudioHTML" / "style.css", "installed style");
        Write(Program() / "MorsiloStudioHTML" / "template.html", "installed template");
        Write(Program() / "Default" / "Walk.qua", "installed motion");
    }

    fs::path Program() const { return m_folder.Path() / "program"; }
    fs::path User() const { return m_folder.Path() / "user"; }

    static void Write(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Age(const fs::path& path, std::chrono::hours by)
    {
        fs::last_write_time(path, fs::last_write_time(path) - by);
    }

    DataFolders ResolveReadOnly() const { return DataFolders::resolve(Program().string(), User().string(), false); }

    PaneTest::TemporaryFolder m_folder;
};

TEST_F(DataFoldersTest, AWritableProgramFolderIsUsedAsItIs)
{
    const DataFolders folders = DataFolders::resolve(Program().string(), User().string(), true);
    EXPECT_TRUE(fs::equivalent(folders.htmlFolder(), Program() / "MorsiloStudioHTML"));
    EXPECT_EQ(folders.htmlFolder().back(), '/');
    EXPECT_TRUE(fs::equivalent(folders.defaultFolder(), Program() / "Default"));
    EXPECT_FALSE(fs::exists(User()));
}

TEST_F(DataFoldersTest, AReadOnlyInstallGetsPerUserCopies)
{
    const DataFolders folders = ResolveReadOnly();
    EXPECT_TRUE(fs::equivalent(folders.htmlFolder(), User() / "MorsiloStudioHTML"));
    EXPECT_TRUE(fs::equivalent(folders.defaultFolder(), User() / "Default"));
    EXPECT_EQ(Read(User() / "MorsiloStudioHTML" / "style.css"), "installed style");
    EXPECT_EQ(Read(User() / "MorsiloStudioHTML" / "template.html"), "installed template");
    EXPECT_EQ(Read(User() / "Default" / "Walk.qua"), "installed motion");
}

// A newer install replaces the copies; what the program wrote itself, and copies newer than
// the installed files, stay.
TEST_F(DataFoldersTest, CopiesAreRefreshedOnlyFromNewerInstalledFiles)
{
    ResolveReadOnly();
    Write(User() / "MorsiloStudioHTML" / "index.html", "a page the program wrote");
    Write(User() / "Default" / "hsptmp", "the learner's build file");

    Write(Program() / "MorsiloStudioHTML" / "style.css", "updated style");
    Age(User() / "MorsiloStudioHTML" / "style.css", std::chrono::hours(2));
    Write(User() / "Default" / "Walk.qua", "copy that is newer");
    Age(Program() / "Default" / "Walk.qua", std::chrono::hours(2));

    ResolveReadOnly();

    EXPECT_EQ(Read(User() / "MorsiloStudioHTML" / "style.css"), "updated style");
    EXPECT_EQ(Read(User() / "Default" / "Walk.qua"), "copy that is newer");
    EXPECT_EQ(Read(User() / "MorsiloStudioHTML" / "index.html"), "a page the program wrote");
    EXPECT_EQ(Read(User() / "Default" / "hsptmp"), "the learner's build file");
}

TEST_F(DataFoldersTest, ReadOnlyInstalledFilesLeaveReplaceableCopies)
{
    fs::permissions(Program() / "MorsiloStudioHTML" / "style.css", fs::perms::owner_read | fs::perms::group_read);
    ResolveReadOnly();
    const fs::perms copy = fs::status(User() / "MorsiloStudioHTML" / "style.css").permissions();
    EXPECT_NE(copy & fs::perms::owner_write, fs::perms::none);
}

TEST_F(DataFoldersTest, AMissingInstalledFolderStillGivesUsableFolders)
{
    fs::remove_all(Program() / "Default");
    const DataFolders folders = ResolveReadOnly();
    EXPECT_TRUE(fs::is_directory(folders.defaultFolder()));
    EXPECT_TRUE(fs::is_directory(folders.htmlFolder()));
}

// The program folder is used as it is only when both its folders take files and its name is
// UTF-8: under a name of other bytes the tutorial pane found no page, and such a folder gets
// the per-user copies as a read-only install does.
TEST_F(DataFoldersTest, OnlyAWritableFolderWithAUtf8NameIsUsedAsItIs)
{
    const fs::path notUtf8 = m_folder.Path() / "\xff\xfe-program";
    for (const char* sub : {"MorsiloStudioHTML", "Default"})
        fs::create_directories(notUtf8 / sub);
    fs::create_directories(m_folder.Path() / "without-html" / "Default");
    const struct {
        const char* name;
        fs::path folder;
        bool usable;
    } rows[] = {
        {"writable, UTF-8 name", Program(), true},
        {"Japanese UTF-8 name", m_folder.Path() / "\xe6\x95\x99\xe6\x9d\x90", true},
        {"name not UTF-8", notUtf8, false},
        {"no HTML folder", m_folder.Path() / "without-html", false},
    };
    for (const char* sub : {"MorsiloStudioHTML", "Default"})
        fs::create_directories(rows[1].folder / sub);
    for (const auto& row : rows)
        EXPECT_EQ(DataFolders::canUseProgramFolder(row.folder.string() + "/"), row.usable) << row.name;
}

// Installed read-only with no home, the per-user copies once made the whole tree of a home
// that did not exist.
TEST_F(DataFoldersTest, WithoutAHomeNoPerUserCopiesAreMade)
{
    const fs::path missingHome = m_folder.Path() / "no-such-home";
    ScopedVariable home("HOME", missingHome.string());
    ScopedVariable data("XDG_DATA_HOME", std::nullopt);
    // The test program's folder holds no pages folder, so it counts as a read-only install.
    ASSERT_FALSE(fs::exists(GetProgramFolder() + "MorsiloStudioHTML"));
    const DataFolders folders = DataFolders::forProgram();
    EXPECT_FALSE(fs::exists(missingHome));
    EXPECT_EQ(folders.htmlFolder(), GetProgramFolder() + "MorsiloStudioHTML/");
}

} // namespace
