#include "ScriptFolder.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Each test works in a fresh folder as the current one, as a script's names are relative to it.
class ScriptFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_old = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
    }
    void TearDown() override { std::filesystem::current_path(m_old); }

    static void Put(const std::filesystem::path& path, const std::string& bytes)
    {
        std::filesystem::create_directories(path.parent_path().empty() ? "." : path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Get(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TemporaryFolder m_dir;
    std::filesystem::path m_old;
};

TEST_F(ScriptFolderTest, NamesTakeEitherSlashAndAnyLetterCase)
{
    Put("Data/Stage1.TXT", "x");
    EXPECT_EQ(hsp::ScriptFolder::Resolve("data\\stage1.txt"), std::filesystem::path("Data/Stage1.TXT"));
    EXPECT_EQ(hsp::ScriptFolder::Resolve("Data/Stage1.TXT"), std::filesystem::path("Data/Stage1.TXT"));
    // A name that matches nothing stays as written (with '/'), for the error message and for writing.
    EXPECT_EQ(hsp::ScriptFolder::Resolve("data\\missing.txt"), std::filesystem::path("data/missing.txt"));
}

TEST_F(ScriptFolderTest, ReadTakesAnOffsetAndALimit)
{
    Put("b.bin", "0123456789");
    std::string bytes;
    ASSERT_TRUE(hsp::ScriptFolder::Read("b.bin", 0, -1, bytes));
    EXPECT_EQ(bytes, "0123456789");
    ASSERT_TRUE(hsp::ScriptFolder::Read("b.bin", 3, 4, bytes));
    EXPECT_EQ(bytes, "3456");
    ASSERT_TRUE(hsp::ScriptFolder::Read("B.BIN", 8, 100, bytes));
    EXPECT_EQ(bytes, "89");
    ASSERT_TRUE(hsp::ScriptFolder::Read("b.bin", 50, -1, bytes));
    EXPECT_EQ(bytes, "");
    EXPECT_FALSE(hsp::ScriptFolder::Read("none.bin", 0, -1, bytes));
    std::filesystem::create_directory("folder");
    EXPECT_FALSE(hsp::ScriptFolder::Read("folder", 0, -1, bytes));
}

TEST_F(ScriptFolderTest, WriteWithAnOffsetChangesOnlyThoseBytes)
{
    ASSERT_TRUE(hsp::ScriptFolder::Write("w.bin", "abcdef", -1));
    ASSERT_TRUE(hsp::ScriptFolder::Write("w.bin", "XY", 2));
    EXPECT_EQ(Get("w.bin"), "abXYef");
    ASSERT_TRUE(hsp::ScriptFolder::Write("w.bin", "short", -1));
    EXPECT_EQ(Get("w.bin"), "short");
    std::filesystem::create_directory("dir");
    EXPECT_FALSE(hsp::ScriptFolder::Write("dir", "x", -1));
}

struct ListCase {
    const char* name;
    const char* mask;
    int mode;
    std::vector<std::string> names;
};

void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.name;
}

class DirlistTest : public ScriptFolderTest, public testing::WithParamInterface<ListCase> {};

TEST_P(DirlistTest, ListsWhatTheMaskAndModeChoose)
{
    Put("b.txt", "");
    Put("A.TXT", "");
    Put("c.png", "");
    Put(".hidden", "");
    Put("noext", "");
    std::filesystem::create_directory("sub");
    std::filesystem::create_directory(".cache");
    EXPECT_EQ(hsp::ScriptFolder::List(GetParam().mask, GetParam().mode), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DirlistTest,
    testing::Values(ListCase{"everything", "*.*", 0, {".cache", ".hidden", "A.TXT", "b.txt", "c.png", "noext", "sub"}},
                    ListCase{"extension_in_any_case", "*.txt", 0, {"A.TXT", "b.txt"}},
                    ListCase{"question_mark_is_one_character", "?.png", 0, {"c.png"}},
                    ListCase{"no_folders", "*.*", 1, {".hidden", "A.TXT", "b.txt", "c.png", "noext"}},
                    ListCase{"nothing_hidden", "*.*", 2, {"A.TXT", "b.txt", "c.png", "noext", "sub"}},
                    ListCase{"plain_files", "*.*", 3, {"A.TXT", "b.txt", "c.png", "noext"}},
                    ListCase{"folders_only", "*", 5, {".cache", "sub"}},
                    ListCase{"hidden_only", "*", 6, {".cache", ".hidden"}},
                    ListCase{"no_match", "*.wav", 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptFolderTest, FoldersFilesCopiesAndDeletion)
{
    ASSERT_TRUE(hsp::ScriptFolder::MakeFolder("save"));
    EXPECT_FALSE(hsp::ScriptFolder::MakeFolder("save"));
    Put("save/a.dat", "data");
    ASSERT_TRUE(hsp::ScriptFolder::CopyFile("save\\a.dat", "save\\b.dat"));
    EXPECT_EQ(Get("save/b.dat"), "data");
    EXPECT_FALSE(hsp::ScriptFolder::CopyFile("save/none.dat", "x.dat"));
    // delete is for files; a folder is never removed by it.
    EXPECT_FALSE(hsp::ScriptFolder::DeleteFile("save"));
    EXPECT_TRUE(std::filesystem::is_directory("save"));
    ASSERT_TRUE(hsp::ScriptFolder::DeleteFile("save/A.DAT"));
    EXPECT_FALSE(std::filesystem::exists("save/a.dat"));
    ASSERT_TRUE(hsp::ScriptFolder::ChangeTo("SAVE"));
    EXPECT_EQ(Get("b.dat"), "data");
    EXPECT_FALSE(hsp::ScriptFolder::ChangeTo("nowhere"));
}

} // namespace
