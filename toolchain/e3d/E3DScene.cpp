#include "E3DScene.h"

#include "Affine.h"
#include "E3DMessages.h"
#include "Camera.h"
#include "GroundIndex.h"
#include "Mesh.h"
#include "Motion.h"
#include "MqoReader.h"
#include "Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

namespace e3d {

namespace {

constexpr int kSceneId = 1;

// A key light from high up on the side of the default camera, so a figure seen from
// there is lit on the faces that show, and a weak fill from the other side, so that the
// faces turned away still show their shape.
constexpr Vec3 kLightFrom{0.45, 1.0, -0.6};
constexpr Vec3 kFillFrom{-0.5, 0.3, 0.8};
constexpr double kAmbient = 0.40;
constexpr double kDiffuse = 0.55;
constexpr double kFill = 0.2;
// Far things fade into the haze of the horizon.
constexpr double kFogStart = 3500.0;
constexpr double kFogEnd = 11000.0;
constexpr double kFogMax = 0.8;

bool IsFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Keeps a heading readable after many turns: (-180, 180].
double WrapDegrees(double degrees)
{
    double d = std::fmod(degrees, 360.0);
    if (d <= -180.0) {
        d += 360.0;
    } else if (d > 180.0) {
        d -= 360.0;
    }
    return d;
}

hsp::Rgb Shade(hsp::Rgb colour, double light, double fog)
{
    const auto channel = [&](int base, int haze) {
        const double lit = std::min(255.0, base * light);
        // A model at no number's distance (NaN) shades as haze rather than as any value at all.
        return hsp::ClampToInt(std::round(lit + (haze - lit) * fog), 0, 255);
    };
    return hsp::MakeRgb(channel(hsp::Red(colour), hsp::Red(Rasterizer::kSkyHorizon)),
                channel(hsp::Green(colour), hsp::Green(Rasterizer::kSkyHorizon)),
                channel(hsp::Blue(colour), hsp::Blue(Rasterizer::kSkyHorizon)));
}

} // namespace

struct Scene::Impl {
    struct BoundMotion {
        int motid = 0;
        Motion motion;
        std::vector<int> meshPartOf;  // for each part of the motion, the model's part or -1
    };

    // A model's whole-shape world box and view test, kept until the model or the camera
    // moves: a collision loop asks for every pair of models on every frame.
    struct ShapeCache {
        bool valid = false;
        Vec3 pos;
        double degY = 0;
        std::array<Vec3, 8> corners{};
        Vec3 lo;
        Vec3 hi;
        std::uint64_t cameraVersion = 0;
        bool viewValid = false;
        bool inView = false;
    };

    struct Model {
        int id = 0;
        bool isGround = false;
        Mesh mesh;
        Vec3 pos;
        double degY = 0;
        std::vector<BoundMotion> motions;
        int current = -1;
        int nextFrame = 0;
        int nextMotionId = 1;
        std::optional<GroundIndex::Hit> lastOnGround;
        std::unique_ptr<GroundIndex> ground;
        mutable ShapeCache shape;
    };

    struct Draw {
        int id = 0;
        Vec3 pos;
        double degY = 0;
        int frame = 0;
    };

    std::map<int, Model> models;

    // The model of that id, or null with the reason in error: every command that names a
    // model starts here.
    Model* Find(int hsid, std::string& error)
    {
        const auto it = models.find(hsid);
        if (it == models.end()) {
            error = Messages::FillNumbers(Messages::kUnknownModel, {hsid});
            return nullptr;
        }
        return &it->second;
    }
    int nextModelId = 1;
    Camera camera;
    hsp::Size viewSize{640, 480};
    bool inScene = false;
    std::vector<Draw> pending;
    std::vector<Draw> finished;
    Camera finishedCamera;
    bool imageStale = true;
    hsp::PixelImage image;
    Rasterizer rasterizer;
    std::array<bool, 256> keys{};

    // Scratch space kept between frames, so a frame allocates nothing once warm.
    std::vector<Affine> motionPose;
    std::vector<Affine> partPose;
    std::vector<Vec3> viewVertices;

    // The model's own frame in the world: turned about Y, then placed. A heading of 0
    // faces +Z and positive degrees turn to the model's right (toward -X at first).
    static Affine ToWorld(const Vec3& pos, double degY)
    {
        return Affine::Translation(pos) * Affine::Rotation(0, -degY, 0);
    }

