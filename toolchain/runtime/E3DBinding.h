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

    /// A Scene row's handler (BuiltinTable.h): false when the scene refused, as for a model
    /// number that names no model.
    using Handler = bool (E3DBinding::*)(E3DCommand id, std::span<Value> args, Interpreter& vm);
    /// Runs a Scene row's handler. Loading a missing or unreadable file stops the script with an
    /// error; a refusal sets stat to 1 and warns once per line.
    void Run(Handler handler, E3DCommand id, std::span<Value> args, Interpreter& vm)
    {
        vm.SetStat(0);
        if (!(this->*handler)(id, args, vm))
            Failed(id, vm, false);
    }

#define Scene(f) bool f(E3DCommand id, std::span<Value> args, Interpreter& vm);
#define Host(f)
#define HSP_BINDING_ROW(name, number, minArgs, maxArgs, kinds, handler) handler
    HSP_E3D_COMMAND_LIST(HSP_BINDING_ROW)
#undef HSP_BINDING_ROW
#undef Host
#undef Scene

private:
    void Failed(E3DCommand id, Interpreter& vm, bool fatal);
    std::string ExistingFile(std::span<Value> args, std::size_t i, Interpreter& vm) const;

    e3d::Scene& m_scene;
    std::set<int> m_warnedLines;
};

} // namespace hsp
