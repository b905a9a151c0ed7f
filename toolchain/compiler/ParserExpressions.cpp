// Expressions: operators by precedence, values, variables and function calls.

#include "Parser.h"

#include "ParserTables.h"

namespace hsp {

using namespace parsing;

void Parser::Expression()
{
    DepthGuard guard(m_depth);
    if (m_depth > kMaxNesting)
        Fail(std::string(Messages::kTooComplex));
    Binary(0);
}

void Parser::Binary(int minLevel)
{
    // Precedence climbing over the operator table: an operator binds what follows it up to the
    // next operator of its own level or lower, so each level is left-associative.
    const std::int32_t left = Pc();
    Unary();
    while (const BinaryOperator* o = BinaryOperatorOf(Peek())) {
        if (o->level < minLevel)
            return;
        Next();
        const std::int32_t right = Pc();
        Binary(o->level + 1);
        FoldOrEmit(o->op, left, right);
    }
}

void Parser::Unary()
{
    DepthGuard guard(m_depth);
    if (m_depth > kMaxNesting * 2)
        Fail(std::string(Messages::kTooComplex));
    if (Accept("-")) {
        const Token& t = Peek();
        if (t.kind == Token::Kind::Integer) {
            Emit(Op::PushInt, static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(t.intValue)));
            Next();
            return;
        }
        if (t.kind == Token::Kind::Double) {
            Emit(Op::PushDouble, DoubleIndex(-t.doubleValue));
            Next();
            return;
        }
        const std::int32_t start = Pc();
        Unary();
        FoldUnary(Op::Neg, start);
        return;
    }
    if (Accept("+")) {
        Unary();
        return;
    }
    if (Accept("!") || (Peek().IsWord("not") && Next().kind == Token::Kind::Identifier)) {
        const std::int32_t start = Pc();
        Unary();
        FoldUnary(Op::Not, start);
        return;
    }
    Primary();
}

void Parser::PushConst(const ConstValue& v)
{
    switch (v.type) {
    case ValueType::Double: Emit(Op::PushDouble, DoubleIndex(v.d)); break;
    case ValueType::String: Emit(Op::PushString, StringIndex(v.s)); break;
    default: Emit(Op::PushInt, v.i); break;
    }
}

