// Mutated tutorial scripts and random bytes through the compiler and the interpreter: each
// must be refused with a message or compile, read back from its object file and run. A fault
// names the input; a crash leaves the input that caused it in a file named at the start.

#include "CompileAndRun.h"
#include "LearnerWalk.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// Keeps the input being tried in a file, so that one that crashes the process is not lost.
class InputKeeper {
public:
    explicit InputKeeper(const std::string& name)
        : m_path(std::filesystem::path(HSP_TEST_OUTPUT_DIR) / ("fuzz-smoke-" + name + ".hsp"))
    {
        std::printf("Should this test crash, the input that did it is in %s\n", m_path.string().c_str());
        std::fflush(stdout);
    }
    ~InputKeeper()
    {
        std::error_code error;
        std::filesystem::remove(m_path, error);
    }
    InputKeeper(const InputKeeper&) = delete;
    InputKeeper& operator=(const InputKeeper&) = delete;

    void Keep(const std::string& input) const
    {
        std::ofstream file(m_path, std::ios::binary | std::ios::trunc);
        file.write(input.data(), static_cast<std::streamsize>(input.size()));
    }

private:
    std::filesystem::path m_path;
};

// The input as a C string literal, so that a failure message can be pasted into a test.
std::string Escaped(const std::string& input)
{
    std::string out = "\"";
    for (const char c : input) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X\"\"", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The richest script the learner's roads end with: a figure with every feature in its world.
std::string TutorialScript()
{
    TemporaryFolder folder;
    const WalkOutcome outcome = WalkRoad(LearnerRoads().front(), folder.Path());
    EXPECT_EQ(outcome.wrong, "");
    return outcome.script;
}

// Mutations a learner's slips or a damaged file could make: bytes changed, dropped, doubled,
// lines swapped, tokens pasted in.
std::string Mutate(const std::string& in, std::mt19937& rng)
{
    std::string s = in;
    static const char* const kPieces[] = {"{", "}", "\"", "(", ")", ":", "*", "loop", "repeat", "foreach x",
                                          "if", "else", "#module", "#global", "#deffunc f var a", "/*", "\\",
                                          "goto *main", "gosub *bye", "return", ",,,", "$", "'", "\x82", "\x95\x5c"};
    const int edits = 1 + static_cast<int>(rng() % 6);
    for (int e = 0; e < edits && !s.empty(); ++e) {
        const std::size_t at = rng() % s.size();
        switch (rng() % 5) {
        case 0: s[at] = static_cast<char>(rng() & 0xFF); break;
        case 1: s.erase(at, 1 + rng() % 20); break;
        case 2: s.insert(at, s.substr(at, rng() % 40)); break;
        case 3: s.insert(at, kPieces[rng() % (sizeof kPieces / sizeof kPieces[0])]); break;
        default: {
            const std::size_t other = rng() % s.size();
            std::swap(s[at], s[other]);
            break;
        }
        }
    }
    return s;
}

TEST(FuzzSmoke, MutatedTutorialScriptsNeverCrashTheCompilerOrTheInterpreter)
{
    const std::string base = TutorialScript();
    ASSERT_FALSE(base.empty());
    ASSERT_TRUE(hsptest::CheckCompileAndRun(base).compiled) << "the unmutated script must compile";
    const InputKeeper keeper("mutated");
    std::mt19937 rng(12345);
    int compiled = 0;
    for (int i = 0; i < 1500; ++i) {
        const std::string source = Mutate(base, rng);
        keeper.Keep(source);
        const hsptest::CompileAndRunReport report = hsptest::CheckCompileAndRun(source);
        ASSERT_EQ(report.fault, "") << "mutation " << i << " of seed 12345: " << Escaped(source);
        compiled += report.compiled ? 1 : 0;
    }
    // Some mutations leave the script valid: so the interpreter was tried, not only the compiler.
    EXPECT_GT(compiled, 0);
}

TEST(FuzzSmoke, RandomBytesAreRefusedCleanly)
{
    const InputKeeper keeper("bytes");
    std::mt19937 rng(777);
    for (int i = 0; i < 500; ++i) {
        std::string bytes(rng() % 2000, '\0');
        for (char& c : bytes)
            c = static_cast<char>(rng() & 0xFF);
        if (i % 2) {
            for (char& c : bytes) {
                if (c == '\0')
                    c = '\n';
            }
        }
        keeper.Keep(bytes);
        const hsptest::CompileAndRunReport report = hsptest::CheckCompileAndRun(bytes);
        ASSERT_EQ(report.fault, "") << "input " << i << " of seed 777: " << Escaped(bytes);
    }
}

} // namespace
