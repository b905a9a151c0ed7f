// The scripts that a learner who does exactly what the tutorial asks ends with, built from the
// program's own pages and snippet catalogue: each compiles at every step of its road, and the
// runtime's test mode runs it and shows what the game did.

#include "LearnerWalk.h"
#include "ProcessRunner.h"
#include "ScriptRunner.h"

#include "Compiler.h"
#include "ObjectFile.h"

#include "model/SnippetCatalogue.h"
#include "model/StepKinds.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace {

bool Compiles(const std::string& script, std::string& messages)
{
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    const bool ok = compiler.CompileText(script, "Default.hsp", "/nonexistent", program);
    messages = compiler.MessageText();
    return ok;
}

// The script at the end of a road, walked in a folder of its own.
std::string ScriptOf(const Road& road)
{
    TemporaryFolder folder;
    const WalkOutcome outcome = WalkRoad(road, folder.Path());
    EXPECT_EQ(outcome.wrong, "") << road.name;
    return outcome.script;
}

// Figures that walk at random, on the ground, maybe standing on it, maybe kept in the range.
Road Walkers(int count, bool standOnGround, bool range)
{
    Road road{"walkers", {"index", "template", "index"}};
    auto& pages = road.pages;
    for (int i = 0; i < count; ++i)
        pages.insert(pages.end(), {"add_character", "disp_character", "index"});
    for (int i = 0; i < count; ++i)
        pages.insert(pages.end(), {"addition" + std::to_string(i), "random_move" + std::to_string(i), "index"});
    pages.insert(pages.end(), {"ground", "add_ground", "disp_ground", "index"});
    if (standOnGround)
        pages.insert(pages.end(), {"ground", "intersect_ground", "index"});
    if (range)
        pages.insert(pages.end(), {"ground", "movable_range", "index"});
    return road;
}

TEST(TutorialRoads, TogetherTheRoadsTakeEveryStepThatBringsCode)
{
    std::set<std::int32_t> taken;
    for (const Road& road : LearnerRoads()) {
        TemporaryFolder folder;
        const WalkOutcome outcome = WalkRoad(road, folder.Path());
        ASSERT_EQ(outcome.wrong, "");
        taken.insert(outcome.kinds.begin(), outcome.kinds.end());
    }
    for (const StepKinds::Row& row : StepKinds::kRows) {
        if (!SnippetCatalogue::SnippetFor(row.kind, 0).empty()) {
            EXPECT_EQ(taken.count(row.kind), 1U) << "no road takes the step of kind " << row.kind << " (" << row.keyword << "), which brings code";
        }
    }
}

// A typo in the catalogue, or a block pasted where it does not belong, fails here with the
// road, the page and the compiler's message.
TEST(TutorialRoads, TheScriptCompilesAfterEveryStep)
{
    for (const Road& road : LearnerRoads()) {
        TemporaryFolder folder;
        bool failed = false;
        const WalkOutcome outcome = WalkRoad(road, folder.Path(), [&](const std::string& page, const std::string& script) {
            std::string messages;
            // The first step that breaks the script says it all; the later ones only repeat it.
            if (!failed && !Compiles(script, messages)) {
                failed = true;
                ADD_FAILURE() << road.name << ", after " << page << ":\n" << messages;
            }
        });
        EXPECT_EQ(outcome.wrong, "");
    }
}

TEST(TutorialRoads, ManyFiguresWithEveryFeatureCompile)
{
    Road road = Walkers(12, true, true);
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i);
        road.pages.insert(road.pages.end(), {"addition" + n, "operate_character" + n, "index", "addition" + n,
                                             "conflict_character" + n, "index"});
    }
    std::string messages;
    EXPECT_TRUE(Compiles(ScriptOf(road), messages)) << messages;
}

#ifdef HSP3_RUNTIME

// The learner rewrites numbers in the script by hand, as the modify pages invite.
void Rewrite(std::string& script, const std::string& from, const std::string& to)
{
    ASSERT_TRUE(RewriteLine(script, from, to)) << "no line holds \"" << from << "\"";
}

