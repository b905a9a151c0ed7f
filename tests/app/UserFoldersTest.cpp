#include "platform/qt/UserFolders.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Where the per-user files may go for each state of HOME and of the XDG variable, and that
// nothing is made on the way to finding out.
TEST(UserFoldersTest, AFolderIsOnlyEverMadeInsideOrBesideAnExistingHome)
{
    const TemporaryFolder scratch;
    const fs::path home = scratch.Path() / "home";
    const fs::path existing = scratch.Path() / "xdg";
    const fs::path missing = scratch.Path() / "missing";
    const fs::path file = scratch.Path() / "a-file";
    const fs::path readOnly = scratch.Path() / "read-only";
    fs::create_directories(home);
    fs::create_directories(existing);
    fs::create_directories(readOnly);
    std::ofstream(file) << "not a folder";
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string below = ".local/share";

    struct Row {
        const char* name;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::optional<std::string> expected;
        bool needsPermissions = false;
    };
    const Row rows[] = {
        {"a home and no variable", std::nullopt, home.string(), (home / below).string()},
        {"a home and an empty variable", "", home.string(), (home / below).string()},
        {"a home and a relative variable", "data", home.string(), (home / below).string()},
        {"a home and an existing folder", existing.string(), home.string(), existing.string()},
        {"a home and a folder still to make", missing.string(), home.string(), missing.string()},
        {"a missing home", std::nullopt, missing.string(), std::nullopt},
        {"a missing home and an existing folder", existing.string(), missing.string(), existing.string()},
        {"a missing home and a folder still to make", (missing / "data").string(), missing.string(), std::nullopt},
        {"no home at all", std::nullopt, std::nullopt, std::nullopt},
        {"no home and an existing folder", existing.string(), std::nullopt, existing.string()},
        {"an empty home", std::nullopt, "", std::nullopt},
        {"a relative home", std::nullopt, "home", std::nullopt},
        {"a home that is a file", std::nullopt, file.string(), std::nullopt},
        {"a home that cannot be written", std::nullopt, readOnly.string(), std::nullopt, true},
    };
    for (const Row& row : rows) {
        // Permissions do not hold back the superuser.
        if (row.needsPermissions && ::geteuid() == 0)
            continue;
        const std::optional<std::string> folder = UserFolders::Resolve(
            row.xdg ? row.xdg->c_str() : nullptr, row.home ? row.home->c_str() : nullptr, below);
        EXPECT_EQ(folder, row.expected) << row.name;
    }
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_TRUE(fs::is_empty(home));
    fs::permissions(readOnly, fs::perms::owner_all);
}

} // namespace
