#include "Parser.h"

#include "Arithmetic.h"
#include "Lexer.h"
#include "Messages.h"
#include "ObjectFile.h"

#include <algorithm>
#include <limits>
#include <new>
#include <bit>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace hsp {

namespace {

constexpr int kMaxNesting = 48;
constexpr std::size_t kMaxLineTokens = 100000;
// Tokens that macros may put out in one compilation, every line counted: far beyond what any
// real script asks for, and reached in well under a second by a script whose macros double.
constexpr std::size_t kMaxExpansion = 4u * 1024u * 1024u;
constexpr int kMaxArgs = 64;

struct DepthGuard {
    explicit DepthGuard(int& depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~DepthGuard() { --m_depth; }
    int& m_depth;
};

bool IsAssignOp(const Token& t)
{
    if (t.kind != Token::Kind::Punct)
        return false;
    static const char* const kOps[] = {"=", "+=", "-=", "*=", "/=", "\\=", "&=", "|=", "^=", "<<=", ">>=", "++", "--"};
    for (const char* op : kOps)
        if (t.text == op)
            return true;
    return false;
}

Op CompoundOp(const std::string& text)
{
    if (text == "+=") return Op::Add;
    if (text == "-=") return Op::Sub;
    if (text == "*=") return Op::Mul;
    if (text == "/=") return Op::Div;
    if (text == "\\=") return Op::Mod;
    if (text == "&=") return Op::And;
    if (text == "|=") return Op::Or;
    if (text == "^=") return Op::Xor;
    if (text == "<<=") return Op::Shl;
    if (text == ">>=") return Op::Shr;
    return Op::Count_;
}

// The operator of token t at precedence level (0 lowest), or Op::Count_.
Op BinaryOp(const Token& t, int level)
{
    if (t.kind == Token::Kind::Identifier) {
        if (level == 0 && t.text == "and") return Op::And;
        if (level == 0 && t.text == "or") return Op::Or;
        if (level == 0 && t.text == "xor") return Op::Xor;
        return Op::Count_;
    }
    if (t.kind != Token::Kind::Punct)
        return Op::Count_;
    const std::string& s = t.text;
    switch (level) {
    case 0:
        if (s == "&" || s == "&&") return Op::And;
        if (s == "|" || s == "||") return Op::Or;
        if (s == "^") return Op::Xor;
        break;
    case 1:
        if (s == "=" || s == "==") return Op::Eq;
        if (s == "!=" || s == "!") return Op::Ne;
        if (s == "<") return Op::Lt;
        if (s == ">") return Op::Gt;
        if (s == "<=") return Op::Le;
        if (s == ">=") return Op::Ge;
        break;
    case 2:
        if (s == "<<") return Op::Shl;
        if (s == ">>") return Op::Shr;
        break;
    case 3:
        if (s == "+") return Op::Add;
        if (s == "-") return Op::Sub;
        break;
    case 4:
        if (s == "*") return Op::Mul;
        if (s == "/") return Op::Div;
        if (s == "\\") return Op::Mod;
        break;
    default:
        break;
    }
    return Op::Count_;
}

std::string ToText(int v)
{
    return std::to_string(v);
}

// The directives that define a command or function: one row each.
constexpr Parser::FunctionWord kFunctionWords[] = {
    // word        named  returnsValue  ofModule
    {"deffunc",   true,  false,        false},
    {"defcfunc",  true,  true,         false},
    {"modfunc",   true,  false,        true},
    {"modcfunc",  true,  true,         true},
    {"modinit",   false, false,        true},
    {"modterm",   false, false,        true},
};

// A token as the learner wrote it, for messages.
std::string ShownText(const Token& t)
{
    switch (t.kind) {
    case Token::Kind::String: return "\"" + t.text + "\"";
    case Token::Kind::Integer: return std::to_string(t.intValue);
    case Token::Kind::MacroParam: return "%" + std::to_string(t.intValue);
    case Token::Kind::Double: {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%g", t.doubleValue);
        return buffer;
    }
    default: return t.text;
    }
}

// The name space of the language's own names ("mes@hsp").
constexpr std::string_view kBuiltinSpace = "hsp";

// The message for a standard name that the runtime does not carry out yet.
std::string NotYetAvailable(const BuiltinName& b)
{
    const std::string name(b.name);
    switch (b.category) {
    case BuiltinName::Category::Function: return Messages::Fill(Messages::kNotYetFunction, {name});
    case BuiltinName::Category::SysVar: return Messages::Fill(Messages::kNotYetSysVar, {name});
    default: return Messages::Fill(Messages::kNotYetCommand, {name});
    }
}


} // namespace

const Parser::LoopConstruct Parser::kLoopConstructs[] = {
    // kind            opener     closer   statement          loop
    {Kind::Repeat,  "repeat",  "loop",  &Parser::Repeat,  true},
    {Kind::Foreach, "foreach", "loop",  &Parser::Foreach, true},
    {Kind::While,   "while",   "wend",  &Parser::While,   true},
    {Kind::Do,      "do",      "until", &Parser::Do,      true},
    {Kind::For,     "for",     "next",  &Parser::For,     true},
    {Kind::Switch,  "switch",  "swend", &Parser::Switch,  false},
};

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

const Parser::FunctionWord* Parser::FindFunctionWord(std::string_view word)
{
    for (const FunctionWord& w : kFunctionWords)
        if (w.word == word)
            return &w;
    return nullptr;
}

Parser::Parser(std::vector<SourceLine>& lines, const std::vector<std::string>& fileNames, Program& program,
               IncludeReader* includes)
    : m_lines(lines)
    , m_fileNames(fileNames)
    , m_program(program)
    , m_pIncludes(includes)
{
    // The language this compiler reads: HSP 3 (#ifdef __hsp30__).
    m_macros.emplace("__hsp30__@", Macro{});
    ++m_macroNames["__hsp30__"];
}

// ---------------------------------------------------------------------------------------------
// Lines and tokens

void Parser::Report(int lineIndex, std::string message)
{
    Diagnostic d;
    if (lineIndex >= 0 && static_cast<std::size_t>(lineIndex) < m_lines.size()) {
        const SourceLine& l = m_lines[static_cast<std::size_t>(lineIndex)];
        d.file = static_cast<std::size_t>(l.file) < m_fileNames.size() ? m_fileNames[static_cast<std::size_t>(l.file)] : "";
        d.line = l.line;
        d.lineText = Lexer::TrimForMessage(l.text);
    } else if (!m_fileNames.empty()) {
        d.file = m_fileNames.front();
    }
    d.message = std::move(message);
    m_errors.push_back(std::move(d));
    m_errorOrder.push_back(lineIndex);
}

void Parser::Fail(std::string message) const
{
    throw ParseError(message);
}

const Token& Parser::Peek(std::size_t ahead) const
{
    const std::size_t i = std::min(m_nPos + ahead, m_tokens.size() - 1);
    return m_tokens[i];
}

const Token& Parser::Next()
{
    const Token& t = Peek();
    if (m_nPos + 1 < m_tokens.size())
        ++m_nPos;
    return t;
}

bool Parser::Accept(const char* punct)
{
    if (Peek().Is(punct)) {
        Next();
        return true;
    }
    return false;
}

void Parser::Expect(const char* punct, std::string_view message)
{
    if (!Accept(punct))
        Fail(std::string(message));
}

bool Parser::AtStatementEnd() const
{
    const Token& t = Peek();
    return t.kind == Token::Kind::End || t.Is(":") || t.Is("}");
}

std::vector<Token> Parser::Expand(const std::vector<Token>& tokens, std::size_t from)
{
    std::vector<Token> out(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(from));
    std::vector<std::string> active;
    // Expands the macros of one token run into "into"; a macro is not expanded again inside
    // itself. origin names the macro the run came from, for messages.
    auto expand = [&](auto& self, std::vector<Token>& into, const std::vector<Token>& run, std::size_t begin,
                      std::size_t end, int depth, const std::string& origin) -> void {
        for (std::size_t i = begin; i < end; ++i) {
            const Token& t = run[i];
            if (t.kind == Token::Kind::End)
                break;
            const Macro* macro = t.kind == Token::Kind::Identifier ? FindMacro(t.text) : nullptr;
            if (!macro && t.kind == Token::Kind::Identifier && t.text.size() > 4 && t.text[0] == '_' && t.text[1] == '_') {
                if (Token known; PredefinedMacro(t.text, known)) {
                    known.column = t.column;
                    into.push_back(known);
                    continue;
                }
            }
            if (!macro || std::find(active.begin(), active.end(), t.text) != active.end()) {
                into.push_back(t);
                if (!origin.empty() && into.back().macro.empty())
                    into.back().macro = origin;
                if (into.size() > kMaxLineTokens)
                    Fail(std::string(Messages::kTooManyTokens));
                continue;
            }
            if (macro->broken)
                throw ParseError("");
            if (depth > 32)
                Fail(Messages::Fill(Messages::kMacroTooDeep, {t.text}));
            const std::string name = t.text;
            std::vector<Token> made;
            if (!macro->hasParams) {
                made = macro->body;
            } else {
                // Arguments are expanded first, so that sq(sq(2)) works as it reads.
                auto args = MacroArguments(*macro, name, run, i, end);
                for (auto& arg : args) {
                    std::vector<Token> expanded;
                    self(self, expanded, arg, 0, arg.size(), depth + 1, origin);
                    arg = std::move(expanded);
                }
                for (const Token& b : macro->body) {
                    if (b.kind != Token::Kind::MacroParam) {
                        made.push_back(b);
                        continue;
                    }
                    const auto k = static_cast<std::size_t>(b.intValue - 1);
                    const std::vector<Token>& given = k < args.size() && !args[k].empty() ? args[k] : macro->defaults[k];
                    made.insert(made.end(), given.begin(), given.end());
                }
            }
            // Work, not only output: macros that expand to nothing can still double.
            m_nExpansion += 1 + made.size();
            if (m_nExpansion > kMaxExpansion) {
                m_bGaveUp = true;
                Fail(std::string(Messages::kMacroTooMuch));
            }
            active.push_back(name);
            self(self, into, made, 0, made.size(), depth + 1, origin.empty() ? name : origin);
            active.pop_back();
        }
    };
    expand(expand, out, tokens, from, tokens.size(), 0, std::string());
    Token end;
    end.kind = Token::Kind::End;
    out.push_back(end);
    return out;
}

bool Parser::PredefinedMacro(const std::string& name, Token& out) const
{
    // The compiler's own macros: where the line is, and which language this is.
    const SourceLine& line = m_lines[m_nLine];
    if (name == "__line__") {
        out.kind = Token::Kind::Integer;
        out.intValue = line.line;
        return true;
    }
    if (name == "__file__") {
        out.kind = Token::Kind::String;
        out.text = static_cast<std::size_t>(line.file) < m_fileNames.size() ? m_fileNames[static_cast<std::size_t>(line.file)] : "";
        return true;
    }
    if (name == "__hspver__") {
        out.kind = Token::Kind::Integer;
        out.intValue = kLanguageVersion;
        return true;
    }
    if (name == "__date__" || name == "__time__") {
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        char buffer[32];
        std::strftime(buffer, sizeof buffer, name == "__date__" ? "%Y/%m/%d" : "%H:%M:%S", &tm);
        out.kind = Token::Kind::String;
        out.text = buffer;
        return true;
    }
    return false;
}

std::vector<std::vector<Token>> Parser::MacroArguments(const Macro& m, const std::string& name,
                                                       const std::vector<Token>& run, std::size_t& i, std::size_t end)
{
    // A ctype macro takes its arguments in parentheses, like a function; any other takes what
    // follows it up to the end of the statement, like a command.
    std::vector<std::vector<Token>> args(1);
    std::size_t k = i + 1;
    if (m.ctype) {
        if (k >= end || !run[k].Is("("))
            Fail(Messages::Fill(Messages::kMacroNeedsParen, {name}));
        ++k;
    }
    int depth = 0;
    bool closed = !m.ctype;
    for (; k < end && run[k].kind != Token::Kind::End; ++k) {
        const Token& a = run[k];
        if (a.Is("(")) {
            ++depth;
        } else if (a.Is(")")) {
            if (depth == 0 && m.ctype) {
                closed = true;
                break;
            }
            --depth;
        } else if (depth == 0 && !m.ctype && (a.Is(":") || a.Is("}"))) {
            break;
        } else if (depth == 0 && a.Is(",")) {
            args.emplace_back();
            continue;
        }
        args.back().push_back(a);
    }
    if (!closed)
        Fail(Messages::Fill(Messages::kMacroUnclosed, {name}));
    if (args.size() == 1 && args[0].empty())
        args.clear();
    if (static_cast<int>(args.size()) > m.params)
        Fail(Messages::Fill(Messages::kMacroTooManyArgs, {name, ToText(m.params)}));
    i = m.ctype ? k : k - 1;
    return args;
}

void Parser::CompileLine(std::size_t index)
{
    m_nLine = index;
    m_bLineMarked = false;
    const int lineIndex = static_cast<int>(index);
    try {
        if (m_lines[index].include >= 0) {
            if (!IsSkipping())
                IncludeAt(index);
            return;
        }
        CompileTokens(index);
        CheckObjectSize();
    } catch (const ParseError& e) {
        Report(lineIndex, e.what());
    } catch (const std::bad_alloc&) {
        // What this line had built went with the stack, which leaves room to say so.
        m_bGaveUp = true;
        Report(lineIndex, std::string(Messages::kOutOfMemory));
    }
}

void Parser::IncludeAt(std::size_t index)
{
    std::vector<SourceLine> lines;
    std::string error;
    if (!m_pIncludes || !m_pIncludes->ReadInclude(m_lines[index].include, lines, error))
        Fail(error.empty() ? std::string(Messages::kSyntax) : error);
    if (lines.empty())
        return;
    // The file's lines go in below the #include, so the lines after it move down, and with
    // them the functions found on them.
    const std::size_t n = lines.size();
    std::map<std::size_t, std::int32_t> moved;
    for (const auto& [at, function] : m_functionAtLine)
        moved.emplace(at > index ? at + n : at, function);
    m_functionAtLine = std::move(moved);
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::make_move_iterator(lines.begin()),
                   std::make_move_iterator(lines.end()));
    PreScanFunctions(index + 1, index + 1 + n);
}

