// How long a learner waits: from the program's start to the home page painted, and from
// following a link to the new page painted. Run on the offscreen platform by default.

#include "app/DataFolders.h"
#include "app/MainWindow.h"
#include "app/StudioApplication.h"
#include "platform/qt/MessageBox.h"
#include "support/TemporaryFolder.h"
#include "tutorial/TutorialPane.h"

#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

// A program folder of its own: the installed HTML files and an empty Default folder.
struct ProgramFolder {
    ProgramFolder()
    {
        std::filesystem::copy(std::filesystem::path(MORSILO_ASSETS_DIR) / "MorsiloStudioHTML", Html());
        std::filesystem::create_directories(Default());
    }
    std::filesystem::path Html() const { return folder.Path() / "MorsiloStudioHTML"; }
    std::filesystem::path Default() const { return folder.Path() / "Default"; }
    DataFolders Folders() const { return DataFolders(Html().string() + "/", Default().string()); }

    TemporaryFolder folder;
};

StudioApplication& App()
{
    return *static_cast<StudioApplication*>(QCoreApplication::instance());
}

TutorialPane* Tutorial()
{
    return App().mainWindow()->tutorialPane();
}

void BM_StartToHomePagePainted(benchmark::State& state)
{
    const ProgramFolder program;
    for (auto _ : state) {
        App().setDataFolders(program.Folders());
        if (!App().startUp({})) {
            state.SkipWithError("the program did not start");
            break;
        }
        Tutorial()->viewport()->repaint();
        state.PauseTiming();
        App().shutDown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToHomePagePainted)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LinkToPagePainted(benchmark::State& state)
{
    const ProgramFolder program;
    App().setDataFolders(program.Folders());
    if (!App().startUp({})) {
        state.SkipWithError("the program did not start");
        return;
    }
    // Alternating between a step page and the home page: each is recorded and written anew.
    const QUrl pages[] = {QUrl::fromLocalFile(QString::fromStdString((program.Html() / "add_character.html").string())),
                          QUrl::fromLocalFile(QString::fromStdString((program.Html() / "index.html").string()))};
    int next = 0;
    for (auto _ : state) {
        Tutorial()->setSource(pages[next]);
        Tutorial()->viewport()->repaint();
        next = 1 - next;
    }
    App().shutDown();
}
BENCHMARK(BM_LinkToPagePainted)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Settings and the desktop registration go to a scratch place, never the user's own.
    const TemporaryFolder home;
    setenv("XDG_DATA_HOME", (home.Path() / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home.Path() / "config").c_str(), 1);
    QStandardPaths::setTestModeEnabled(true);
    StudioApplication app(argc, argv);
    // The benchmark's folder holds no compiler library: its message must not wait for a click.
    MessageBox::SetSinkForTesting([](const MessageBox::Captured&) { return MessageBox::Answer::No; });

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
