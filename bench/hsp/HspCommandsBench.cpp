// Cost of the HSP commands on our side, up to the moment the runtime is asked to start: the
// script's conversion to CP932, the temporary source file and the calls into the library.

#include "hsp/CompilerLibrary.h"
#include "hsp/CompileRunner.h"
#include "hsp/DesktopCompiler.h"
#include "hsp/GameSession.h"
#include "hsp/HspCommands.h"
#include "hsp/PackList.h"
#include "hsp/ScriptErrors.h"
#include "model/SnippetCatalogue.h"
#include "platform/qt/MessageBox.h"
#include "studio/CompilerSource.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

// Runs a benchmark inside a fresh temporary current directory and counts message boxes,
// which would mean the command did not get as far as it should.
class WorkFolder {
public:
    WorkFolder()
        : m_previous(std::filesystem::current_path())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "morsilo-hsp-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_folder = pattern;
        std::filesystem::current_path(m_folder);
        MessageBox::SetSinkForTesting([this](const MessageBox::Captured& box) {
            ++m_messages;
            m_lastMessage = box.text;
            return MessageBox::Answer::Yes;
        });
    }
    ~WorkFolder()
    {
        MessageBox::SetSinkForTesting(nullptr);
        std::filesystem::current_path(m_previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::filesystem::path& Path() const { return m_folder; }
    // Reports the first message as the benchmark's error; true when there was none.
    bool CheckQuiet(benchmark::State& state) const
    {
        if (m_messages == 0)
            return true;
        state.SkipWithError(m_lastMessage.c_str());
        return false;
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
    int m_messages = 0;
    std::string m_lastMessage;
};

// A long script as a learner's editor would hold it: '\n' between lines, some Japanese text,
// whole blocks so that it compiles.
std::string LongScript(int lines)
{
    static const char* const kBlock[] = {
        "a = 0",
        "repeat 10",
        "\ta = a + cnt * 2",
        "\tif a > 100 : a = a - 50",
        "loop",
        "mes \"行 \" + a",
    };
    const int blockLines = static_cast<int>(std::size(kBlock));
    std::string script;
    int written = 0;
    for (; written + blockLines < lines; written += blockLines) {
        for (const char* line : kBlock) {
            script += line;
            script += '\n';
        }
    }
    for (; written < lines - 1; ++written)
        script += "a = a + 1\n";
    script += "stop\n";
    return script;
}

void CompileRunRecording(benchmark::State& state, const std::string& script)
{
    WorkFolder folder;
    CompilerLibrary compiler(HSPREC_LIBRARY);
    const std::string programFolder = folder.Path().string() + "/";
    for (auto _ : state)
        HspCommands::CompileRun(&compiler, programFolder, script, folder.Path().string(), nullptr);
    folder.CheckQuiet(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * script.size()));
}

void BM_CompileRunRecordingTemplate(benchmark::State& state)
{
    CompileRunRecording(state, SnippetCatalogue::Text(0));
}
BENCHMARK(BM_CompileRunRecordingTemplate)->Unit(benchmark::kMicrosecond);

void BM_CompileRunRecording10000Lines(benchmark::State& state)
{
    CompileRunRecording(state, LongScript(10000));
}
BENCHMARK(BM_CompileRunRecording10000Lines)->Unit(benchmark::kMicrosecond);

// The same command as the window runs it: the desktop's binding compiles on the runner's own
// thread, and its outcome comes back through the event loop. The difference to the direct call
// is what keeping the window answering costs.
void BM_CompileRunRecordingThroughTheRunner(benchmark::State& state)
{
    int argc = 1;
    char name[] = "hsp_bench";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    WorkFolder folder;
    auto compiler = std::make_shared<DesktopCompiler>(std::make_shared<CompilerLibrary>(HSPREC_LIBRARY),
                                                      folder.Path().string() + "/");
    const CompileRequest request{CompileGoal::CompileRun, SnippetCatalogue::Text(0), folder.Path().string(), {}, {}};
    CompileRunner runner;
    QEventLoop loop;
    QObject::connect(&runner, &CompileRunner::finished, &loop, &QEventLoop::quit);
    for (auto _ : state) {
        if (!runner.start(compiler, request)) {
            state.SkipWithError("the command did not start");
            break;
        }
        loop.exec();
    }
    folder.CheckQuiet(state);
}
BENCHMARK(BM_CompileRunRecordingThroughTheRunner)->Unit(benchmark::kMicrosecond);

#ifdef HSPCMP_LIBRARY

// The whole command against our compiler library, up to the runtime's start: the runtime is a
// stand-in that exits at once, so only the start is measured, never a game.
void BM_CompileRunTemplate(benchmark::State& state)
{
    WorkFolder folder;
    std::error_code error;
    std::filesystem::copy_file("/bin/true", folder.Path() / "hsp3", error);
    if (error) {
        state.SkipWithError("no stand-in runtime");
        return;
    }
    CompilerLibrary compiler(HSPCMP_LIBRARY);
    const std::string programFolder = folder.Path().string() + "/";
    const std::string& script = SnippetCatalogue::Text(0);
    for (auto _ : state)
        HspCommands::CompileRun(&compiler, programFolder, script, folder.Path().string(), nullptr);
    folder.CheckQuiet(state);
    // The started runtimes are detached; let the last of them finish before their folder goes.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}
BENCHMARK(BM_CompileRunTemplate)->Unit(benchmark::kMillisecond);

// Compiling a long script through the binding alone, the source already saved.
void BM_Compile10000Lines(benchmark::State& state)
{
    WorkFolder folder;
    std::string bytes;
    int badLine = 0;
    ToCompilerSource(LongScript(10000), bytes, badLine);
    std::FILE* file = std::fopen("hsptmp", "wb");
    if (file == nullptr || !HspCommands::SaveSourceFile(file, bytes)) {
        state.SkipWithError("hsptmp not written");
        return;
    }
    CompilerLibrary compiler(HSPCMP_LIBRARY);
    const auto text = [](const char* s) { return reinterpret_cast<std::intptr_t>(s); };
    for (auto _ : state) {
        compiler.call(CompilerLibrary::HscIni, 0, text("hsptmp"));
        compiler.call(CompilerLibrary::HscRefname, 0, text("Default.hsp"));
        compiler.call(CompilerLibrary::HscObjname, 0, text("obj"));
        if (compiler.call(CompilerLibrary::HscComp, 1, 0) != 0) {
            state.SkipWithError("the long script did not compile");
            break;
        }
    }
    folder.CheckQuiet(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Compile10000Lines)->Unit(benchmark::kMillisecond);

#endif

// The names a build looks for, taken from the largest script the editor holds, on the window's
// thread when 書出 is pressed.
void BM_PackListNamesOfTheLargestScript(benchmark::State& state)
{
    std::string script;
    while (script.size() < static_cast<std::size_t>(1048575 - 64)) {
        script += "\tpathbuf.0 = dir_cur+\"\\\\Jersey.sig\" ; the figure\n";
        script += "\tE3DSigLoad pathbuf.0, hsid(0)\n";
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(PackList::NamesInStrings(script));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * script.size()));
}
BENCHMARK(BM_PackListNamesOfTheLargestScript)->Unit(benchmark::kMillisecond);

// A thousand compiler messages read and worded for the box.
void BM_WordAThousandCompilerMessages(benchmark::State& state)
{
    std::string messages;
    for (int line = 1; line <= 1000; ++line)
        messages += "Default.hsp(" + std::to_string(line) + ") : error : 命令「foo」が見つかりません : foo bar ((( baz\n";
    for (auto _ : state) {
        const auto errors = ScriptErrors::ParseCompilerMessages(messages, HspCommands::ScriptNames());
        benchmark::DoNotOptimize(HspCommands::ErrorBoxText(errors));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * messages.size()));
}
BENCHMARK(BM_WordAThousandCompilerMessages)->Unit(benchmark::kMicrosecond);

// One look at a started game, as the window takes every fifth of a second while it runs.
void BM_LookAtAGameThatHasNotStartedYet(benchmark::State& state)
{
    WorkFolder folder;
    GameSession session(HspCommands::GameReportFile(folder.Path().string()));
    if (!session.prepareForGame()) {
        state.SkipWithError("no report file");
        return;
    }
    session.gameStarted();
    for (auto _ : state) {
        if (session.check().state != GameSession::State::Starting) {
            state.SkipWithError("the session gave up on the game");
            break;
        }
    }
}
BENCHMARK(BM_LookAtAGameThatHasNotStartedYet)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
