// Constant folding: two constants and an operator become one constant, with the interpreter's own arithmetic.

#include "Parser.h"

#include "ParserTables.h"
#include "Arithmetic.h"

#include <limits>

namespace hsp {

using namespace parsing;

Parser::ConstValue Parser::ConstExpression()
{
    // The expression compiles as any other; folding leaves one constant when it is one.
    std::vector<Token> expanded = m_macroEngine.Expand(m_tokens, m_pos, m_ns, PlaceOfLine());
    m_tokens = std::move(expanded);
    const std::int32_t start = Pc();
    const std::size_t lineCount = m_program.lines.size();
    m_foldedDivisionByZero = false;
    m_foldedOverflow = false;
    Expression();
    ConstValue value;
    const bool constant = ConstantAt(start, Pc(), value);
    m_program.code.resize(static_cast<std::size_t>(start));
    m_program.lines.resize(lineCount);
    if (!constant && m_foldedDivisionByZero)
        Fail(std::string(Messages::kDivisionByZero));
    if (!constant || Peek().kind != Token::Kind::End)
        Fail(std::string(Messages::kConstExpression));
    return value;
}

bool Parser::ConstantAt(std::int32_t start, std::int32_t end, ConstValue& value) const
{
    const auto& code = m_program.code;
    if (end - start != 2)
        return false;
    const auto at = static_cast<std::size_t>(start);
    switch (static_cast<Op>(code[at])) {
    case Op::PushInt: value.SetInt(code[at + 1]); return true;
    case Op::PushDouble: value.SetDouble(m_program.doubles[static_cast<std::size_t>(code[at + 1])]); return true;
    case Op::PushString: value.SetString(m_program.strings[static_cast<std::size_t>(code[at + 1])]); return true;
    default: return false;
    }
}

void Parser::FoldOrEmit(Op op, std::int32_t left, std::int32_t right)
{
    // Two constants become one with the interpreter's own arithmetic. A division by zero is
    // left for the running script to report, where it stops with its line.
    ConstValue a, b;
    if (ConstantAt(right, Pc(), b) && ConstantAt(left, right, a)) {
        if (a.type == ValueType::Int && b.type == ValueType::Int) {
            const std::int64_t x = a.i, y = b.i;
            const std::int64_t exact = op == Op::Add ? x + y : op == Op::Sub ? x - y : op == Op::Mul ? x * y : 0;
            m_foldedOverflow = m_foldedOverflow || exact < std::numeric_limits<std::int32_t>::min() ||
                               exact > std::numeric_limits<std::int32_t>::max();
        }
        const Arithmetic::Fault fault = Arithmetic::Binary(op, a, b);
        if (fault == Arithmetic::Fault::None) {
            m_program.code.resize(static_cast<std::size_t>(left));
            PushConst(a);
            return;
        }
        m_foldedDivisionByZero = m_foldedDivisionByZero || fault == Arithmetic::Fault::DivisionByZero;
    }
    Emit(op);
}

void Parser::FoldUnary(Op op, std::int32_t start)
{
    ConstValue v;
    if (ConstantAt(start, Pc(), v) && Arithmetic::Unary(op, v) == Arithmetic::Fault::None) {
        m_program.code.resize(static_cast<std::size_t>(start));
        PushConst(v);
        return;
    }
    Emit(op);
}

} // namespace hsp
