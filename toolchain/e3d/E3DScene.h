#pragma once

#include "PixelImage.h"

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
/// Every command returns false on failure and leaves a message in LastError(); a command
/// that succeeds clears it (so ChkInView's false with an empty LastError() means "not in view").
///
/// World: Y up, right-handed. A model at degY 0 faces +Z (away from the template camera);
/// positive degrees turn it to its right, so RotateY -5 turns it left as seen from behind.
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The message of the last failed command; empty after one that succeeded.
    const std::string& LastError() const { return m_lastError; }

    // E3DInit p1, p2, p3, p4, p5, scid: scid receives the scene id.
    /// Starts the layer; scid receives the id of its one scene (1).
    bool Init(int& scid);
    /// Forgets every model, motion, draw and key.
    bool Bye();

    // Models. hsid receives the new model's id (ids start at 1; 0 is never a model).
    /// Loads a Metasequoia text model (.mqo or .sig) at scale 1.
    bool SigLoad(const std::string& path, int& hsid);
    /// Places a model (the ground too).
    bool SetPos(int hsid, double x, double y, double z);
    /// Reads a model's position.
    bool GetPos(int hsid, double& x, double& y, double& z);
    /// Turns a model about Y; its heading is kept within (-180, 180].
    bool RotateY(int hsid, double degrees);
    /// Moves a model along its heading (backward for a negative distance).
    bool PosForward(int hsid, double distance);

    // Motions.
    /// Loads a .qua motion for the model: motid its id (from 1), framemax its last frame.
    /// The first motion of a model becomes its current one.
    bool AddMotion(int hsid, const std::string& path, int& motid, int& framemax, double scale);
    /// Makes a loaded motion the current one, from frame 0.
    bool SetMotionKind(int hsid, int motid);
    /// frameno receives the frame to draw now (0, 1, ... framemax, 0, ...); without a motion, 0.
    bool SetNewPose(int hsid, int& frameno);

    // Tests and ground.
    /// Whether the model's bounds reach into the camera's view.
    bool ChkInView(int scid, int hsid);
    /// Whether the bounds of two models (part -1) or of their parts (0, 1, ...) overlap:
    /// confflag 1 or 0; inviewflag 1 if the first is out of view, 2 the second, 3 both.
    bool ChkConflict2(int hsid1, int part1, int hsid2, int part2, int& confflag, int& inviewflag);
    /// Loads a model as a ground for ChkConfGround; it is drawn by Render like any model.
    bool LoadMQOFileAsGround(const std::string& path, double scale, int& ghsid);
    /// A vertical ray onto the ground below the model. Mode 1 (crawl): result 1 and adjust
    /// the ground point when there is ground between maxHeight above the model and minY, or
    /// the model's last ground point when the ground there is higher than that step; mode 0
    /// (fly): result 1 only when the model is at or below the ground. n is the ground's normal.
    bool ChkConfGround(int hsid, int ghsid, int mode, double maxHeight, double minY, int& result,
                       double& adjustX, double& adjustY, double& adjustZ, double& nx, double& ny, double& nz);

    // Camera: degXZ 0 looks toward -Z, 180 toward +Z; degTilt tilts up (+) or down (-).
    /// Places the eye.
    bool SetCameraPos(double x, double y, double z);
    /// Points the eye (45 degree field, near 100, far 10000).
    bool SetCameraDeg(double degXZ, double degTilt);

    // Frame.
    /// Starts collecting the draws of a frame.
    bool BeginScene(int scid);
    /// Records a draw of the model in that frame of its current motion; p3 and p5 are ignored.
    bool Render(int scid, int hsid, int p3, int frameno, int p5);
    /// Finishes the frame's draws with the camera as it is now.
    bool EndScene();
    /// The image of the last finished scene, of the size set by SetViewSize.
    const hsp::PixelImage& Present();
    /// The picture's size (640 x 480 until set); an empty size makes Present skip drawing
    /// and return a null image, for running without a window.
    void SetViewSize(hsp::Size size);

    // Keyboard: the runtime reports key state by Windows virtual-key code (0 to 255).
    /// Records a key going down or up; codes outside 0 to 255 are ignored.
    void SetKeyDown(int vk, bool down);
    /// keys[vk] is 1 while that key is down, else 0.
    void GetKeyboardState(std::array<int, 256>& keys) const;

    /// Every loaded model (ground excluded) in id order.
    std::vector<ModelState> Models() const;

private:
    struct Impl;
    Impl* m_impl;
    std::string m_lastError;
};

} // namespace e3d
