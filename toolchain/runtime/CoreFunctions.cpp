// Functions about variables and the system.

#include "BuiltinHandlers.h"

#include "Interpreter.h"
#include "Messages.h"
#include "SystemInfo.h"

#include <chrono>
#include <ctime>

namespace hsp::functions {

void Length(Interpreter& vm, Function id, std::span<Value> args, Value& result)
{
    const Variable& v = vm.Referenced(args[0]);
    const int dimension = id == Function::Length ? 0 : id == Function::Length2 ? 1 : id == Function::Length3 ? 2 : 3;
    result.SetInt(v.Length(dimension));
}

void Varuse(Interpreter& vm, Function, std::span<Value> args, Value& result)
{
    // 1 while an element of a module variable holds an instance; other variables are always in use.
    const Variable& v = vm.Referenced(args[0]);
    result.SetInt(v.Type() != ValueType::Module || vm.InstanceOf(args[0], -1) ? 1 : 0);
}

void Sysinfo(Interpreter& vm, Function, std::span<Value> args, Value& result)
{
    const std::int32_t which = vm.IntArg(args, 0, 0);
    if (const auto text = SystemInfo::Text(which))
        result.SetString(vm.Texts().FromPlatform(*text));
    else
        result.SetInt(SystemInfo::Number(which));
}

void Varsize(Interpreter& vm, Function, std::span<Value> args, Value& result)
{
    // The bytes the memory commands reach from that element on, as peek and poke see them.
    Variable& v = vm.Referenced(args[0]);
    const std::size_t bytes = v.BytesSize(static_cast<std::size_t>(args[0].i));
    result.SetInt(static_cast<std::int32_t>(std::min<std::size_t>(bytes, 0x7FFFFFFF)));
}

void Vartype(Interpreter& vm, Function, std::span<Value> args, Value& result)
{
    if (args[0].type == ValueType::String) {
        std::string name = args[0].s;
        for (char& ch : name)
            if (ch >= 'A' && ch <= 'Z')
                ch = static_cast<char>(ch - 'A' + 'a');
        for (const TypeCode& c : kTypeCodes)
            if (c.name == name) {
                result.SetInt(c.code);
                return;
            }
        vm.Fail(Messages::Fill(Messages::kUnknownTypeName, {vm.Texts().ToPlatform(args[0].s)}));
    }
    const ValueType type = args[0].type == ValueType::Ref ? vm.Referenced(args[0]).Type() : args[0].type;
    std::int32_t code = 4;
    for (const TypeCode& c : kTypeCodes)
        if (c.type == type)
            code = c.code;
    result.SetInt(code);
}

void Gettime(Interpreter& vm, Function, std::span<Value> args, Value& result)
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    const int values[8] = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_wday, tm.tm_mday,
                           tm.tm_hour,        tm.tm_min,     tm.tm_sec,  static_cast<int>(ms)};
    const std::int32_t which = vm.IntArg(args, 0, 0);
    result.SetInt(which >= 0 && which < 8 ? values[which] : 0);
}

} // namespace hsp::functions
