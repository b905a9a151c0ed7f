#include "GroundIndex.h"

#include "Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace e3d {

GroundIndex::GroundIndex(const Mesh& mesh)
{
    for (const Mesh::Part& part : mesh.parts) {
        for (const Mesh::Triangle& tri : part.triangles) {
            Face face{part.vertices[static_cast<std::size_t>(tri.v[0])],
                      part.vertices[static_cast<std::size_t>(tri.v[1])],
                      part.vertices[static_cast<std::size_t>(tri.v[2])], {}};
            Vec3 n = Normalized(Cross(face.c - face.a, face.b - face.a));
            // A wall has nothing to stand on and no height to report.
            if (std::abs(n.y) < 1e-9) {
                continue;
            }
            face.normal = n.y < 0 ? -n : n;
            m_faces.push_back(face);
        }
    }
    if (m_faces.empty()) {
        m_cells.resize(1);
        return;
    }
    double minX = std::numeric_limits<double>::infinity(), maxX = -minX;
    double minZ = minX, maxZ = -minX;
    for (const Face& f : m_faces) {
        for (const Vec3* p : {&f.a, &f.b, &f.c}) {
            minX = std::min(minX, p->x);
            maxX = std::max(maxX, p->x);
            minZ = std::min(minZ, p->z);
            maxZ = std::max(maxZ, p->z);
        }
    }
    // About two triangles a cell keeps a ray's work small whatever the ground's size.
    const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(m_faces.size()) / 2.0)), 1, 256);
    m_cellsX = m_cellsZ = side;
    m_minX = minX;
    m_minZ = minZ;
    m_cellX = std::max((maxX - minX) / side, 1e-6);
    m_cellZ = std::max((maxZ - minZ) / side, 1e-6);
    m_cells.resize(static_cast<std::size_t>(side * side));
    for (std::size_t i = 0; i < m_faces.size(); ++i) {
        const Face& f = m_faces[i];
        const auto cell = [&](double v, double lo, double size, int count) {
            return hsp::ClampToInt(std::floor((v - lo) / size), 0, count - 1);
        };
        const int x0 = cell(std::min({f.a.x, f.b.x, f.c.x}), m_minX, m_cellX, m_cellsX);
        const int x1 = cell(std::max({f.a.x, f.b.x, f.c.x}), m_minX, m_cellX, m_cellsX);
        const int z0 = cell(std::min({f.a.z, f.b.z, f.c.z}), m_minZ, m_cellZ, m_cellsZ);
        const int z1 = cell(std::max({f.a.z, f.b.z, f.c.z}), m_minZ, m_cellZ, m_cellsZ);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                m_cells[static_cast<std::size_t>(z * m_cellsX + x)].push_back(static_cast<int>(i));
            }
        }
    }
}

std::optional<GroundIndex::Hit> GroundIndex::CastDown(double x, double z, double yTop, double yBottom) const
{
    if (m_faces.empty()) {
        return std::nullopt;
    }
    const double cx = std::floor((x - m_minX) / m_cellX);
    const double cz = std::floor((z - m_minZ) / m_cellZ);
    // A point on the far edge belongs to the last cell; anything further is off the ground.
    if (!(cx >= 0 && cz >= 0 && cx <= m_cellsX && cz <= m_cellsZ)) {
        return std::nullopt;
    }
    const int ix = std::min(static_cast<int>(cx), m_cellsX - 1);
    const int iz = std::min(static_cast<int>(cz), m_cellsZ - 1);
    std::optional<Hit> best;
    constexpr double eps = 1e-9;
    for (int index : m_cells[static_cast<std::size_t>(iz * m_cellsX + ix)]) {
        const Face& f = m_faces[static_cast<std::size_t>(index)];
        // Barycentric weights of (x, z) in the triangle's shadow on the ground plane.
        const double d = (f.b.z - f.c.z) * (f.a.x - f.c.x) + (f.c.x - f.b.x) * (f.a.z - f.c.z);
        if (std::abs(d) < eps) {
            continue;
        }
        const double wa = ((f.b.z - f.c.z) * (x - f.c.x) + (f.c.x - f.b.x) * (z - f.c.z)) / d;
        const double wb = ((f.c.z - f.a.z) * (x - f.c.x) + (f.a.x - f.c.x) * (z - f.c.z)) / d;
        const double wc = 1 - wa - wb;
        if (wa < -eps || wb < -eps || wc < -eps) {
            continue;
        }
        const double y = wa * f.a.y + wb * f.b.y + wc * f.c.y;
        if (y > yTop || y < yBottom) {
            continue;
        }
        if (!best || y > best->point.y) {
            best = Hit{{x, y, z}, f.normal};
        }
    }
    return best;
}

std::optional<GroundIndex::Hit> GroundIndex::Highest(double x, double z) const
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    return CastDown(x, z, inf, -inf);
}

} // namespace e3d
