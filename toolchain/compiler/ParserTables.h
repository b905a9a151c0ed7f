#pragma once

// The tables and small helpers that the parser's phases share (Parser*.cpp). Not for use
// outside the parser.

#include "Builtins.h"
#include "Messages.h"
#include "Opcode.h"
#include "Token.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace hsp::parsing {

/// How deeply expressions may nest; a deeper one is refused as too complex.
inline constexpr int kMaxNesting = 48;
/// Tokens one line may grow to through its macros.
inline constexpr std::size_t kMaxLineTokens = 100000;
/// Tokens that macros may put out in one compilation, every line counted: far beyond what any
/// real script asks for, and reached in well under a second by a script whose macros double.
inline constexpr std::size_t kMaxExpansion = 4u * 1024u * 1024u;
/// Arguments of one call, and parameters of one function.
inline constexpr int kMaxArgs = 64;
/// The name space of the language's own names ("mes@hsp").
inline constexpr std::string_view kBuiltinSpace = "hsp";

/// Counts the nesting of the expression being compiled for as long as it lives.
struct DepthGuard {
    explicit DepthGuard(int& depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    int& m_depth;
};

/// One binary operator: how it is written, its precedence level (0 binds least) and its
/// instruction. "and", "or" and "xor" are words; the rest are marks.
struct BinaryOperator {
    std::string_view text;
    int level;
    Op op;
    bool word;
};

inline constexpr BinaryOperator kBinaryOperators[] = {
    {"&", 0, Op::And, false}, {"&&", 0, Op::And, false}, {"and", 0, Op::And, true},
    {"|", 0, Op::Or, false},  {"||", 0, Op::Or, false},  {"or", 0, Op::Or, true},
    {"^", 0, Op::Xor, false}, {"xor", 0, Op::Xor, true},
    // "=" compares inside an expression, and "!" alone means "!=".
    {"=", 1, Op::Eq, false},  {"==", 1, Op::Eq, false},  {"!=", 1, Op::Ne, false}, {"!", 1, Op::Ne, false},
    {"<", 1, Op::Lt, false},  {">", 1, Op::Gt, false},   {"<=", 1, Op::Le, false}, {">=", 1, Op::Ge, false},
    {"<<", 2, Op::Shl, false}, {">>", 2, Op::Shr, false},
    {"+", 3, Op::Add, false}, {"-", 3, Op::Sub, false},
    {"*", 4, Op::Mul, false}, {"/", 4, Op::Div, false},  {"\\", 4, Op::Mod, false},
};

/// For each first byte, the rows of kBinaryOperators that start with it (-1 ends the list):
/// the table is asked after every operand, mostly about a token that is no operator at all.
inline constexpr auto kBinaryOperatorsByFirstByte = [] {
    std::array<std::array<std::int8_t, 4>, 256> rows{};
    for (auto& r : rows)
        r.fill(-1);
    for (std::size_t k = 0; k < std::size(kBinaryOperators); ++k) {
        auto& r = rows[static_cast<unsigned char>(kBinaryOperators[k].text[0])];
        std::size_t used = 0;
        while (r[used] >= 0)
            ++used;
        r[used] = static_cast<std::int8_t>(k);
    }
    return rows;
}();

/// The binary operator that token t is, or null.
inline const BinaryOperator* BinaryOperatorOf(const Token& t)
{
    const bool word = t.kind == Token::Kind::Identifier;
    if ((!word && t.kind != Token::Kind::Punct) || t.text.empty())
        return nullptr;
    for (const std::int8_t k : kBinaryOperatorsByFirstByte[static_cast<unsigned char>(t.text[0])]) {
        if (k < 0)
            break;
        const BinaryOperator& o = kBinaryOperators[static_cast<std::size_t>(k)];
        if (o.word == word && o.text == t.text)
            return &o;
    }
    return nullptr;
}

/// One way to assign to a variable: "=" stores, "+=" and the other marks apply their operator,
/// "++" and "--" add or take away one.
struct AssignmentOperator {
    std::string_view text;
    Op op;   // Op::Count_ for a plain "="
};

inline constexpr AssignmentOperator kAssignmentOperators[] = {
    {"=", Op::Count_}, {"+=", Op::Add}, {"-=", Op::Sub}, {"*=", Op::Mul}, {"/=", Op::Div},
    {"\\=", Op::Mod},  {"&=", Op::And}, {"|=", Op::Or},  {"^=", Op::Xor}, {"<<=", Op::Shl},
    {">>=", Op::Shr},  {"++", Op::Add}, {"--", Op::Sub},
};

/// The row of an assignment mark, or null. "==" at the start of a statement assigns as "="
/// does.
inline const AssignmentOperator* AssignmentOf(const Token& t)
{
    if (t.kind != Token::Kind::Punct)
        return nullptr;
    if (t.text == "==")
        return &kAssignmentOperators[0];
    for (const AssignmentOperator& a : kAssignmentOperators)
        if (a.text == t.text)
            return &a;
    return nullptr;
}

/// An operator written after a variable without "=", "x + 1" or "turn ^ 1": the statement
/// applies it to the variable, as "x += 1" would.
inline constexpr AssignmentOperator kBareOperators[] = {
    {"+", Op::Add}, {"-", Op::Sub}, {"*", Op::Mul},  {"/", Op::Div},  {"\\", Op::Mod},
    {"&", Op::And}, {"|", Op::Or},  {"^", Op::Xor},  {"<<", Op::Shl}, {">>", Op::Shr},
};

/// The row of an operator that a statement applies to its variable, or null.
inline const AssignmentOperator* BareOperatorOf(const Token& t)
{
    if (t.kind != Token::Kind::Punct)
        return nullptr;
    for (const AssignmentOperator& a : kBareOperators)
        if (a.text == t.text)
            return &a;
    return nullptr;
}

inline std::string ToText(int v)
{
    return std::to_string(v);
}

/// A token as the learner wrote it, for messages.
inline std::string ShownText(const Token& t)
{
    switch (t.kind) {
    case Token::Kind::String: return "\"" + t.text + "\"";
    case Token::Kind::Integer: return std::to_string(t.intValue);
    case Token::Kind::MacroParam: return "%" + (t.intValue == 0 ? t.text : std::to_string(t.intValue));
    case Token::Kind::Double: {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%g", t.doubleValue);
        return buffer;
    }
    default: return t.text;
    }
}

/// The message for a standard name that the runtime does not carry out yet.
inline std::string NotYetAvailable(const BuiltinName& b)
{
    const std::string name(b.name);
    switch (b.category) {
    case BuiltinName::Category::Function: return Messages::Fill(Messages::kNotYetFunction, {name});
    case BuiltinName::Category::SysVar: return Messages::Fill(Messages::kNotYetSysVar, {name});
    default: return Messages::Fill(Messages::kNotYetCommand, {name});
    }
}

} // namespace hsp::parsing