void Parser::CheckObjectSize()
{
    // Counted as they are added, so that the whole count stays linear in the program.
    auto count = [this](const std::vector<std::string>& list, std::size_t& counted) {
        for (; counted < list.size(); ++counted)
            m_nTableBytes += 4 + list[counted].size();
    };
    count(m_program.strings, m_nCountedStrings);
    count(m_program.lineTexts, m_nCountedLineTexts);
    count(m_program.variables, m_nCountedVariables);
    const std::size_t bytes = ObjectFile::kHeaderSize + m_nTableBytes + 4 * m_program.code.size() +
                              8 * m_program.doubles.size() + 16 * m_program.lines.size();
    if (bytes > m_nObjectLimit) {
        m_bGaveUp = true;
        Fail(std::string(Messages::kProgramTooLarge));
    }
}

void Parser::CompileTokens(std::size_t index)
{
    const SourceLine& line = m_lines[index];
    const int lineIndex = static_cast<int>(index);
    if (!line.tokens.empty() && line.tokens[0].Is("#") && line.lexError.empty()) {
        m_tokens = line.tokens;
        m_nPos = 0;
        try {
            Directive();
        } catch (const ParseError& e) {
            if (m_bGaveUp)
                throw;
            Report(lineIndex, e.what());
        }
        return;
    }
    if (IsSkipping())
        return;
    if (!line.lexError.empty()) {
        Report(lineIndex, line.lexError);
        // The line still opens what it was meant to open ("if a = "x {" with the string left
        // open), so that its "}" or "loop" below raises no second error.
        m_tokens = line.tokens;
        m_nPos = 0;
        const std::string shown = Lexer::TrimForMessage(line.text);
        if (!shown.empty() && shown.back() == '{' && (m_tokens.empty() || !m_tokens.back().Is("{"))) {
            Token brace;
            brace.kind = Token::Kind::Punct;
            brace.text = "{";
            m_tokens.insert(m_tokens.end() - (m_tokens.empty() ? 0 : 1), brace);
        }
        RecoverAfterError(0, m_constructs.size());
        EndOfLine();
        return;
    }
    std::size_t statementStart = 0;
    std::size_t constructsBefore = m_constructs.size();
    bool expanded = false;
    try {
        m_tokens = Expand(line.tokens, 0);
        expanded = true;
        m_nPos = 0;
        while (Peek().kind != Token::Kind::End) {
            if (Accept(":"))
                continue;
            statementStart = m_nPos;
            constructsBefore = m_constructs.size();
            Statement();
            const Token& t = Peek();
            const Token& previous = m_tokens[m_nPos > 0 ? m_nPos - 1 : 0];
            const bool opened = m_nPos > 0 && (previous.Is("{") || previous.Is(":") || previous.IsWord("else"));
            if (t.Is(":")) {
                Next();
            } else if (!opened && !(t.kind == Token::Kind::End || t.Is("}") || t.IsWord("else"))) {
                Fail(Messages::Fill(Messages::kUnexpected, {ShownText(t)}));
            }
        }
    } catch (const ParseError& e) {
        if (m_bGaveUp)
            throw;
        // An empty message: the line uses a macro whose definition was wrong, said there.
        if (*e.what())
            Report(lineIndex, e.what() + MacroNote());
        if (expanded)
            RecoverAfterError(statementStart, constructsBefore);
    }
    EndOfLine();
}

