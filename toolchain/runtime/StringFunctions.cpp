// Conversions and the text functions (strf has a file of its own).

#include "BuiltinHandlers.h"

#include "Interpreter.h"

namespace hsp::functions {

void ToInt(Interpreter& vm, Function, std::span<Value> args, Value& result) { result.SetInt(vm.IntArg(args, 0, 0)); }
void ToDouble(Interpreter& vm, Function, std::span<Value> args, Value& result) { result.SetDouble(vm.DoubleArg(args, 0, 0.0)); }
void ToStr(Interpreter& vm, Function, std::span<Value> args, Value& result) { result.SetString(vm.StringArg(args, 0, "")); }

void Strlen(Interpreter& vm, Function, std::span<Value> args, Value& result)
{
    result.SetInt(static_cast<std::int32_t>(vm.StringArg(args, 0, "").size()));
}

void Instr(Interpreter& vm, Function, std::span<Value> args, Value& result)
{
    const std::string s = vm.StringArg(args, 0, "");
    const bool hasStart = args.size() == 3;
    const std::int32_t start = hasStart ? vm.IntArg(args, 1, 0) : 0;
    const std::string what = vm.StringArg(args, hasStart ? 2 : 1, "");
    if (start < 0 || static_cast<std::size_t>(start) > s.size()) {
        result.SetInt(-1);
        return;
    }
    const std::size_t at = vm.Texts().Find(s, what, static_cast<std::size_t>(start));
    result.SetInt(at == std::string::npos ? -1 : static_cast<std::int32_t>(at - static_cast<std::size_t>(start)));
}

void Strmid(Interpreter& vm, Function, std::span<Value> args, Value& result)
{
    const std::string s = vm.StringArg(args, 0, "");
    std::int32_t start = vm.IntArg(args, 1, 0);
    const std::int32_t len = vm.IntArg(args, 2, 0);
    if (len <= 0) {
        result.SetString("");
        return;
    }
    if (start < 0)   // -1 takes len characters from the right
        start = static_cast<std::int32_t>(s.size()) - len < 0 ? 0 : static_cast<std::int32_t>(s.size()) - len;
    if (static_cast<std::size_t>(start) >= s.size()) {
        result.SetString("");
        return;
    }
    result.SetString(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(len)));
}

} // namespace hsp::functions
