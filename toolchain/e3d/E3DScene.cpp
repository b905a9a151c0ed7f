#include "E3DScene.h"

namespace e3d {

struct Scene::Impl {
    QImage image;
};

Scene::Scene() : m_pImpl(new Impl) {}
Scene::~Scene() { delete m_pImpl; }

bool Scene::Init(int& scid) { scid = 1; return true; }
bool Scene::Bye() { return true; }
bool Scene::SigLoad(const std::string&, int& hsid) { hsid = 0; m_lastError = "not implemented"; return false; }
bool Scene::SetPos(int, double, double, double) { return false; }
bool Scene::GetPos(int, double& x, double& y, double& z) { x = y = z = 0; return false; }
bool Scene::RotateY(int, double) { return false; }
bool Scene::PosForward(int, double) { return false; }
bool Scene::AddMotion(int, const std::string&, int& motid, int& framemax, double) { motid = framemax = 0; return false; }
bool Scene::SetMotionKind(int, int) { return false; }
bool Scene::SetNewPose(int, int& frameno) { frameno = 0; return false; }
bool Scene::ChkInView(int, int) { return false; }
bool Scene::ChkConflict2(int, int, int, int, int& confflag, int& inviewflag) { confflag = inviewflag = 0; return false; }
bool Scene::LoadMQOFileAsGround(const std::string&, double, int& ghsid) { ghsid = 0; return false; }
bool Scene::ChkConfGround(int, int, int, double, double, int& result, double& adjustX, double& adjustY,
                          double& adjustZ, double& nx, double& ny, double& nz)
{
    result = 0;
    adjustX = adjustY = adjustZ = nx = nz = 0;
    ny = 1;
    return false;
}
bool Scene::SetCameraPos(double, double, double) { return true; }
bool Scene::SetCameraDeg(double, double) { return true; }
bool Scene::BeginScene(int) { return true; }
bool Scene::Render(int, int, int, int, int) { return true; }
bool Scene::EndScene() { return true; }
const QImage& Scene::Present() { return m_pImpl->image; }
void Scene::SetViewSize(QSize size) { m_pImpl->image = size.isEmpty() ? QImage() : QImage(size, QImage::Format_RGB32); }
void Scene::SetKeyDown(int, bool) {}
void Scene::GetKeyboardState(std::array<int, 256>& keys) const { keys.fill(0); }
std::vector<ModelState> Scene::Models() const { return {}; }

} // namespace e3d
