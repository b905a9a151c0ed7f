// The runtime's start as a whole process: an empty program in test mode and in the console
// runtime, from exec to exit, with the peak resident memory as a counter. The runtime measured
// is the build's hsp3, or the one HSP3_BENCH_RUNTIME names (to run an older build beside it in
// the same series).

#include "Compiler.h"
#include "ObjectFile.h"
#include "support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string Runtime()
{
    const char* other = std::getenv("HSP3_BENCH_RUNTIME");
    return other && *other ? other : HSP3_RUNTIME;
}

// Runs the runtime once with args; the peak resident memory of the run in KiB, or -1 when it
// could not start or did not end with status 0.
long RunOnce(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    const std::string runtime = Runtime();
    argv.push_back(const_cast<char*>(runtime.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, runtime.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void RunEmptyProgram(benchmark::State& state, const std::string& source, const std::vector<std::string>& options)
{
    TemporaryFolder dir;
    hsp::Compiler compiler(std::filesystem::path(HSP_TOOLCHAIN_SOURCE_DIR) / "common");
    hsp::Program program;
    const auto object = dir.Path() / "empty.ax";
    if (!compiler.CompileText(source, "empty.hsp", dir.Path(), program) || !hsp::ObjectFile::Write(object, program)) {
        state.SkipWithError("the empty program does not compile");
        return;
    }
    std::vector<std::string> args = options;
    args.push_back(object.string());
    long peakKb = 0;
    for (auto _ : state) {
        const long kb = RunOnce(args);
        if (kb < 0) {
            state.SkipWithError(("the runtime did not run: " + Runtime()).c_str());
            return;
        }
        peakKb = kb;
    }
    state.counters["peak_rss_KiB"] = static_cast<double>(peakKb);
}

void BM_EmptyProgramInTestMode(benchmark::State& state)
{
    RunEmptyProgram(state, "end\n", {"--frames", "1"});
}
BENCHMARK(BM_EmptyProgramInTestMode)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_EmptyProgramInTheConsoleRuntime(benchmark::State& state)
{
    RunEmptyProgram(state, "#runtime \"hsp3cl\"\nend\n", {});
}
BENCHMARK(BM_EmptyProgramInTheConsoleRuntime)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
