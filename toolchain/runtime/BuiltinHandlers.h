#pragma once

#include "Builtins.h"
#include "Value.h"

#include <span>

namespace hsp {

class Interpreter;

/// The interpreter's handlers of the built-in commands and functions, one per row of
/// BuiltinTable.h. A command's arguments are on the stack in the order written; an omitted one
/// has the type ValueType::Default.
namespace commands {
using Handler = void (*)(Interpreter& vm, BuiltinCommand id, std::span<Value> args);
/// Hands the command to the runtime's host (window, drawing, sound, input).
void Host(Interpreter& vm, BuiltinCommand id, std::span<Value> args);
#define HSP_DECLARE_HANDLER(name, id, minArgs, maxArgs, kinds, handler) \
    void handler(Interpreter&, BuiltinCommand, std::span<Value>);
HSP_COMMAND_LIST(HSP_DECLARE_HANDLER)
#undef HSP_DECLARE_HANDLER
/// The handler of a command's row.
Handler HandlerOf(BuiltinCommand id);
} // namespace commands

namespace functions {
using Handler = void (*)(Interpreter& vm, Function id, std::span<Value> args, Value& result);
/// Asks the runtime's host for the value.
void Host(Interpreter& vm, Function id, std::span<Value> args, Value& result);
#define HSP_DECLARE_HANDLER(name, id, minArgs, maxArgs, kinds, handler) \
    void handler(Interpreter&, Function, std::span<Value>, Value&);
HSP_FUNCTION_LIST(HSP_DECLARE_HANDLER)
#undef HSP_DECLARE_HANDLER
/// The handler of a function's row.
Handler HandlerOf(Function id);
} // namespace functions

} // namespace hsp
