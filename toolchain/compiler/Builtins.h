#pragma once

#include "BuiltinTable.h"
#include "Value.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace hsp {

/// The runtime's own commands, in the order of their rows.
enum class BuiltinCommand : std::int32_t {
#define HSP_ENUM_ROW(name, id, ...) id,
    HSP_COMMAND_LIST(HSP_ENUM_ROW)
#undef HSP_ENUM_ROW
    Count_
};

/// The runtime's own functions.
enum class Function : std::int32_t {
#define HSP_ENUM_ROW(name, id, ...) id,
    HSP_FUNCTION_LIST(HSP_ENUM_ROW)
#undef HSP_ENUM_ROW
    Count_
};

/// System variables.
enum class SysVar : std::int32_t {
#define HSP_ENUM_ROW(name, id) id,
    HSP_SYSVAR_LIST(HSP_ENUM_ROW)
#undef HSP_ENUM_ROW
    Count_
};

/// The 3D commands that #cmd can name, by their number.
enum class E3DCommand : std::int32_t {
#define HSP_ENUM_ROW(name, number, ...) name = number,
    HSP_E3D_COMMAND_LIST(HSP_ENUM_ROW)
#undef HSP_ENUM_ROW
    Count_
};

/// The shape of a command's or function's parameters.
struct Signature {
    std::string_view name;
    std::int32_t id;
    int minArgs;
    int maxArgs;
    /// One letter per parameter, the last repeating (see BuiltinTable.h). For 3D commands:
    /// 'i' int, 'd' double, 's' text, 'I'/'D' an int/double the command writes, 'A' an int
    /// array the command fills.
    std::string_view kinds;
};

/// What a name is to the language, for messages and for an editor that colours known words.
struct BuiltinName {
    enum class Category { Keyword, Command, Function, SysVar };
    std::string_view name;
    Category category;
    /// False for a standard name that this runtime does not carry out yet.
    bool available;
};

/// Everything a name is to the language, from one lookup.
struct BuiltinInfo {
    const BuiltinName* name = nullptr;
    const Signature* command = nullptr;
    const Signature* function = nullptr;
    int sysVar = -1;
};

/// A type as vartype gives it and dimtype takes it: its number and its name in vartype("int").
struct TypeCode {
    std::string_view name;
    std::int32_t code;
    /// The type a variable of this number holds; Default for one this runtime cannot make.
    ValueType type;
};
inline constexpr TypeCode kTypeCodes[] = {
    {"label", 1, ValueType::Label},    {"str", 2, ValueType::String}, {"double", 3, ValueType::Double},
    {"int", 4, ValueType::Int},        {"struct", 5, ValueType::Module},
    // COM objects exist only on Windows: the number is known, no variable can be one.
    {"comobj", 6, ValueType::Default},
};

/// Lookup of the built-in names of the language (names in lower case).
class Builtins {
public:
    /// All that name is to the language, or null for a name that is not the language's.
    static const BuiltinInfo* Lookup(std::string_view name);
    /// The command named name, or null; "print" is "mes".
    static const Signature* FindCommand(std::string_view name);
    static const Signature* FindFunction(std::string_view name);
    /// The system variable's number, or -1.
    static int FindSysVar(std::string_view name);
    static const Signature& CommandAt(BuiltinCommand id);
    static const Signature& FunctionAt(Function id);
    static std::string_view SysVarName(SysVar id);
    /// The 3D command with this number, or null.
    static const Signature* FindE3D(std::int32_t id);
    /// Every 3D command, by its number from 1 on.
    static std::span<const Signature> E3DCommands();
    /// The header's declaration of each 3D command ("#cmd E3DInit $01"), one per line.
    static std::string E3DDeclarations();
    /// The language's name (keyword, command, function or system variable, available or not
    /// yet), or null for any other name.
    static const BuiltinName* Find(std::string_view name);
    /// Every name of the language, keywords first.
    static std::span<const BuiltinName> All();
    /// True for the language's keywords (if, repeat, ...).
    static bool IsKeyword(std::string_view name);
    /// True when name is taken by the language (keyword, command, function, system variable,
    /// also those not available yet).
    static bool IsReserved(std::string_view name);
    /// The kind letter of parameter index i (0-based) of a signature.
    static char KindAt(const Signature& s, int i);
    /// True when a parameter of this kind is passed by reference.
    static bool IsReference(char kind) { return kind == 'v' || kind == 'a' || kind == 'I' || kind == 'D' || kind == 'A'; }
};

} // namespace hsp
