// Dispatch plus page write, per page: what one click in the tutorial pane costs before the
// browser loads the page. Each page is dispatched from the same mid-tutorial model (two
// objects with features, a ground, music), into a folder of the system's temporary folder.

#include "model/ScriptModel.h"
#include "pages/PageFile.h"
#include "dispatch/DispatchPage.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace {

constexpr std::string_view kRoad[] = {
    "index", "template", "index", "add_character", "disp_character", "add_character", "disp_character",
    "animation_character1", "pose_character1", "progress_character1", "operate_character1", "conflict_character1",
    "random_move1", "ground", "add_ground", "disp_ground", "intersect_ground", "movable_range", "sound",
    "play_sound_file", "index",
};

std::filesystem::path g_folder;
ScriptModel g_roadModel;
// The model that the benchmarks dispatch into, as the tutorial pane's own.
ScriptModel g_model;

// Walks the road once, writing its pages, and keeps the model it leaves.
void WalkTheRoad()
{
    g_model.Reset();
    for (const std::string_view page : kRoad)
        DispatchPage(g_model, (g_folder / (std::string(page) + ".html")).string());
    g_roadModel = g_model;
}

void DispatchOnePage(benchmark::State& state, const StepKinds::Row* row)
{
    const std::string target =
        (g_folder / (std::string(row->keyword) + (row->takesObject ? "1" : "") + ".html")).string();
    for (auto _ : state) {
        // Back to the end of the road, so that every dispatch replays the same history.
        state.PauseTiming();
        g_model = g_roadModel;
        state.ResumeTiming();
        benchmark::DoNotOptimize(DispatchPage(g_model, target));
    }
}

// The share of the encoding: a menu-sized page composed and converted, no file involved.
void EncodeMenuPage(benchmark::State& state)
{
    const Pages::PageBody body{
        "<h1>どのオブジェクトの機能を追加・変更・削除しますか？</h1>\n",
        "<h3><a href=\"add_character.html\">新規オブジェクトを追加</a></h3>\n",
        "<h3><a href=\"addition0.html\">既存のオブジェクト0の機能を追加</a></h3>\n",
        "<h3><a href=\"modification0.html\">既存のオブジェクト0の機能を修正</a></h3>\n",
        "<h3><a href=\"deletion0.html\">既存のオブジェクト0の機能を削除</a></h3>\n",
        Pages::kHomeLine,
    };
    std::string bytes;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Pages::EncodePage(Pages::ComposePage(body), bytes));
        benchmark::DoNotOptimize(bytes.data());
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::error_code error;
    std::random_device seed;
    g_folder = std::filesystem::temp_directory_path(error) / ("morsilo-pages-bench-" + std::to_string(seed()));
    if (error || !std::filesystem::create_directory(g_folder, error))
        return 2;

    WalkTheRoad();
    for (const StepKinds::Row& row : StepKinds::kRows) {
        if (row.page.empty())
            continue;
        benchmark::RegisterBenchmark(("DispatchAndWrite/" + std::string(row.keyword)).c_str(), DispatchOnePage, &row)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
    benchmark::RegisterBenchmark("EncodeMenuPage", EncodeMenuPage)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(g_folder, error);
    return 0;
}
