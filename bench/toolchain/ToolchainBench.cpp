// Compile and verification time of a 10,000-line script, compile time of deep #if nesting and
// of runaway macros, and frames per second of the runtime's test mode with
// 100 objects that each have keyboard control, collision and random walking, standing on the
// ground inside the movement range (goal: 600 frames per second or more). The script of the
// hundred objects is the one a learner's walk through the tutorial builds.

#include "LearnerWalk.h"
#include "support/TemporaryFolder.h"

#include "Compiler.h"
#include "Host.h"
#include "Interpreter.h"
#include "ObjectFile.h"

#ifdef HSP_BENCH_RUNTIME
#include "E3DScene.h"
#include "HeadlessWindowLayer.h"
#include "RuntimeHost.h"
#include "TestMode.h"
#endif

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

std::filesystem::path CommonFolder()
{
    return std::filesystem::path(HSP_TOOLCHAIN_SOURCE_DIR) / "common";
}

std::string LongScript(int lines)
{
    std::string s = "#include \"e3dhsp3.as\"\r\n";
    int n = 1;
    while (n < lines) {
        const std::string k = std::to_string(n);
        s += "*label" + k + "\r\n";
        s += "\tpathbuf.0 = dir_cur+\"\\\\Jersey.sig\"\r\n";
        s += "\tE3DSetPos hsid(" + k + "), rnd(4000)-rnd(4000),0,rnd(4000)-rnd(4000)\r\n";
        s += "\tif keybuf.VK_UP = 1 : E3DPosForward hsid(" + k + "), 10\r\n";
        s += "\tforeach hsid\r\n";
        s += "\t\tif ( hsid(cnt) == null ):continue\r\n";
        s += "\t\tposX = posX * 2 + " + k + " / 3 - (posY \\ 7)\r\n";
        s += "\tloop\r\n";
        s += "\tif a" + k + " = 1 {\r\n\t\tgosub *label" + k + "\r\n\t} else {\r\n\t\tmes \"x\" + a" + k + "\r\n\t}\r\n";
        n += 12;
    }
    return s;
}

