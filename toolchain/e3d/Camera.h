#pragma once

#include "Vec3.h"

#include <array>
#include <cstdint>

namespace e3d {

/// The perspective view: 45 degrees of vertical field, near plane 100, far plane 10000.
/// The heading degXZ turns in the XZ plane (0 looks toward -Z, 90 toward +X, 180 toward
/// +Z); the tilt looks up (+) or down (-). View space has x to the right of the screen,
/// y up the screen and z the distance in front of the eye.
class Camera {
public:
    static constexpr double kFieldOfViewDeg = 45.0;
    static constexpr double kNear = 100.0;
    static constexpr double kFar = 10000.0;

    Camera();

    /// Places the eye.
    void SetPosition(const Vec3& eye);
    /// Points the eye; a tilt of straight up or down keeps the last sideways direction.
    void SetAngles(double degXZ, double degTilt);
    /// Width over height of the picture; the horizontal field follows from it.
    void SetAspect(double aspect);

    const Vec3& Position() const { return m_eye; }
    const Vec3& Forward() const { return m_forward; }
    const Vec3& Right() const { return m_right; }
    const Vec3& Up() const { return m_up; }
    double Aspect() const { return m_aspect; }
    /// Changes with every placement, turn or aspect change, so that view tests can be kept.
    std::uint64_t Version() const { return m_version; }

    /// A world point in view space.
    Vec3 ToView(const Vec3& world) const;
    /// A world direction in view space.
    Vec3 DirectionToView(const Vec3& world) const;
    /// Whether any of the volume spanned by these world points may lie in the view: false
    /// only when all of them are beyond one plane of the view's pyramid.
    bool MayBeInView(const std::array<Vec3, 8>& worldCorners) const;

private:
    Vec3 m_eye;
    Vec3 m_forward{0, 0, -1};
    Vec3 m_right{1, 0, 0};
    Vec3 m_up{0, 1, 0};
    double m_aspect = 4.0 / 3.0;
    std::uint64_t m_version = 0;
};

} // namespace e3d
