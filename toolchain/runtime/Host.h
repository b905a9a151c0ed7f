#pragma once

#include "Builtins.h"
#include "Value.h"

#include <span>

namespace hsp {

class Interpreter;

/// What the interpreter needs from its surroundings: the window, the 3D layer, sound and time.
class Host {
public:
    virtual ~Host() = default;
    /// A runtime command that draws, waits, plays sound or reads keys.
    virtual void Command(hsp::BuiltinCommand id, std::span<Value> args, Interpreter& vm) = 0;
    /// A function whose value comes from the window or the input (its row's handler is Host).
    virtual void Function(hsp::Function id, std::span<Value> args, Value& result, Interpreter& vm)
    {
        (void)id;
        (void)args;
        (void)vm;
        result.SetInt(0);
    }
    /// A 3D command named by its #cmd number.
    virtual void E3D(std::int32_t id, std::span<Value> args, Interpreter& vm) = 0;
    /// Called now and then from long-running code: handle window events; false ends the program.
    virtual bool Poll(Interpreter& vm) = 0;
    /// The program reached "stop" or its end: wait until the user closes the window.
    virtual void Stopped(Interpreter& vm) = 0;
    /// A system variable the host knows (mouse position); 0 by default.
    virtual std::int32_t SysVarValue(SysVar id) { (void)id; return 0; }
};

} // namespace hsp
