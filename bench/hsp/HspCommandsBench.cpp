// Cost of the HSP commands on our side, up to the moment the runtime is asked to start: the
// script's conversion to CP932, the temporary source file and the calls into the library.

#include "hsp/CHspCompiler.h"
#include "hsp/HspCommands.h"
#include "model/SnippetCatalogue.h"
#include "platform/qt/MessageBox.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
            ++m_nMessages;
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
        if (m_nMessages == 0)
            return true;
        state.SkipWithError(m_lastMessage.c_str());
        return false;
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
    int m_nMessages = 0;
    std::string m_lastMessage;
};

// A long script as a learner's editor would hold it: '\n' between lines, some Japanese text.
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
    std::string script;
    for (int i = 0; i < lines - 1; ++i) {
        script += kBlock[i % std::size(kBlock)];
        script += '\n';
    }
    script += "stop\n";
    return script;
}

void CompileRunRecording(benchmark::State& state, const std::string& script)
{
    WorkFolder folder;
    CHspCompiler compiler(HSPREC_LIBRARY);
    const std::string programFolder = folder.Path().string() + "/";
    for (auto _ : state)
        HspCommands::CompileRun(&compiler, programFolder, script, nullptr);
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

} // namespace

BENCHMARK_MAIN();
