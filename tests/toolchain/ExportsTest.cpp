#include "ProcessRunner.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <chrono>
#include <cstdint>
#include <thread>

// A sanitizer's instrumentation makes every program several times larger.
#if defined(__SANITIZE_ADDRESS__)
#define MORSILO_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORSILO_TEST_SANITIZED 1
#endif
#endif
#ifndef MORSILO_TEST_SANITIZED
#define MORSILO_TEST_SANITIZED 0
#endif

namespace {

using Fn = int (*)(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t);

const std::array<const char*, 17> kNames{
    "hsc_ini",  "hsc_refname", "hsc_objname", "hsc_comp",  "hsc_getmes", "hsc_clrmes",
    "hsc_ver",  "hsc_bye",     "pack_ini",    "pack_make", "pack_exe",   "pack_opt",
    "pack_rt",  "hsc3_getsym", "hsc3_make",   "hsc3_getruntime", "hsc3_run",
};

std::intptr_t P(const char* s)
{
    return reinterpret_cast<std::intptr_t>(s);
}

/// The library loaded as the program loads it, with the current directory set to a fresh
/// folder for the test's files.
class CompilerLibrary : public testing::Test {
protected:
    void SetUp() override
    {
        m_handle = dlopen(HSPCMP_LIB, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_handle, nullptr) << dlerror();
        m_oldDir = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_oldDir);
        if (m_handle) {
            Call("hsc_bye");
            dlclose(m_handle);
        }
    }
    int Call(const char* name, std::intptr_t a = 0, std::intptr_t b = 0, std::intptr_t c = 0, std::intptr_t d = 0)
    {
        auto fn = reinterpret_cast<Fn>(dlsym(m_handle, name));
        EXPECT_NE(fn, nullptr) << name;
        return fn ? fn(a, b, c, d) : -999;
    }
    int Compile(const std::string& source, const char* object, int p1 = 1, int p2 = 0)
    {
        hsptest::WriteFile("hsptmp", source);
        Call("hsc_ini", 0, P("hsptmp"));
        Call("hsc_refname", 0, P("Default.hsp"));
        Call("hsc_objname", 0, P(object));
        return Call("hsc_comp", p1, p2);
    }
    std::string Messages()
    {
        std::array<char, 4096> buffer{};
        Call("hsc_getmes", reinterpret_cast<std::intptr_t>(buffer.data()), static_cast<std::intptr_t>(buffer.size()));
        return buffer.data();
    }

    void* m_handle = nullptr;
    hsptest::TempFolder m_dir;
    std::filesystem::path m_oldDir;
};

TEST(CompilerLibraryExports, AllSeventeenArePresent)
{
    void* h = dlopen(HSPCMP_LIB, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr) << dlerror();
    for (const char* name : kNames)
        EXPECT_NE(dlsym(h, name), nullptr) << name;
    // Nothing of the front end leaks out beside them.
    EXPECT_EQ(dlsym(h, "_ZN3hsp8Compiler11CompileFileERKNSt10filesystem7__cxx114pathERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERNS_7ProgramE"), nullptr);
    dlclose(h);
}

TEST(CompilerLibraryExports, TestBuildLacksOnlyGetsym)
{
    void* h = dlopen(HSPCMP_NOGETSYM, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr) << dlerror();
    for (const char* name : kNames)
        EXPECT_EQ(dlsym(h, name) != nullptr, std::string(name) != "hsc3_getsym") << name;
    dlclose(h);
}

TEST_F(CompilerLibrary, CompilesTheTemplateAsTheSystemCallsIt)
{
    const std::string source = "#include \"e3dhsp3.as\"\r\n\tE3DInit 0, -1, 0, 16, 0, scid1\r\n*main\r\n\tE3DPresent scid1\r\n\tgoto *main\r\n";
    EXPECT_EQ(Compile(source, "obj"), 0);
    EXPECT_TRUE(std::filesystem::exists("obj"));
    EXPECT_EQ(Messages(), "");
    EXPECT_EQ(Compile(source, "start.ax", 0, 4), 0);
    EXPECT_TRUE(std::filesystem::exists("start.ax"));
}

