#pragma once

#include "Mesh.h"
#include "Vec3.h"

#include <optional>
#include <vector>

namespace e3d {

/// The triangles of a ground model in a grid over X and Z, for vertical rays: the point
/// of the ground straight below a point, in the ground model's own coordinates.
class GroundIndex {
public:
    struct Hit {
        Vec3 point;
        Vec3 normal;  ///< unit length, pointing up
    };

    /// Indexes every triangle of the mesh's parts (hidden ones too: they still carry).
    explicit GroundIndex(const Mesh& mesh);

    /// The highest ground point below (x, yTop, z) and not below yBottom, if any.
    std::optional<Hit> CastDown(double x, double z, double yTop, double yBottom) const;
    /// The highest ground point at (x, z) at any height.
    std::optional<Hit> Highest(double x, double z) const;

private:
    struct Face {
        Vec3 a, b, c;
        Vec3 normal;
    };

    std::vector<Face> m_faces;
    std::vector<std::vector<int>> m_cells;
    double m_minX = 0, m_minZ = 0;
    double m_cellX = 1, m_cellZ = 1;
    int m_cellsX = 1, m_cellsZ = 1;
};

} // namespace e3d
