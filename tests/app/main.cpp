#include "app/StudioApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The suites start the real application. Its settings and the desktop registration it writes
// on every start go to a scratch home, never to the user's own.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    char pattern[] = "/tmp/morsilo-app-home-XXXXXX";
    const char* home = ::mkdtemp(pattern);
    if (home == nullptr)
        return 1;
    const std::string base(home);
    ::setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (base + "/runtime").c_str(), 1);
    std::filesystem::create_directories(base + "/runtime");
    std::filesystem::permissions(base + "/runtime", std::filesystem::perms::owner_all);

    int result = 0;
    {
        StudioApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    return result;
}
