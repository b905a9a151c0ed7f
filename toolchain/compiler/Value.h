#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace hsp {

class Variable;
struct ModuleInstance;

/// The type of a value or of a variable's elements. Module is an instance of a module class
/// (newmod), shared by every variable it is assigned to. A label is a place in the code that
/// goto, gosub and the commands that take one can jump to; a variable can hold labels (ldim).
enum class ValueType : std::uint8_t { Int, Double, String, Default, Ref, Module, Label };

/// One value on the interpreter's stack: a number, a text, an omitted argument, a reference
/// to an element of a variable (for parameters that a command writes), a module instance, or a
/// label (i is its place in the code).
struct Value {
    ValueType type = ValueType::Int;
    std::int32_t i = 0;
    double d = 0;
    Variable* var = nullptr;
    std::string s;
    std::shared_ptr<ModuleInstance> mod;

    void SetInt(std::int32_t v)
    {
        type = ValueType::Int;
        i = v;
    }
    void SetDouble(double v)
    {
        type = ValueType::Double;
        d = v;
    }
    void SetString(std::string v)
    {
        type = ValueType::String;
        s = std::move(v);
    }
    void SetModule(std::shared_ptr<ModuleInstance> m)
    {
        type = ValueType::Module;
        mod = std::move(m);
    }
};

} // namespace hsp
