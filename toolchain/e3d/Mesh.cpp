#include "Mesh.h"

#include <algorithm>
#include <limits>

namespace e3d {

namespace {

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

} // namespace

int Mesh::FindPart(const std::string& name) const
{
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (SameNameIgnoringCase(parts[i].name, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Mesh::ComputeBounds()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    Vec3 allMin{inf, inf, inf};
    Vec3 allMax{-inf, -inf, -inf};
    for (Part& part : parts) {
        Vec3 lo{inf, inf, inf};
        Vec3 hi{-inf, -inf, -inf};
        // Only vertices that a triangle uses count: stray points would inflate collisions.
        for (const Triangle& tri : part.triangles) {
            for (int index : tri.v) {
                const Vec3& p = part.vertices[static_cast<std::size_t>(index)];
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
        }
        if (part.triangles.empty()) {
            lo = hi = Vec3{};
        } else if (part.visible) {
            allMin = {std::min(allMin.x, lo.x), std::min(allMin.y, lo.y), std::min(allMin.z, lo.z)};
            allMax = {std::max(allMax.x, hi.x), std::max(allMax.y, hi.y), std::max(allMax.z, hi.z)};
        }
        part.boundsMin = lo;
        part.boundsMax = hi;
    }
    if (allMin.x > allMax.x) {
        allMin = allMax = Vec3{};
    }
    boundsMin = allMin;
    boundsMax = allMax;
}

std::size_t Mesh::TriangleCount() const
{
    std::size_t count = 0;
    for (const Part& part : parts) {
        count += part.triangles.size();
    }
    return count;
}

std::array<Vec3, 8> Mesh::BoxCorners(const Vec3& lo, const Vec3& hi, const Affine& toWorld)
{
    std::array<Vec3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        const Vec3 local{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        corners[static_cast<std::size_t>(i)] = toWorld.Apply(local);
    }
    return corners;
}

} // namespace e3d
