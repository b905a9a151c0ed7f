#pragma once

#include "Affine.h"
#include "Vec3.h"

#include <string>
#include <string_view>
#include <vector>

namespace e3d {

/// A motion in our .qua text format: a cycle of frames in which named parts of a model
/// turn about their pivots (and may shift), given at key frames and blended between them.
///
///     Qua Motion 1.0
///     # comments run from '#' to the end of the line
///     frames 32                          one cycle; frames are numbered 0 to 31
///     part body pivot 0 95 0             a part is an Object of the model, by name
///     key 0 move 0 0 0                   at frame 0: no shift
///     key 8 move 0 3 0 rot 0 4 0         at frame 8: up 3, turned 4 degrees about Y
///     part arm_l parent body pivot 22 136 0
///     key 0 rot -20 0 0
///     end
///
/// Angles are degrees, right-handed about the model's X, Y and Z axes, applied in that
/// order; a key leaves out what is zero. Between keys values blend linearly, and the last
/// key blends into the first over the end of the cycle. A part with a parent moves with it.
class Motion {
public:
    struct Key {
        int frame = 0;
        Vec3 rot;
        Vec3 move;
    };

    struct Part {
        std::string name;
        int parent = -1;
        Vec3 pivot;
        std::vector<Key> keys;
    };

    /// Reads a .qua file; pivots and shifts are multiplied by scale. False with a message
    /// naming the file and line when it is missing or malformed.
    static bool ReadFile(const std::string& path, double scale, Motion& motion, std::string& error);
    /// Parses the text of a .qua file; name stands for the file in messages.
    static bool Parse(std::string_view text, const std::string& name, double scale, Motion& motion,
                      std::string& error);

    /// Number of frames in one cycle (at least 1).
    int FrameCount() const { return m_frames; }
    /// The parts in file order; a parent always comes before its children.
    const std::vector<Part>& Parts() const { return m_parts; }
    /// The model-space transform of every part at frame (taken modulo the cycle).
    void Pose(int frame, std::vector<Affine>& transforms) const;

private:
    static Key Blend(const Part& part, int frame, int frameCount);

    int m_frames = 1;
    std::vector<Part> m_parts;
};

} // namespace e3d