TEST_F(CompilerLibrary, ErrorsAreKeptAndNoObjectIsWritten)
{
    EXPECT_NE(Compile("mes 1\r\n\tfoo 2\r\n", "obj"), 0);
    EXPECT_FALSE(std::filesystem::exists("obj"));
    EXPECT_EQ(Messages(), "Default.hsp(2) : error : 命令「foo」が見つかりません : foo 2\n");
    // The length comes back even when the buffer is too small for all of it.
    std::array<char, 8> small{};
    const int length = Call("hsc_getmes", reinterpret_cast<std::intptr_t>(small.data()), 8);
    EXPECT_GT(length, 8);
    EXPECT_EQ(std::string(small.data()), "Default");
    Call("hsc_clrmes");
    EXPECT_EQ(Messages(), "");
}

TEST_F(CompilerLibrary, VersionAndUnusedFunctions)
{
    std::array<char, 256> buffer{};
    EXPECT_EQ(Call("hsc_ver", reinterpret_cast<std::intptr_t>(buffer.data()), 256), 0);
    EXPECT_NE(std::string(buffer.data()).find("MorsiloStudio"), std::string::npos);
    for (const char* name : {"pack_ini", "pack_make", "pack_exe", "pack_opt", "pack_rt", "hsc3_getsym"})
        EXPECT_EQ(Call(name), 0) << name;
}

TEST_F(CompilerLibrary, RuntimeNameOnlyWhenTheScriptNamesOne)
{
    std::array<char, 256> buffer{};
    ASSERT_EQ(Compile("mes 1\r\n", "obj"), 0);
    Call("hsc3_getruntime", reinterpret_cast<std::intptr_t>(buffer.data()), P("obj"));
    EXPECT_EQ(std::string(buffer.data()), "");
    ASSERT_EQ(Compile("#runtime \"hsp3cl\"\r\nmes 1\r\n", "obj"), 0);
    Call("hsc3_getruntime", reinterpret_cast<std::intptr_t>(buffer.data()), P("obj"));
    EXPECT_EQ(std::string(buffer.data()), "hsp3cl");
    buffer.fill(0);
    Call("hsc3_getruntime", reinterpret_cast<std::intptr_t>(buffer.data()), P("no-such-object"));
    EXPECT_EQ(std::string(buffer.data()), "");
}