std::string Parser::MacroNote() const
{
    // The token the compiler stopped at, or the one before it, came from a macro: say which,
    // since the learner does not see the line as the compiler read it.
    if (m_tokens.empty())
        return {};
    const std::size_t at = std::min(m_nPos, m_tokens.size() - 1);
    const std::string& macro = !m_tokens[at].macro.empty() ? m_tokens[at].macro
                               : at > 0                   ? m_tokens[at - 1].macro
                                                          : m_tokens[at].macro;
    return macro.empty() ? std::string() : Messages::Fill(Messages::kInMacro, {macro});
}

void Parser::RecoverAfterError(std::size_t statementStart, std::size_t constructsBefore)
{
    // The statement that failed still opens its loop, and the braces it had not reached yet
    // still open and close blocks: the rest of the program then reads as the learner meant it,
    // and one mistake gives one message.
    const Token& first = m_tokens[std::min(statementStart, m_tokens.size() - 1)];
    if (first.kind == Token::Kind::Identifier && m_constructs.size() == constructsBefore)
        if (const LoopConstruct* c = ConstructOpenedBy(first.text)) {
            Construct placeholder{c->kind, static_cast<int>(m_nLine), {}, {}};
            placeholder.loopId = m_nLoops++;
            m_constructs.push_back(placeholder);
        }
    int net = 0;
    for (std::size_t i = std::max(m_nPos, statementStart + 1); i < m_tokens.size(); ++i)
        net += m_tokens[i].Is("{") ? 1 : m_tokens[i].Is("}") ? -1 : 0;
    if (first.Is("{"))
        ++net;
    for (; net > 0; --net)
        m_constructs.push_back(Construct{Kind::IfBlock, static_cast<int>(m_nLine), {}, {}});
    for (; net < 0 && !m_constructs.empty(); ++net) {
        const Kind top = m_constructs.back().kind;
        if (top != Kind::IfBlock && top != Kind::ElseBlock)
            break;
        m_constructs.pop_back();
    }
}

bool Parser::Run()
{
    PreScanFunctions(0, m_lines.size());
    // m_lines grows as #include inside #if brings in files.
    for (std::size_t i = 0; i < m_lines.size() && m_errors.size() < kMaxErrors && !m_bGaveUp; ++i)
        CompileLine(i);
    if (m_errors.size() >= kMaxErrors) {
        Report(static_cast<int>(m_nLine), std::string(Messages::kTooManyErrors));
    } else if (!m_bGaveUp) {
        m_nLine = m_lines.empty() ? 0 : m_lines.size() - 1;
        CloseFunction();
        CloseOpenConstructs();
        if (m_bInModule)
            Patch(m_nModuleSkip, Pc());
        if (!m_conditions.empty())
            Report(static_cast<int>(m_nLine), std::string(Messages::kIfdefUnbalanced));
        Emit(Op::Stop);
        for (const auto& ref : m_labelRefs) {
            auto it = m_labels.find(ref.name + "@" + ref.ns);
            if (it == m_labels.end())
                it = m_labels.find(ref.name + "@");
            if (it == m_labels.end()) {
                Report(ref.line, Messages::Fill(Messages::kLabelMissing, {ref.name}));
                continue;
            }
            Patch(ref.at, it->second);
        }
        for (const auto& [function, line] : m_functionUses)
            if (m_program.functions[static_cast<std::size_t>(function)].entry < 0)
                Report(line, Messages::Fill(Messages::kFunctionUndefined,
                                            {m_program.functions[static_cast<std::size_t>(function)].name}));
    }
    m_program.files = m_fileNames;
    // Messages in the order of the lines they are about.
    std::vector<std::size_t> order(m_errors.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return m_errorOrder[a] < m_errorOrder[b]; });
    std::vector<Diagnostic> sorted;
    for (auto i : order)
        sorted.push_back(m_errors[i]);
    m_errors = std::move(sorted);
    return m_errors.empty();
}

// ---------------------------------------------------------------------------------------------
// Directives

bool Parser::IsSkipping() const
{
    return m_nInactive > 0;
}

void Parser::PushCondition(bool active, bool taken)
{
    m_conditions.emplace_back(active, taken);
    if (!active)
        ++m_nInactive;
}

std::pair<bool, bool> Parser::PopCondition()
{
    const auto top = m_conditions.back();
    m_conditions.pop_back();
    if (!top.first)
        --m_nInactive;
    return top;
}

std::vector<ParamKind> Parser::ParseParamList(std::size_t& pos, const std::vector<Token>& toks,
                                              std::vector<std::string>* names)
{
    std::vector<ParamKind> kinds;
    while (pos < toks.size() && toks[pos].kind != Token::Kind::End) {
        const Token& type = toks[pos];
        ParamKind kind;
        if (type.IsWord("int")) kind = ParamKind::Int;
        else if (type.IsWord("double")) kind = ParamKind::Double;
        else if (type.IsWord("str")) kind = ParamKind::Str;
        else if (type.IsWord("var")) kind = ParamKind::Var;
        else if (type.IsWord("array")) kind = ParamKind::Array;
        else if (type.IsWord("local")) kind = ParamKind::Local;
        else
            Fail(Messages::Fill(Messages::kBadParamType, {type.text}));
        ++pos;
        std::string name;
        if (toks[pos].kind == Token::Kind::Identifier) {
            name = toks[pos].text;
            ++pos;
        }
        kinds.push_back(kind);
        if (names)
            names->push_back(name);
        if (kinds.size() > static_cast<std::size_t>(kMaxArgs))
            Fail(std::string(Messages::kTooComplex));
        if (toks[pos].Is(",")) {
            ++pos;
            continue;
        }
        if (toks[pos].kind != Token::Kind::End)
            Fail(std::string(Messages::kSyntax));
    }
    return kinds;
}

