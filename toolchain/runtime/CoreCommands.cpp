// The commands that the interpreter carries out itself: variables, random numbers, files.

#include "BuiltinHandlers.h"

#include "FileSource.h"
#include "Interpreter.h"
#include "Messages.h"
#include "ScriptFolder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace hsp::commands {

void Randomize(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    std::uint64_t seed = 0;
    if (!args.empty() && args[0].type != ValueType::Default)
        seed = static_cast<std::uint32_t>(vm.ToInt(args[0]));
    else if (!vm.IsRepeatableRandom())
        seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    vm.SeedRandom(seed);
}

void Dim(Interpreter& vm, BuiltinCommand id, std::span<Value> args)
{
    Variable& v = vm.Referenced(args[0]);
    // sdim's second parameter is the size of each text's buffer, which the memory commands see;
    // dimtype's the number of the type (as vartype gives it).
    const std::size_t first = id == BuiltinCommand::Sdim || id == BuiltinCommand::Dimtype ? 2 : 1;
    ValueType t = id == BuiltinCommand::Dim ? ValueType::Int : id == BuiltinCommand::Ddim ? ValueType::Double
                : id == BuiltinCommand::Ldim ? ValueType::Label : ValueType::String;
    if (id == BuiltinCommand::Dimtype) {
        const std::int32_t code = vm.IntArg(args, 1, 0);
        t = ValueType::Default;
        for (const TypeCode& c : kTypeCodes)
            if (c.code == code)
                t = c.type;
        if (t == ValueType::Default)
            vm.Fail(Messages::Fill(Messages::kRtBadTypeCode, {std::to_string(code)}));
    }
    std::array<std::int32_t, 4> lengths{1, 0, 0, 0};
    int dims = 0;
    for (std::size_t i = first; i < args.size() && dims < 4; ++i) {
        const std::int32_t len = vm.IntArg(args, i, 0);
        if (len < 0)
            vm.Fail(std::string(Messages::kRtBadParameter));
        if (len == 0 && dims > 0)
            break;
        lengths[static_cast<std::size_t>(dims++)] = len;
    }
    if (dims == 0)
        dims = 1;
    std::size_t elements = 1;
    for (int k = 0; k < dims && elements <= Variable::kMaxElements; ++k)
        elements *= static_cast<std::size_t>(std::max(lengths[static_cast<std::size_t>(k)], 1));
    if (elements <= Variable::kMaxElements)
        vm.NeedMemory(Variable::BytesFor(t, elements));
    const std::int32_t bytes = id == BuiltinCommand::Sdim ? vm.IntArg(args, 1, 64) : 64;
    if (bytes < 0 || static_cast<std::size_t>(bytes) > Variable::kMaxStringBytes)
        vm.Fail(Messages::Fill(Messages::kRtArrayTooLarge, {vm.VariableName(v)}));
    if (!v.Dim(t, lengths, dims))
        vm.Fail(Messages::Fill(Messages::kRtArrayTooLarge, {vm.VariableName(v)}));
    v.SetStringBytes(static_cast<std::size_t>(bytes));
}

void Logmes(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    std::fprintf(stderr, "%s\n", vm.Texts().ToShown(vm.StringArg(args, 0, "")).c_str());
}

void Assert(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    // The studio runs every program as a debugging run: a false assertion stops it on its line.
    if (vm.IntArg(args, 0, 0) == 0)
        vm.Fail(std::string(Messages::kRtAssertion));
}

void Exist(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    // Found in any letter case on the disk; a file packed into a built game exists for it as
    // the file on the disk would.
    const std::int64_t size = FileSource::Size(ScriptFolder::Resolve(vm.NameArg(args, 0, "")).string());
    vm.SetStrsize(static_cast<std::int32_t>(std::min<std::int64_t>(size, 0x7FFFFFFF)));
}

} // namespace hsp::commands
