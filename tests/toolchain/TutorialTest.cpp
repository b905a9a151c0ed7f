#include "ProcessRunner.h"
#include "ScriptRunner.h"
#include "TutorialScript.h"

#include "Compiler.h"
#include "ObjectFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using hsptest::TutorialObject;
using hsptest::TutorialPlan;

bool Compiles(const TutorialPlan& plan, std::string& messages)
{
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    const bool ok = compiler.CompileText(hsptest::BuildTutorialScript(plan), "Default.hsp", "/nonexistent", program);
    messages = compiler.MessageText();
    return ok;
}

TEST(TutorialScripts, EveryCombinationOfBlocksCompiles)
{
    int count = 0;
    for (int features = 0; features < 16; ++features) {
        for (int extras = 0; extras < 32; ++extras) {
            TutorialPlan plan;
            TutorialObject o;
            o.animation = features & 1;
            o.keyboard = features & 2;
            o.collision = features & 4;
            o.randomWalk = features & 8;
            plan.objects = {o, TutorialObject{}};
            plan.objects[1].collision = extras & 1;
            plan.ground = extras & 2;
            plan.standOnGround = extras & 4;
            plan.range = extras & 8;
            plan.music = extras & 16;
            plan.followCamera = features & 1 ? 0 : -1;
            std::string messages;
            EXPECT_TRUE(Compiles(plan, messages)) << "features " << features << " extras " << extras << "\n" << messages;
            ++count;
        }
    }
    EXPECT_EQ(count, 512);
}

TEST(TutorialScripts, TemplateAloneAndManyObjectsCompile)
{
    std::string messages;
    EXPECT_TRUE(Compiles(TutorialPlan{}, messages)) << messages;
    TutorialPlan many;
    for (int i = 0; i < 12; ++i) {
        TutorialObject o;
        o.animation = o.keyboard = o.collision = o.randomWalk = true;
        many.objects.push_back(o);
    }
    many.ground = many.standOnGround = many.range = many.music = true;
    many.followCamera = 11;
    EXPECT_TRUE(Compiles(many, messages)) << messages;
}

#ifdef HSP3_RUNTIME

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

TutorialRun RunTutorial(const TutorialPlan& plan, int frames, const std::string& keys = "",
                const std::filesystem::path& cwd = HSP_ASSETS_DIR)
{
    hsptest::TempFolder dir;
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    TutorialRun run;
    if (!compiler.CompileText(hsptest::BuildTutorialScript(plan), "Default.hsp", dir.Path(), program)) {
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

TEST(TutorialInTestMode, ArrowKeysMoveAndTurnTheObject)
{
    TutorialPlan plan;
    TutorialObject o;
    o.keyboard = true;
    plan.objects = {o};
    const auto run = RunTutorial(plan, 20, "0:VK_UP,10:-VK_UP,10:VK_RIGHT");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.frames.size(), 20u);
    const Model& walked = run.frames[9].at(0);
    EXPECT_NEAR(walked.z, 100.0, 1e-6);
    EXPECT_NEAR(walked.x, 0.0, 1e-6);
    EXPECT_NEAR(walked.degY, 0.0, 1e-6);
    const Model& turned = run.frames[19].at(0);
    EXPECT_NEAR(turned.degY, 50.0, 1e-6);
    EXPECT_NEAR(turned.z, 100.0, 1e-6);
}

TEST(TutorialInTestMode, RandomWalkersStayInsideTheRange)
{
    TutorialPlan plan;
    for (int i = 0; i < 6; ++i) {
        TutorialObject o;
        o.randomWalk = true;
        o.walkSpeed = 150;
        o.x = i * 500 - 1500;
        o.degY = i * 60;
        plan.objects.push_back(o);
    }
    plan.range = true;
    const auto run = RunTutorial(plan, 300);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.frames.size(), 300u);
    double farthest = 0;
    for (const auto& frame : run.frames) {
        ASSERT_EQ(frame.size(), 6u);
        for (const auto& m : frame) {
            EXPECT_LE(std::fabs(m.x), 5000.0);
            EXPECT_LE(std::fabs(m.z), 5000.0);
            farthest = std::max({farthest, std::fabs(m.x), std::fabs(m.z)});
        }
    }
    EXPECT_GT(farthest, 4000.0) << "the walkers never reached the edge, so the range was not tried";
}

