#pragma once

#include "Affine.h"
#include "Vec3.h"
#include "PixelImage.h"


#include <array>
#include <string>
#include <vector>

namespace e3d {

/// A model as loaded from a Metasequoia file: named parts (the file's objects) of
/// triangles with one colour each. Triangles keep the file's winding: clockwise seen
/// from the front, so (c - a) x (b - a) points out of the face.
struct Mesh {
    struct Triangle {
        std::array<int, 3> v{};
        hsp::Rgb colour = 0;
    };

    struct Part {
        std::string name;
        bool visible = true;
        std::vector<Vec3> vertices;
        std::vector<Triangle> triangles;
        Vec3 boundsMin;
        Vec3 boundsMax;
    };

    std::vector<Part> parts;
    Vec3 boundsMin;
    Vec3 boundsMax;

    /// Index of the part of that name (ASCII case ignored), or -1.
    int FindPart(const std::string& name) const;
    /// Recomputes the bounds of every part and of the whole from the vertices in use.
    void ComputeBounds();
    /// Number of triangles of all parts.
    std::size_t TriangleCount() const;
    /// The eight corners of the box from lo to hi, mapped by toWorld.
    static std::array<Vec3, 8> BoxCorners(const Vec3& lo, const Vec3& hi, const Affine& toWorld);
};

} // namespace e3d