std::int32_t Parser::AddModule(const std::vector<Token>& toks, std::size_t pos)
{
    // #module [name] [member, ...]
    ModuleInfo m;
    if (toks[pos].kind == Token::Kind::Identifier || toks[pos].kind == Token::Kind::String) {
        m.name = toks[pos].text;
        ++pos;
    }
    for (char& ch : m.name)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    if (m.name.empty() || m.name.find('@') != std::string::npos)
        m.name = "m" + ToText(++m_nModules);
    while (toks[pos].kind == Token::Kind::Identifier) {
        m.members.push_back(toks[pos].text);
        ++pos;
        if (!toks[pos].Is(","))
            break;
        ++pos;
    }
    const auto index = static_cast<std::int32_t>(m_program.modules.size());
    m_moduleNames.emplace(m.name, index);
    m_program.modules.push_back(std::move(m));
    return index;
}

void Parser::PreScanFunctions(std::size_t begin, std::size_t end)
{
    // Functions may be called above their definition, and newmod may name a module defined
    // below it: their names and parameters are known before the first line is compiled (and
    // those of a file that an #if reads in, before its first line).
    std::int32_t module = m_bInModule ? m_nModule : -1;
    for (std::size_t i = begin; i < end; ++i) {
        const auto& toks = m_lines[i].tokens;
        if (toks.size() < 3 || !toks[0].Is("#") || toks[1].kind != Token::Kind::Identifier)
            continue;
        const std::string& word = toks[1].text;
        if (word == "module") {
            module = AddModule(toks, 2);
            m_moduleAtLine[i] = module;
            continue;
        }
        if (word == "global") {
            module = -1;
            continue;
        }
        const FunctionWord* kind = FindFunctionWord(word);
        if (!kind || (kind->ofModule && module < 0))
            continue;
        std::size_t pos = 2;
        FunctionInfo f;
        f.returnsValue = kind->returnsValue;
        if (kind->named) {
            if (toks[pos].IsWord("local"))
                ++pos;
            if (toks[pos].kind != Token::Kind::Identifier)
                continue;
            f.name = toks[pos].text;
            ++pos;
            if (Builtins::IsReserved(f.name) || m_functionNames.count(f.name) || f.name.find('@') != std::string::npos)
                continue;
        } else {
            f.name = m_program.modules[static_cast<std::size_t>(module)].name + "#" + word;
        }
        if (kind->ofModule) {
            f.module = module;
            f.params.push_back(ParamKind::ModVar);
        }
        bool broken = false;
        try {
            const auto declared = ParseParamList(pos, toks, nullptr);
            f.params.insert(f.params.end(), declared.begin(), declared.end());
        } catch (const ParseError&) {
            f.params.resize(kind->ofModule ? 1 : 0);
            broken = true;
        }
        const auto index = static_cast<std::int32_t>(m_program.functions.size());
        m_program.functions.push_back(f);
        if (kind->named)
            m_functionNames[f.name] = index;
        if (broken)
            m_brokenFunctions.insert(index);
        ModuleInfo* owner = module >= 0 ? &m_program.modules[static_cast<std::size_t>(module)] : nullptr;
        if (word == "modinit" && owner->init < 0)
            owner->init = index;
        if (word == "modterm" && owner->term < 0)
            owner->term = index;
        m_functionAtLine[i] = index;
    }
}

void Parser::DefineFunction(const FunctionWord& kind)
{
    CloseFunction();
    CloseOpenConstructs();
    if (kind.ofModule && !m_bInModule)
        Fail(Messages::Fill(Messages::kModuleOnly, {std::string(kind.word)}));
    std::int32_t index = -1;
    if (auto it = m_functionAtLine.find(m_nLine); it != m_functionAtLine.end())
        index = it->second;
    if (kind.named) {
        if (Peek().IsWord("local"))
            Next();
        const Token& fn = Next();
        if (fn.kind != Token::Kind::Identifier)
            Fail(Messages::Fill(Messages::kBadDirective, {std::string(kind.word)}));
        if (index < 0)
            Fail(Messages::Fill(Messages::kNameInUse, {fn.text}));
    } else if (index < 0 || (m_program.modules[static_cast<std::size_t>(m_nModule)].init != index &&
                                 m_program.modules[static_cast<std::size_t>(m_nModule)].term != index)) {
        // A second #modinit or #modterm in one module.
        Fail(Messages::Fill(Messages::kBadDirective, {std::string(kind.word)}));
    }
    std::vector<std::string> names;
    std::size_t pos = m_nPos;
    std::vector<ParamKind> kinds;
    auto& info = m_program.functions[static_cast<std::size_t>(index)];
    try {
        kinds = ParseParamList(pos, m_tokens, &names);
    } catch (const ParseError&) {
        // The function still begins here, with the parameters named before the mistake, so
        // that its body and its calls raise no second error.
        info.entry = Pc();
        m_nFunction = index;
        m_params.clear();
        for (std::size_t i = 0; i < names.size(); ++i)
            m_params[names[i]] = static_cast<int>(i) + (kind.ofModule ? 1 : 0);
        throw;
    }
    m_params.clear();
    // A module's function sees the instance as thismod (slot 0), its members next, then the
    // parameters written, in the order the runtime fills the slots.
    int first = 0;
    if (kind.ofModule) {
        const ModuleInfo& module = m_program.modules[static_cast<std::size_t>(m_nModule)];
        if (kinds.size() + module.members.size() + 1 > static_cast<std::size_t>(kMaxArgs))
            Fail(std::string(Messages::kTooComplex));
        m_params["thismod"] = 0;
        for (std::size_t k = 0; k < module.members.size(); ++k)
            m_params[module.members[k]] = static_cast<int>(k) + 1;
        first = static_cast<int>(module.members.size()) + 1;
        kinds.insert(kinds.begin(), ParamKind::ModVar);
        info.module = m_nModule;
    }
    info.params = kinds;
    info.entry = Pc();
    m_nFunction = index;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty())
            m_params[names[i]] = first + static_cast<int>(i);
}

void Parser::CloseFunction()
{
    if (m_nFunction < 0)
        return;
    CloseOpenConstructs();
    Emit(Op::Return, 0);
    m_nFunction = -1;
    m_params.clear();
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
    m_bPendingElse = false;
    m_pendingElse.clear();
}

Parser::ConstValue Parser::ConstExpression()
{
    // The expression compiles as any other; folding leaves one constant when it is one.
    std::vector<Token> expanded = Expand(m_tokens, m_nPos);
    m_tokens = std::move(expanded);
    const std::int32_t start = Pc();
    const std::size_t lineCount = m_program.lines.size();
    m_bFoldedDivisionByZero = false;
    Expression();
    ConstValue value;
    const bool constant = ConstantAt(start, Pc(), value);
    m_program.code.resize(static_cast<std::size_t>(start));
    m_program.lines.resize(lineCount);
    if (!constant && m_bFoldedDivisionByZero)
        Fail(std::string(Messages::kDivisionByZero));
    if (!constant || Peek().kind != Token::Kind::End)
        Fail(std::string(Messages::kConstExpression));
    return value;
}

