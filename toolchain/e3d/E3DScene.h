#pragma once

#include <QImage>
#include <QSize>

#include <array>
#include <string>
#include <vector>

namespace e3d {

/// Position and Y rotation of one model, as the runtime's test mode dumps them.
struct ModelState {
    int hsid = 0;
    double x = 0, y = 0, z = 0;
    double degY = 0;
};

/// The 3D layer behind the script's E3D... commands: models, motions, ground, camera,
/// collisions and a software renderer. It owns no window: the runtime feeds it the
/// keyboard and shows the images it renders. Paths use '/' (the runtime converts '\').
/// Every command returns false on failure and leaves a message in LastError().
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& LastError() const { return m_lastError; }

    // E3DInit p1, p2, p3, p4, p5, scid: scid receives the scene id.
    bool Init(int& scid);
    bool Bye();

    // Models. hsid receives the new model's id (ids start at 1; 0 is never a model).
    bool SigLoad(const std::string& path, int& hsid);
    bool SetPos(int hsid, double x, double y, double z);
    bool GetPos(int hsid, double& x, double& y, double& z);
    bool RotateY(int hsid, double degrees);
    bool PosForward(int hsid, double distance);

    // Motions.
    bool AddMotion(int hsid, const std::string& path, int& motid, int& framemax, double scale);
    bool SetMotionKind(int hsid, int motid);
    bool SetNewPose(int hsid, int& frameno);

    // Tests and ground.
    bool ChkInView(int scid, int hsid);
    bool ChkConflict2(int hsid1, int part1, int hsid2, int part2, int& confflag, int& inviewflag);
    bool LoadMQOFileAsGround(const std::string& path, double scale, int& ghsid);
    bool ChkConfGround(int hsid, int ghsid, int mode, double maxHeight, double minY, int& result,
                       double& adjustX, double& adjustY, double& adjustZ, double& nx, double& ny, double& nz);

    // Camera: degXZ 0 looks toward -Z, 180 toward +Z; degTilt tilts up (+) or down (-).
    bool SetCameraPos(double x, double y, double z);
    bool SetCameraDeg(double degXZ, double degTilt);

    // Frame.
    bool BeginScene(int scid);
    bool Render(int scid, int hsid, int p3, int frameno, int p5);
    bool EndScene();
    /// The image of the last finished scene, of the size set by SetViewSize.
    const QImage& Present();
    void SetViewSize(QSize size);

    // Keyboard: the runtime reports key state by Windows virtual-key code (0 to 255).
    void SetKeyDown(int vk, bool down);
    void GetKeyboardState(std::array<int, 256>& keys) const;

    /// Every loaded model (ground excluded) in id order.
    std::vector<ModelState> Models() const;

private:
    struct Impl;
    Impl* m_pImpl;
    std::string m_lastError;
};

} // namespace e3d
