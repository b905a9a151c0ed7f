// e3d_snapshot OUT.png [template|follow|back|front]: renders the sample figure, walk and ground as a
// learner's finished script shows them, to look at what the renderer makes.

#include "E3DScene.h"
#include "TestPaths.h"

#include "PixelImage.h"
#include "PngFile.h"

#include <fstream>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: e3d_snapshot OUT.png [template|follow|back|front]\n");
        return 2;
    }
    const std::string view = argc > 2 ? argv[2] : "template";
    using e3d::test::AssetFile;

    e3d::Scene scene;
    int scid = 0, ghsid = 0;
    scene.Init(scid);
    scene.SetViewSize(hsp::Size(640, 480));
    if (!scene.LoadMQOFileAsGround(AssetFile("Ground.mqo"), 1, ghsid)) {
        std::fprintf(stderr, "%s\n", scene.LastError().c_str());
        return 1;
    }
    struct Placement {
        double x, z, degY;
        int frame;
    };
    const Placement placements[] = {{0, 0, 0, 0},        {-700, 900, -40, 8},    {900, 1500, 60, 15},
                                    {-1800, 2600, 150, 4}, {2200, 3300, -120, 20}, {400, -600, 200, 11}};
    std::vector<std::pair<int, int>> draws;
    for (const Placement& p : placements) {
        int hsid = 0, motid = 0, framemax = 0;
        if (!scene.SigLoad(AssetFile("Jersey.sig"), hsid) ||
            !scene.AddMotion(hsid, AssetFile("Walk.qua"), motid, framemax, 1.0)) {
            std::fprintf(stderr, "%s\n", scene.LastError().c_str());
            return 1;
        }
        scene.SetPos(hsid, p.x, 0, p.z);
        scene.RotateY(hsid, p.degY);
        int result = 0;
        double x, y, z, nx, ny, nz;
        scene.ChkConfGround(hsid, ghsid, 1, 1000.0, -5000.0, result, x, y, z, nx, ny, nz);
        if (result != 0) {
            scene.SetPos(hsid, x, y, z);
        }
        draws.emplace_back(hsid, p.frame);
    }
    if (view == "follow") {
        scene.SetCameraPos(0 + 2000, 0 + 1000, 0 - 2000);
        scene.SetCameraDeg(225.0, -10.0);
    } else if (view == "back") {
        scene.SetCameraPos(60, 140, -420);
        scene.SetCameraDeg(172.0, -8.0);
    } else if (view == "front") {
        scene.SetCameraPos(-80, 150, 420);
        scene.SetCameraDeg(-10.0, -8.0);
    } else {
        scene.SetCameraPos(0.0, 800.0, -2000.0);
        scene.SetCameraDeg(180.0, -10.0);
    }
    scene.BeginScene(scid);
    scene.Render(scid, ghsid, 0, 0, 0);
    for (const auto& [hsid, frame] : draws) {
        scene.Render(scid, hsid, 0, frame, 0);
    }
    scene.EndScene();
    const hsp::PixelImage& frame = scene.Present();
    const std::string png = hsp::PngFile::Encode(frame.width(), frame.height(), frame.Bits(), static_cast<std::size_t>(frame.width()));
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    out.close();
    if (png.empty() || !out) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
