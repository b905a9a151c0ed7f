#pragma once

#include "Vec3.h"

#include <array>

namespace e3d {

/// A rotation (or any linear map) followed by a translation: p' = m p + t.
struct Affine {
    std::array<std::array<double, 3>, 3> m{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    Vec3 t;

    /// Maps a point.
    constexpr Vec3 Apply(const Vec3& p) const { return ApplyLinear(p) + t; }

    /// Maps a direction (the translation does not apply).
    constexpr Vec3 ApplyLinear(const Vec3& d) const
    {
        return {m[0][0] * d.x + m[0][1] * d.y + m[0][2] * d.z,
                m[1][0] * d.x + m[1][1] * d.y + m[1][2] * d.z,
                m[2][0] * d.x + m[2][1] * d.y + m[2][2] * d.z};
    }

    /// A pure translation.
    static constexpr Affine Translation(const Vec3& offset)
    {
        Affine a;
        a.t = offset;
        return a;
    }

    /// A right-handed rotation about X, then Y, then Z, in degrees.
    static Affine Rotation(double degX, double degY, double degZ)
    {
        const double cx = std::cos(Radians(degX)), sx = std::sin(Radians(degX));
        const double cy = std::cos(Radians(degY)), sy = std::sin(Radians(degY));
        const double cz = std::cos(Radians(degZ)), sz = std::sin(Radians(degZ));
        Affine rx, ry, rz;
        rx.m = {{{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}}};
        ry.m = {{{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}}};
        rz.m = {{{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}}};
        return rz * ry * rx;
    }

    /// a * b maps by b first, then by a.
    friend constexpr Affine operator*(const Affine& a, const Affine& b)
    {
        Affine r;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
            }
        }
        r.t = a.Apply(b.t);
        return r;
    }
};

} // namespace e3d
