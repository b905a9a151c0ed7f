#pragma once

#include "Builtins.h"
#include "Value.h"

#include <cstdint>
#include <span>

namespace hsp {

class Interpreter;

/// The standard commands and functions that need no window: the memory notepad, strings,
/// memory and files. Each checks its parameters and stops the program with a message that the
/// interpreter places on the line.
class LibraryCommands {
public:
    /// Runs command c when it is one of these; false otherwise.
    static bool Run(BuiltinCommand c, std::span<Value> args, Interpreter& vm);
    /// Computes function f into result when it is one of these; false otherwise.
    static bool Call(Function f, std::span<Value> args, Interpreter& vm, Value& result);
    /// noteinfo(type) of the selected note: 0 its lines, 1 its bytes (0 without one).
    static std::int32_t NoteInfo(Interpreter& vm, std::int32_t type);
};

} // namespace hsp
