#pragma once

#include "Builtins.h"
#include "Value.h"

#include <span>

namespace hsp {

class Interpreter;

/// The interpreter's handlers of the built-in commands and functions: the function an Own(f)
/// row of BuiltinTable.h names. A command's arguments are on the stack in the order written; an
/// omitted one has the type ValueType::Default.
namespace commands {
using Handler = void (*)(Interpreter& vm, BuiltinCommand id, std::span<Value> args);
/// Hands the command to the runtime's host: every Host, Draw and Objects row.
void Host(Interpreter& vm, BuiltinCommand id, std::span<Value> args);
#define Own(f) void f(Interpreter&, BuiltinCommand, std::span<Value>);
#define Host(f)
#define Draw(f)
#define Objects(f)
#define HSP_DECLARE_HANDLER(name, id, minArgs, maxArgs, kinds, handler) handler
HSP_COMMAND_LIST(HSP_DECLARE_HANDLER)
#undef HSP_DECLARE_HANDLER
#undef Objects
#undef Draw
#undef Host
#undef Own
/// The handler of a command's row.
Handler HandlerOf(BuiltinCommand id);
} // namespace commands

namespace functions {
using Handler = void (*)(Interpreter& vm, Function id, std::span<Value> args, Value& result);
/// Asks the runtime's host for the value: every Host row.
void Host(Interpreter& vm, Function id, std::span<Value> args, Value& result);
#define Own(f) void f(Interpreter&, Function, std::span<Value>, Value&);
#define Host(f)
#define HSP_DECLARE_HANDLER(name, id, minArgs, maxArgs, kinds, handler) handler
HSP_FUNCTION_LIST(HSP_DECLARE_HANDLER)
#undef HSP_DECLARE_HANDLER
#undef Host
#undef Own
/// The handler of a function's row.
Handler HandlerOf(Function id);
} // namespace functions

} // namespace hsp