TEST_F(CompilerLibrary, MakeBuildsARunnableExecutable)
{
#ifndef HSP3_RUNTIME
    // An executable is the runtime with the object attached: a build without the Qt runtime
    // has nothing to attach it to.
    GTEST_SKIP() << "no runtime in this build";
#endif
    EXPECT_NE(Call("hsc3_make", 0, P("/nonexistent/hsptmp.dpm")), 0) << "no start.ax yet";
    ASSERT_EQ(Compile("mes \"built\" + 1\r\nend 0\r\n", "start.ax", 0, 4), 0);
    hsptest::WriteFile("extra.txt", "data");
    hsptest::WriteFile("list.dpm", "extra.txt\n");
    ASSERT_EQ(Call("hsc3_make", 0, P("list.dpm")), 0) << Messages();
    struct stat st {};
    ASSERT_EQ(::stat("hsptmp.exe", &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
#ifdef HSP3_RUNTIME
    // A game to give to friends carries the runtime without its debug information, whatever
    // the build: the copy beside the runtime, plus the object and the file.
    const auto game = std::filesystem::file_size(std::filesystem::path(HSP3_RUNTIME).parent_path() / "hsp3-game");
    EXPECT_LT(static_cast<std::uintmax_t>(st.st_size), game + 64 * 1024);
    EXPECT_LT(game, std::filesystem::file_size(HSP3_RUNTIME));
#if defined(NDEBUG) && !MORSILO_TEST_SANITIZED
    // Optimised and without a sanitizer's instrumentation, that is well under 1 MB.
    EXPECT_LT(st.st_size, 1024 * 1024);
#endif
    // It runs from any folder, with nothing beside it.
    std::filesystem::create_directory("elsewhere");
    std::filesystem::rename("hsptmp.exe", "elsewhere/game");
    const auto r = hsptest::RunProcess(m_dir.Path() / "elsewhere" / "game", {"--frames", "1", "--mes"}, "/");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "built1\n");
#endif
    hsptest::WriteFile("bad.dpm", "missing-file.bin\n");
    EXPECT_NE(Call("hsc3_make", 0, P("bad.dpm")), 0);
    // Without a pack list only the object goes in.
    EXPECT_EQ(Call("hsc3_make", 0, P("absent.dpm")), 0);
}

// The library's outputs replace links of their names instead of writing through them, and the
// build packs only regular files: a listed link is refused by its name, whatever it points at.
TEST_F(CompilerLibrary, OutputsReplaceLinksAndLinksAreNeverPacked)
{
#ifndef HSP3_RUNTIME
    GTEST_SKIP() << "no runtime in this build";
#endif
    namespace fs = std::filesystem;
    fs::create_directory("outside");
    hsptest::WriteFile("outside/secret", "keep me");
    for (const char* link : {"obj", "start.ax", "hsptmp.exe", "secret.sig"})
        fs::create_symlink(fs::absolute("outside/secret"), link);
    ASSERT_EQ(Compile("mes 1\r\n", "obj"), 0) << Messages();
    ASSERT_EQ(Compile("mes 1\r\n", "start.ax", 0, 4), 0) << Messages();
    hsptest::WriteFile("list.dpm", "secret.sig\n");
    EXPECT_NE(Call("hsc3_make", 0, P("list.dpm")), 0);
    EXPECT_NE(Messages().find("secret.sig は通常のファイルではないため、詰め込めません"), std::string::npos) << Messages();
    EXPECT_TRUE(fs::is_symlink("hsptmp.exe")) << "a refused build leaves the old file";
    EXPECT_EQ(Call("hsc3_make", 0, P("absent.dpm")), 0) << Messages();
    for (const char* output : {"obj", "start.ax", "hsptmp.exe"}) {
        EXPECT_FALSE(fs::is_symlink(output)) << output;
        EXPECT_TRUE(fs::is_regular_file(output)) << output;
    }
    EXPECT_EQ(hsptest::ReadFile("outside/secret"), "keep me");
}

// A file over the limit is refused by its name before anything is read or written.
TEST_F(CompilerLibrary, MakeRefusesAFileOverTheLimitByItsName)
{
#ifndef HSP3_RUNTIME
    GTEST_SKIP() << "no runtime in this build";
#endif
    ASSERT_EQ(Compile("mes 1\r\n", "start.ax", 0, 4), 0) << Messages();
    ASSERT_EQ(Call("hsc3_make", 0, P("absent.dpm")), 0) << Messages();
    const auto before = std::filesystem::last_write_time("hsptmp.exe");
    // Sparse: the size without the disk space.
    hsptest::WriteFile("huge.bin", "");
    ASSERT_EQ(::truncate("huge.bin", 257LL * 1024 * 1024), 0);
    hsptest::WriteFile("list.dpm", "huge.bin\n");
    EXPECT_NE(Call("hsc3_make", 0, P("list.dpm")), 0);
    EXPECT_NE(Messages().find("huge.bin は大きすぎるため、詰め込めません（257 MB。256 MB までです）"), std::string::npos)
        << Messages();
    EXPECT_EQ(std::filesystem::last_write_time("hsptmp.exe"), before);
}

TEST_F(CompilerLibrary, MakeFailsWhenTheOutputCannotBeWritten)
{
    ASSERT_EQ(Compile("mes 1\r\n", "start.ax", 0, 4), 0);
    std::filesystem::create_directory("hsptmp.exe");
    hsptest::WriteFile("hsptmp.exe/keep", "x");
    EXPECT_NE(Call("hsc3_make", 0, P("absent.dpm")), 0);
}

TEST(CompilerLibraryAlone, MakeFailsWithoutARuntimeBesideTheLibrary)
{
    // The test build lives in a folder of its own, with no runtime next to it.
    void* h = dlopen(HSPCMP_NOGETSYM, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr) << dlerror();
    hsptest::TempFolder dir;
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    auto call = [&](const char* name, std::intptr_t a, std::intptr_t b) {
        return reinterpret_cast<Fn>(dlsym(h, name))(a, b, 0, 0);
    };
    hsptest::WriteFile("hsptmp", "mes 1\r\n");
    call("hsc_ini", 0, P("hsptmp"));
    call("hsc_objname", 0, P("start.ax"));
    EXPECT_EQ(call("hsc_comp", 0, 4), 0);
    EXPECT_NE(call("hsc3_make", 0, P("absent.dpm")), 0);
    EXPECT_FALSE(std::filesystem::exists("hsptmp.exe"));
    std::filesystem::current_path(old);
    dlclose(h);
}

TEST_F(CompilerLibrary, DebugIsDefinedOnlyForACompilationToRun)
{
    // The line under #ifdef _debug is compiled, and fails, only when it is defined.
    const std::string source = "#ifdef _debug\r\nnot_a_command\r\n#endif\r\nmes 1\r\n";
    EXPECT_NE(Compile(source, "run.ax", 1, 0), 0);
    EXPECT_NE(Messages().find("not_a_command"), std::string::npos);
    EXPECT_EQ(Compile(source, "start.ax", 0, 4), 0) << Messages();
}

TEST_F(CompilerLibrary, RunStartsTheProgramDetachedWithoutAShell)
{
    EXPECT_NE(Call("hsc3_run", P("\"/nonexistent/hsp3.exe\" obj")), 0);
    EXPECT_NE(Call("hsc3_run", P("")), 0);
    EXPECT_NE(Call("hsc3_run", P("\"/etc/hostname\" obj")), 0) << "not executable";
    // Quotes group a word with blanks; nothing is interpreted by a shell.
    const std::string line = "\"/usr/bin/touch\" \"marker file\" \";rm -rf x\"";
    ASSERT_EQ(Call("hsc3_run", P(line.c_str())), 0);
    bool seen = false;
    for (int i = 0; i < 500 && !seen; ++i) {
        seen = std::filesystem::exists("marker file") && std::filesystem::exists(";rm -rf x");
        if (!seen)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(seen);
    // The started program is no child of ours: nothing is left to reap.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

// hsc3_run's second argument receives the started program's own process id (not the id of
// the process that detached it), so that the studio can end that program and no other.
TEST_F(CompilerLibrary, RunTellsTheStartedProgramsProcessId)
{
    std::intptr_t pid = 0;
    ASSERT_EQ(Call("hsc3_run", P("\"/bin/sleep\" 30"), reinterpret_cast<std::intptr_t>(&pid)), 0);
    ASSERT_GT(pid, 0);
    // The id names the program itself once it has started.
    std::string command;
    for (int i = 0; i < 500 && command.find("sleep") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        command = hsptest::ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
    }
    EXPECT_NE(command.find("sleep"), std::string::npos) << command;
    EXPECT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    // A program that cannot start leaves the id as it was.
    std::intptr_t untouched = 7;
    EXPECT_NE(Call("hsc3_run", P("\"/nonexistent/hsp3\" obj"), reinterpret_cast<std::intptr_t>(&untouched)), 0);
    EXPECT_EQ(untouched, 7);
}

TEST_F(CompilerLibrary, RunAcceptsTheWindowsRuntimeName)
{
#ifdef HSP3_RUNTIME
    ASSERT_EQ(Compile("mes 1\r\n", "obj"), 0);
    // The system names the runtime "hsp3.exe"; ours has no extension.
    const std::string line = "\"" + std::string(HSP3_RUNTIME) + ".exe\" obj --frames 0";
    EXPECT_EQ(Call("hsc3_run", P(line.c_str())), 0);
#else
    GTEST_SKIP() << "no runtime in this build";
#endif
}

} // namespace
