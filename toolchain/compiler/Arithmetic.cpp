#include "Arithmetic.h"

#include <cstdio>
#include <cstdlib>

namespace hsp::Arithmetic {

std::int32_t TextToInt(std::string_view text)
{
    // Leading blanks and a sign, then decimal digits, or hexadecimal after "$" or "0x", or
    // binary after "%", as the literals are written; reading stops at the first other character.
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    unsigned base = 10;
    if (at < text.size() && text[at] == '$') {
        base = 16;
        ++at;
    } else if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
        base = 16;
        at += 2;
    } else if (at < text.size() && text[at] == '%') {
        base = 2;
        ++at;
    }
    // Digits past the int range wrap around, as the int operators do.
    std::uint32_t value = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            break;
        if (digit >= base)
            break;
        value = value * base + digit;
    }
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

std::int32_t ToInt(const Value& v)
{
    switch (v.type) {
    case ValueType::Int: return v.i;
    case ValueType::Double: return TruncateToInt(v.d);
    case ValueType::String: return TextToInt(v.s);
    // A label's place in the code: two labels are equal when they are the same place.
    case ValueType::Label: return v.i;
    default: return 0;
    }
}

double ToDouble(const Value& v)
{
    switch (v.type) {
    case ValueType::Int: return v.i;
    case ValueType::Double: return v.d;
    case ValueType::String: return std::strtod(v.s.c_str(), nullptr);
    default: return 0;
    }
}

std::string FormatDouble(double d)
{
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, "%f", d);
    if (n < 0)
        return "0.000000";
    if (static_cast<std::size_t>(n) >= sizeof buffer)
        std::snprintf(buffer, sizeof buffer, "%g", d);
    return buffer;
}

std::string ToString(const Value& v)
{
    switch (v.type) {
    case ValueType::Int: return std::to_string(v.i);
    case ValueType::Double: return FormatDouble(v.d);
    case ValueType::String: return v.s;
    default: return {};
    }
}

namespace {

template <typename T>
std::int32_t Compare(Op op, const T& x, const T& y)
{
    switch (op) {
    case Op::Eq: return x == y;
    case Op::Ne: return x != y;
    case Op::Lt: return x < y;
    case Op::Gt: return x > y;
    case Op::Le: return x <= y;
    default: return x >= y;
    }
}

bool IsComparison(Op op)
{
    return op >= Op::Eq && op <= Op::Ge;
}

} // namespace

Fault Binary(Op op, Value& a, const Value& b)
{
    if (a.type == ValueType::String) {
        const std::string rhs = ToString(b);
        if (op == Op::Add) {
            a.s += rhs;
            return Fault::None;
        }
        if (!IsComparison(op))
            return Fault::StringOperator;
        a.SetInt(Compare(op, a.s, rhs));
        return Fault::None;
    }
    if (a.type == ValueType::Double && op <= Op::Mod) {
        const double y = ToDouble(b);
        switch (op) {
        case Op::Add: a.d += y; break;
        case Op::Sub: a.d -= y; break;
        case Op::Mul: a.d *= y; break;
        case Op::Div:
            if (y == 0)
                return Fault::DivisionByZero;
            a.d /= y;
            break;
        default:
            if (y == 0)
                return Fault::DivisionByZero;
            a.d = std::fmod(a.d, y);
            break;
        }
        return Fault::None;
    }
    if (a.type == ValueType::Double && IsComparison(op)) {
        a.SetInt(Compare(op, a.d, ToDouble(b)));
        return Fault::None;
    }
    std::int32_t r = 0;
    if (!IntOperator(op, ToInt(a), ToInt(b), r))
        return Fault::DivisionByZero;
    a.SetInt(r);
    return Fault::None;
}

Fault Unary(Op op, Value& a)
{
    if (op == Op::Not) {
        const bool zero = a.type == ValueType::String ? a.s.empty() : a.type == ValueType::Double ? a.d == 0 : a.i == 0;
        a.SetInt(zero ? 1 : 0);
        return Fault::None;
    }
    switch (a.type) {
    case ValueType::Int: a.i = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a.i)); return Fault::None;
    case ValueType::Double: a.d = -a.d; return Fault::None;
    default: return Fault::StringOperator;
    }
}

} // namespace hsp::Arithmetic