void Parser::Primary()
{
    // The token stays where it is while the line is compiled.
    const Token& t = Peek();
    switch (t.kind) {
    case Token::Kind::Integer:
        Next();
        Emit(Op::PushInt, t.intValue);
        return;
    case Token::Kind::Double:
        Next();
        Emit(Op::PushDouble, DoubleIndex(t.doubleValue));
        return;
    case Token::Kind::String:
        Next();
        Emit(Op::PushString, StringIndex(t.text));
        return;
    case Token::Kind::Punct:
        if (t.Is("(")) {
            Next();
            Expression();
            Expect(")", Messages::kCloseParenExpected);
            return;
        }
        // Where a value begins, "*name" is a label: a value that goto, gosub and the commands
        // that take a label can jump to.
        if (t.Is("*") && Peek(1).kind == Token::Kind::Identifier) {
            Next();
            LabelValue();
            return;
        }
        Fail(t.Is(":") || t.Is("}") || t.Is(",") || t.Is(")") ? std::string(Messages::kExpressionExpected)
                                                                : Messages::Fill(Messages::kUnexpected, {t.text}));
    case Token::Kind::MacroParam:
        Fail(Messages::Fill(Messages::kUnexpected, {ShownText(t)}));
    case Token::Kind::End:
        Fail(std::string(Messages::kExpressionExpected));
    case Token::Kind::Identifier:
        break;
    }
    std::string_view base, ns;
    bool explicitNs = false;
    SplitName(t.text, base, explicitNs, ns);
    if (explicitNs && ns == kBuiltinSpace)
        explicitNs = false;
    // What the name is to the language, looked up once.
    const BuiltinInfo* builtin = explicitNs ? nullptr : BuiltinNamed(base);
    if (builtin && builtin->name) {
        const BuiltinName& b = *builtin->name;
        if (base == "thismod" && FindParam(std::string(base)) < 0)
            Fail(std::string(Messages::kThismodOutside));
        if (b.category == BuiltinName::Category::Keyword && base != "thismod")
            Fail(Messages::Fill(Messages::kUnexpected, {base}));
        if (builtin->sysVar >= 0) {
            Next();
            Emit(Op::LoadSys, builtin->sysVar);
            return;
        }
        if (!b.available)
            Fail(b.category == BuiltinName::Category::Command ? Messages::Fill(Messages::kNotAValue, {base})
                                                               : NotYetAvailable(b));
    }
    if (!explicitNs) {
        if (const int p = FindParam(t.text); p >= 0) {
            Next();
            const int n = Indexes();
            n == 0 ? Emit(Op::LoadParam, p) : Emit(Op::LoadParamElem, p, n);
            return;
        }
    }
    if (const ConstValue* c = FindConst(t.text)) {
        Next();
        PushConst(*c);
        return;
    }
    if (builtin) {
        if (const Signature* s = builtin->function) {
            // vartype("int") names a type instead of asking a variable's: a constant.
            if (s->id == static_cast<std::int32_t>(Function::Vartype) && Peek(1).Is("(") &&
                Peek(2).kind == Token::Kind::String && Peek(3).Is(")")) {
                const std::string typeName = Peek(2).text;
                std::string lower = typeName;
                for (char& ch : lower)
                    if (ch >= 'A' && ch <= 'Z')
                        ch = static_cast<char>(ch - 'A' + 'a');
                const TypeCode* found = nullptr;
                for (const TypeCode& c : kTypeCodes)
                    if (c.name == lower)
                        found = &c;
                if (!found)
                    Fail(Messages::Fill(Messages::kUnknownTypeName, {typeName}));
                for (int k = 0; k < 4; ++k)
                    Next();
                Emit(Op::PushInt, found->code);
                return;
            }
            // vartype of a text expression ("" + t): the text is a type's name, found when it
            // runs.
            if (s->id == static_cast<std::int32_t>(Function::Vartype) && Peek(1).Is("(") &&
                Peek(2).kind == Token::Kind::String) {
                Next();
                Next();
                Expression();
                Expect(")", Messages::kCloseParenExpected);
                Emit(Op::CallFunc, s->id, 1);
                return;
            }
            Next();
            if (!Accept("("))
                Fail(Messages::Fill(Messages::kFunctionNeedsParen, {base}));
            const int n = Arguments(*s, base, kFunctionArguments);
            Expect(")", Messages::kCloseParenExpected);
            Emit(Op::CallFunc, s->id, n);
            return;
        }
    }
    if (const std::int32_t f = FindFunction(t.text); f >= 0) {
        const FunctionInfo& info = m_program.functions[static_cast<std::size_t>(f)];
        if (!info.returnsValue)
            Fail(Messages::Fill(Messages::kNotAValue, {base}));
        Next();
        if (!Accept("("))
            Fail(Messages::Fill(Messages::kFunctionNeedsParen, {base}));
        m_functionUses.emplace(f, static_cast<int>(m_line));
        const int n = UserArguments(info);
        Expect(")", Messages::kCloseParenExpected);
        Emit(Op::CallUser, f, n);
        return;
    }
    if (FindE3D(t.text) > 0 || (builtin && builtin->command))
        Fail(Messages::Fill(Messages::kNotAValue, {base}));
    // "f()" of a function local to another module reads as no array of the program's.
    if (Peek(1).Is("(") && !m_variables.count(std::string(base).append("@").append(explicitNs ? ns : std::string_view(m_ns))))
        FailIfLocalFunction(base);
    if (const std::int32_t sys = SystemAliasOf(t.text); sys >= 0) {
        Next();
        Emit(Op::LoadSys, sys);
        return;
    }
    Next();
    const std::int32_t v = Variable(t.text);
    const int n = Indexes();
    n == 0 ? Emit(Op::LoadVar, v) : Emit(Op::LoadElem, v, n);
}

} // namespace hsp
