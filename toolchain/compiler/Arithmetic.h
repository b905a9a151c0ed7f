#pragma once

#include "Opcode.h"
#include "Value.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

/// The language's operators and conversions, in one place: the compiler folds constants with
/// them and the interpreter computes with them, so a folded expression means what the same
/// expression means when the script runs.
namespace hsp::Arithmetic {

/// Why an operator gave no result.
enum class Fault { None, DivisionByZero, StringOperator };

/// A double as the language turns it into an int: toward zero, clamped to the int range,
/// NaN as 0.
inline std::int32_t TruncateToInt(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (d <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(d);
}

/// The int result of a binary operator on two ints: + - * wrap around, / and \ truncate toward
/// zero (and by -1 never overflow), shifts use the low five bits of the count, comparisons give
/// 1 or 0. False for a division or remainder by zero. Inline: the interpreter's fast path, which
/// is too large a function for the compiler to inline it into on its own.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline bool IntOperator(Op op, std::int32_t x, std::int32_t y, std::int32_t& result)
{
    const auto ux = static_cast<std::uint32_t>(x);
    const auto uy = static_cast<std::uint32_t>(y);
    switch (op) {
    case Op::Add: result = static_cast<std::int32_t>(ux + uy); break;
    case Op::Sub: result = static_cast<std::int32_t>(ux - uy); break;
    case Op::Mul: result = static_cast<std::int32_t>(ux * uy); break;
    case Op::Div:
    case Op::Mod:
        if (y == 0)
            return false;
        if (y == -1)
            result = op == Op::Div ? static_cast<std::int32_t>(0u - ux) : 0;
        else
            result = op == Op::Div ? x / y : x % y;
        break;
    case Op::And: result = x & y; break;
    case Op::Or: result = x | y; break;
    case Op::Xor: result = x ^ y; break;
    case Op::Shl: result = static_cast<std::int32_t>(ux << (uy & 31u)); break;
    case Op::Shr: result = x >> (y & 31); break;
    case Op::Eq: result = x == y; break;
    case Op::Ne: result = x != y; break;
    case Op::Lt: result = x < y; break;
    case Op::Gt: result = x > y; break;
    case Op::Le: result = x <= y; break;
    case Op::Ge: result = x >= y; break;
    default: result = 0; break;
    }
    return true;
}

/// True for the binary operators (a b -> a op b).
constexpr bool IsBinary(Op op)
{
    return op >= Op::Add && op <= Op::Shr;
}

/// A plain value (int, double or text) as an int, a double, a text; anything else is 0 or "".
/// The int a text reads as: decimal, or "$ff", "0xff" hexadecimal and "%101" binary, after
/// blanks and a sign; 0 when no digit starts it.
std::int32_t TextToInt(std::string_view text);
std::int32_t ToInt(const Value& v);
double ToDouble(const Value& v);
std::string ToString(const Value& v);
/// A double as the language writes it ("%f").
std::string FormatDouble(double d);

/// a = a op b for plain values: the left operand's type decides (a text joins or compares
/// texts, a double computes in doubles, an int in ints).
Fault Binary(Op op, Value& a, const Value& b);
/// a = -a or !a.
Fault Unary(Op op, Value& a);

} // namespace hsp::Arithmetic
