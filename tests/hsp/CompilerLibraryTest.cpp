#include "HspTestFixture.h"

#include "hsp/CompilerLibrary.h"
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

class CompilerLibraryTest : public HspTestFixture {};

TEST_F(CompilerLibraryTest, MissingLibraryIsReportedWithItsFullPathAndNothingIsCalled)
{
    const std::string path = (m_folder / "no-such-folder" / "libhspcmp.so").string();
    {
        CompilerLibrary compiler(path);
        EXPECT_EQ(compiler.status(), CompilerLibrary::kUnloaded);
        EXPECT_FALSE(compiler.isBound());
        EXPECT_FALSE(compiler.hasFunction(CompilerLibrary::HscIni));
        EXPECT_EQ(Warnings(), Strings{path + " not found."});
    }
    EXPECT_EQ(Calls(), Strings{});
}

// Without the program's folder the path is relative; the loader would then search its own
// folders, or the current one, and bind whatever library of that name it found there.
TEST_F(CompilerLibraryTest, APathThatIsNotAbsoluteIsNeverLoaded)
{
    std::filesystem::copy_file(HSPREC_LIBRARY, m_folder / "libhspcmp.so");
    for (const std::string path : {"libhspcmp.so", "./libhspcmp.so", ""}) {
        m_messages.clear();
        {
            CompilerLibrary compiler(path);
            EXPECT_EQ(compiler.status(), CompilerLibrary::kUnloaded) << path;
            EXPECT_EQ(Warnings(), Strings{path + " not found."}) << path;
        }
        EXPECT_FALSE(IsLoaded((m_folder / "libhspcmp.so").string())) << path;
    }
    EXPECT_EQ(Calls(), Strings{});
}

TEST_F(CompilerLibraryTest, LibraryLackingOneFunctionIsReportedAndUnloadedWithoutHscBye)
{
    const std::string path = HSPREC_LIBRARY_WITHOUT_GETSYM;
    {
        CompilerLibrary compiler(path);
        EXPECT_EQ(compiler.status(), CompilerLibrary::kUnloaded);
        EXPECT_EQ(Warnings(), Strings{path + " not found."});
        EXPECT_FALSE(IsLoaded(path));
        // Nothing may point into the library that is gone.
        for (int f = 0; f < CompilerLibrary::FunctionCount; ++f)
            EXPECT_FALSE(compiler.hasFunction(static_cast<CompilerLibrary::Function>(f))) << f;
    }
    EXPECT_EQ(Calls(), Strings{});
}

TEST_F(CompilerLibraryTest, CompleteLibraryIsBoundSilentlyAndReleasedWithOneHscBye)
{
    const std::string path = HSPREC_LIBRARY;
    CompilerLibrary compiler(path);
    EXPECT_EQ(compiler.status(), CompilerLibrary::kBound);
    EXPECT_EQ(compiler.libraryPath(), path);
    EXPECT_EQ(Warnings(), Strings{});
    EXPECT_TRUE(IsLoaded(path));
    EXPECT_EQ(Calls(), Strings{}) << "loading calls nothing";

    compiler.release();
    EXPECT_EQ(compiler.status(), CompilerLibrary::kUnloaded);
    EXPECT_EQ(Calls(), Strings{"hsc_bye(0,0,0,0)"});
    EXPECT_FALSE(IsLoaded(path));

    compiler.release();
    EXPECT_EQ(Calls(), Strings{"hsc_bye(0,0,0,0)"}) << "a second release calls nothing";
}

TEST_F(CompilerLibraryTest, DestructionReleasesABoundLibrary)
{
    {
        CompilerLibrary compiler(HSPREC_LIBRARY);
    }
    EXPECT_EQ(Calls(), Strings{"hsc_bye(0,0,0,0)"});
    EXPECT_FALSE(IsLoaded(HSPREC_LIBRARY));
}

// Each entry of the function table must reach the export of its own name, with the four
// arguments in order.
TEST_F(CompilerLibraryTest, EveryFunctionReachesItsOwnExportWithItsArguments)
{
    std::array<char, 256> text{'t'};
    const auto t = reinterpret_cast<std::intptr_t>(text.data());
    struct Row {
        CompilerLibrary::Function function;
        std::array<std::intptr_t, 4> args;
        const char* expected;
    };
    const Row rows[] = {
        {CompilerLibrary::HscIni, {1, t, 3, 4}, "hsc_ini(1,\"t\",3,4)"},
        {CompilerLibrary::HscRefname, {1, t, 3, 4}, "hsc_refname(1,\"t\",3,4)"},
        {CompilerLibrary::HscObjname, {1, t, 3, 4}, "hsc_objname(1,\"t\",3,4)"},
        {CompilerLibrary::HscComp, {1, 2, 3, 4}, "hsc_comp(1,2,3,4)"},
        {CompilerLibrary::HscGetmes, {t, 2, 3, 4}, "hsc_getmes(\"t\",2,3,4)"},
        {CompilerLibrary::HscClrmes, {1, 2, 3, 4}, "hsc_clrmes(1,2,3,4)"},
        {CompilerLibrary::HscVer, {1, 2, 3, 4}, "hsc_ver(1,2,3,4)"},
        {CompilerLibrary::HscBye, {1, 2, 3, 4}, "hsc_bye(1,2,3,4)"},
        {CompilerLibrary::PackIni, {1, 2, 3, 4}, "pack_ini(1,2,3,4)"},
        {CompilerLibrary::PackMake, {1, 2, 3, 4}, "pack_make(1,2,3,4)"},
        {CompilerLibrary::PackExe, {1, 2, 3, 4}, "pack_exe(1,2,3,4)"},
        {CompilerLibrary::PackOpt, {1, 2, 3, 4}, "pack_opt(1,2,3,4)"},
        {CompilerLibrary::PackRt, {1, 2, 3, 4}, "pack_rt(1,2,3,4)"},
        {CompilerLibrary::Hsc3Getsym, {1, 2, 3, 4}, "hsc3_getsym(1,2,3,4)"},
        {CompilerLibrary::Hsc3Make, {1, t, 3, 4}, "hsc3_make(1,\"t\",3,4)"},
        {CompilerLibrary::Hsc3Getruntime, {t, t, 3, 4}, "hsc3_getruntime(\"t\",\"t\",3,4)"},
        {CompilerLibrary::Hsc3Run, {t, t, 3, 4}, "hsc3_run(\"t\",&,3,4)"},
    };
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(CompilerLibrary::FunctionCount));
    CompilerLibrary compiler(HSPREC_LIBRARY);
    ASSERT_TRUE(compiler.isBound());
    for (const Row& row : rows) {
        ClearCalls();
        EXPECT_TRUE(compiler.hasFunction(row.function));
        compiler.call(row.function, row.args[0], row.args[1], row.args[2], row.args[3]);
        EXPECT_EQ(Calls(), Strings{row.expected});
    }
    ClearCalls();
}

} // namespace