// Places figure n and gives it the walking speed, at the lines the modify pages point to.
void PlaceWalker(std::string& script, int n, int x, int z, int degY, int speed)
{
    const std::string hsid = "hsid(" + std::to_string(n) + ")";
    Rewrite(script, "E3DSetPos " + hsid + ", 0, 0, 0",
            "E3DSetPos " + hsid + ", " + std::to_string(x) + ", 0, " + std::to_string(z));
    Rewrite(script, "E3DRotateY " + hsid + ", 0", "E3DRotateY " + hsid + ", " + std::to_string(degY));
    Rewrite(script, "E3DPosForward " + hsid + ", 12", "E3DPosForward " + hsid + ", " + std::to_string(speed));
}

struct Model {
    int hsid;
    double x, y, z, degY;
};
using Frames = std::vector<std::vector<Model>>;

// Reads the runtime's dump: {"frames":[{"frame":0,"models":[{"hsid":1,"x":..}, ...]}, ...]}
Frames ParseDump(const std::string& json)
{
    Frames frames;
    std::size_t at = 0;
    while ((at = json.find("{\"frame\":", at)) != std::string::npos) {
        const std::size_t end = json.find("]}", at);
        std::vector<Model> models;
        std::size_t m = at;
        while ((m = json.find("{\"hsid\":", m)) != std::string::npos && m < end) {
            Model model{};
            auto field = [&](const char* key) {
                const std::size_t k = json.find(std::string("\"") + key + "\":", m);
                return std::strtod(json.c_str() + k + std::string(key).size() + 3, nullptr);
            };
            model.hsid = static_cast<int>(field("hsid"));
            model.x = field("x");
            model.y = field("y");
            model.z = field("z");
            model.degY = field("degY");
            models.push_back(model);
            ++m;
        }
        frames.push_back(models);
        at = end;
    }
    return frames;
}

struct TutorialRun {
    int status = -1;
    std::string output;
    Frames frames;
};

// Runs the script in test mode for some frames, in the folder of the sample assets unless told.
TutorialRun RunInTestMode(const std::string& script, int frames, const std::string& keys = "",
                          const std::filesystem::path& cwd = HSP_ASSETS_DIR)
{
    hsptest::TempFolder dir;
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    TutorialRun run;
    if (!compiler.CompileText(script, "Default.hsp", dir.Path(), program)) {
        ADD_FAILURE() << compiler.MessageText();
        return run;
    }
    EXPECT_TRUE(hsp::ObjectFile::Write(dir.Path() / "obj", program));
    std::vector<std::string> args{"--frames", std::to_string(frames), "--dump", (dir.Path() / "dump.json").string()};
    if (!keys.empty()) {
        args.push_back("--keys");
        args.push_back(keys);
    }
    args.push_back((dir.Path() / "obj").string());
    const auto r = hsptest::RunProcess(HSP3_RUNTIME, args, cwd);
    run.status = r.status;
    run.output = r.output;
    run.frames = ParseDump(hsptest::ReadFile(dir.Path() / "dump.json"));
    return run;
}

const Road& RoadNamed(std::string_view start)
{
    const auto& roads = LearnerRoads();
    const auto it = std::find_if(roads.begin(), roads.end(),
                                 [&](const Road& road) { return std::string_view(road.name).starts_with(start); });
    EXPECT_NE(it, roads.end()) << start;
    return it == roads.end() ? roads.front() : *it;
}

TEST(TutorialInTestMode, EveryRoadEndsWithAScriptThatRuns)
{
    for (const Road& road : LearnerRoads()) {
        const auto run = RunInTestMode(ScriptOf(road), 30, "0:VK_UP,10:VK_LEFT,20:-VK_UP");
        EXPECT_EQ(run.status, 0) << road.name << "\n" << run.output;
        EXPECT_EQ(run.frames.size(), 30U) << road.name;
    }
}

TEST(TutorialInTestMode, ArrowKeysMoveAndTurnTheFigure)
{
    const auto run = RunInTestMode(ScriptOf(RoadNamed("a figure steered")), 20, "0:VK_UP,10:-VK_UP,10:VK_RIGHT");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.frames.size(), 20U);
    const Model& walked = run.frames[9].at(0);
    EXPECT_NEAR(walked.z, 100.0, 1e-6);
    EXPECT_NEAR(walked.x, 0.0, 1e-6);
    EXPECT_NEAR(walked.degY, 0.0, 1e-6);
    const Model& turned = run.frames[19].at(0);
    EXPECT_NEAR(turned.degY, 50.0, 1e-6);
    EXPECT_NEAR(turned.z, 100.0, 1e-6);
}

