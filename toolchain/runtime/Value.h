#pragma once

#include <cstdint>
#include <string>

namespace hsp {

class Variable;

/// The type of a value or of a variable's elements.
enum class ValueType : std::uint8_t { Int, Double, String, Default, Ref };

/// One value on the interpreter's stack: a number, a text, an omitted argument, or a reference
/// to an element of a variable (for parameters that a command writes).
struct Value {
    ValueType type = ValueType::Int;
    std::int32_t i = 0;
    double d = 0;
    Variable* var = nullptr;
    std::string s;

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
};

} // namespace hsp