    // Each part's transform in model space at a frame of the current motion.
    void PoseParts(const Model& model, int frame)
    {
        partPose.assign(model.mesh.parts.size(), Affine{});
        if (model.current < 0) {
            return;
        }
        const BoundMotion& bound = model.motions[static_cast<std::size_t>(model.current)];
        bound.motion.Pose(frame, motionPose);
        for (std::size_t i = 0; i < motionPose.size(); ++i) {
            const int part = bound.meshPartOf[i];
            if (part >= 0) {
                partPose[static_cast<std::size_t>(part)] = motionPose[i];
            }
        }
    }

    std::array<Vec3, 8> WorldBox(const Model& model, int part) const
    {
        const Affine toWorld = ToWorld(model.pos, model.degY);
        if (part < 0) {
            return Mesh::BoxCorners(model.mesh.boundsMin, model.mesh.boundsMax, toWorld);
        }
        const Mesh::Part& p = model.mesh.parts[static_cast<std::size_t>(part)];
        return Mesh::BoxCorners(p.boundsMin, p.boundsMax, toWorld);
    }

    static std::pair<Vec3, Vec3> Bounds(const std::array<Vec3, 8>& corners)
    {
        Vec3 lo = corners[0];
        Vec3 hi = corners[0];
        for (const Vec3& p : corners) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        return {lo, hi};
    }

    const ShapeCache& WholeShape(const Model& model) const
    {
        ShapeCache& c = model.shape;
        const bool moved = c.pos.x != model.pos.x || c.pos.y != model.pos.y || c.pos.z != model.pos.z ||
                           c.degY != model.degY;
        if (!c.valid || moved) {
            c.corners = WorldBox(model, -1);
            std::tie(c.lo, c.hi) = Bounds(c.corners);
            c.pos = model.pos;
            c.degY = model.degY;
            c.valid = true;
            c.viewValid = false;
        }
        if (!c.viewValid || c.cameraVersion != camera.Version()) {
            c.inView = camera.MayBeInView(c.corners);
            c.cameraVersion = camera.Version();
            c.viewValid = true;
        }
        return c;
    }