TEST(TutorialInTestMode, TheBumpedFigureJumpsAway)
{
    const auto run = RunInTestMode(ScriptOf(RoadNamed("two figures")), 1);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.frames.size(), 1U);
    const auto& models = run.frames[0];
    ASSERT_EQ(models.size(), 2U);
    EXPECT_EQ(models[0].x, 0.0);
    EXPECT_EQ(models[0].z, 0.0);
    EXPECT_TRUE(models[1].x != 0.0 || models[1].z != 0.0) << "the other figure should have jumped away";
    EXPECT_EQ(models[1].y, 0.0);
}

TEST(TutorialInTestMode, RandomWalkersStayInsideTheRange)
{
    std::string script = ScriptOf(Walkers(6, false, true));
    for (int i = 0; i < 6; ++i)
        PlaceWalker(script, i, i * 500 - 1500, 0, i * 60, 150);
    const auto run = RunInTestMode(script, 300);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.frames.size(), 300U);
    double farthest = 0;
    for (const auto& frame : run.frames) {
        ASSERT_EQ(frame.size(), 6U);
        for (const auto& m : frame) {
            EXPECT_LE(std::fabs(m.x), 5000.0);
            EXPECT_LE(std::fabs(m.z), 5000.0);
            farthest = std::max({farthest, std::fabs(m.x), std::fabs(m.z)});
        }
    }
    EXPECT_GT(farthest, 4000.0) << "the walkers never reached the edge, so the range was not tried";
}

TEST(TutorialInTestMode, FiguresStandOnTheGround)
{
    auto placed = [](std::string script) {
        for (int i = 0; i < 3; ++i)
            PlaceWalker(script, i, i * 1500 - 1500, 1000, 0, 60);
        return script;
    };
    const auto standing = RunInTestMode(placed(ScriptOf(Walkers(3, true, false))), 60);
    ASSERT_EQ(standing.status, 0) << standing.output;
    const auto floating = RunInTestMode(placed(ScriptOf(Walkers(3, false, false))), 60);
    ASSERT_EQ(floating.status, 0) << floating.output;
    ASSERT_EQ(standing.frames.size(), 60U);
    ASSERT_EQ(floating.frames.size(), 60U);
    for (const auto& frame : floating.frames) {
        ASSERT_EQ(frame.size(), 3U);
        for (const auto& m : frame)
            EXPECT_EQ(m.y, 0.0);
    }
    bool heightChanged = false;
    for (std::size_t f = 1; f < standing.frames.size(); ++f) {
        ASSERT_EQ(standing.frames[f].size(), 3U);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_LT(std::fabs(standing.frames[f][i].y), 2000.0);
            heightChanged = heightChanged || standing.frames[f][i].y != standing.frames[f - 1][i].y;
        }
    }
    EXPECT_TRUE(heightChanged) << "walking over hills should change the height";
}

TEST(TutorialInTestMode, AMissingModelFileStopsWithTheLine)
{
    const std::string script = ScriptOf(RoadNamed("two figures"));
    int line = 1;
    for (std::size_t i = 0; i < script.find("E3DSigLoad"); ++i)
        line += script[i] == '\n';
    hsptest::TempFolder empty;
    const auto run = RunInTestMode(script, 5, "", empty.Path());
    EXPECT_EQ(run.status, 1);
    const std::string expected = "Default.hsp(" + std::to_string(line) + ") : 実行時エラー : ファイル「" +
                                 (empty.Path() / "Jersey.sig").string() + "」が見つかりません : E3DSigLoad pathbuf.0, hsid(0)";
    EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
}

TEST(TutorialInTestMode, ABadKeyNameIsRefused)
{
    const auto run = RunInTestMode(ScriptOf(RoadNamed("two figures")), 1, "0:VK_NOPE");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("VK_NOPE"), std::string::npos);
}

#endif

} // namespace