TEST(TutorialInTestMode, ObjectsStandOnTheGround)
{
    TutorialPlan plan;
    for (int i = 0; i < 3; ++i) {
        TutorialObject o;
        o.randomWalk = true;
        o.walkSpeed = 60;
        o.x = i * 1500 - 1500;
        o.z = 1000;
        plan.objects.push_back(o);
    }
    plan.ground = true;
    plan.standOnGround = true;
    const auto standing = RunTutorial(plan, 60);
    ASSERT_EQ(standing.status, 0) << standing.output;
    plan.standOnGround = false;
    const auto floating = RunTutorial(plan, 60);
    ASSERT_EQ(floating.status, 0) << floating.output;
    ASSERT_EQ(standing.frames.size(), 60u);
    ASSERT_EQ(floating.frames.size(), 60u);
    for (const auto& frame : floating.frames)
        for (const auto& m : frame)
            EXPECT_EQ(m.y, 0.0);
    bool heightChanged = false;
    for (std::size_t f = 1; f < standing.frames.size(); ++f)
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_LT(std::fabs(standing.frames[f][i].y), 2000.0);
            heightChanged = heightChanged || standing.frames[f][i].y != standing.frames[f - 1][i].y;
        }
    EXPECT_TRUE(heightChanged) << "walking over hills should change the height";
}

TEST(TutorialInTestMode, CollisionMovesTheOtherObject)
{
    TutorialPlan plan;
    TutorialObject hunter;
    hunter.collision = true;
    plan.objects = {hunter, TutorialObject{}};
    const auto run = RunTutorial(plan, 1);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.frames.size(), 1u);
    const auto& models = run.frames[0];
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].x, 0.0);
    EXPECT_EQ(models[0].z, 0.0);
    EXPECT_TRUE(models[1].x != 0.0 || models[1].z != 0.0) << "the other object should have jumped away";
    EXPECT_EQ(models[1].y, 0.0);
}

TEST(TutorialInTestMode, WholeTutorialRuns)
{
    TutorialPlan plan;
    TutorialObject all;
    all.animation = all.keyboard = all.collision = all.randomWalk = true;
    TutorialObject walker;
    walker.animation = walker.randomWalk = true;
    walker.x = 2000;
    TutorialObject driven;
    driven.keyboard = true;
    driven.z = -2000;
    plan.objects = {all, walker, driven};
    plan.ground = plan.standOnGround = plan.range = plan.music = true;
    plan.followCamera = 0;
    const auto run = RunTutorial(plan, 120, "0:VK_UP,30:VK_LEFT,60:-VK_UP");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.frames.size(), 120u);
    for (const auto& frame : run.frames)
        EXPECT_EQ(frame.size(), 3u);
    EXPECT_NE(run.frames.back()[2].z, -2000.0) << "the third object is driven by the arrow keys";
}

TEST(TutorialInTestMode, MissingModelFileStopsWithTheLine)
{
    TutorialPlan plan;
    plan.objects = {TutorialObject{}};
    const std::string script = hsptest::BuildTutorialScript(plan);
    int line = 1;
    for (std::size_t i = 0; i < script.find("E3DSigLoad"); ++i)
        line += script[i] == '\n';
    hsptest::TempFolder empty;
    const auto run = RunTutorial(plan, 5, "", empty.Path());
    EXPECT_EQ(run.status, 1);
    const std::string expected = "Default.hsp(" + std::to_string(line) + ") : 実行時エラー : ファイル「" +
                                 (empty.Path() / "Jersey.sig").string() + "」が見つかりません : E3DSigLoad pathbuf.0, hsid(0)";
    EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
}

TEST(TutorialInTestMode, BadKeyNameIsRefused)
{
    TutorialPlan plan;
    const auto run = RunTutorial(plan, 1, "0:VK_NOPE");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("VK_NOPE"), std::string::npos);
}

#endif

} // namespace