void Parser::Directive()
{
    Next(); // '#'
    const Token& nameToken = Next();
    if (nameToken.kind != Token::Kind::Identifier)
        Fail(std::string(Messages::kSyntax));
    const std::string name = nameToken.text;

    if (name == "ifdef" || name == "ifndef" || name == "if") {
        if (IsSkipping()) {
            PushCondition(false, true);
            return;
        }
        bool value = false;
        if (name == "if") {
            const ConstValue v = ConstExpression();
            value = v.type == ValueType::Int ? v.i != 0 : v.d != 0;
        } else {
            const Token& t = Next();
            if (t.kind != Token::Kind::Identifier)
                Fail(Messages::Fill(Messages::kBadDirective, {name}));
            value = FindMacro(t.text) != nullptr || FindConst(t.text) != nullptr;
            if (name == "ifndef")
                value = !value;
        }
        PushCondition(value, value);
        return;
    }
    if (name == "else" || name == "endif") {
        if (m_conditions.empty())
            Fail(std::string(Messages::kIfdefUnbalanced));
        const auto top = PopCondition();
        if (name == "else") {
            const bool parentActive = !IsSkipping();
            PushCondition(parentActive && !top.second, true);
        }
        return;
    }
    if (IsSkipping())
        return;

    if (name == "module") {
        if (m_bInModule)
            Fail(Messages::Fill(Messages::kBadDirective, {name}));
        CloseFunction();
        CloseOpenConstructs();
        auto it = m_moduleAtLine.find(m_nLine);
        const std::int32_t module = it != m_moduleAtLine.end() ? it->second : AddModule(m_tokens, m_nPos);
        m_nModuleSkip = EmitFixup(Op::Jmp);
        m_bInModule = true;
        m_nModule = module;
        m_ns = m_program.modules[static_cast<std::size_t>(module)].name;
        return;
    }
    if (name == "global") {
        if (!m_bInModule)
            Fail(std::string(Messages::kGlobalWithoutModule));
        CloseFunction();
        CloseOpenConstructs();
        Patch(m_nModuleSkip, Pc());
        m_bInModule = false;
        m_nModule = -1;
        m_ns.clear();
        return;
    }
    if (const FunctionWord* kind = FindFunctionWord(name)) {
        DefineFunction(*kind);
        return;
    }
    if (name == "cmd") {
        const Token& cmdName = Next();
        if (cmdName.kind != Token::Kind::Identifier || cmdName.text.find('@') != std::string::npos)
            Fail(Messages::Fill(Messages::kBadDirective, {name}));
        const std::string base = cmdName.text;
        const ConstValue id = ConstExpression();
        if (id.type != ValueType::Int)
            Fail(Messages::Fill(Messages::kBadDirective, {name}));
        if (!Builtins::FindE3D(id.i))
            Fail(Messages::Fill(Messages::kBadCmdId, {ToText(id.i)}));
        if (Builtins::IsReserved(base) || m_functionNames.count(base))
            Fail(Messages::Fill(Messages::kNameInUse, {base}));
        if (auto it = m_e3dNames.find(base); it != m_e3dNames.end() && it->second != id.i)
            Fail(Messages::Fill(Messages::kNameInUse, {base}));
        m_e3dNames[base] = id.i;
        return;
    }
    if (name == "const" || name == "enum") {
        bool global = false;
        if (Peek().IsWord("global")) {
            global = true;
            Next();
        }
        bool asDouble = false, asInt = false;
        if (name == "const" && (Peek().IsWord("double") || Peek().IsWord("int")) &&
            Peek(1).kind == Token::Kind::Identifier) {
            asDouble = Peek().IsWord("double");
            asInt = !asDouble;
            Next();
        }
        const Token& constName = Next();
        if (constName.kind != Token::Kind::Identifier || constName.text.find('@') != std::string::npos)
            Fail(Messages::Fill(Messages::kBadDirective, {name}));
        const std::string base = constName.text;
        if (Builtins::IsReserved(base))
            Fail(Messages::Fill(Messages::kNameInUse, {base}));
        ConstValue v;
        if (name == "enum") {
            if (Accept("=")) {
                v = ConstExpression();
                if (v.type != ValueType::Int)
                    Fail(std::string(Messages::kConstExpression));
                m_nEnum = v.i;
            }
            if (m_nEnum > std::numeric_limits<std::int32_t>::max())
                Fail(std::string(Messages::kEnumOverflow));
            v.type = ValueType::Int;
            v.i = static_cast<std::int32_t>(m_nEnum++);
        } else {
            try {
                v = ConstExpression();
            } catch (const ParseError&) {
                // Known as 0 from here on, so that the constants made from it raise no errors.
                m_consts.emplace(base + "@" + (global ? std::string() : m_ns), ConstValue{});
                throw;
            }
            if (asDouble && v.type == ValueType::Int) {
                v.type = ValueType::Double;
                v.d = v.i;
            } else if (asInt && v.type == ValueType::Double) {
                v.type = ValueType::Int;
                v.i = Arithmetic::TruncateToInt(v.d);
            }
        }
        const std::string key = base + "@" + (global ? std::string() : m_ns);
        if (auto it = m_consts.find(key); it != m_consts.end()) {
            const ConstValue& old = it->second;
            const bool same = old.type == v.type && old.i == v.i && old.s == v.s &&
                              (old.d == v.d || (std::isnan(old.d) && std::isnan(v.d)));
            if (!same)
                Fail(Messages::Fill(Messages::kNameInUse, {base}));
        }
        m_consts[key] = v;
        return;
    }
    if (name == "define") {
        DefineMacro();
        return;
    }
    if (name == "undef") {
        const Token& t = Next();
        for (const std::string& key : {t.text + "@" + m_ns, t.text + "@"})
            if (m_macros.erase(key) && --m_macroNames[t.text] == 0)
                m_macroNames.erase(t.text);
        return;
    }
    if (name == "runtime") {
        const Token& t = Next();
        if (t.kind != Token::Kind::String)
            Fail(Messages::Fill(Messages::kBadDirective, {name}));
        // The name becomes a file in the program folder: no folders, nothing hidden.
        bool ok = !t.text.empty() && t.text.size() < 200 && t.text[0] != '.' && t.text[0] != '-';
        for (char ch : t.text) {
            const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                               ch == '_' || ch == '-' || ch == '.';
            ok = ok && plain;
        }
        if (!ok)
            Fail(std::string(Messages::kBadRuntimeName));
        m_program.runtime = t.text;
        return;
    }
    if (name == "regcmd" || name == "packopt" || name == "pack" || name == "epack" || name == "cmpopt" ||
        name == "bootopt")
        return;
    if (name == "uselib" || name == "func" || name == "cfunc" || name == "comfunc" || name == "usecom")
        Fail(Messages::Fill(Messages::kNoDll, {name}));
    Fail(Messages::Fill(Messages::kUnknownDirective, {name}));
}

// ---------------------------------------------------------------------------------------------
// Statements

void Parser::MarkLine()
{
    if (m_bLineMarked)
        return;
    m_bLineMarked = true;
    const SourceLine& l = m_lines[m_nLine];
    // A line that made no code (a label) gives its place, and its text's place, to the next.
    if (!m_program.lines.empty() && m_program.lines.back().pc == Pc()) {
        LineInfo& last = m_program.lines.back();
        m_program.lineTexts[static_cast<std::size_t>(last.text)] = Lexer::TrimForMessage(l.text);
        last = LineInfo{Pc(), l.file, l.line, last.text};
        return;
    }
    const auto text = static_cast<std::int32_t>(m_program.lineTexts.size());
    m_program.lineTexts.push_back(Lexer::TrimForMessage(l.text));
    m_program.lines.push_back(LineInfo{Pc(), l.file, l.line, text});
}