void BM_Compile10000Lines(benchmark::State& state)
{
    const std::string source = LongScript(10000);
    hsp::Compiler compiler(CommonFolder());
    for (auto _ : state) {
        hsp::Program program;
        const bool ok = compiler.CompileText(source, "long.hsp", CommonFolder(), program);
        if (!ok)
            state.SkipWithError(compiler.MessageText().substr(0, 200).c_str());
        benchmark::DoNotOptimize(program.code.data());
    }
    state.counters["lines"] = 10000;
}
BENCHMARK(BM_Compile10000Lines)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// Verifying the object of the 10,000-line script: every path, every instruction.
void BM_Verify10000Lines(benchmark::State& state)
{
    hsp::Compiler compiler(CommonFolder());
    hsp::Program program;
    if (!compiler.CompileText(LongScript(10000), "long.hsp", CommonFolder(), program)) {
        state.SkipWithError(compiler.MessageText().substr(0, 200).c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(hsp::ObjectFile::Verify(program));
    state.counters["words"] = static_cast<double>(program.code.size());
}
BENCHMARK(BM_Verify10000Lines)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// #if nested N deep, each level with an #else: the compile time grows with N, not with N².
void BM_CompileNestedConditions(benchmark::State& state)
{
    const auto depth = static_cast<int>(state.range(0));
    std::string source;
    for (int i = 0; i < depth; ++i)
        source += "#if 1\n";
    source += "mes 1\n";
    for (int i = 0; i < depth; ++i)
        source += "#else\n#endif\n";
    hsp::Compiler compiler(CommonFolder());
    for (auto _ : state) {
        hsp::Program program;
        if (!compiler.CompileText(source, "deep.hsp", CommonFolder(), program))
            state.SkipWithError(compiler.MessageText().substr(0, 200).c_str());
    }
    state.SetComplexityN(depth);
}
BENCHMARK(BM_CompileNestedConditions)->RangeMultiplier(2)->Range(50000, 400000)->Unit(benchmark::kMillisecond)
    ->Complexity();

// A 600-byte script of #define levels that each double, down to an empty macro: the time until
// the budget on macro work stops it.
void BM_CompileDoublingMacros(benchmark::State& state)
{
    std::string source = "#define d0\n";
    for (int i = 1; i <= 32; ++i)
        source += "#define d" + std::to_string(i) + " d" + std::to_string(i - 1) + " d" + std::to_string(i - 1) + "\n";
    source += "d32\n";
    hsp::Compiler compiler(CommonFolder());
    for (auto _ : state) {
        hsp::Program program;
        if (compiler.CompileText(source, "macros.hsp", CommonFolder(), program))
            state.SkipWithError("the macros compiled");
    }
}
BENCHMARK(BM_CompileDoublingMacros)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The script of a learner who added a hundred figures, each steered by the keys, bumping into
// the others and walking at random, on the ground inside the range, and then spread them out
// over the ground by rewriting their start lines. Empty when the walk went wrong.
std::string HundredObjects()
{
    constexpr int kFigures = 100;
    Road road{"a hundred figures", {"index", "template", "index"}};
    auto& pages = road.pages;
    for (int i = 0; i < kFigures; ++i)
        pages.insert(pages.end(), {"add_character", "disp_character", "index"});
    for (int i = 0; i < kFigures; ++i) {
        const std::string n = std::to_string(i);
        pages.insert(pages.end(), {"addition" + n, "operate_character" + n, "index", "addition" + n,
                                   "conflict_character" + n, "index", "addition" + n, "random_move" + n, "index"});
    }
    pages.insert(pages.end(), {"ground", "add_ground", "disp_ground", "index", "ground", "intersect_ground", "index",
                               "ground", "movable_range", "index"});
    TemporaryFolder folder;
    WalkOutcome outcome = WalkRoad(road, folder.Path());
    if (!outcome.wrong.empty())
        return {};
    for (int i = 0; i < kFigures; ++i) {
        const std::string hsid = "hsid(" + std::to_string(i) + ")";
        const std::string x = std::to_string((i % 10) * 900 - 4000);
        const std::string z = std::to_string((i / 10) * 900 - 4000);
        if (!RewriteLine(outcome.script, "E3DSetPos " + hsid + ", 0, 0, 0", "E3DSetPos " + hsid + ", " + x + ", 0, " + z) ||
            !RewriteLine(outcome.script, "E3DRotateY " + hsid + ", 0", "E3DRotateY " + hsid + ", " + std::to_string((i * 37) % 360)))
            return {};
    }
    return outcome.script;
}

// Answers every 3D command without doing anything and ends a frame at each E3DPresent, so that
// the interpreter's own share of a frame shows.
class NullHost : public hsp::Host {
public:
    explicit NullHost(int frames)
        : m_frames(frames)
    {
    }
    void Command(hsp::BuiltinCommand, std::span<hsp::Value>, hsp::Interpreter&) override {}
    void E3D(std::int32_t id, std::span<hsp::Value> args, hsp::Interpreter& vm) override
    {
        if (id == static_cast<std::int32_t>(hsp::E3DCommand::Present) && ++m_done >= m_frames)
            vm.RequestEnd(0);
        if (id == static_cast<std::int32_t>(hsp::E3DCommand::SigLoad))
            vm.AssignInt(args[1], ++m_models);
        if (id == static_cast<std::int32_t>(hsp::E3DCommand::ChkConflict2)) {
            vm.AssignInt(args[4], 0);
            vm.AssignInt(args[5], 0);
        }
    }
    bool Poll(hsp::Interpreter&) override { return true; }
    void Stopped(hsp::Interpreter&) override {}
    int Done() const { return m_done; }

private:
    int m_frames;
    int m_done = 0;
    int m_models = 0;
};

void BM_InterpreterHundredObjects(benchmark::State& state)
{
    hsp::Compiler compiler(CommonFolder());
    hsp::Program program;
    const std::string script = HundredObjects();
    if (script.empty()) {
        state.SkipWithError("the walk that builds the script went wrong");
        return;
    }
    if (!compiler.CompileText(script, "Default.hsp", CommonFolder(), program)) {
        state.SkipWithError(compiler.MessageText().substr(0, 200).c_str());
        return;
    }
    std::int64_t total = 0;
    for (auto _ : state) {
        NullHost host(static_cast<int>(state.range(0)));
        hsp::Interpreter vm(program, host);
        vm.SetRepeatableRandom(true);
        vm.Run();
        total += host.Done();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InterpreterHundredObjects)->Arg(300)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

#ifdef HSP_BENCH_RUNTIME
void BM_TestModeHundredObjects(benchmark::State& state)
{
    hsp::Compiler compiler(CommonFolder());
    hsp::Program program;
    const std::string script = HundredObjects();
    if (script.empty()) {
        state.SkipWithError("the walk that builds the script went wrong");
        return;
    }
    if (!compiler.CompileText(script, "Default.hsp", CommonFolder(), program)) {
        state.SkipWithError(compiler.MessageText().substr(0, 200).c_str());
        return;
    }
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(HSP_ASSETS_DIR);
    const int frames = static_cast<int>(state.range(0));
    std::int64_t total = 0;
    for (auto _ : state) {
        hsp::TestMode test(frames, {{0, 0x26, true}, {0, 0x27, true}}, "");
        e3d::Scene scene;
        scene.SetViewSize(hsp::Size());
        hsp::HeadlessWindowLayer windows;
        hsp::RuntimeHost host(scene, {windows}, &test);
        hsp::Interpreter vm(program, host);
        vm.SetRepeatableRandom(true);
        host.StartTestFrame();
        vm.Run();
        if (vm.Failed()) {
            state.SkipWithError(vm.ErrorText().c_str());
            break;
        }
        total += test.FramesDone();
    }
    std::filesystem::current_path(old);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TestModeHundredObjects)->Arg(300)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
#endif

} // namespace

BENCHMARK_MAIN();
