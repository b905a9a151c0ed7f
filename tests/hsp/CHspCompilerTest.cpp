#include "HspTestFixture.h"

#include "hsp/CHspCompiler.h"
#include "platform/ProgramFolder.h"

#include <dlfcn.h>

#include <array>
#include <cstdint>

namespace {

using Strings = std::vector<std::string>;

bool IsLoaded(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose(handle);
    return true;
}

class CHspCompilerTest : public HspTestFixture {};

TEST_F(CHspCompilerTest, MissingLibraryIsReportedWithItsFullPathAndNothingIsCalled)
{
    const std::string path = (m_folder / "no-such-folder" / "libhspcmp.so").string();
    {
        CHspCompiler compiler(path);
        EXPECT_EQ(compiler.GetStatus(), CHspCompiler::kUnloaded);
        EXPECT_FALSE(compiler.IsBound());
        EXPECT_FALSE(compiler.HasFunction(CHspCompiler::HscIni));
        EXPECT_EQ(Warnings(), Strings{path + " not found."});
    }
    EXPECT_EQ(Calls(), Strings{});
}

// Without the program's folder the path is relative; the loader would then search its own
// folders, or the current one, and bind whatever library of that name it found there.
TEST_F(CHspCompilerTest, APathThatIsNotAbsoluteIsNeverLoaded)
{
    std::filesystem::copy_file(HSPREC_LIBRARY, m_folder / "libhspcmp.so");
    for (const std::string path : {"libhspcmp.so", "./libhspcmp.so", ""}) {
        m_messages.clear();
        {
            CHspCompiler compiler(path);
            EXPECT_EQ(compiler.GetStatus(), CHspCompiler::kUnloaded) << path;
            EXPECT_EQ(Warnings(), Strings{path + " not found."}) << path;
        }
        EXPECT_FALSE(IsLoaded((m_folder / "libhspcmp.so").string())) << path;
    }
    EXPECT_EQ(Calls(), Strings{});
}

TEST_F(CHspCompilerTest, LibraryLackingOneFunctionIsReportedAndUnloadedWithoutHscBye)
{
    const std::string path = HSPREC_LIBRARY_WITHOUT_GETSYM;
    {
        CHspCompiler compiler(path);
        EXPECT_EQ(compiler.GetStatus(), CHspCompiler::kUnloaded);
        EXPECT_EQ(Warnings(), Strings{path + " not found."});
        EXPECT_FALSE(IsLoaded(path));
        // Nothing may point into the library that is gone.
        for (int f = 0; f < CHspCompiler::FunctionCount; ++f)
            EXPECT_FALSE(compiler.HasFunction(static_cast<CHspCompiler::Function>(f))) << f;
    }
    EXPECT_EQ(Calls(), Strings{});
}

TEST_F(CHspCompilerTest, CompleteLibraryIsBoundSilentlyAndReleasedWithOneHscBye)
{
    const std::string path = HSPREC_LIBRARY;
    CHspCompiler compiler(path);
    EXPECT_EQ(compiler.GetStatus(), CHspCompiler::kBound);
    EXPECT_EQ(compiler.GetLibraryPath(), path);
    EXPECT_EQ(Warnings(), Strings{});
    EXPECT_TRUE(IsLoaded(path));
    EXPECT_EQ(Calls(), Strings{}) << "loading calls nothing";

    compiler.Release();
    EXPECT_EQ(compiler.GetStatus(), CHspCompiler::kUnloaded);
    EXPECT_EQ(Calls(), Strings{"hsc_bye(0,0,0,0)"});
    EXPECT_FALSE(IsLoaded(path));

    compiler.Release();
    EXPECT_EQ(Calls(), Strings{"hsc_bye(0,0,0,0)"}) << "a second release calls nothing";
}

TEST_F(CHspCompilerTest, DestructionReleasesABoundLibrary)
{
    {
        CHspCompiler compiler(HSPREC_LIBRARY);
    }
    EXPECT_EQ(Calls(), Strings{"hsc_bye(0,0,0,0)"});
    EXPECT_FALSE(IsLoaded(HSPREC_LIBRARY));
}

// Each entry of the function table must reach the export of its own name, with the four
// arguments in order.
TEST_F(CHspCompilerTest, EveryFunctionReachesItsOwnExportWithItsArguments)
{
    std::array<char, 256> text{'t'};
    const auto t = reinterpret_cast<std::intptr_t>(text.data());
    struct Row {
        CHspCompiler::Function function;
        std::array<std::intptr_t, 4> args;
        const char* expected;
    };
    const Row rows[] = {
        {CHspCompiler::HscIni, {1, t, 3, 4}, "hsc_ini(1,\"t\",3,4)"},
        {CHspCompiler::HscRefname, {1, t, 3, 4}, "hsc_refname(1,\"t\",3,4)"},
        {CHspCompiler::HscObjname, {1, t, 3, 4}, "hsc_objname(1,\"t\",3,4)"},
        {CHspCompiler::HscComp, {1, 2, 3, 4}, "hsc_comp(1,2,3,4)"},
        {CHspCompiler::HscGetmes, {1, 2, 3, 4}, "hsc_getmes(1,2,3,4)"},
        {CHspCompiler::HscClrmes, {1, 2, 3, 4}, "hsc_clrmes(1,2,3,4)"},
        {CHspCompiler::HscVer, {1, 2, 3, 4}, "hsc_ver(1,2,3,4)"},
        {CHspCompiler::HscBye, {1, 2, 3, 4}, "hsc_bye(1,2,3,4)"},
        {CHspCompiler::PackIni, {1, 2, 3, 4}, "pack_ini(1,2,3,4)"},
        {CHspCompiler::PackMake, {1, 2, 3, 4}, "pack_make(1,2,3,4)"},
        {CHspCompiler::PackExe, {1, 2, 3, 4}, "pack_exe(1,2,3,4)"},
        {CHspCompiler::PackOpt, {1, 2, 3, 4}, "pack_opt(1,2,3,4)"},
        {CHspCompiler::PackRt, {1, 2, 3, 4}, "pack_rt(1,2,3,4)"},
        {CHspCompiler::Hsc3Getsym, {1, 2, 3, 4}, "hsc3_getsym(1,2,3,4)"},
        {CHspCompiler::Hsc3Make, {1, t, 3, 4}, "hsc3_make(1,\"t\",3,4)"},
        {CHspCompiler::Hsc3Getruntime, {t, t, 3, 4}, "hsc3_getruntime(\"t\",\"t\",3,4)"},
        {CHspCompiler::Hsc3Run, {t, 2, 3, 4}, "hsc3_run(\"t\",2,3,4)"},
    };
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(CHspCompiler::FunctionCount));
    CHspCompiler compiler(HSPREC_LIBRARY);
    ASSERT_TRUE(compiler.IsBound());
    for (const Row& row : rows) {
        ClearCalls();
        EXPECT_TRUE(compiler.HasFunction(row.function));
        compiler.Call(row.function, row.args[0], row.args[1], row.args[2], row.args[3]);
        EXPECT_EQ(Calls(), Strings{row.expected});
    }
    ClearCalls();
}

TEST_F(CHspCompilerTest, ProcessWideBindingLooksBesideTheProgramAndReportsOnce)
{
    EXPECT_EQ(CHspCompiler::LibraryFileName(), "libhspcmp.so");
    ASSERT_EQ(GetHspCompiler(), nullptr);
    CreateHspCompiler();
    ASSERT_NE(GetHspCompiler(), nullptr);
    EXPECT_EQ(GetHspCompiler()->GetLibraryPath(), GetProgramFolder() + "libhspcmp.so");
    EXPECT_FALSE(GetHspCompiler()->IsBound());
    EXPECT_EQ(Warnings(), Strings{GetProgramFolder() + "libhspcmp.so not found."});

    CreateHspCompiler();
    EXPECT_EQ(Warnings().size(), 1u) << "the binding is made once";

    DestroyHspCompiler();
    EXPECT_EQ(GetHspCompiler(), nullptr);
}

} // namespace