    void Rasterize();
    void DrawModel(const Model& model, const Draw& draw, const Camera& cam, const Vec3& lightView,
                   const Vec3& fillView, double focal);
};

void Scene::Impl::Rasterize()
{
    if (viewSize.isEmpty()) {
        image = hsp::PixelImage();
        return;
    }
    if (image.size() != viewSize) {
        image = hsp::PixelImage(viewSize);
    }
    const Camera& cam = finishedCamera;
    const double focal = (viewSize.height() / 2.0) / std::tan(Radians(Camera::kFieldOfViewDeg / 2));
    // Where a level line of sight meets the screen.
    const Vec3 level = cam.DirectionToView(Vec3{cam.Forward().x, 0, cam.Forward().z});
    const double horizonY = level.z > 1e-9 ? viewSize.height() / 2.0 - level.y / level.z * focal
                                           : (level.y > 0 ? viewSize.height() * 2.0 : -1.0);
    rasterizer.Begin(image, horizonY);
    const Vec3 lightView = cam.DirectionToView(Normalized(kLightFrom));
    const Vec3 fillView = cam.DirectionToView(Normalized(kFillFrom));
    for (const Draw& draw : finished) {
        const auto it = models.find(draw.id);
        if (it != models.end()) {
            DrawModel(it->second, draw, cam, lightView, fillView, focal);
        }
    }
}

void Scene::Impl::DrawModel(const Model& model, const Draw& draw, const Camera& cam, const Vec3& lightView,
                            const Vec3& fillView, double focal)
{
    const Affine toWorld = ToWorld(draw.pos, draw.degY);
    // Skipping what the view cannot see keeps a hundred models cheap. A motion may swing
    // parts out of the resting bounds, so a posed model is tested with room to spare.
    Vec3 lo = model.mesh.boundsMin;
    Vec3 hi = model.mesh.boundsMax;
    if (model.current >= 0) {
        const Vec3 size = hi - lo;
        const double margin = 0.5 * std::max({size.x, size.y, size.z});
        lo -= Vec3{margin, margin, margin};
        hi += Vec3{margin, margin, margin};
    }
    if (!cam.MayBeInView(Mesh::BoxCorners(lo, hi, toWorld))) {
        return;
    }
    PoseParts(model, draw.frame);
    const double cx = viewSize.width() / 2.0;
    const double cy = viewSize.height() / 2.0;
    const auto project = [&](const Vec3& v) {
        return Rasterizer::Vertex{cx + v.x / v.z * focal, cy - v.y / v.z * focal, 1.0 / v.z};
    };

    for (std::size_t p = 0; p < model.mesh.parts.size(); ++p) {
        const Mesh::Part& part = model.mesh.parts[p];
        if (!part.visible || part.triangles.empty()) {
            continue;
        }
        const Affine full = toWorld * partPose[p];
        viewVertices.resize(part.vertices.size());
        for (std::size_t i = 0; i < part.vertices.size(); ++i) {
            viewVertices[i] = cam.ToView(full.Apply(part.vertices[i]));
        }
        for (const Mesh::Triangle& tri : part.triangles) {
            const Vec3& a = viewVertices[static_cast<std::size_t>(tri.v[0])];
            const Vec3& b = viewVertices[static_cast<std::size_t>(tri.v[1])];
            const Vec3& c = viewVertices[static_cast<std::size_t>(tri.v[2])];
            if ((a.z < Camera::kNear && b.z < Camera::kNear && c.z < Camera::kNear) ||
                (a.z > Camera::kFar && b.z > Camera::kFar && c.z > Camera::kFar)) {
                continue;
            }
            // View space is left-handed (x right, y up, z ahead), so the file's clockwise
            // front faces have their outward normal along (b - a) x (c - a) here.
            const Vec3 n = Cross(b - a, c - a);
            if (Dot(n, a) >= 0) {
                continue;
            }
            const Vec3 unit = Normalized(n);
            const double light = kAmbient + kDiffuse * std::max(0.0, Dot(unit, lightView)) +
                                 kFill * std::max(0.0, Dot(unit, fillView));
            const double depth = (a.z + b.z + c.z) / 3.0;
            const double fog = std::clamp((depth - kFogStart) / (kFogEnd - kFogStart), 0.0, 1.0) * kFogMax;
            const hsp::Rgb colour = Shade(tri.colour, light, fog);

            // Cut away what lies before the near plane, then fill the rest as a fan.
            std::array<Vec3, 4> clipped;
            std::size_t count = 0;
            const std::array<const Vec3*, 3> corners{&a, &b, &c};
            for (std::size_t i = 0; i < 3; ++i) {
                const Vec3& cur = *corners[i];
                const Vec3& nxt = *corners[(i + 1) % 3];
                const bool curIn = cur.z >= Camera::kNear;
                const bool nxtIn = nxt.z >= Camera::kNear;
                if (curIn) {
                    clipped[count++] = cur;
                }
                if (curIn != nxtIn) {
                    const double t = (Camera::kNear - cur.z) / (nxt.z - cur.z);
                    clipped[count++] = cur + (nxt - cur) * t;
                }
            }
            if (count < 3) {
                continue;
            }
            const Rasterizer::Vertex first = project(clipped[0]);
            Rasterizer::Vertex prev = project(clipped[1]);
            for (std::size_t i = 2; i < count; ++i) {
                const Rasterizer::Vertex next = project(clipped[i]);
                rasterizer.Fill(first, prev, next, colour);
                prev = next;
            }
        }
    }
}

Scene::Scene() : m_impl(new Impl) {}

Scene::~Scene()
{
    delete m_impl;
}

bool Scene::Init(int& scid)
{
    scid = kSceneId;
    m_lastError.clear();
    return true;
}

bool Scene::Bye()
{
    Impl& d = *m_impl;
    d.models.clear();
    d.nextModelId = 1;
    d.pending.clear();
    d.finished.clear();
    d.inScene = false;
    d.imageStale = true;
    d.keys.fill(false);
    m_lastError.clear();
    return true;
}

bool Scene::SigLoad(const std::string& path, int& hsid)
{
    hsid = 0;
    Impl::Model model;
    if (!MqoReader::ReadFile(path, 1.0, model.mesh, m_lastError)) {
        return false;
    }
    model.id = m_impl->nextModelId++;
    hsid = model.id;
    m_impl->models.emplace(model.id, std::move(model));
    m_lastError.clear();
    return true;
}

bool Scene::SetPos(int hsid, double x, double y, double z)
{
    Impl::Model* found = m_impl->Find(hsid, m_lastError);
    if (!found)
        return false;
    if (!IsFinite({x, y, z})) {
        m_lastError = Messages::FillNumbers(Messages::kBadNumber, {hsid});
        return false;
    }
    found->pos = {x, y, z};
    m_lastError.clear();
    return true;
}

bool Scene::GetPos(int hsid, double& x, double& y, double& z)
{
    Impl::Model* found = m_impl->Find(hsid, m_lastError);
    if (!found) {
        x = y = z = 0;
        return false;
    }
    x = found->pos.x;
    y = found->pos.y;
    z = found->pos.z;
    m_lastError.clear();
    return true;
}

bool Scene::RotateY(int hsid, double degrees)
{
    Impl::Model* found = m_impl->Find(hsid, m_lastError);
    if (!found)
        return false;
    if (!std::isfinite(degrees)) {
        m_lastError = Messages::FillNumbers(Messages::kBadNumber, {hsid});
        return false;
    }
    found->degY = WrapDegrees(found->degY + degrees);
    m_lastError.clear();
    return true;
}

bool Scene::PosForward(int hsid, double distance)
{
    Impl::Model* found = m_impl->Find(hsid, m_lastError);
    if (!found)
        return false;
    if (!std::isfinite(distance)) {
        m_lastError = Messages::FillNumbers(Messages::kBadNumber, {hsid});
        return false;
    }
    Impl::Model& model = *found;
    const Vec3 facing = Impl::ToWorld({}, model.degY).ApplyLinear({0, 0, 1});
    model.pos += facing * distance;
    m_lastError.clear();
    return true;
}

bool Scene::AddMotion(int hsid, const std::string& path, int& motid, int& framemax, double scale)
{
    motid = 0;
    framemax = 0;
    Impl::Model* found = m_impl->Find(hsid, m_lastError);
    if (!found)
        return false;
    Impl::BoundMotion bound;
    if (!Motion::ReadFile(path, scale, bound.motion, m_lastError)) {
        return false;
    }
    Impl::Model& model = *found;
    // Parts the model does not have are left out, so one motion serves similar figures.
    for (const Motion::Part& part : bound.motion.Parts()) {
        bound.meshPartOf.push_back(model.mesh.FindPart(part.name));
    }
    bound.motid = model.nextMotionId++;
    motid = bound.motid;
    framemax = bound.motion.FrameCount() - 1;
    model.motions.push_back(std::move(bound));
    if (model.current < 0) {
        model.current = static_cast<int>(model.motions.size()) - 1;
        model.nextFrame = 0;
    }
    m_lastError.clear();
    return true;
}

bool Scene::SetMotionKind(int hsid, int motid)
{
    Impl::Model* found = m_impl->Find(hsid, m_lastError);
    if (!found)
        return false;
    Impl::Model& model = *found;
    for (std::size_t i = 0; i < model.motions.size(); ++i) {
        if (model.motions[i].motid == motid) {
            model.current = static_cast<int>(i);
            model.nextFrame = 0;
            m_lastError.clear();
            return true;
        }
    }
    m_lastError = Messages::FillNumbers(Messages::kUnknownMotion, {hsid, motid});
    return false;
}

bool Scene::SetNewPose(int hsid, int& frameno)
{
    frameno = 0;
    Impl::Model* found = m_impl->Find(hsid, m_lastError);
    if (!found)
        return false;
    Impl::Model& model = *found;
    // A model without a motion simply stays in frame 0.
    if (model.current >= 0) {
        const int count = model.motions[static_cast<std::size_t>(model.current)].motion.FrameCount();
        frameno = model.nextFrame;
        model.nextFrame = (model.nextFrame + 1) % count;
    }
    m_lastError.clear();
    return true;
}

bool Scene::ChkInView(int scid, int hsid)
{
    if (scid != kSceneId) {
        m_lastError = Messages::FillNumbers(Messages::kUnknownScene, {scid});
        return false;
    }
    Impl::Model* found = m_impl->Find(hsid, m_lastError);
    if (!found)
        return false;
    m_lastError.clear();
    return m_impl->WholeShape(*found).inView;
}

bool Scene::ChkConflict2(int hsid1, int part1, int hsid2, int part2, int& confflag, int& inviewflag)
{
    confflag = 0;
    inviewflag = 0;
    Impl::Model* a = m_impl->Find(hsid1, m_lastError);
    Impl::Model* b = a ? m_impl->Find(hsid2, m_lastError) : nullptr;
    if (!a || !b)
        return false;
    const auto partOk = [](const Impl::Model& model, int part) {
        return part >= -1 && part < static_cast<int>(model.mesh.parts.size());
    };
    if (!partOk(*a, part1) || !partOk(*b, part2)) {
        const bool first = !partOk(*a, part1);
        m_lastError = Messages::FillNumbers(Messages::kUnknownPart, {first ? hsid1 : hsid2, first ? part1 : part2});
        return false;
    }
    const Impl::ShapeCache& shapeA = m_impl->WholeShape(*a);
    const Impl::ShapeCache& shapeB = m_impl->WholeShape(*b);
    const auto partBounds = [this](const Impl::Model& model, int part, const Impl::ShapeCache& whole) {
        return part < 0 ? std::pair{whole.lo, whole.hi} : Impl::Bounds(m_impl->WorldBox(model, part));
    };
    const auto [loA, hiA] = partBounds(*a, part1, shapeA);
    const auto [loB, hiB] = partBounds(*b, part2, shapeB);
    const bool overlap = loA.x <= hiB.x && loB.x <= hiA.x && loA.y <= hiB.y && loB.y <= hiA.y &&
                         loA.z <= hiB.z && loB.z <= hiA.z;
    confflag = overlap ? 1 : 0;
    const bool aSeen = shapeA.inView;
    const bool bSeen = shapeB.inView;
    inviewflag = (aSeen ? 0 : 1) | (bSeen ? 0 : 2);
    m_lastError.clear();
    return true;
}

bool Scene::LoadMQOFileAsGround(const std::string& path, double scale, int& ghsid)
{
    ghsid = 0;
    Impl::Model model;
    if (!MqoReader::ReadFile(path, scale, model.mesh, m_lastError)) {
        return false;
    }
    model.isGround = true;
    model.ground = std::make_unique<GroundIndex>(model.mesh);
    model.id = m_impl->nextModelId++;
    ghsid = model.id;
    m_impl->models.emplace(model.id, std::move(model));
    m_lastError.clear();
    return true;
}

bool Scene::ChkConfGround(int hsid, int ghsid, int mode, double maxHeight, double minY, int& result,
                          double& adjustX, double& adjustY, double& adjustZ, double& nx, double& ny, double& nz)
{
    result = 0;
    adjustX = adjustY = adjustZ = 0;
    nx = nz = 0;
    ny = 1;
    Impl::Model* found = m_impl->Find(hsid, m_lastError);
    const Impl::Model* groundModel = found ? m_impl->Find(ghsid, m_lastError) : nullptr;
    if (!found || !groundModel)
        return false;
    if (!groundModel->isGround) {
        m_lastError = Messages::FillNumbers(Messages::kNotGround, {ghsid});
        return false;
    }
    if (mode != 0 && mode != 1) {
        m_lastError = Messages::FillNumbers(Messages::kBadMode, {mode});
        return false;
    }
    if (!IsFinite({maxHeight, minY})) {
        m_lastError = Messages::FillNumbers(Messages::kBadNumber, {hsid});
        return false;
    }
    Impl::Model& model = *found;
    const Impl::Model& ground = *groundModel;
    adjustX = model.pos.x;
    adjustY = model.pos.y;
    adjustZ = model.pos.z;

    // Rays are cast in the ground's own frame, so a moved or turned ground still carries.
    const Affine groundToWorld = Impl::ToWorld(ground.pos, ground.degY);
    const Affine worldToGround = Affine::Rotation(0, ground.degY, 0) * Affine::Translation(-ground.pos);
    const Vec3 local = worldToGround.Apply(model.pos);
    const double bottom = minY - ground.pos.y;

    std::optional<GroundIndex::Hit> hit;
    if (mode == 1) {
        // Crawling: the ground below, up to one step above the feet.
        hit = ground.ground->CastDown(local.x, local.z, local.y + maxHeight, bottom);
    } else {
        // Flying: a hit only where the model has sunk to or below the surface.
        hit = ground.ground->CastDown(local.x, local.z, std::numeric_limits<double>::infinity(), bottom);
        if (hit && hit->point.y < local.y) {
            hit.reset();
        }
    }
    std::optional<GroundIndex::Hit> world;
    if (hit) {
        world = GroundIndex::Hit{groundToWorld.Apply(hit->point), groundToWorld.ApplyLinear(hit->normal)};
        if (mode == 1) {
            model.lastOnGround = world;
        }
    } else if (mode == 1 && model.lastOnGround && ground.ground->Highest(local.x, local.z)) {
        // Ground is there but higher than one step: the model stays where it last stood.
        world = model.lastOnGround;
    }
    if (world) {
        result = 1;
        adjustX = world->point.x;
        adjustY = world->point.y;
        adjustZ = world->point.z;
        nx = world->normal.x;
        ny = world->normal.y;
        nz = world->normal.z;
    }
    m_lastError.clear();
    return true;
}

bool Scene::SetCameraPos(double x, double y, double z)
{
    if (!IsFinite({x, y, z})) {
        m_lastError = std::string(Messages::kBadCameraNumber);
        return false;
    }
    m_impl->camera.SetPosition({x, y, z});
    m_lastError.clear();
    return true;
}

bool Scene::SetCameraDeg(double degXZ, double degTilt)
{
    if (!IsFinite({degXZ, degTilt})) {
        m_lastError = std::string(Messages::kBadCameraNumber);
        return false;
    }
    m_impl->camera.SetAngles(degXZ, std::clamp(degTilt, -89.9, 89.9));
    m_lastError.clear();
    return true;
}

bool Scene::BeginScene(int scid)
{
    if (scid != kSceneId) {
        m_lastError = Messages::FillNumbers(Messages::kUnknownScene, {scid});
        return false;
    }
    m_impl->pending.clear();
    m_impl->inScene = true;
    m_lastError.clear();
    return true;
}

bool Scene::Render(int scid, int hsid, int, int frameno, int)
{
    if (scid != kSceneId) {
        m_lastError = Messages::FillNumbers(Messages::kUnknownScene, {scid});
        return false;
    }
    if (!m_impl->inScene) {
        m_lastError = std::string(Messages::kRenderOutsideScene);
        return false;
    }
    Impl::Model* found = m_impl->Find(hsid, m_lastError);
    if (!found)
        return false;
    // Only recorded here: the picture is made in Present, and not at all without a view.
    m_impl->pending.push_back({hsid, found->pos, found->degY, frameno});
    m_lastError.clear();
    return true;
}

bool Scene::EndScene()
{
    Impl& d = *m_impl;
    if (!d.inScene) {
        m_lastError = std::string(Messages::kEndWithoutBegin);
        return false;
    }
    d.inScene = false;
    std::swap(d.finished, d.pending);
    d.pending.clear();
    d.finishedCamera = d.camera;
    d.imageStale = true;
    m_lastError.clear();
    return true;
}

const hsp::PixelImage& Scene::Present()
{
    Impl& d = *m_impl;
    if (d.imageStale || d.image.size() != d.viewSize) {
        d.Rasterize();
        d.imageStale = false;
    }
    return d.image;
}

void Scene::SetViewSize(hsp::Size size)
{
    Impl& d = *m_impl;
    d.viewSize = size.isEmpty() ? hsp::Size() : size;
    if (!d.viewSize.isEmpty()) {
        d.camera.SetAspect(static_cast<double>(size.width()) / size.height());
        d.finishedCamera.SetAspect(d.camera.Aspect());
    }
    d.imageStale = true;
}

void Scene::SetKeyDown(int vk, bool down)
{
    if (vk >= 0 && vk < 256) {
        m_impl->keys[static_cast<std::size_t>(vk)] = down;
    }
}

void Scene::GetKeyboardState(std::array<int, 256>& keys) const
{
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keys[i] = m_impl->keys[i] ? 1 : 0;
    }
}

std::vector<ModelState> Scene::Models() const
{
    std::vector<ModelState> states;
    for (const auto& [id, model] : m_impl->models) {
        if (!model.isGround) {
            states.push_back({id, model.pos.x, model.pos.y, model.pos.z, model.degY});
        }
    }
    return states;
}

} // namespace e3d
