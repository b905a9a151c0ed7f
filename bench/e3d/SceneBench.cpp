#include "E3DScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

std::string Asset(const char* name)
{
    return std::string(E3D_ASSETS) + "/" + name;
}

// The sample ground and a hundred walking figures spread over the moving range, with
// the template's camera, as the finished tutorial script sets them up.
struct World {
    explicit World(bool raster)
    {
        scene.Init(scid);
        scene.SetViewSize(raster ? hsp::Size(640, 480) : hsp::Size());
        scene.SetCameraPos(0.0, 800.0, -2000.0);
        scene.SetCameraDeg(180.0, -10.0);
        scene.LoadMQOFileAsGround(Asset("Ground.mqo"), 1, ghsid);
        for (int i = 0; i < 100; ++i) {
            int hsid = 0, motid = 0, framemax = 0;
            scene.SigLoad(Asset("Jersey.sig"), hsid);
            scene.AddMotion(hsid, Asset("Walk.qua"), motid, framemax, 1.0);
            scene.SetMotionKind(hsid, motid);
            scene.SetPos(hsid, (i % 10) * 800.0 - 3600.0, 0, (i / 10) * 800.0 - 3600.0);
            scene.RotateY(hsid, i * 37.0);
            models.push_back(hsid);
            frames.push_back(i % 30);
        }
    }

    e3d::Scene scene;
    int scid = 0;
    int ghsid = 0;
    std::vector<int> models;
    std::vector<int> frames;
};

// Only the frame itself: collect the draws of the ground and every figure, then present.
void BM_CollectAndPresent(benchmark::State& state)
{
    World world(state.range(0) != 0);
    e3d::Scene& scene = world.scene;
    for (auto _ : state) {
        scene.BeginScene(world.scid);
        scene.Render(world.scid, world.ghsid, 0, 0, 0);
        for (std::size_t i = 0; i < world.models.size(); ++i) {
            scene.Render(world.scid, world.models[i], 0, world.frames[i], 0);
        }
        scene.EndScene();
        benchmark::DoNotOptimize(scene.Present().Bits());
    }
    state.SetLabel(state.range(0) ? "rasterised 640x480" : "no picture");
}
BENCHMARK(BM_CollectAndPresent)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A whole frame of the finished tutorial script: keys, poses, walking, the moving range,
// the ground, one figure against all others, view tests and the draws.
void BM_TutorialFrame(benchmark::State& state)
{
    World world(state.range(0) != 0);
    e3d::Scene& scene = world.scene;
    std::array<int, 256> keys{};
    int turn = 0;
    for (auto _ : state) {
        scene.GetKeyboardState(keys);
        for (std::size_t i = 0; i < world.models.size(); ++i) {
            const int hsid = world.models[i];
            scene.SetNewPose(hsid, world.frames[i]);
            scene.PosForward(hsid, 12);
            scene.RotateY(hsid, (turn++ % 19) - 9);
            double x = 0, y = 0, z = 0;
            scene.GetPos(hsid, x, y, z);
            if (x < -5000 || x > 5000 || z < -5000 || z > 5000) {
                scene.SetPos(hsid, std::clamp(x, -4900.0, 4900.0), y, std::clamp(z, -4900.0, 4900.0));
                scene.RotateY(hsid, 180);
            }
            int result = 0;
            double ax, ay, az, nx, ny, nz;
            scene.ChkConfGround(hsid, world.ghsid, 1, 1000.0, -5000.0, result, ax, ay, az, nx, ny, nz);
            if (result != 0) {
                scene.SetPos(hsid, ax, ay, az);
            }
            int confflag = 0, inview = 0;
            if (i > 0) {
                scene.ChkConflict2(world.models[0], -1, hsid, -1, confflag, inview);
            }
        }
        scene.BeginScene(world.scid);
        scene.ChkInView(world.scid, world.ghsid);
        scene.Render(world.scid, world.ghsid, 0, 0, 0);
        for (std::size_t i = 0; i < world.models.size(); ++i) {
            scene.ChkInView(world.scid, world.models[i]);
            scene.Render(world.scid, world.models[i], 0, world.frames[i], 0);
        }
        scene.EndScene();
        benchmark::DoNotOptimize(scene.Present().Bits());
    }
    state.SetLabel(state.range(0) ? "rasterised 640x480" : "no picture");
}
BENCHMARK(BM_TutorialFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
