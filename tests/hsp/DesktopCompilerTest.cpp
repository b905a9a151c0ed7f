// The desktop's compiler binding as the studio core and the window's compile thread reach it:
// one call does the whole command (the checks, the source, the compile, the game or the build)
// and says what it came to, without ever showing a box, since it runs off the window's thread.
// The compiler library is the recording stand-in.

#include "HspTestFixture.h"

#include "hsp/CompilerLibrary.h"
#include "hsp/DesktopCompiler.h"
#include "hsp/GameSession.h"
#include "hsp/HspTexts.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

const Strings kCompileCalls = {
    "hsc_ini(0,\"hsptmp\",0,0)",
    "hsc_refname(0,\"Default.hsp\",0,0)",
    "hsc_objname(0,\"obj\",0,0)",
    "hsc_comp(1,0,0,0)",
};
const Strings kBuildCalls = {
    "hsc_ini(0,\"hsptmp\",0,0)",
    "hsc_refname(0,\"Default.hsp\",0,0)",
    "hsc_objname(0,\"start.ax\",0,0)",
    "hsc_comp(0,4,0,0)",
};

Strings Join(Strings first, const Strings& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A cancel question that answers yes from its nth asking on (0: never).
std::function<bool()> YesFromAsking(int nth)
{
    if (nth == 0)
        return {};
    auto asked = std::make_shared<int>(0);
    return [asked, nth] { return ++*asked >= nth; };
}

class DesktopCompilerTest : public HspTestFixture {
protected:
    void TearDown() override
    {
        for (const char* variable : {"HSPREC_COMP_RESULT", "HSPREC_MESSAGES", "HSPREC_RUN_RESULT", "HSPREC_RUNTIME"})
            ::unsetenv(variable);
        HspTestFixture::TearDown();
    }
};

TEST_F(DesktopCompilerTest, OneCallDoesTheWholeCommandAndSaysWhatItCameTo)
{
    const std::string built = (m_folder / "hsptmp.exe").string();
    // "/p/" takes no file: the pack list goes into the working folder.
    const std::string pack = (m_folder / "hsptmp.dpm").string();
    const struct {
        const char* name;
        bool library;
        CompileGoal goal;
        const char* script;
        int cancelFrom; ///< the cancel question's first yes; 0 for none
        std::vector<std::pair<const char*, const char*>> environment;
        CompileOutcome outcome;
        Strings calls;
        const char* source; ///< hsptmp as the command left it; null: not written
        std::string reason;
        std::string builtFile;
        std::string warning;
        int errorLine; ///< the first mistake's line; 0 for none
    } rows[] = {
        {"a run starts the game", true, CompileGoal::CompileRun, "mes 1\n", 0, {}, CompileOutcome::Started,
         Join(kCompileCalls, {"hsc3_getruntime(\"\",\"obj\",0,0)", "hsc3_run(\"\"/p/hsp3\" obj\",0,0,0)"}),
         "mes 1\r\n", "", "", "", 0},
        {"a build builds the executable", true, CompileGoal::MakeExecutable, "end\n", 0, {}, CompileOutcome::Built,
         Join(kBuildCalls, {"hsc3_getruntime(\"\",\"start.ax\",0,0)", "hsc3_make(0,\"" + pack + "\",0,0)"}),
         "end\r\n", "", built, "", 0},
        {"a script that does not compile", true, CompileGoal::CompileRun, "mes 1\nstp\n", 0,
         {{"HSPREC_COMP_RESULT", "1"},
          {"HSPREC_MESSAGES", "Default.hsp(2) : error : 命令「stp」が見つかりません : stp\n"}},
         CompileOutcome::CompileFailed, Join(kCompileCalls, {"hsc_getmes(\"\",65536,0,0)"}), "mes 1\r\nstp\r\n", "", "",
         "", 2},
        {"a runtime that does not start", true, CompileGoal::CompileRun, "mes 1\n", 0, {{"HSPREC_RUN_RESULT", "1"}},
         CompileOutcome::RuntimeMissing,
         Join(kCompileCalls, {"hsc3_getruntime(\"\",\"obj\",0,0)", "hsc3_run(\"\"/p/hsp3\" obj\",0,0,0)"}),
         "mes 1\r\n", "", "", "", 0},
        {"a runtime named that is not ours", true, CompileGoal::CompileRun, "mes 1\n", 0,
         {{"HSPREC_RUNTIME", "morsilostudio"}}, CompileOutcome::Started,
         Join(kCompileCalls, {"hsc3_getruntime(\"\",\"obj\",0,0)", "hsc3_run(\"\"/p/hsp3\" obj\",0,0,0)"}),
         "mes 1\r\n", "", "", HspTexts::FillIn(HspTexts::kRuntimeNotOursRun, "morsilostudio"), 0},
        {"cancelled before it began", true, CompileGoal::CompileRun, "mes 1\n", 1, {}, CompileOutcome::Cancelled, {},
         nullptr, "", "", "", 0},
        {"cancelled once compiled", true, CompileGoal::MakeExecutable, "end\n", 2, {}, CompileOutcome::Cancelled,
         kBuildCalls, "end\r\n", "", "", "", 0},
        {"a character that Shift_JIS lacks", true, CompileGoal::CompileRun, "mes 1\nmes \"\xF0\x9F\x98\x80\"\n", 0, {},
         CompileOutcome::Refused, {}, nullptr, HspTexts::FillIn(HspTexts::kCharacterNotCp932, "2"), "", "", 0},
        {"no compiler library", false, CompileGoal::CompileRun, "mes 1\n", 0, {}, CompileOutcome::Refused, {}, nullptr,
         HspTexts::FillIn(HspTexts::kLibraryNotFound, "/p/" + CompilerLibrary::libraryFileName()), "", "", 0},
    };
    for (const auto& row : rows) {
        std::filesystem::remove(m_folder / "hsptmp");
        ClearCalls();
        for (const auto& [variable, value] : row.environment)
            ::setenv(variable, value, 1);
        DesktopCompiler compiler(row.library ? std::make_shared<CompilerLibrary>(HSPREC_LIBRARY) : nullptr, "/p/");
        CompileRequest request{row.goal, row.script, m_folder.string(), YesFromAsking(row.cancelFrom), {}};
        const CompileReport report = compiler.compile(request);
        for (const auto& [variable, value] : row.environment)
            ::unsetenv(variable);

        EXPECT_EQ(report.outcome, row.outcome) << row.name;
        EXPECT_EQ(Calls(), row.calls) << row.name;
        EXPECT_EQ(ReadFile(m_folder / "hsptmp"), row.source ? row.source : "<missing>") << row.name;
        EXPECT_EQ(report.reason, row.reason) << row.name;
        EXPECT_EQ(report.builtFile, row.builtFile) << row.name;
        EXPECT_EQ(report.warning, row.warning) << row.name;
        EXPECT_EQ(report.errors.empty() ? 0 : report.errors.front().line, row.errorLine) << row.name;
        EXPECT_TRUE(Warnings().empty()) << row.name << ": the binding never shows a box";
    }
}

// A run reports to the game session the request names, and the session watches the game the
// library says it started.
TEST_F(DesktopCompilerTest, ARunReportsToTheRequestsGameSession)
{
    DesktopCompiler compiler(std::make_shared<CompilerLibrary>(HSPREC_LIBRARY), "/p/");
    const std::filesystem::path reportFile = m_folder / "session" / "game.report";
    std::filesystem::create_directories(reportFile.parent_path());
    auto game = std::make_shared<GameSession>(reportFile);
    const CompileReport report =
        compiler.compile(CompileRequest{CompileGoal::CompileRun, "mes 1\n", m_folder.string(), {}, game});
    EXPECT_EQ(report.outcome, CompileOutcome::Started);
    const Strings calls = Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "hsc3_run(\"\"/p/hsp3\" obj --report \"" + reportFile.string() + "\"\",&,0,0)");
    EXPECT_NE(game->check().state, GameSession::State::Idle) << "the session waits for the game it started";
}

} // namespace
