#include "BuiltinHandlers.h"

#include "Host.h"
#include "Interpreter.h"

namespace hsp {

namespace commands {

namespace {
constexpr Handler kHandlers[] = {
#define Own(f) &f
#define Host(f) &Host
#define Draw(f) &Host
#define Objects(f) &Host
#define HSP_HANDLER_ROW(name, id, minArgs, maxArgs, kinds, handler) handler,
    HSP_COMMAND_LIST(HSP_HANDLER_ROW)
#undef HSP_HANDLER_ROW
#undef Objects
#undef Draw
#undef Host
#undef Own
};
static_assert(std::size(kHandlers) == static_cast<std::size_t>(BuiltinCommand::Count_));
} // namespace

void Host(Interpreter& vm, BuiltinCommand id, std::span<Value> args)
{
    vm.GetHost().Command(id, args, vm);
}

Handler HandlerOf(BuiltinCommand id)
{
    return kHandlers[static_cast<std::size_t>(id)];
}

} // namespace commands

namespace functions {

namespace {
constexpr Handler kHandlers[] = {
#define Own(f) &f
#define Host(f) &Host
#define HSP_HANDLER_ROW(name, id, minArgs, maxArgs, kinds, handler) handler,
    HSP_FUNCTION_LIST(HSP_HANDLER_ROW)
#undef HSP_HANDLER_ROW
#undef Host
#undef Own
};
static_assert(std::size(kHandlers) == static_cast<std::size_t>(Function::Count_));
} // namespace

void Host(Interpreter& vm, Function id, std::span<Value> args, Value& result)
{
    vm.GetHost().Function(id, args, result, vm);
}

Handler HandlerOf(Function id)
{
    return kHandlers[static_cast<std::size_t>(id)];
}

} // namespace functions

} // namespace hsp
