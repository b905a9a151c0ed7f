#include "platform/AtomicFile.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;
using AtomicFile::Failure;

namespace {

unsigned ModeOf(const fs::path& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777U : 0U;
}

TEST(AtomicFileTest, AWriteReplacesTheFileWhole)
{
    TemporaryFolder folder;
    const fs::path path = folder.Path() / "page.html";
    WriteAll(path, std::string(5000, 'o'));
    ASSERT_EQ(AtomicFile::Write(path, "new"), Failure::None);
    EXPECT_EQ(ReadAll(path), "new");
    ASSERT_EQ(AtomicFile::Write(path, "", {.durable = true}), Failure::None);
    EXPECT_EQ(ReadAll(path), "");
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"page.html"});
}

// On a disk that is nearly full the write fails part way, small files included, which the
// system takes in one piece at the end: the old file stays, and nothing is left beside it.
TEST(AtomicFileTest, AWriteThatDoesNotFitKeepsTheOldFile)
{
    const struct {
        const char* name;
        std::size_t bytes;
    } cases[] = {
        {"a small file, written in one piece", 300},
        {"a large file, written in many", 3'000'000},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TemporaryFolder folder;
        const fs::path path = folder.Path() / "work.mrsd";
        WriteAll(path, "the old file");
        const std::string bytes(row.bytes, 'n');
        const bool refused = RunWithFileSizeLimit(100, [&] {
            const Failure failure = AtomicFile::Write(path, bytes, {.durable = true});
            return failure == Failure::WriteFailed || failure == Failure::DiskFull;
        });
        EXPECT_TRUE(refused);
        EXPECT_EQ(ReadAll(path), "the old file");
        EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"work.mrsd"});
    }
}

TEST(AtomicFileTest, PlacesThatTakeNoFileAreNamed)
{
    TemporaryFolder folder;
    WriteAll(folder.Path() / "plain", "a file");
    fs::create_directory(folder.Path() / "a-folder");
    const struct {
        const char* name;
        fs::path path;
        Failure failure;
    } cases[] = {
        {"a missing folder", folder.Path() / "missing" / "x.mrsd", Failure::NoFolder},
        {"a file where the folder should be", folder.Path() / "plain" / "x.mrsd", Failure::NoFolder},
        {"a folder at the path", folder.Path() / "a-folder", Failure::CannotReplace},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AtomicFile::Write(row.path, "bytes"), row.failure);
    }
    EXPECT_EQ(ReadAll(folder.Path() / "plain"), "a file");
    EXPECT_TRUE(fs::is_empty(folder.Path() / "a-folder"));
    EXPECT_EQ(NamesIn(folder.Path()), (std::vector<std::string>{"a-folder", "plain"}));
}

TEST(AtomicFileTest, TheReplacedFileKeepsItsPermissionsUnlessItIsTheOwnersAlone)
{
    TemporaryFolder folder;
    const fs::path path = folder.Path() / "shared.mrsd";
    WriteAll(path, "old");
    fs::permissions(path, fs::perms(0640));
    ASSERT_EQ(AtomicFile::Write(path, "new"), Failure::None);
    EXPECT_EQ(ModeOf(path), 0640U);
    ASSERT_EQ(AtomicFile::Write(path, "private", {.ownerOnly = true}), Failure::None);
    EXPECT_EQ(ModeOf(path), 0600U);
    const fs::path fresh = folder.Path() / "fresh.mrsd";
    ASSERT_EQ(AtomicFile::Write(fresh, "private", {.ownerOnly = true}), Failure::None);
    EXPECT_EQ(ModeOf(fresh), 0600U);
}

// A link at the path is replaced by the file; what it pointed at is never written.
TEST(AtomicFileTest, ALinkIsReplacedNotWrittenThrough)
{
    TemporaryFolder folder;
    const fs::path target = folder.Path() / "elsewhere";
    WriteAll(target, "not ours");
    const fs::path link = folder.Path() / "hsptmp.dpm";
    fs::create_symlink(target, link);
    ASSERT_EQ(AtomicFile::Write(link, "list"), Failure::None);
    EXPECT_EQ(ReadAll(target), "not ours");
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(ReadAll(link), "list");
}

} // namespace
