// Whole small programs under tests/toolchain/programs, each beside the output it must print.

#include "ScriptRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kPrograms = HSP_TEST_PROGRAMS_DIR;

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> ProgramNames()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kPrograms))
        if (entry.path().extension() == ".hsp")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ProgramOutput : public testing::TestWithParam<std::string> {};

TEST_P(ProgramOutput, PrintsWhatItsOutputFileHolds)
{
    const std::filesystem::path source = kPrograms / (GetParam() + ".hsp");
    const std::filesystem::path expected = kPrograms / (GetParam() + ".out");
    ASSERT_TRUE(std::filesystem::exists(expected)) << expected;
    const auto r = hsptest::RunScript(ReadBytes(source));
    ASSERT_TRUE(r.compiled) << r.messages;
    ASSERT_FALSE(r.failed) << r.error;
    EXPECT_EQ(r.output, ReadBytes(expected));
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramOutput, testing::ValuesIn(ProgramNames()),
                         [](const auto& info) { return info.param; });

} // namespace
