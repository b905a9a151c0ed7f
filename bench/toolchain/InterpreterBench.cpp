// The interpreter's speed on the small programs of bench/toolchain/programs/ (a sum by repeat
// and by for, a recursive function, an array filled and summed, a text built by appends, a
// note built by noteadd), compiled once and run in this process, and the growth of building
// texts and notes piece by piece. bench/toolchain/run-vs-lua.sh runs the same programs as
// whole processes beside Lua 5.4: the loops and calls are to take at most twice Lua's time,
// the appends at most three times Lua's table.concat.

#include "Compiler.h"
#include "Host.h"
#include "Interpreter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::filesystem::path CommonFolder()
{
    return std::filesystem::path(HSP_TOOLCHAIN_SOURCE_DIR) / "common";
}

std::string ProgramText(const std::string& name)
{
    std::ifstream in(std::filesystem::path(HSP_BENCH_PROGRAMS_DIR) / (name + ".hsp"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Carries out no command: only the interpreter's own work is timed.
class QuietHost : public hsp::Host {
public:
    void Command(hsp::BuiltinCommand, std::span<hsp::Value>, hsp::Interpreter&) override {}
    void E3D(std::int32_t, std::span<hsp::Value>, hsp::Interpreter&) override {}
    bool Poll(hsp::Interpreter&) override { return true; }
    void Stopped(hsp::Interpreter&) override {}
};

void RunSource(benchmark::State& state, const std::string& source)
{
    hsp::Compiler compiler(CommonFolder());
    hsp::Program program;
    if (!compiler.CompileText(source, "bench.hsp", CommonFolder(), program)) {
        state.SkipWithError(compiler.MessageText().substr(0, 200).c_str());
        return;
    }
    for (auto _ : state) {
        QuietHost host;
        hsp::Interpreter vm(program, host);
        vm.Run();
        if (vm.Failed()) {
            state.SkipWithError(vm.ErrorText().c_str());
            return;
        }
    }
}

void BM_Program(benchmark::State& state, const char* name)
{
    const std::string source = ProgramText(name);
    if (source.empty()) {
        state.SkipWithError("the program file is missing");
        return;
    }
    RunSource(state, source);
}
BENCHMARK_CAPTURE(BM_Program, repeat_sum, "repeat_sum")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, for_sum, "for_sum")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, fib, "fib")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, array_loop, "array_loop")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, string_append, "string_append")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, noteadd, "noteadd")->Unit(benchmark::kMillisecond);

// N appends of a short text to one string: the time per append stays the same as N grows.
void BM_StringAppends(benchmark::State& state)
{
    const std::string n = std::to_string(state.range(0));
    RunSource(state, "s = \"\"\nrepeat " + n + "\n\ts += \"abcdefgh\"\nloop\n");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StringAppends)->RangeMultiplier(4)->Range(25000, 1600000)->Unit(benchmark::kMillisecond)->Complexity();

// N appends to one element of a string array, after sdim gave it room for all of them.
void BM_StringAppendsIntoSdim(benchmark::State& state)
{
    const std::string n = std::to_string(state.range(0));
    RunSource(state, "sdim s, " + std::to_string(state.range(0) * 8 + 1) + ", 4\nrepeat " + n +
                         "\n\ts(2) += \"abcdefgh\"\nloop\n");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StringAppendsIntoSdim)->RangeMultiplier(4)->Range(25000, 1600000)->Unit(benchmark::kMillisecond)->Complexity();

// N lines added to the end of a note, then each line found and read back once by notefind.
void BM_NoteLines(benchmark::State& state)
{
    const std::string n = std::to_string(state.range(0));
    RunSource(state, "sdim buf, 64\nnotesel buf\nrepeat " + n + "\n\tnoteadd \"line \" + cnt\nloop\n"
                     "mes notefind(\"line " + std::to_string(state.range(0) - 1) + "\")\n");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NoteLines)->RangeMultiplier(4)->Range(25000, 1600000)->Unit(benchmark::kMillisecond)->Complexity();

// A note of N lines (built by appends, so that only the commands below are timed beyond one
// pass) gone through by one note command per line: none searches from the top, so reading
// and counting take the same time however far down the note the line is. A line put in or
// taken out still moves the text after it (the note is one text, as the memory commands see
// it), a copy that stays far below the search it replaced.
void BM_NoteCommands(benchmark::State& state, const char* loop)
{
    const std::string n = std::to_string(state.range(0));
    RunSource(state, "sdim buf, 64\nrepeat " + n + "\n\tbuf += \"line \" + cnt + \"\\n\"\nloop\nnotesel buf\n"
                     "repeat " + n + "\n\t" + loop + "\nloop\n");
    state.SetComplexityN(state.range(0));
}
// Every line read in order.
BENCHMARK_CAPTURE(BM_NoteCommands, noteget, "noteget l, cnt")
    ->RangeMultiplier(4)->Range(25000, 400000)->Unit(benchmark::kMillisecond)->Complexity();
// A line put before each line in turn (the note doubles).
BENCHMARK_CAPTURE(BM_NoteCommands, noteadd_inserting, "noteadd \"new\", cnt * 2")
    ->RangeMultiplier(4)->Range(12500, 200000)->Unit(benchmark::kMillisecond)->Complexity();
// Each line replaced in turn.
BENCHMARK_CAPTURE(BM_NoteCommands, noteadd_overwriting, "noteadd \"new\", cnt, 1")
    ->RangeMultiplier(4)->Range(12500, 200000)->Unit(benchmark::kMillisecond)->Complexity();
// Every other line removed, going down the note.
BENCHMARK_CAPTURE(BM_NoteCommands, notedel, "notedel cnt / 2")
    ->RangeMultiplier(4)->Range(12500, 200000)->Unit(benchmark::kMillisecond)->Complexity();
// The line count asked for at every line, as a loop's test would.
BENCHMARK_CAPTURE(BM_NoteCommands, notemax_and_noteget, "if cnt < notemax : noteget l, cnt")
    ->RangeMultiplier(4)->Range(25000, 400000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