void Parser::ResolvePendingElse()
{
    if (m_bPendingElse) {
        for (auto at : m_pendingElse)
            Patch(at, Pc());
        m_pendingElse.clear();
        m_bPendingElse = false;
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
    m_bPendingElse = true;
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
    std::string base, ns;
    bool explicitNs = false;
    SplitName(text, base, explicitNs, ns);
    // "name@hsp" is the language's own name even where a macro has taken it over.
    if (explicitNs && ns == kBuiltinSpace)
        explicitNs = false;
    if (!explicitNs) {
        if (base == "if") return If();
        if (const LoopConstruct* c = ConstructOpenedBy(base))
            return (this->*c->open)();
        if (base == "loop" || base == "wend" || base == "until" || base == "next") return CloseLoop(base.c_str());
        if (base == "case") return Case(false);
        if (base == "default") return Case(true);
        if (base == "swbreak") return SwitchBreak();
        if (base == "swend") return SwitchEnd();
        if (base == "break") return BreakOrContinue(true);
        if (base == "continue") return BreakOrContinue(false);
        if (base == "goto") return Jump(Op::Jmp);
        if (base == "gosub") return Jump(Op::Gosub);
        if (base == "return") {
            Next();
            if (AtStatementEnd()) {
                Emit(Op::Return, 0);
            } else {
                Expression();
                Emit(Op::Return, 1);
            }
            return;
        }
        if (base == "end") {
            Next();
            if (AtStatementEnd())
                Emit(Op::PushInt, 0);
            else
                Expression();
            Emit(Op::End);
            return;
        }
        if (base == "stop") {
            Next();
            Emit(Op::Stop);
            return;
        }
        if (base == "newmod")
            return NewModule();
        if (base == "delmod")
            return DeleteModule();
        if (const Signature* s = Builtins::FindCommand(base))
            return CommandCall(*s, Op::Cmd, s->name);
        if (const BuiltinName* b = Builtins::Find(base); b && !b->available)
            Fail(NotYetAvailable(*b));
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
        const int n = Arguments(*s, s->name, true);
        Emit(Op::ExtCmd, id, n);
        return;
    }
    if (FindConst(text))
        Fail(Messages::Fill(Messages::kNotACommand, {base}));
    if (!explicitNs) {
        if (Builtins::FindFunction(base))
            Fail(Messages::Fill(Messages::kNotACommand, {base}));
        if (Builtins::FindSysVar(base) >= 0) {
            if (IsAssignOp(Peek(1)))
                Fail(Messages::Fill(Messages::kSystemVariable, {base}));
            Fail(Messages::Fill(Messages::kNotACommand, {base}));
        }
    }
    const Token& after = Peek(1);
    const bool known = m_variables.count(base + "@" + (explicitNs ? ns : m_ns)) != 0;
    if (!IsAssignOp(after) && !after.Is("(") && !after.Is(".")) {
        if (known)
            Fail(std::string(Messages::kAssignExpected));
        Fail(Messages::Fill(Messages::kUnknownCommand, {base}));
    }
    Target target;
    TryTarget(target);
    if (!known) {
        // Only an assignment makes a new name a variable; anything else was meant as a command.
        const std::size_t save = m_nPos;
        int parens = 0;
        std::size_t i = m_nPos;
        while (i < m_tokens.size() && m_tokens[i].kind != Token::Kind::End) {
            const Token& k = m_tokens[i];
            if (k.Is("(")) ++parens;
            if (k.Is(")")) --parens;
            if (parens == 0 && (IsAssignOp(k) || k.Is(":") || k.Is("}")))
                break;
            ++i;
        }
        if (i >= m_tokens.size() || !IsAssignOp(m_tokens[i]))
            Fail(Messages::Fill(Messages::kUnknownCommand, {base}));
        m_nPos = save;
    }
    Assignment(target);
}

void Parser::If()
{
    Next();
    if (AtStatementEnd())
        Fail(std::string(Messages::kExpressionExpected));
    Expression();
    Construct c{Kind::IfLine, static_cast<int>(m_nLine), {}, {}};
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
    if (!m_bPendingElse && !m_constructs.empty() && m_constructs.back().kind == Kind::IfLine) {
        const Construct c = m_constructs.back();
        m_constructs.pop_back();
        FinishIfPart(c);
    }
    if (!m_bPendingElse)
        Fail(std::string(Messages::kElseWithoutIf));
    Construct c{Kind::ElseLine, static_cast<int>(m_nLine), m_pendingElse, {}};
    m_pendingElse.clear();
    m_bPendingElse = false;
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
    Construct c{Kind::Repeat, static_cast<int>(m_nLine), {}, {}};
    c.loopId = m_nLoops++;
    c.fixups.push_back(EmitFixup(Op::RepeatBegin, c.loopId));
    c.top = Pc();
    m_constructs.push_back(c);
}

void Parser::Foreach()
{
    Next();
    if (AtStatementEnd())
        Fail(Messages::Fill(Messages::kVariableExpected, {"foreach", "1"}));
    VariableReference("foreach", 1);
    Construct c{Kind::Foreach, static_cast<int>(m_nLine), {}, {}};
    c.loopId = m_nLoops++;
    c.fixups.push_back(EmitFixup(Op::ForeachBegin, c.loopId));
    c.top = Pc();
    m_constructs.push_back(c);
}

void Parser::While()
{
    Next();
    if (AtStatementEnd())
        Fail(std::string(Messages::kExpressionExpected));
    Construct c{Kind::While, static_cast<int>(m_nLine), {}, {}};
    c.loopId = m_nLoops++;
    Emit(Op::PushDefault);
    Emit(Op::PushDefault);
    c.fixups.push_back(EmitFixup(Op::RepeatBegin, c.loopId));
    c.top = Pc();
    Expression();
    c.breakFixup = EmitFixup(Op::Jz);
    m_constructs.push_back(c);
}

void Parser::Do()
{
    Next();
    Construct c{Kind::Do, static_cast<int>(m_nLine), {}, {}};
    c.loopId = m_nLoops++;
    Emit(Op::PushDefault);
    Emit(Op::PushDefault);
    c.fixups.push_back(EmitFixup(Op::RepeatBegin, c.loopId));
    c.top = Pc();
    m_constructs.push_back(c);
}

void Parser::For()
{
    Next();
    Target t;
    if (Peek().kind != Token::Kind::Identifier || !TryTarget(t))
        Fail(Messages::Fill(Messages::kVariableExpected, {"for", "1"}));
    Construct c{Kind::For, static_cast<int>(m_nLine), {}, {}};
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
    c.loopId = m_nLoops++;
    Emit(Op::PushDefault);
    Emit(Op::PushDefault);
    c.fixups.push_back(EmitFixup(Op::RepeatBegin, c.loopId));
    c.top = Pc();
    auto loadVar = [&]() {
        if (c.forVar >= 0)
            Emit(Op::LoadVar, c.forVar);
        else
            Emit(Op::LoadParam, c.forParam);
    };
    // Counting up runs while the variable is below the end, counting down while above it.
    Emit(Op::LoadVar, c.forStep);
    Emit(Op::PushInt, 0);
    Emit(Op::Ge);
    loadVar();
    Emit(Op::LoadVar, c.forEnd);
    Emit(Op::Lt);
    Emit(Op::And);
    Emit(Op::LoadVar, c.forStep);
    Emit(Op::PushInt, 0);
    Emit(Op::Lt);
    loadVar();
    Emit(Op::LoadVar, c.forEnd);
    Emit(Op::Gt);
    Emit(Op::And);
    Emit(Op::Or);
    c.breakFixup = EmitFixup(Op::Jz);
    m_constructs.push_back(c);
}

void Parser::CloseLoop(const char* keyword)
{
    Next();
    const std::string k = keyword;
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
        if (k == "loop")
            Fail(std::string(Messages::kLoopWithoutRepeat));
        for (const LoopConstruct& c : kLoopConstructs)
            if (c.closer == k)
                Fail(Messages::Fill(Messages::kEndWithoutStart, {k, c.opener}));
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
    default: {
        Emit(Op::LoadVar, c.forStep);
        if (c.forVar >= 0)
            Emit(Op::Compound, c.forVar, 0, static_cast<std::int32_t>(Op::Add));
        else
            Emit(Op::CompoundParam, c.forParam, 0, static_cast<std::int32_t>(Op::Add));
        Emit(Op::Loop, c.loopId);
        Patch(c.breakFixup, Pc());
        c.fixups.push_back(EmitFixup(Op::Break, c.loopId));
        break;
    }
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
    Construct c{Kind::Switch, static_cast<int>(m_nLine), {}, {}};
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

void Parser::Case(bool isDefault)
{
    Next();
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

void Parser::Jump(Op op)
{
    Next();
    if (!Accept("*") || Peek().kind != Token::Kind::Identifier)
        Fail(std::string(Messages::kLabelExpected));
    const std::string name = Next().text;
    m_labelRefs.push_back({name, m_ns, EmitFixup(op), static_cast<int>(m_nLine)});
}

void Parser::Label()
{
    Next();
    if (Peek().kind != Token::Kind::Identifier)
        Fail(std::string(Messages::kLabelExpected));
    const std::string name = Next().text;
    const std::string key = name + "@" + m_ns;
    if (m_labels.count(key))
        Fail(Messages::Fill(Messages::kLabelDuplicate, {name}));
    m_labels[key] = Pc();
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
            std::string base, ns;
            bool explicitNs = false;
            SplitName(t.text, base, explicitNs, ns);
            if (const int sys = explicitNs ? -1 : Builtins::FindSysVar(base); sys >= 0) {
                Emit(Op::LoadSys, sys);
            } else if (const int p = explicitNs ? -1 : FindParam(t.text); p >= 0) {
                Emit(Op::LoadParam, p);
            } else if (const ConstValue* c = FindConst(t.text)) {
                PushConst(*c);
            } else if (!Builtins::IsReserved(base) && FindFunction(t.text) < 0 && FindE3D(t.text) < 0) {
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
    if (op.Is("=")) {
        Next();
        std::int32_t base = -1;
        if (n == 0)
            base = 0;
        else if (n == 1 && Pc() - indexStart == 2 && m_program.code[static_cast<std::size_t>(indexStart)] ==
                                                         static_cast<std::int32_t>(Op::PushInt))
            base = m_program.code[static_cast<std::size_t>(indexStart) + 1];
        if (AtStatementEnd())
            Fail(std::string(Messages::kExpressionExpected));
        Expression();
        store(n);
        // "a = 1, 2, 3" fills a(0), a(1), a(2).
        for (std::int32_t k = 1; Accept(","); ++k) {
            if (base < 0 || k > 4096)
                Fail(std::string(Messages::kSyntax));
            Emit(Op::PushInt, base + k);
            Expression();
            store(1);
        }
        return;
    }
    const Op compound = CompoundOp(op.text);
    if (op.kind == Token::Kind::Punct && compound != Op::Count_) {
        Next();
        Expression();
    } else if (op.Is("++") || op.Is("--")) {
        Next();
        Emit(Op::PushInt, 1);
    } else {
        Fail(std::string(Messages::kAssignExpected));
    }
    const Op applied = compound != Op::Count_ ? compound : (op.Is("++") ? Op::Add : Op::Sub);
    Emit(isVar ? Op::Compound : Op::CompoundParam, t.index, n, static_cast<std::int32_t>(applied));
}

void Parser::CommandCall(const Signature& s, Op op, std::string_view shownName)
{
    Next();
    const int n = Arguments(s, shownName, false);
    Emit(op, s.id, n);
}

int Parser::Arguments(const Signature& s, std::string_view shownName, bool isE3D)
{
    int n = 0;
    const std::string name(shownName);
    if (!AtStatementEnd()) {
        while (true) {
            const char kind = Builtins::KindAt(s, n);
            const bool needVar = Builtins::IsReference(kind);
            if (Peek().Is(",") || AtStatementEnd()) {
                if (needVar && n < s.maxArgs)
                    Fail(Messages::Fill(Messages::kArgumentMissing, {name, ToText(n + 1)}));
                Emit(Op::PushDefault);
            } else if (needVar) {
                VariableReference(name, n + 1);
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
    (void)isE3D;
    if (n < s.minArgs || n > s.maxArgs) {
        if (s.minArgs == s.maxArgs)
            Fail(Messages::Fill(Messages::kArgCountExact, {name, ToText(s.minArgs)}));
        Fail(Messages::Fill(Messages::kArgCountRange, {name, ToText(s.minArgs), ToText(s.maxArgs)}));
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
    m_functionUses.emplace(function, static_cast<int>(m_nLine));
    const int n = UserArguments(m_program.functions[static_cast<std::size_t>(function)]);
    Emit(Op::CallCmd, function, n);
}

void Parser::VariableReference(const std::string& shownName, int argNumber)
{
    Target t;
    if (Peek().kind != Token::Kind::Identifier || !TryTarget(t))
        Fail(Messages::Fill(Messages::kVariableExpected, {shownName, ToText(argNumber)}));
    const int n = Indexes();
    const Token& after = Peek();
    if (!(after.kind == Token::Kind::End || after.Is(",") || after.Is(")") || after.Is(":") || after.Is("}")))
        Fail(Messages::Fill(Messages::kVariableExpected, {shownName, ToText(argNumber)}));
    if (t.type == Target::Type::Var)
        n == 0 ? Emit(Op::RefVar, t.index) : Emit(Op::RefElem, t.index, n);
    else
        n == 0 ? Emit(Op::RefParam, t.index) : Emit(Op::RefParamElem, t.index, n);
}

// ---------------------------------------------------------------------------------------------
// Expressions

void Parser::Expression()
{
    DepthGuard guard(m_nDepth);
    if (m_nDepth > kMaxNesting)
        Fail(std::string(Messages::kTooComplex));
    Binary(0);
}

void Parser::Binary(int level)
{
    if (level > 4) {
        Unary();
        return;
    }
    const std::int32_t left = Pc();
    Binary(level + 1);
    while (true) {
        const Op op = BinaryOp(Peek(), level);
        if (op == Op::Count_)
            return;
        Next();
        const std::int32_t right = Pc();
        Binary(level + 1);
        FoldOrEmit(op, left, right);
    }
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
        const Arithmetic::Fault fault = Arithmetic::Binary(op, a, b);
        if (fault == Arithmetic::Fault::None) {
            m_program.code.resize(static_cast<std::size_t>(left));
            PushConst(a);
            return;
        }
        m_bFoldedDivisionByZero = m_bFoldedDivisionByZero || fault == Arithmetic::Fault::DivisionByZero;
    }
    Emit(op);
}

void Parser::Unary()
{
    DepthGuard guard(m_nDepth);
    if (m_nDepth > kMaxNesting * 2)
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
    const Token t = Peek();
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
        Fail(t.Is(":") || t.Is("}") || t.Is(",") || t.Is(")") ? std::string(Messages::kExpressionExpected)
                                                                : Messages::Fill(Messages::kUnexpected, {t.text}));
    case Token::Kind::MacroParam:
        Fail(Messages::Fill(Messages::kUnexpected, {ShownText(t)}));
    case Token::Kind::End:
        Fail(std::string(Messages::kExpressionExpected));
    case Token::Kind::Identifier:
        break;
    }
    std::string base, ns;
    bool explicitNs = false;
    SplitName(t.text, base, explicitNs, ns);
    if (explicitNs && ns == kBuiltinSpace)
        explicitNs = false;
    if (!explicitNs) {
        if (base == "thismod" && FindParam(base) < 0)
            Fail(std::string(Messages::kThismodOutside));
        if (Builtins::IsKeyword(base) && base != "thismod")
            Fail(Messages::Fill(Messages::kUnexpected, {base}));
        if (const int sys = Builtins::FindSysVar(base); sys >= 0) {
            Next();
            Emit(Op::LoadSys, sys);
            return;
        }
        if (const BuiltinName* b = Builtins::Find(base); b && !b->available)
            Fail(b->category == BuiltinName::Category::Command ? Messages::Fill(Messages::kNotAValue, {base})
                                                                : NotYetAvailable(*b));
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
    if (!explicitNs) {
        if (const Signature* s = Builtins::FindFunction(base)) {
            Next();
            if (!Accept("("))
                Fail(Messages::Fill(Messages::kFunctionNeedsParen, {base}));
            int n = 0;
            if (!Peek().Is(")")) {
                while (true) {
                    const char kind = Builtins::KindAt(*s, n);
                    if (Peek().Is(",") || Peek().Is(")"))
                        Emit(Op::PushDefault);
                    else if (Builtins::IsReference(kind))
                        VariableReference(base, n + 1);
                    else
                        Expression();
                    ++n;
                    if (n > kMaxArgs)
                        Fail(std::string(Messages::kTooComplex));
                    if (!Accept(","))
                        break;
                }
            }
            Expect(")", Messages::kCloseParenExpected);
            if (n < s->minArgs || n > s->maxArgs) {
                if (s->minArgs == s->maxArgs)
                    Fail(Messages::Fill(Messages::kFuncArgCountExact, {base, ToText(s->minArgs)}));
                Fail(Messages::Fill(Messages::kFuncArgCountRange, {base, ToText(s->minArgs), ToText(s->maxArgs)}));
            }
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
        m_functionUses.emplace(f, static_cast<int>(m_nLine));
        const int n = UserArguments(info);
        Expect(")", Messages::kCloseParenExpected);
        Emit(Op::CallUser, f, n);
        return;
    }
    if (FindE3D(t.text) > 0 || (!explicitNs && Builtins::FindCommand(base)))
        Fail(Messages::Fill(Messages::kNotAValue, {base}));
    Next();
    const std::int32_t v = Variable(t.text);
    const int n = Indexes();
    n == 0 ? Emit(Op::LoadVar, v) : Emit(Op::LoadElem, v, n);
}

// ---------------------------------------------------------------------------------------------
// Names

void Parser::SplitName(const std::string& text, std::string& base, bool& explicitNs, std::string& ns)
{
    const std::size_t at = text.find('@');
    if (at == std::string::npos) {
        base = text;
        explicitNs = false;
        ns.clear();
        return;
    }
    base = text.substr(0, at);
    explicitNs = true;
    ns = text.substr(at + 1);
}

const Parser::ConstValue* Parser::FindConst(const std::string& text) const
{
    std::string base, ns;
    bool explicitNs = false;
    SplitName(text, base, explicitNs, ns);
    if (auto it = m_consts.find(base + "@" + (explicitNs ? ns : m_ns)); it != m_consts.end())
        return &it->second;
    if (!explicitNs)
        if (auto it = m_consts.find(base + "@"); it != m_consts.end())
            return &it->second;
    return nullptr;
}

const Parser::Macro* Parser::FindMacro(const std::string& text) const
{
    // Every identifier passes here: a name no macro has is answered by one lookup, without
    // building the keys of its name spaces.
    const std::size_t at = text.find('@');
    if (at == std::string::npos) {
        if (m_macroNames.find(text) == m_macroNames.end())
            return nullptr;
        m_keyBuffer.assign(text).append("@").append(m_ns);
        if (auto it = m_macros.find(m_keyBuffer); it != m_macros.end())
            return &it->second;
        m_keyBuffer.assign(text).append("@");
        auto it = m_macros.find(m_keyBuffer);
        return it == m_macros.end() ? nullptr : &it->second;
    }
    auto it = m_macros.find(text);
    return it == m_macros.end() ? nullptr : &it->second;
}

void Parser::DefineMacro()
{
    // #define [global] [ctype] name[(%1[=default], ...)] body
    bool global = false;
    Macro m;
    if (Peek().IsWord("global")) {
        global = true;
        Next();
    }
    if (Peek().IsWord("ctype")) {
        m.ctype = true;
        Next();
    }
    const Token macroName = Next();
    if (macroName.kind != Token::Kind::Identifier || macroName.text.find('@') != std::string::npos)
        Fail(Messages::Fill(Messages::kBadDirective, {"define"}));
    // The language's commands and functions may be taken over (name@hsp is still the original);
    // its keywords may not.
    if (Builtins::IsKeyword(macroName.text))
        Fail(Messages::Fill(Messages::kNameInUse, {macroName.text}));
    const std::string key = macroName.text + "@" + (global ? std::string() : m_ns);
    auto define = [&](Macro&& macro) {
        if (m_macros.insert_or_assign(key, std::move(macro)).second)
            ++m_macroNames[macroName.text];
    };
    try {
        // A parameter list follows the name directly; "name (1)" stands for "(1)".
        if (Peek().Is("(") && Peek().column == macroName.column + static_cast<int>(macroName.text.size())) {
            m.hasParams = true;
            Next();
            while (!Accept(")")) {
                const Token& p = Next();
                if (p.kind != Token::Kind::MacroParam || p.intValue != m.params + 1)
                    Fail(Messages::Fill(Messages::kMacroParamOrder, {macroName.text}));
                ++m.params;
                m.defaults.emplace_back();
                if (Accept("=")) {
                    int depth = 0;
                    while (Peek().kind != Token::Kind::End && !(depth == 0 && (Peek().Is(",") || Peek().Is(")")))) {
                        depth += Peek().Is("(") ? 1 : Peek().Is(")") ? -1 : 0;
                        m.defaults.back().push_back(Next());
                    }
                }
                if (Peek().kind == Token::Kind::End)
                    Fail(Messages::Fill(Messages::kMacroParamOrder, {macroName.text}));
                Accept(",");
            }
        }
        while (Peek().kind != Token::Kind::End) {
            const Token& b = Next();
            if (b.kind == Token::Kind::MacroParam && (b.intValue < 1 || b.intValue > m.params))
                Fail(Messages::Fill(Messages::kMacroNoSuchParam, {macroName.text, ToText(b.intValue)}));
            m.body.push_back(b);
        }
    } catch (const ParseError&) {
        // Known from here on, so that its uses give no second message.
        Macro broken;
        broken.broken = true;
        define(std::move(broken));
        throw;
    }
    define(std::move(m));
}

int Parser::FindParam(const std::string& text) const
{
    if (m_nFunction < 0)
        return -1;
    auto it = m_params.find(text);
    return it == m_params.end() ? -1 : it->second;
}

std::int32_t Parser::FindFunction(const std::string& text) const
{
    std::string base, ns;
    bool explicitNs = false;
    SplitName(text, base, explicitNs, ns);
    auto it = m_functionNames.find(base);
    return it == m_functionNames.end() ? -1 : it->second;
}

std::int32_t Parser::FindE3D(const std::string& text) const
{
    std::string base, ns;
    bool explicitNs = false;
    SplitName(text, base, explicitNs, ns);
    auto it = m_e3dNames.find(base);
    return it == m_e3dNames.end() ? -1 : it->second;
}

std::int32_t Parser::Variable(const std::string& text)
{
    std::string base, ns;
    bool explicitNs = false;
    SplitName(text, base, explicitNs, ns);
    if (!explicitNs)
        ns = m_ns;
    const std::string key = base + "@" + ns;
    if (auto it = m_variables.find(key); it != m_variables.end())
        return it->second;
    const auto index = static_cast<std::int32_t>(m_program.variables.size());
    m_program.variables.push_back(ns.empty() ? base : key);
    m_variables[key] = index;
    return index;
}

std::int32_t Parser::HiddenVariable(const std::string& what)
{
    const auto index = static_cast<std::int32_t>(m_program.variables.size());
    m_program.variables.push_back("#" + what + ToText(++m_nHidden));
    return index;
}

bool Parser::TryTarget(Target& t)
{
    const Token& tok = Peek();
    if (tok.kind != Token::Kind::Identifier)
        return false;
    std::string base, ns;
    bool explicitNs = false;
    SplitName(tok.text, base, explicitNs, ns);
    if (!explicitNs) {
        if (const int p = FindParam(tok.text); p >= 0) {
            t.type = Target::Type::Param;
            t.index = p;
            Next();
            return true;
        }
        if (Builtins::IsReserved(base))
            return false;
    }
    if (base.empty() || FindConst(tok.text) || FindFunction(tok.text) >= 0 || FindE3D(tok.text) >= 0)
        return false;
    t.type = Target::Type::Var;
    t.index = Variable(tok.text);
    Next();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Code

std::int32_t Parser::EmitFixup(Op op)
{
    Emit(op, 0);
    return Pc() - 1;
}

std::int32_t Parser::EmitFixup(Op op, std::int32_t a)
{
    Emit(op, a, 0);
    return Pc() - 1;
}

std::int32_t Parser::StringIndex(const std::string& s)
{
    if (auto it = m_stringIndex.find(s); it != m_stringIndex.end())
        return it->second;
    const auto index = static_cast<std::int32_t>(m_program.strings.size());
    m_program.strings.push_back(s);
    m_stringIndex[s] = index;
    return index;
}

std::int32_t Parser::DoubleIndex(double d)
{
    const auto bits = std::bit_cast<std::uint64_t>(d);
    if (auto it = m_doubleIndex.find(bits); it != m_doubleIndex.end())
        return it->second;
    m_program.doubles.push_back(d);
    const auto index = static_cast<std::int32_t>(m_program.doubles.size() - 1);
    m_doubleIndex[bits] = index;
    return index;
}

} // namespace hsp
