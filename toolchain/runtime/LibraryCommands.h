#pragma once

#include "Builtins.h"
#include "Value.h"

#include <cstdint>
#include <span>

namespace hsp {

class Interpreter;

/// What the standard commands and functions that need no window share (the memory notepad,
/// strings, memory and files). Their handlers, one per row of BuiltinTable.h, live in
/// LibraryCommands.cpp; each checks its parameters and stops the program with a message that
/// the interpreter places on the line.
class LibraryCommands {
public:
    /// noteinfo(type) of the selected note: 0 its lines, 1 its bytes (0 without one).
    static std::int32_t NoteInfo(Interpreter& vm, std::int32_t type);
};

} // namespace hsp
