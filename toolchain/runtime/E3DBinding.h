#pragma once

#include "Interpreter.h"

#include <cstdint>
#include <set>
#include <span>

namespace e3d {
class Scene;
}

namespace hsp {

/// Binds the script's 3D commands (by their #cmd number) to the 3D layer: converts the
/// arguments, checks files before loading them, and writes results back into the script's
/// variables. Frame pacing, presenting and the keyboard are the host's.
class E3DBinding {
public:
    explicit E3DBinding(e3d::Scene& scene);
    /// Runs 3D command id. Loading a missing or unreadable file stops the script with an error;
    /// other failures (a model number that names no model) set stat to 1 and warn once per line.
    void Call(std::int32_t id, std::span<Value> args, Interpreter& vm);

private:
    /// A Scene row's handler: false when the scene refused (a model number that names none).
    using Handler = bool (E3DBinding::*)(std::span<Value> args, Interpreter& vm, const char* name);
    static Handler HandlerOf(E3DCommand id);
#define Scene(f) bool f(std::span<Value> args, Interpreter& vm, const char* name);
#define Host(f)
#define HSP_BINDING_ROW(name, number, minArgs, maxArgs, kinds, handler) handler
    HSP_E3D_COMMAND_LIST(HSP_BINDING_ROW)
#undef HSP_BINDING_ROW
#undef Host
#undef Scene
    /// A Host row (frame pacing, presenting): the host's own, never handed here.
    bool NotBound(std::span<Value> args, Interpreter& vm, const char* name);

    void Failed(const char* name, Interpreter& vm, bool fatal);
    std::string ExistingFile(std::span<Value> args, std::size_t i, Interpreter& vm) const;

    e3d::Scene& m_scene;
    std::set<int> m_warnedLines;
};

} // namespace hsp
