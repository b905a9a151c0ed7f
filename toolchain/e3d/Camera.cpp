#include "Camera.h"

#include <cmath>

namespace e3d {

Camera::Camera() = default;

void Camera::SetPosition(const Vec3& eye)
{
    m_eye = eye;
    ++m_version;
}

void Camera::SetAngles(double degXZ, double degTilt)
{
    ++m_version;
    const double heading = Radians(degXZ);
    const double tilt = Radians(degTilt);
    m_forward = Normalized(Vec3{std::sin(heading) * std::cos(tilt), std::sin(tilt), -std::cos(heading) * std::cos(tilt)});
    // Right is level with the ground, so the horizon stays level; looking straight up or
    // down it comes from the heading alone.
    const Vec3 right{std::cos(heading), 0, std::sin(heading)};
    m_right = Normalized(right);
    m_up = Cross(m_right, m_forward);
}

void Camera::SetAspect(double aspect)
{
    if (std::isfinite(aspect) && aspect > 0) {
        m_aspect = aspect;
        ++m_version;
    }
}

Vec3 Camera::ToView(const Vec3& world) const
{
    return DirectionToView(world - m_eye);
}

Vec3 Camera::DirectionToView(const Vec3& d) const
{
    return {Dot(d, m_right), Dot(d, m_up), Dot(d, m_forward)};
}

bool Camera::MayBeInView(const std::array<Vec3, 8>& worldCorners) const
{
    const double tanV = std::tan(Radians(kFieldOfViewDeg / 2));
    const double tanH = tanV * m_aspect;
    std::array<Vec3, 8> v;
    for (std::size_t i = 0; i < 8; ++i) {
        v[i] = ToView(worldCorners[i]);
    }
    const auto allOutside = [&](auto outside) {
        for (const Vec3& p : v) {
            if (!outside(p)) {
                return false;
            }
        }
        return true;
    };
    return !(allOutside([](const Vec3& p) { return p.z < kNear; }) ||
             allOutside([](const Vec3& p) { return p.z > kFar; }) ||
             allOutside([&](const Vec3& p) { return p.x > p.z * tanH; }) ||
             allOutside([&](const Vec3& p) { return p.x < -p.z * tanH; }) ||
             allOutside([&](const Vec3& p) { return p.y > p.z * tanV; }) ||
             allOutside([&](const Vec3& p) { return p.y < -p.z * tanV; }));
}

} // namespace e3d
