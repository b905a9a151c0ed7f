#include "ScriptRunner.h"
#include "TutorialScript.h"

#include "CompileAndRun.h"

#include <gtest/gtest.h>

#include <random>

namespace {

hsptest::TutorialPlan FullSpec()
{
    hsptest::TutorialPlan plan;
    hsptest::TutorialObject o;
    o.animation = o.keyboard = o.collision = o.randomWalk = true;
    plan.objects = {o, o};
    plan.ground = plan.standOnGround = plan.range = plan.music = true;
    plan.followCamera = 1;
    return plan;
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
    const std::string base = hsptest::BuildTutorialScript(FullSpec());
    std::mt19937 rng(12345);
    int compiled = 0;
    for (int i = 0; i < 1500; ++i) {
        const std::string source = Mutate(base, rng);
        compiled += hsptest::CompileAndRun(source) ? 1 : 0;
    }
    // Some mutations leave the script valid: those ran too.
    EXPECT_GT(compiled, 0);
}

TEST(FuzzSmoke, RandomBytesAreRefusedCleanly)
{
    std::mt19937 rng(777);
    for (int i = 0; i < 500; ++i) {
        std::string bytes(rng() % 2000, '\0');
        for (char& c : bytes)
            c = static_cast<char>(rng() & 0xFF);
        if (i % 2)
            for (char& c : bytes)
                if (c == '\0')
                    c = '\n';
        hsptest::CompileAndRun(bytes);
    }
    SUCCEED();
}

} // namespace
