// Statements: assignments, commands, the constructs that open and close (if, loops, switch) and labels.

#include "Parser.h"

#include "ParserTables.h"
#include "Lexer.h"

#include <algorithm>

namespace hsp {

using namespace parsing;

const Parser::LoopConstruct Parser::kLoopConstructs[] = {
    // kind            opener     closer   statement          loop
    {Kind::Repeat,  "repeat",  "loop",  &Parser::Repeat,  true},
    {Kind::Foreach, "foreach", "loop",  &Parser::Foreach, true},
    {Kind::While,   "while",   "wend",  &Parser::While,   true},
    {Kind::Do,      "do",      "until", &Parser::Do,      true},
    {Kind::For,     "for",     "next",  &Parser::For,     true},
    {Kind::Switch,  "switch",  "swend", &Parser::Switch,  false},
};

// The words that begin a statement of their own (loops are in the table above), one row each.
const Parser::StatementWord Parser::kStatementWords[] = {
    {"if", &Parser::If},
    {"case", &Parser::Case},
    {"default", &Parser::Case},
    {"swbreak", &Parser::SwitchBreak},
    {"swend", &Parser::SwitchEnd},
    {"break", &Parser::Break},
    {"continue", &Parser::Continue},
    // The names the standard header's macros expand to; programs write them too.
    {"_break", &Parser::Break},
    {"newlab", &Parser::NewLabel},
    {"_continue", &Parser::Continue},
    {"goto", &Parser::Jump},
    {"gosub", &Parser::Jump},
    {"on", &Parser::OnJump},
    {"dup", &Parser::DupStatement},
    {"mref", &Parser::MrefStatement},
    {"return", &Parser::ReturnStatement},
    {"end", &Parser::EndStatement},
    {"stop", &Parser::StopStatement},
    {"newmod", &Parser::NewModule},
    {"delmod", &Parser::DeleteModule},
};

const Parser::StatementWord* Parser::FindStatementWord(std::string_view word)
{
    for (const StatementWord& w : kStatementWords)
        if (w.word == word)
            return &w;
    return nullptr;
}

const Parser::LoopConstruct* Parser::ConstructClosedBy(std::string_view word)
{
    for (const LoopConstruct& c : kLoopConstructs)
        if (c.isLoop && c.closer == word)
            return &c;
    return nullptr;
}

void Parser::ReturnStatement()
{
    Next();
    if (AtStatementEnd()) {
        Emit(Op::Return, 0);
        return;
    }
    Expression();
    Emit(Op::Return, 1);
}

void Parser::EndStatement()
{
    Next();
    if (AtStatementEnd())
        Emit(Op::PushInt, 0);
    else
        Expression();
    Emit(Op::End);
}

void Parser::StopStatement()
{
    Next();
    Emit(Op::Stop);
}

void Parser::Break()
{
    BreakOrContinue(true);
}

void Parser::NewLabel()
{
    Next();
    Target t;
    if (!TryTarget(t))
        Fail(Messages::Fill(Messages::kVariableExpected, {"newlab", "1"}));
    const int n = Indexes();
    std::int32_t mode = 0;
    if (Accept(",")) {
        const Token& m = Next();
        if (m.kind != Token::Kind::Integer || (m.intValue != 0 && m.intValue != 1))
            Fail(Messages::Fill(Messages::kRtModeRange, {"newlab", "モード", m.text.empty() ? ToText(m.intValue) : m.text, "0", "1"}));
        mode = m.intValue;
    }
    const std::int32_t label = EmitFixup(Op::PushLabel);
    if (t.type == Target::Type::Var)
        n == 0 ? Emit(Op::Store, t.index) : Emit(Op::StoreElem, t.index, n);
    else
        n == 0 ? Emit(Op::StoreParam, t.index) : Emit(Op::StoreParamElem, t.index, n);
    if (mode == 0)
        Patch(label, Pc());
    else
        m_labelsForNextLine.push_back(label);
}

void Parser::Continue()
{
    BreakOrContinue(false);
}

const Parser::LoopConstruct* Parser::ConstructOf(Kind kind)
{
    for (const LoopConstruct& c : kLoopConstructs)
        if (c.kind == kind)
            return &c;
    return nullptr;
}

const Parser::LoopConstruct* Parser::ConstructOpenedBy(std::string_view word)
{
    for (const LoopConstruct& c : kLoopConstructs)
        if (c.opener == word)
            return &c;
    return nullptr;
}

void Parser::RecoverAfterError(std::size_t statementStart, std::size_t constructsBefore)
{
    // The statement that failed still opens its loop, and the braces it had not reached yet
    // still open and close blocks: the rest of the program then reads as the learner meant it,
    // and one mistake gives one message.
    const Token& first = m_tokens[std::min(statementStart, m_tokens.size() - 1)];
    if (first.kind == Token::Kind::Identifier && m_constructs.size() == constructsBefore)
        if (const LoopConstruct* c = ConstructOpenedBy(first.text)) {
            Construct placeholder{c->kind, static_cast<int>(m_line), {}, {}};
            placeholder.loopId = m_loops++;
            m_constructs.push_back(placeholder);
        }
    int net = 0;
    for (std::size_t i = std::max(m_pos, statementStart + 1); i < m_tokens.size(); ++i)
        net += m_tokens[i].Is("{") ? 1 : m_tokens[i].Is("}") ? -1 : 0;
    if (first.Is("{"))
        ++net;
    for (; net > 0; --net)
        m_constructs.push_back(Construct{Kind::IfBlock, static_cast<int>(m_line), {}, {}});
    for (; net < 0 && !m_constructs.empty(); ++net) {
        const Kind top = m_constructs.back().kind;
        if (top != Kind::IfBlock && top != Kind::ElseBlock)
            break;
        m_constructs.pop_back();
    }
}

void Parser::CloseOpenConstructs()
{
    while (!m_constructs.empty() &&
           (m_constructs.back().kind == Kind::IfLine || m_constructs.back().kind == Kind::ElseLine))
        EndOfLine();
    ResolvePendingElse();
    while (!m_constructs.empty()) {
        const Construct c = m_constructs.back();
        m_constructs.pop_back();
        if (c.kind == Kind::IfBlock || c.kind == Kind::ElseBlock) {
            Report(c.line, std::string(Messages::kUnclosedBrace));
            continue;
        }
        if (const LoopConstruct* words = ConstructOf(c.kind))
            Report(c.line, Messages::Fill(Messages::kRepeatWithoutLoop, {words->opener, words->closer}));
    }
    m_elsePending = false;
    m_pendingElse.clear();
}

void Parser::MarkLine()
{
    if (m_lineMarked)
        return;
    m_lineMarked = true;
    const SourceLine& l = m_lines[m_line];
    // A line that made no code (a label) gives its place, and its text's place, to the next.
    if (!m_program.lines.empty() && m_program.lines.back().pc == Pc()) {
        LineInfo& last = m_program.lines.back();
        m_program.lineTexts.Replace(static_cast<std::size_t>(last.text), Lexer::TrimForMessage(l.text));
        last = LineInfo{Pc(), l.file, l.line, last.text};
        return;
    }
    const auto text = static_cast<std::int32_t>(m_program.lineTexts.size());
    m_program.lineTexts.push_back(Lexer::TrimForMessage(l.text));
    m_program.lines.push_back(LineInfo{Pc(), l.file, l.line, text});
}

void Parser::ResolvePendingElse()
{
    if (m_elsePending) {
        for (auto at : m_pendingElse)
            Patch(at, Pc());
        m_pendingElse.clear();
        m_elsePending = false;
        while (!m_constructs.empty() && m_constructs.back().kind == Kind::ElseChain) {
            for (auto at : m_constructs.back().fixups)
                Patch(at, Pc());
            m_constructs.pop_back();
        }
    }
}

void Parser::FinishIfPart(Construct c)
{
    const std::int32_t skipElse = EmitFixup(Op::Jmp);
    Patch(c.elseFixup, Pc());
    m_pendingElse = {skipElse};
    m_elsePending = true;
}

void Parser::FinishElse(const Construct& c)
{
    for (auto at : c.fixups)
        Patch(at, Pc());
    while (!m_constructs.empty() && m_constructs.back().kind == Kind::ElseChain) {
        for (auto at : m_constructs.back().fixups)
            Patch(at, Pc());
        m_constructs.pop_back();
    }
}

void Parser::EndOfLine()
{
    while (!m_constructs.empty() &&
           (m_constructs.back().kind == Kind::IfLine || m_constructs.back().kind == Kind::ElseLine)) {
        const Construct c = m_constructs.back();
        m_constructs.pop_back();
        ResolvePendingElse();
        if (c.kind == Kind::IfLine)
            FinishIfPart(c);
        else
            FinishElse(c);
    }
}

void Parser::Statement()
{
    const Token& t = Peek();
    MarkLine();
    if (t.IsWord("else")) {
        Else();
        return;
    }
    if (t.Is("}")) {
        CloseBrace();
        return;
    }
    ResolvePendingElse();
    if (t.Is("*")) {
        Label();
        return;
    }
    if (t.kind != Token::Kind::Identifier)
        Fail(t.kind == Token::Kind::Punct ? Messages::Fill(Messages::kUnexpected, {t.text})
                                          : Messages::Fill(Messages::kUnexpected, {ShownText(t)}));
    const std::string text = t.text;
    std::string_view base, ns;
    bool explicitNs = false;
    SplitName(text, base, explicitNs, ns);
    // "name@hsp" is the language's own name even where a macro has taken it over.
    if (explicitNs && ns == kBuiltinSpace)
        explicitNs = false;
    // What the name is to the language, looked up once; only its keywords and own commands
    // begin statements of their own.
    const BuiltinInfo* builtin = explicitNs ? nullptr : BuiltinNamed(base);
    if (builtin) {
        if (builtin->name && (builtin->name->category == BuiltinName::Category::Keyword || !builtin->command)) {
            if (const LoopConstruct* c = ConstructOpenedBy(base))
                return (this->*c->open)();
            if (const LoopConstruct* c = ConstructClosedBy(base))
                return CloseLoop(*c);
            if (const StatementWord* w = FindStatementWord(base))
                return (this->*w->compile)();
        }
        if (const Signature* s = builtin->command)
            return CommandCall(*s, Op::Cmd, s->name);
        if (builtin->name && !builtin->name->available)
            Fail(NotYetAvailable(*builtin->name));
    }
    if (!explicitNs) {
        if (FindParam(text) >= 0) {
            Target target;
            TryTarget(target);
            return Assignment(target);
        }
    }
    if (const std::int32_t f = FindFunction(text); f >= 0) {
        if (m_program.functions[static_cast<std::size_t>(f)].returnsValue)
            Fail(Messages::Fill(Messages::kNotACommand, {base}));
        return UserCall(f);
    }
    if (const std::int32_t id = FindE3D(text); id > 0) {
        const Signature* s = Builtins::FindE3D(id);
        Next();
        const int n = Arguments(*s, s->name, kCommandArguments);
        Emit(Op::ExtCmd, id, n);
        return;
    }
    if (FindConst(text))
        Fail(Messages::Fill(Messages::kNotACommand, {base}));
    if (builtin) {
        if (builtin->function)
            Fail(Messages::Fill(Messages::kNotACommand, {base}));
        if (builtin->sysVar >= 0) {
            if (AssignmentOf(Peek(1)))
                Fail(Messages::Fill(Messages::kSystemVariable, {base}));
            Fail(Messages::Fill(Messages::kNotACommand, {base}));
        }
    }
    if (const std::int32_t sys = SystemAliasOf(text); sys >= 0)
        return SystemAliasAssignment(sys);
    const Token& after = Peek(1);
    const bool known = m_variables.count(std::string(base).append("@").append(explicitNs ? ns : std::string_view(m_ns))) != 0;
    // A known variable may be followed by a bare operator ("x + 1"); a new name needs a mark
    // of assignment, or it was meant as a command.
    if (!AssignmentOf(after) && !(known && BareOperatorOf(after)) && !after.Is("(") && !after.Is(".")) {
        if (known)
            Fail(std::string(Messages::kAssignExpected));
        FailUnknownCommand(t, base);
    }
    Target target;
    TryTarget(target);
    if (!known) {
        // Only an assignment makes a new name a variable; anything else was meant as a command.
        const std::size_t save = m_pos;
        int parens = 0;
        std::size_t i = m_pos;
        while (i < m_tokens.size() && m_tokens[i].kind != Token::Kind::End) {
            const Token& k = m_tokens[i];
            if (k.Is("(")) ++parens;
            if (k.Is(")")) --parens;
            if (parens == 0 && (AssignmentOf(k) || k.Is(":") || k.Is("}")))
                break;
            ++i;
        }
        if (i >= m_tokens.size() || !AssignmentOf(m_tokens[i]))
            FailUnknownCommand(t, base);
        m_pos = save;
    }
    Assignment(target);
}

void Parser::If()
{
    Next();
    if (AtStatementEnd())
        Fail(std::string(Messages::kExpressionExpected));
    Expression();
    Construct c{Kind::IfLine, static_cast<int>(m_line), {}, {}};
    c.elseFixup = EmitFixup(Op::Jz);
    // "if c {" and "if c : {" open a block; "if c : ..." runs the rest of the line.
    const bool colon = Accept(":");
    if (Accept("{"))
        c.kind = Kind::IfBlock;
    else if (!colon && Peek().kind != Token::Kind::End)
        Fail(std::string(Messages::kSyntax));
    m_constructs.push_back(c);
}

void Parser::Else()
{
    Next();
    if (!m_elsePending && !m_constructs.empty() && m_constructs.back().kind == Kind::IfLine) {
        const Construct c = m_constructs.back();
        m_constructs.pop_back();
        FinishIfPart(c);
    }
    if (!m_elsePending)
        Fail(std::string(Messages::kElseWithoutIf));
    Construct c{Kind::ElseLine, static_cast<int>(m_line), m_pendingElse, {}};
    m_pendingElse.clear();
    m_elsePending = false;
    // "else {", "else : {", "else if" and "else : if" continue past the end of the line; an if
    // that follows else makes a chain whose last part may have an else on a later line.
    Accept(":");
    if (Accept("{"))
        c.kind = Kind::ElseBlock;
    else if (Peek().IsWord("if"))
        c.kind = Kind::ElseChain;
    m_constructs.push_back(c);
}

void Parser::CloseBrace()
{
    Next();
    while (!m_constructs.empty() &&
           (m_constructs.back().kind == Kind::IfLine || m_constructs.back().kind == Kind::ElseLine))
        EndOfLine();
    ResolvePendingElse();
    if (m_constructs.empty() ||
        (m_constructs.back().kind != Kind::IfBlock && m_constructs.back().kind != Kind::ElseBlock))
        Fail(std::string(Messages::kStrayBrace));
    const Construct c = m_constructs.back();
    m_constructs.pop_back();
    if (c.kind == Kind::IfBlock)
        FinishIfPart(c);
    else
        FinishElse(c);
}

void Parser::Repeat()
{
    Next();
    if (AtStatementEnd()) {
        Emit(Op::PushDefault);
        Emit(Op::PushDefault);
    } else {
        if (Peek().Is(","))
            Emit(Op::PushDefault);
        else
            Expression();
        if (Accept(",")) {
            if (AtStatementEnd())
                Emit(Op::PushDefault);
            else
                Expression();
        } else {
            Emit(Op::PushDefault);
        }
    }
    m_constructs.push_back(OpenLoop(Kind::Repeat, Op::RepeatBegin));
}

void Parser::Foreach()
{
    Next();
    if (AtStatementEnd())
        Fail(Messages::Fill(Messages::kVariableExpected, {"foreach", "1"}));
    VariableReference("foreach", 1);
    m_constructs.push_back(OpenLoop(Kind::Foreach, Op::ForeachBegin));
}

void Parser::While()
{
    Next();
    if (AtStatementEnd())
        Fail(std::string(Messages::kExpressionExpected));
    // An endless repeat whose condition is tested at the top of every round.
    Emit(Op::PushDefault);
    Emit(Op::PushDefault);
    Construct c = OpenLoop(Kind::While, Op::RepeatBegin);
    Expression();
    c.breakFixup = EmitFixup(Op::Jz);
    m_constructs.push_back(c);
}

void Parser::Do()
{
    Next();
    Emit(Op::PushDefault);
    Emit(Op::PushDefault);
    m_constructs.push_back(OpenLoop(Kind::Do, Op::RepeatBegin));
}

Parser::Construct Parser::OpenLoop(Kind kind, Op begin)
{
    Construct c{kind, static_cast<int>(m_line), {}, {}};
    c.loopId = m_loops++;
    c.fixups.push_back(EmitFixup(begin, c.loopId));
    c.top = Pc();
    return c;
}

void Parser::For()
{
    Next();
    Target t;
    if (Peek().kind != Token::Kind::Identifier || !TryTarget(t))
        Fail(Messages::Fill(Messages::kVariableExpected, {"for", "1"}));
    Construct c{Kind::For, static_cast<int>(m_line), {}, {}};
    Expect(",", Messages::kSyntax);
    Expression();
    if (t.type == Target::Type::Var) {
        c.forVar = t.index;
        Emit(Op::Store, t.index);
    } else {
        c.forParam = t.index;
        Emit(Op::StoreParam, t.index);
    }
    Expect(",", Messages::kSyntax);
    Expression();
    c.forEnd = HiddenVariable("for_end");
    Emit(Op::Store, c.forEnd);
    if (Accept(","))
        Expression();
    else
        Emit(Op::PushInt, 1);
    c.forStep = HiddenVariable("for_step");
    Emit(Op::Store, c.forStep);
    // The test of a round (up while below the end, down while above it) and the step are one
    // instruction each, which knows the direction from the step's sign: a loop that runs no
    // round skips past the loop at once.
    EmitForVariable(c);
    Emit(Op::ForTest, c.forEnd, c.forStep, 0);
    c.breakFixup = Pc() - 1;
    c.loopId = m_loops++;
    Emit(Op::PushDefault);
    Emit(Op::PushDefault);
    c.fixups.push_back(EmitFixup(Op::RepeatBegin, c.loopId));
    c.top = Pc();
    m_constructs.push_back(c);
}

void Parser::EmitForVariable(const Construct& c)
{
    if (c.forVar >= 0)
        Emit(Op::RefVar, c.forVar);
    else
        Emit(Op::RefParam, c.forParam);
}

// closing is the table's row for the closing word (the first, for a word that closes more than
// one construct), whatever spelling the token has: "LOOP" or "loop@hsp" too.
void Parser::CloseLoop(const LoopConstruct& closing)
{
    Next();
    const std::string_view k = closing.closer;
    while (!m_constructs.empty() &&
           (m_constructs.back().kind == Kind::IfLine || m_constructs.back().kind == Kind::ElseLine))
        EndOfLine();
    ResolvePendingElse();
    auto matches = [&](Kind kind) {
        const LoopConstruct* c = ConstructOf(kind);
        return c && c->isLoop && c->closer == k;
    };
    if (m_constructs.empty() || !matches(m_constructs.back().kind)) {
        for (auto it = m_constructs.rbegin(); it != m_constructs.rend(); ++it)
            if (matches(it->kind))
                Fail(Messages::Fill(Messages::kBraceBeforeLoop, {k}));
        Fail(Messages::Fill(Messages::kEndWithoutStart, {k, closing.opener}));
    }
    Construct c = m_constructs.back();
    m_constructs.pop_back();
    std::int32_t cont = Pc();
    switch (c.kind) {
    case Kind::Repeat:
    case Kind::Foreach:
        Emit(Op::Loop, c.loopId);
        break;
    case Kind::While: {
        Emit(Op::Loop, c.loopId);
        Patch(c.breakFixup, Pc());
        c.fixups.push_back(EmitFixup(Op::Break, c.loopId));
        break;
    }
    case Kind::Do: {
        if (AtStatementEnd())
            Fail(std::string(Messages::kExpressionExpected));
        Expression();
        const std::int32_t skip = EmitFixup(Op::Jz);
        c.fixups.push_back(EmitFixup(Op::Break, c.loopId));
        Patch(skip, Pc());
        Emit(Op::Loop, c.loopId);
        break;
    }
    default:
        EmitForVariable(c);
        Emit(Op::ForLoop, c.loopId, c.forEnd, c.forStep);
        c.fixups.push_back(c.breakFixup);
        break;
    }
    const std::int32_t exit = Pc();
    for (auto at : c.fixups)
        Patch(at, exit);
    for (auto at : c.continues)
        Patch(at, cont);
}

void Parser::BreakOrContinue(bool isBreak)
{
    const char* word = isBreak ? "break" : "continue";
    Next();
    Construct* loop = nullptr;
    for (auto it = m_constructs.rbegin(); it != m_constructs.rend(); ++it)
        if (const LoopConstruct* c = ConstructOf(it->kind); c && c->isLoop) {
            loop = &*it;
            break;
        }
    if (!loop)
        Fail(Messages::Fill(Messages::kOutsideLoop, {word}));
    if (isBreak) {
        loop->fixups.push_back(EmitFixup(Op::Break, loop->loopId));
        return;
    }
    if (!AtStatementEnd()) {
        Expression();
        Emit(Op::SetCnt, loop->loopId);
    }
    loop->continues.push_back(EmitFixup(Op::Jmp));
}

// switch holds its value in a hidden variable; each case tests it, and a case's code runs on
// into the next one until swbreak, as the language has it.
void Parser::Switch()
{
    Next();
    if (AtStatementEnd())
        Fail(std::string(Messages::kExpressionExpected));
    Construct c{Kind::Switch, static_cast<int>(m_line), {}, {}};
    c.forEnd = HiddenVariable("switch");
    Expression();
    Emit(Op::Store, c.forEnd);
    c.top = 1;   // no case seen yet
    m_constructs.push_back(c);
}

Parser::Construct& Parser::OpenSwitch(const char* keyword)
{
    while (!m_constructs.empty() &&
           (m_constructs.back().kind == Kind::IfLine || m_constructs.back().kind == Kind::ElseLine))
        EndOfLine();
    ResolvePendingElse();
    if (m_constructs.empty() || m_constructs.back().kind != Kind::Switch) {
        for (auto it = m_constructs.rbegin(); it != m_constructs.rend(); ++it)
            if (it->kind == Kind::Switch)
                Fail(Messages::Fill(Messages::kBraceBeforeLoop, {keyword}));
        Fail(Messages::Fill(Messages::kEndWithoutStart, {keyword, "switch"}));
    }
    return m_constructs.back();
}

void Parser::Case()
{
    const bool isDefault = Next().IsKeyword("default");
    Construct& c = OpenSwitch(isDefault ? "default" : "case");
    std::int32_t intoBody = -1;
    if (c.top == 0)
        intoBody = EmitFixup(Op::Jmp);   // the case above runs on into this one
    c.top = 0;
    if (c.elseFixup >= 0)
        Patch(c.elseFixup, Pc());
    c.elseFixup = -1;
    if (!isDefault) {
        if (AtStatementEnd())
            Fail(std::string(Messages::kExpressionExpected));
        Emit(Op::LoadVar, c.forEnd);
        Expression();
        Emit(Op::Eq);
        const std::int32_t miss = EmitFixup(Op::Jz);
        m_constructs.back().elseFixup = miss;
    }
    if (intoBody >= 0)
        Patch(intoBody, Pc());
}

void Parser::SwitchBreak()
{
    Next();
    for (auto it = m_constructs.rbegin(); it != m_constructs.rend(); ++it)
        if (it->kind == Kind::Switch) {
            it->fixups.push_back(EmitFixup(Op::Jmp));
            return;
        }
    Fail(Messages::Fill(Messages::kEndWithoutStart, {"swbreak", "switch"}));
}

void Parser::SwitchEnd()
{
    Next();
    OpenSwitch("swend");
    const Construct c = m_constructs.back();
    m_constructs.pop_back();
    if (c.elseFixup >= 0)
        Patch(c.elseFixup, Pc());
    for (auto at : c.fixups)
        Patch(at, Pc());
}

void Parser::Jump()
{
    const bool gosub = Next().IsKeyword("gosub");
    JumpTo(gosub);
}

void Parser::JumpTo(bool gosub)
{
    if (Accept("*")) {
        const std::string name = LabelTargetName();
        m_labelRefs.push_back({name, m_ns, EmitFixup(gosub ? Op::Gosub : Op::Jmp), static_cast<int>(m_line)});
        return;
    }
    // "goto a(1)": a variable that holds a label; what it holds is known only when it runs.
    if (AtStatementEnd())
        Fail(std::string(Messages::kLabelExpected));
    const std::int32_t start = Pc();
    Expression();
    if (Pc() - start == 2 && m_program.code[static_cast<std::size_t>(start)] == static_cast<std::int32_t>(Op::LoadVar))
        m_jumpsThroughVariables.emplace(m_program.code[static_cast<std::size_t>(start) + 1], static_cast<int>(m_line));
    Emit(gosub ? Op::GosubLabel : Op::JmpLabel);
}

void Parser::CheckJumpsThroughVariables()
{
    if (m_jumpsThroughVariables.empty())
        return;
    // Whatever names a variable to write it, or hands it to a command or a function by
    // reference, may put a label in it.
    std::vector<bool> written(m_program.variables.size(), false);
    const auto& code = m_program.code;
    for (std::size_t pc = 0; pc < code.size(); pc += static_cast<std::size_t>(InstructionSize(static_cast<Op>(code[pc])))) {
        switch (static_cast<Op>(code[pc])) {
        case Op::Store: case Op::StoreElem: case Op::Compound: case Op::RefVar: case Op::RefElem: case Op::Alias:
            written[static_cast<std::size_t>(code[pc + 1])] = true;
            break;
        default:
            break;
        }
    }
    for (const auto& [variable, line] : m_jumpsThroughVariables)
        if (!written[static_cast<std::size_t>(variable)]) {
            const std::string& name = m_program.variables[static_cast<std::size_t>(variable)];
            const std::string shown = name.substr(0, name.find('@'));
            Report(line, Messages::Fill(Messages::kJumpToPlainName, {shown, shown}));
        }
}

void Parser::LabelValue()
{
    const std::string label = LabelTargetName();
    m_labelRefs.push_back({label, m_ns, EmitFixup(Op::PushLabel), static_cast<int>(m_line)});
}

std::string Parser::LabelTargetName()
{
    if (Peek().kind != Token::Kind::Identifier)
        Fail(std::string(Messages::kLabelExpected));
    std::string label = Next().text;
    if (label[0] == '@') {
        // "*@b" (or "*@back") is the last anonymous label above, "*@f" ("*@forward") the next
        // one below; one that is not there is named as written in the message.
        const bool back = label == "@b" || label == "@back";
        const bool forward = label == "@f" || label == "@forward";
        if (!back && !forward)
            Fail(std::string(Messages::kLabelExpected));
        if (back && m_anonymousLabels == 0)
            Fail(Messages::Fill(Messages::kLabelMissing, {label}));
        label = AnonymousLabelName(back ? m_anonymousLabels - 1 : m_anonymousLabels);
    }
    return label;
}

// on n goto *a, *b, ...: the jump to the n-th label (from 0); a number past the labels, or
// below 0, goes on to the next statement. After an "on ... gosub" comes back, so does the
// program.
void Parser::OnJump()
{
    Next();
    if (AtStatementEnd() || Peek().IsWord("goto") || Peek().IsWord("gosub"))
        Fail(std::string(Messages::kExpressionExpected));
    Expression();
    Emit(Op::CallFunc, static_cast<std::int32_t>(Function::Int), 1);
    const bool gosub = Peek().IsWord("gosub");
    if (!gosub && !Peek().IsWord("goto"))
        Fail(std::string(Messages::kOnNeedsJump));
    Next();
    const std::int32_t chosen = HiddenVariable("on");
    Emit(Op::Store, chosen);
    std::vector<std::int32_t> toEnd;
    std::int32_t k = 0;
    do {
        if (!Peek().Is("*"))
            Fail(std::string(Messages::kLabelExpected));
        Emit(Op::LoadVar, chosen);
        Emit(Op::PushInt, k++);
        Emit(Op::Eq);
        const std::int32_t skip = EmitFixup(Op::Jz);
        JumpTo(gosub);
        if (gosub)
            toEnd.push_back(EmitFixup(Op::Jmp));
        Patch(skip, Pc());
    } while (Accept(","));
    for (const std::int32_t at : toEnd)
        Patch(at, Pc());
}

void Parser::Label()
{
    Next();
    if (Peek().kind != Token::Kind::Identifier)
        Fail(std::string(Messages::kLabelExpected));
    const std::string name = Next().text;
    if (name == "@") {
        // An anonymous label: the jumps to "*@f" written above it come here.
        const std::string own = AnonymousLabelName(m_anonymousLabels++);
        m_labels.try_emplace(own + "@" + m_ns, Pc());
        return;
    }
    if (name[0] == '@')
        Fail(std::string(Messages::kLabelExpected));
    if (!m_labels.try_emplace(name + "@" + m_ns, Pc()).second)
        Fail(Messages::Fill(Messages::kLabelDuplicate, {name}));
}

std::string Parser::AnonymousLabelName(int number)
{
    return "@" + ToText(number);
}

int Parser::Indexes()
{
    int n = 0;
    if (Accept("(")) {
        do {
            Expression();
            if (++n > 4)
                Fail(std::string(Messages::kTooManyIndexes));
        } while (Accept(","));
        Expect(")", Messages::kCloseParenExpected);
        return n;
    }
    while (Peek().Is(".")) {
        Next();
        const Token& t = Peek();
        if (t.kind == Token::Kind::Integer) {
            Emit(Op::PushInt, t.intValue);
            Next();
        } else if (t.Is("(")) {
            Next();
            Expression();
            Expect(")", Messages::kCloseParenExpected);
        } else if (t.kind == Token::Kind::Identifier) {
            std::string_view base, ns;
            bool explicitNs = false;
            SplitName(t.text, base, explicitNs, ns);
            if (const int sys = explicitNs ? -1 : Builtins::FindSysVar(base); sys >= 0) {
                Emit(Op::LoadSys, sys);
            } else if (const int p = explicitNs ? -1 : FindParam(t.text); p >= 0) {
                Emit(Op::LoadParam, p);
            } else if (const ConstValue* c = FindConst(t.text)) {
                PushConst(*c);
            } else if (!IsReservedName(base) && FindFunction(t.text) < 0 && FindE3D(t.text) < 0) {
                Emit(Op::LoadVar, Variable(t.text));
            } else {
                Fail(std::string(Messages::kSyntax));
            }
            Next();
        } else {
            Fail(std::string(Messages::kSyntax));
        }
        if (++n > 4)
            Fail(std::string(Messages::kTooManyIndexes));
    }
    return n;
}

void Parser::Assignment(const Target& t)
{
    const std::int32_t indexStart = Pc();
    const int n = Indexes();
    const bool isVar = t.type == Target::Type::Var;
    auto store = [&](int indexes) {
        if (isVar)
            indexes == 0 ? Emit(Op::Store, t.index) : Emit(Op::StoreElem, t.index, indexes);
        else
            indexes == 0 ? Emit(Op::StoreParam, t.index) : Emit(Op::StoreParamElem, t.index, indexes);
    };
    const Token& op = Peek();
    if (op.Is("=") || op.Is("==")) {
        Next();
        // The indexes when each is a constant: "a = 1, 2, 3" fills a(0), a(1), a(2), and
        // "p(0, 1) = x, y" fills p(0, 1) and p(1, 1), counting in the first index.
        std::vector<std::int32_t> constantIndexes;
        bool constant = Pc() - indexStart == 2 * n;
        for (int k = 0; constant && k < n; ++k) {
            const auto at = static_cast<std::size_t>(indexStart) + 2 * static_cast<std::size_t>(k);
            constant = m_program.code[at] == static_cast<std::int32_t>(Op::PushInt);
            if (constant)
                constantIndexes.push_back(m_program.code[at + 1]);
        }
        if (n == 0)
            constantIndexes.push_back(0);
        if (AtStatementEnd())
            Fail(std::string(Messages::kExpressionExpected));
        Expression();
        store(n);
        for (std::int32_t k = 1; Accept(","); ++k) {
            if (!constant || k > 4096)
                Fail(std::string(Messages::kSyntax));
            Emit(Op::PushInt, constantIndexes[0] + k);
            for (std::size_t d = 1; d < constantIndexes.size(); ++d)
                Emit(Op::PushInt, constantIndexes[d]);
            Expression();
            store(static_cast<int>(constantIndexes.size()));
        }
        return;
    }
    // "a += v" and the other marks apply their operator; "a++" and "a--" add or take one;
    // "a + v" without the "=" means "a += v".
    const AssignmentOperator* assign = AssignmentOf(op);
    if (!assign)
        assign = BareOperatorOf(op);
    if (!assign)
        Fail(std::string(Messages::kAssignExpected));
    const bool byOne = op.Is("++") || op.Is("--");
    Next();
    if (byOne)
        Emit(Op::PushInt, 1);
    else
        Expression();
    Emit(isVar ? Op::Compound : Op::CompoundParam, t.index, n, static_cast<std::int32_t>(assign->op));
}

void Parser::CommandCall(const Signature& s, Op op, std::string_view shownName)
{
    Next();
    const int n = Arguments(s, shownName, kCommandArguments);
    Emit(op, s.id, n);
}

const Parser::ArgumentList Parser::kCommandArguments = {false, Messages::kArgCountExact, Messages::kArgCountRange,
                                                        Messages::kArgumentMissing, Messages::kVariableExpected};
const Parser::ArgumentList Parser::kFunctionArguments = {true, Messages::kFuncArgCountExact, Messages::kFuncArgCountRange,
                                                         Messages::kFuncArgumentMissing, Messages::kFuncVariableExpected};

int Parser::Arguments(const Signature& s, std::string_view shownName, const ArgumentList& list)
{
    int n = 0;
    const std::string name(shownName);
    // "button gosub ..." / "onkey goto ...": the word is a hidden first parameter.
    const int hidden = Builtins::KindAt(s, 0) == 'j' ? 1 : 0;
    if (hidden) {
        const bool isGosub = Peek().IsWord("gosub");
        if (isGosub || Peek().IsWord("goto"))
            Next();
        Emit(Op::PushInt, isGosub ? 1 : 0);
        n = 1;
    }
    auto atEnd = [&] { return list.closedByParen ? Peek().Is(")") : AtStatementEnd(); };
    if (!atEnd()) {
        while (true) {
            const char kind = Builtins::KindAt(s, n);
            const bool needVar = Builtins::IsReference(kind);
            // Numbers shown in messages count the parameters the learner wrote.
            const int shownNumber = n + 1 - hidden;
            if (Peek().Is(",") || atEnd()) {
                if (kind == 'l' && n < s.maxArgs)
                    Fail(std::string(Messages::kLabelExpected));
                if (needVar && n < s.maxArgs)
                    Fail(Messages::Fill(list.omitted, {name, ToText(shownNumber)}));
                Emit(Op::PushDefault);
            } else if (needVar) {
                VariableReference(name, shownNumber, list.variableExpected);
            } else if ((kind == 'l' || kind == 'L') && Peek().Is("*")) {
                Next();
                LabelValue();
            } else if (kind == 'l' && Peek().kind != Token::Kind::Identifier) {
                Fail(std::string(Messages::kLabelExpected));
            } else {
                // A label parameter may also be a variable that holds one (checked when it runs).
                Expression();
            }
            ++n;
            if (n > kMaxArgs)
                Fail(std::string(Messages::kTooComplex));
            if (!Accept(","))
                break;
        }
    }
    if (n < s.minArgs || n > s.maxArgs) {
        if (s.minArgs == s.maxArgs)
            Fail(Messages::Fill(list.countExact, {name, ToText(s.minArgs - hidden)}));
        Fail(Messages::Fill(list.countRange, {name, ToText(s.minArgs - hidden), ToText(s.maxArgs - hidden)}));
    }
    return n;
}

int Parser::UserArguments(const FunctionInfo& f, std::size_t firstParam)
{
    std::vector<ParamKind> kinds;
    for (std::size_t i = firstParam; i < f.params.size(); ++i)
        if (f.params[i] != ParamKind::Local)
            kinds.push_back(f.params[i]);
    auto byReference = [](ParamKind k) { return k == ParamKind::Var || k == ParamKind::Array || k == ParamKind::ModVar; };
    const bool paren = f.returnsValue;
    auto atEnd = [&]() { return paren ? Peek().Is(")") : AtStatementEnd(); };
    int n = 0;
    if (!atEnd()) {
        while (true) {
            const bool needVar = static_cast<std::size_t>(n) < kinds.size() && byReference(kinds[static_cast<std::size_t>(n)]);
            if (Peek().Is(",") || atEnd()) {
                if (needVar)
                    Fail(Messages::Fill(Messages::kArgumentMissing, {f.name, ToText(n + 1)}));
                Emit(Op::PushDefault);
            } else if (needVar) {
                VariableReference(f.name, n + 1);
            } else {
                Expression();
            }
            ++n;
            if (n > kMaxArgs)
                Fail(std::string(Messages::kTooComplex));
            if (!Accept(","))
                break;
        }
    }
    // A function whose parameter list was wrong has had its message; its calls get none.
    const auto self = static_cast<std::int32_t>(&f - m_program.functions.data());
    if (m_brokenFunctions.count(self))
        return n;
    if (n > static_cast<int>(kinds.size()))
        Fail(Messages::Fill(paren ? Messages::kFuncArgCountExact : Messages::kArgCountExact,
                            {f.name, ToText(static_cast<int>(kinds.size()))}));
    for (std::size_t i = static_cast<std::size_t>(n); i < kinds.size(); ++i)
        if (byReference(kinds[i]))
            Fail(Messages::Fill(Messages::kArgumentMissing, {f.name, ToText(static_cast<int>(i) + 1)}));
    return n;
}

// newmod var, module, arguments...: a new instance in the variable, then its #modinit with the
// instance and the arguments.
void Parser::NewModule()
{
    Next();
    if (AtStatementEnd())
        Fail(Messages::Fill(Messages::kArgCountRange, {"newmod", "2", "33"}));
    VariableReference("newmod", 1);
    Expect(",", Messages::kSyntax);
    const Token& name = Peek();
    if (name.kind != Token::Kind::Identifier && name.kind != Token::Kind::String)
        Fail(Messages::Fill(Messages::kModuleMissing, {name.text}));
    std::string lower = name.text;
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    const auto it = m_moduleNames.find(lower);
    if (it == m_moduleNames.end())
        Fail(Messages::Fill(Messages::kModuleMissing, {name.text}));
    Next();
    const std::int32_t init = m_program.modules[static_cast<std::size_t>(it->second)].init;
    Emit(Op::NewMod, it->second);
    if (init < 0) {
        if (Accept(","))
            Fail(Messages::Fill(Messages::kArgCountExact, {"newmod", "2"}));
        Emit(Op::Pop);
        return;
    }
    int n = 0;
    if (Accept(","))
        n = UserArguments(m_program.functions[static_cast<std::size_t>(init)], 1);
    Emit(Op::CallCmd, init, n + 1);
}

// dup alias, source(i): from here on the program variable alias reads and writes the elements
// of source from element i on.
void Parser::DupStatement()
{
    Next();
    Target t;
    if (Peek().kind != Token::Kind::Identifier || !TryTarget(t) || t.type != Target::Type::Var || !Peek().Is(","))
        Fail(std::string(Messages::kDupTarget));
    Next();
    if (AtStatementEnd())
        Fail(Messages::Fill(Messages::kArgumentMissing, {"dup", "2"}));
    VariableReference("dup", 2);
    Emit(Op::Alias, t.index);
}

// mref v[, n] with n written as a number (0 when left out): 0 to 7 name the running function's
// parameters in the order written (v then reads and writes that parameter, as dup would), 64
// stat and 65 refstr (v stands for that system variable in the code below). 66 on give raw
// memory in HSP3 (a window's pixels, its inner record, the runtime's own state): refused here.
void Parser::MrefStatement()
{
    constexpr std::int32_t kLastParameterNumber = 7;
    constexpr std::int32_t kStatNumber = 64;
    constexpr std::int32_t kRefstrNumber = 65;
    Next();
    const std::string name = Peek().text;
    Target t;
    if (Peek().kind != Token::Kind::Identifier || !TryTarget(t) || t.type != Target::Type::Var ||
        !(Peek().Is(",") || AtStatementEnd()))
        Fail(std::string(Messages::kMrefTarget));
    std::int32_t number = 0;
    if (Accept(",")) {
        if (AtStatementEnd())
            Fail(Messages::Fill(Messages::kArgumentMissing, {"mref", "2"}));
        const std::int32_t start = Pc();
        Expression();
        const auto at = static_cast<std::size_t>(start);
        if (Pc() - start != 2 || m_program.code[at] != static_cast<std::int32_t>(Op::PushInt))
            Fail(std::string(Messages::kMrefNumber));
        number = m_program.code[at + 1];
        m_program.code.resize(at);
        if (!AtStatementEnd())
            Fail(Messages::Fill(Messages::kArgCountRange, {"mref", "1", "2"}));
    }
    if (number == kStatNumber || number == kRefstrNumber) {
        std::string_view base, ns;
        bool explicitNs = false;
        SplitName(name, base, explicitNs, ns);
        const SysVar sys = number == kStatNumber ? SysVar::Stat : SysVar::Refstr;
        m_systemAliases[std::string(base).append("@").append(explicitNs ? ns : std::string_view(m_ns))] =
            static_cast<std::int32_t>(sys);
        return;
    }
    if (number > kRefstrNumber)
        Fail(Messages::Fill(Messages::kMrefRawMemory, {ToText(number)}));
    if (number < 0 || number > kLastParameterNumber)
        Fail(Messages::Fill(Messages::kMrefUnknownNumber, {ToText(number)}));
    if (m_function < 0)
        Fail(Messages::Fill(Messages::kMrefOutsideFunction, {ToText(number)}));
    const FunctionInfo& f = m_program.functions[static_cast<std::size_t>(m_function)];
    const int written = static_cast<int>(f.params.size()) - (m_firstParamSlot > 0 ? 1 : 0);
    if (number >= written)
        Fail(Messages::Fill(Messages::kMrefNoParameter, {ToText(number), ToText(written)}));
    Emit(Op::RefParam, m_firstParamSlot + number);
    Emit(Op::Alias, t.index);
}

std::int32_t Parser::SystemAliasOf(std::string_view name) const
{
    if (m_systemAliases.empty())
        return -1;
    std::string_view base, ns;
    bool explicitNs = false;
    SplitName(name, base, explicitNs, ns);
    const auto it = m_systemAliases.find(std::string(base).append("@").append(explicitNs ? ns : std::string_view(m_ns)));
    return it == m_systemAliases.end() ? -1 : it->second;
}

void Parser::SystemAliasAssignment(std::int32_t sysVar)
{
    Next();
    const Token& op = Peek();
    if (op.Is("(") || op.Is("."))
        Fail(std::string(Messages::kSyntax));
    if (op.Is("=") || op.Is("==")) {
        Next();
        if (AtStatementEnd())
            Fail(std::string(Messages::kExpressionExpected));
        Expression();
        Emit(Op::StoreSys, sysVar);
        return;
    }
    const AssignmentOperator* assign = AssignmentOf(op);
    if (!assign)
        assign = BareOperatorOf(op);
    if (!assign)
        Fail(std::string(Messages::kAssignExpected));
    const bool byOne = op.Is("++") || op.Is("--");
    Next();
    Emit(Op::LoadSys, sysVar);
    if (byOne)
        Emit(Op::PushInt, 1);
    else
        Expression();
    Emit(assign->op);
    Emit(Op::StoreSys, sysVar);
}

// delmod var(i): the instance's #modterm, then the element is empty.
void Parser::DeleteModule()
{
    Next();
    if (AtStatementEnd())
        Fail(Messages::Fill(Messages::kArgCountExact, {"delmod", "1"}));
    VariableReference("delmod", 1);
    Emit(Op::Dup);
    Emit(Op::CallTerm);
    Emit(Op::DelMod);
}

void Parser::UserCall(std::int32_t function)
{
    Next();
    m_functionUses.emplace(function, static_cast<int>(m_line));
    const int n = UserArguments(m_program.functions[static_cast<std::size_t>(function)]);
    Emit(Op::CallCmd, function, n);
}

void Parser::VariableReference(const std::string& shownName, int argNumber, std::string_view message)
{
    Target t;
    // A name that mref made stat or refstr holds no elements a command could write into.
    if (Peek().kind != Token::Kind::Identifier || SystemAliasOf(Peek().text) >= 0 || !TryTarget(t))
        Fail(Messages::Fill(message, {shownName, ToText(argNumber)}));
    const int n = Indexes();
    const Token& after = Peek();
    if (!(after.kind == Token::Kind::End || after.Is(",") || after.Is(")") || after.Is(":") || after.Is("}")))
        Fail(Messages::Fill(message, {shownName, ToText(argNumber)}));
    if (t.type == Target::Type::Var)
        n == 0 ? Emit(Op::RefVar, t.index) : Emit(Op::RefElem, t.index, n);
    else
        n == 0 ? Emit(Op::RefParam, t.index) : Emit(Op::RefParamElem, t.index, n);
}

} // namespace hsp
