// Directives (#define, #if, #module, #deffunc, #const ...): the preprocessor's part of the parser.

#include "Parser.h"

#include "ParserTables.h"
#include "Arithmetic.h"
#include "Lexer.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

namespace hsp {

using namespace parsing;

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

const Parser::FunctionWord* Parser::FindFunctionWord(std::string_view word)
{
    for (const FunctionWord& w : kFunctionWords)
        if (w.word == word)
            return &w;
    return nullptr;
}

bool Parser::UsesMacros(const std::vector<Token>& tokens) const
{
    for (const Token& t : tokens)
        if (t.kind == Token::Kind::Identifier &&
            (FindMacro(t.text) || (t.text.size() > 4 && t.text[0] == '_' && t.text[1] == '_')))
            return true;
    return false;
}

std::vector<Token> Parser::Expand(const std::vector<Token>& tokens, std::size_t from)
{
    std::vector<Token> out(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(from));
    std::vector<std::string> active;
    // Expands the macros of one token run into "into"; a macro is not expanded again inside
    // itself. origin is the number of the macro the run came from (-1 for the line), for messages.
    auto expand = [&](auto& self, std::vector<Token>& into, const std::vector<Token>& run, std::size_t begin,
                      std::size_t end, int depth, std::int32_t origin) -> void {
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
                if (origin >= 0 && into.back().macro < 0)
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
            // A ctype macro without parameters may still be called as X(): the empty
            // parentheses go with it.
            if (macro->ctype && !macro->hasParams && i + 2 < end && run[i + 1].Is("(") && run[i + 2].Is(")"))
                i += 2;
            if (!macro->hasParams && !macro->hasCodes) {
                made = macro->body;
            } else {
                std::vector<std::vector<Token>> args;
                if (macro->hasParams) {
                    // Arguments are expanded first, so that sq(sq(2)) works as it reads.
                    args = MacroArguments(*macro, name, run, i, end);
                    for (auto& arg : args) {
                        std::vector<Token> expanded;
                        self(self, expanded, arg, 0, arg.size(), depth + 1, origin);
                        arg = std::move(expanded);
                    }
                }
                made = MacroBody(*macro, name, args);
            }
            // Work, not only output: macros that expand to nothing can still double.
            m_expansion += 1 + made.size();
            if (m_expansion > kMaxExpansion) {
                m_gaveUp = true;
                Fail(std::string(Messages::kMacroTooMuch));
            }
            active.push_back(name);
            self(self, into, made, 0, made.size(), depth + 1, origin >= 0 ? origin : ExpandedMacro(name));
            active.pop_back();
        }
    };
    expand(expand, out, tokens, from, tokens.size(), 0, -1);
    Token end;
    end.kind = Token::Kind::End;
    out.push_back(end);
    return out;
}

std::vector<Token> Parser::MacroBody(const Macro& m, const std::string& name, const std::vector<std::vector<Token>>& args)
{
    std::vector<Token> made;
    // A token written against the one before it joins it when both are names: "_sw%p" is one
    // name, whatever %p gives.
    auto append = [&made](const Token& t, bool glued) {
        if (glued && t.kind == Token::Kind::Identifier && !made.empty() && made.back().kind == Token::Kind::Identifier)
            made.back().text += t.text;
        else
            made.push_back(t);
    };
    // A tag names the stack a macro's codes use; until %t says otherwise it is the macro's name.
    std::string tag = name;
    for (std::size_t k = 0; k < m.body.size(); ++k) {
        const Token& b = m.body[k];
        const bool glued = k < m.glued.size() && m.glued[k];
        if (b.kind != Token::Kind::MacroParam) {
            append(b, glued);
        } else if (b.intValue == 0) {
            std::vector<Token> out;
            MacroCode(b, name, args, tag, out);
            for (std::size_t j = 0; j < out.size(); ++j)
                append(out[j], glued && j == 0);
        } else {
            const auto p = static_cast<std::size_t>(b.intValue - 1);
            const std::vector<Token>& given = p < args.size() && !args[p].empty() ? args[p] : m.defaults[p];
            for (std::size_t j = 0; j < given.size(); ++j)
                append(given[j], glued && j == 0);
        }
    }
    return made;
}

Token Parser::UniqueName()
{
    // "%" cannot begin a name the learner writes, so no name of the program is ever this one.
    Token t;
    t.kind = Token::Kind::Identifier;
    t.text = "%m" + ToText(++m_uniqueNames);
    return t;
}

void Parser::MacroCode(const Token& code, const std::string& name, const std::vector<std::vector<Token>>& args,
                       std::string& tag, std::vector<Token>& out)
{
    const char letter = code.text[0];
    const std::string digits = code.text.substr(1);
    // "%i0" and "%o0": the same work without putting anything in the line.
    const bool silent = digits == "0";
    std::vector<TagEntry>& stack = m_tagStacks[tag];
    switch (letter) {
    case 't':
        tag = digits.empty() ? name : digits;
        return;
    case 'n':
        out.push_back(UniqueName());
        return;
    case 'i': {
        const Token unique = UniqueName();
        stack.push_back({{unique}, static_cast<int>(m_line)});
        if (!silent)
            out.push_back(unique);
        return;
    }
    case 's': {
        const auto k = static_cast<std::size_t>(std::stoi(digits.substr(0, 4)) - 1);
        stack.push_back({k < args.size() ? args[k] : std::vector<Token>{}, static_cast<int>(m_line)});
        return;
    }
    case 'o':
    case 'p': {
        const std::size_t depth = letter == 'p' && !digits.empty() ? static_cast<std::size_t>(std::stoi(digits.substr(0, 4))) : 0;
        if (depth >= stack.size())
            Fail(Messages::Fill(Messages::kMacroStackEmpty, {name, code.text.substr(0, 1), tag}));
        const TagEntry& entry = stack[stack.size() - 1 - depth];
        if (letter == 'p' || !silent)
            out.insert(out.end(), entry.tokens.begin(), entry.tokens.end());
        if (letter == 'o')
            stack.pop_back();
        return;
    }
    default: {
        // %c: what follows in the macro is a line of its own.
        Token lineBreak;
        lineBreak.kind = Token::Kind::Punct;
        lineBreak.text = "\n";
        out.push_back(lineBreak);
        return;
    }
    }
}

std::int32_t Parser::ExpandedMacro(const std::string& name)
{
    if (auto it = m_expandedMacroIndex.find(name); it != m_expandedMacroIndex.end())
        return it->second;
    const auto index = static_cast<std::int32_t>(m_expandedMacros.size());
    m_expandedMacros.push_back(name);
    m_expandedMacroIndex.emplace(name, index);
    return index;
}

bool Parser::PredefinedMacro(const std::string& name, Token& out) const
{
    // The compiler's own macros: where the line is, and which language this is.
    const SourceLine& line = m_lines[m_line];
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
    // The runtime that will run the program: ours, or the one #runtime named above.
    if (name == "__runtime__") {
        out.kind = Token::Kind::String;
        out.text = m_program.runtime.empty() ? std::string(kDefaultRuntimeName) : m_program.runtime;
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

bool Parser::IsSkipping() const
{
    return m_inactive > 0;
}

void Parser::PushCondition(bool active, bool taken)
{
    m_conditions.emplace_back(active, taken);
    if (!active)
        ++m_inactive;
}

std::pair<bool, bool> Parser::PopCondition()
{
    const auto top = m_conditions.back();
    m_conditions.pop_back();
    if (!top.first)
        --m_inactive;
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
        else if (type.IsWord("label")) kind = ParamKind::Label;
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
    if (m.name.size() > 1 && m.name[0] == '@')
        m.name.erase(0, 1);
    for (char& ch : m.name)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    // A module without a usable name gets one that no program can write, so that it never
    // shares its name space with a module the program names ("m1" once did).
    if (m.name.empty() || m.name.find('@') != std::string::npos)
        m.name = "(名前なし " + ToText(++m_modules) + ")";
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
    std::int32_t module = m_inModule ? m_module : -1;
    std::set<std::string, std::less<>> undefinedHere(m_undefinedBuiltins);
    for (std::size_t i = begin; i < end; ++i) {
        const auto& toks = m_lines[i].Tokens();
        if (toks.size() < 3 || !toks[0].Is("#") || toks[1].kind != Token::Kind::Identifier)
            continue;
        const std::string& word = toks[1].text;
        // A function may take the name of a builtin that #undef took away above it.
        if (word == "undef" && toks[2].kind == Token::Kind::Identifier && Builtins::Lookup(toks[2].text)) {
            undefinedHere.insert(toks[2].text);
            continue;
        }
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
        bool isLocal = false;
        std::string key;
        if (kind->named) {
            isLocal = toks[pos].IsWord("local");
            if (isLocal)
                ++pos;
            if (toks[pos].kind != Token::Kind::Identifier)
                continue;
            f.name = toks[pos].text;
            ++pos;
            // "#deffunc local" keeps the name to its module, where it is "name@module"; outside
            // any module it changes nothing.
            isLocal = isLocal && module >= 0;
            key = isLocal ? f.name + "@" + m_program.modules[static_cast<std::size_t>(module)].name : f.name;
            if (auto known = m_functionNames.find(key); known != m_functionNames.end()) {
                m_otherDefinitionAtLine[i] = known->second;
                continue;
            }
            if ((Builtins::IsReserved(f.name) && !undefinedHere.count(f.name)) || f.name.find('@') != std::string::npos)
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
        if (kind->named) {
            m_functionNames[key] = index;
            AddUse(f.name, kFunctionName);
        }
        if (isLocal)
            m_localFunctions.emplace(index, module);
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
    if (kind.ofModule && !m_inModule)
        Fail(Messages::Fill(Messages::kModuleOnly, {std::string(kind.word)}));
    std::int32_t index = -1;
    if (auto it = m_functionAtLine.find(m_line); it != m_functionAtLine.end())
        index = it->second;
    // The name's first definition stood in a branch of #if not taken: this one is the function.
    if (auto it = m_otherDefinitionAtLine.find(m_line); it != m_otherDefinitionAtLine.end() &&
                                                         m_skippedFunctions.count(it->second) &&
                                                         m_program.functions[static_cast<std::size_t>(it->second)].entry < 0) {
        index = it->second;
        m_skippedFunctions.erase(index);
        m_program.functions[static_cast<std::size_t>(index)].returnsValue = kind.returnsValue;
    }
    if (kind.named) {
        if (Peek().IsWord("local"))
            Next();
        const Token& fn = Next();
        if (fn.kind != Token::Kind::Identifier)
            Fail(Messages::Fill(Messages::kBadDirective, {std::string(kind.word)}));
        if (index < 0)
            Fail(Messages::Fill(Messages::kNameInUse, {fn.text}));
    } else if (index < 0 || (m_program.modules[static_cast<std::size_t>(m_module)].init != index &&
                                 m_program.modules[static_cast<std::size_t>(m_module)].term != index)) {
        // A second #modinit or #modterm in one module.
        Fail(Messages::Fill(Messages::kBadDirective, {std::string(kind.word)}));
    }
    std::vector<std::string> names;
    std::size_t pos = m_pos;
    std::vector<ParamKind> kinds;
    auto& info = m_program.functions[static_cast<std::size_t>(index)];
    try {
        kinds = ParseParamList(pos, m_tokens, &names);
    } catch (const ParseError&) {
        // The function still begins here, with the parameters named before the mistake, so
        // that its body and its calls raise no second error.
        info.entry = Pc();
        m_function = index;
        m_firstParamSlot = kind.ofModule ? 1 : 0;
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
        const ModuleInfo& module = m_program.modules[static_cast<std::size_t>(m_module)];
        if (kinds.size() + module.members.size() + 1 > static_cast<std::size_t>(kMaxArgs))
            Fail(std::string(Messages::kTooComplex));
        m_params["thismod"] = 0;
        for (std::size_t k = 0; k < module.members.size(); ++k)
            m_params[module.members[k]] = static_cast<int>(k) + 1;
        first = static_cast<int>(module.members.size()) + 1;
        kinds.insert(kinds.begin(), ParamKind::ModVar);
        info.module = m_module;
    }
    info.params = kinds;
    info.entry = Pc();
    m_function = index;
    m_firstParamSlot = first;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty())
            m_params[names[i]] = first + static_cast<int>(i);
}

void Parser::FailIfLocalFunction(std::string_view base) const
{
    // A module's local function of that name is out of reach here: say where it can be used.
    for (const auto& [function, module] : m_localFunctions)
        if (m_program.functions[static_cast<std::size_t>(function)].name == base)
            Fail(Messages::Fill(Messages::kLocalFunction, {base, m_program.modules[static_cast<std::size_t>(module)].name}));
}

void Parser::FailUnknownCommand(const Token& t, std::string_view base) const
{
    FailIfLocalFunction(base);
    Fail(Messages::Fill(Messages::kUnknownCommand, {WrittenName(t, base.size())}));
}

void Parser::CloseFunction()
{
    if (m_function < 0)
        return;
    CloseOpenConstructs();
    Emit(Op::Return, 0);
    m_function = -1;
    m_params.clear();
}

// The directives, one row each: the function that compiles it, and whether it is read while
// an #if that does not hold is skipping lines (only the conditions themselves are).
const Parser::DirectiveWord Parser::kDirectiveWords[] = {
    {"if", &Parser::ConditionDirective, true},
    {"ifdef", &Parser::ConditionDirective, true},
    {"ifndef", &Parser::ConditionDirective, true},
    {"else", &Parser::ElseDirective, true},
    {"endif", &Parser::ElseDirective, true},
    {"module", &Parser::ModuleDirective, false},
    {"global", &Parser::GlobalDirective, false},
    {"deffunc", &Parser::FunctionDirective, false},
    {"defcfunc", &Parser::FunctionDirective, false},
    {"modfunc", &Parser::FunctionDirective, false},
    {"modcfunc", &Parser::FunctionDirective, false},
    {"modinit", &Parser::FunctionDirective, false},
    {"modterm", &Parser::FunctionDirective, false},
    {"cmd", &Parser::CmdDirective, false},
    {"const", &Parser::ConstDirective, false},
    {"enum", &Parser::ConstDirective, false},
    {"define", &Parser::DefineDirective, false},
    {"undef", &Parser::UndefDirective, false},
    {"runtime", &Parser::RuntimeDirective, false},
    // Options of the Windows tools, which mean nothing here.
    {"regcmd", &Parser::IgnoredDirective, false},
    {"packopt", &Parser::IgnoredDirective, false},
    {"pack", &Parser::IgnoredDirective, false},
    {"epack", &Parser::IgnoredDirective, false},
    // #cmpopt's options shape the Windows compiler's output (a preprocessed copy, shorter code,
    // variable names kept for its debugger, warnings of unset variables, UTF-8 texts): this
    // compiler always keeps names and reads texts as the source gives them, so none applies.
    {"cmpopt", &Parser::IgnoredDirective, false},
    {"bootopt", &Parser::IgnoredDirective, false},
    // Calls into Windows libraries, which this system cannot make.
    {"uselib", &Parser::DllDirective, false},
    {"func", &Parser::DllDirective, false},
    {"cfunc", &Parser::DllDirective, false},
    {"comfunc", &Parser::DllDirective, false},
    {"usecom", &Parser::DllDirective, false},
};

void Parser::Directive()
{
    Next(); // '#'
    const Token& nameToken = Next();
    if (nameToken.kind != Token::Kind::Identifier)
        Fail(std::string(Messages::kSyntax));
    const std::string name = nameToken.text;
    const DirectiveWord* row = nullptr;
    for (const DirectiveWord& w : kDirectiveWords)
        if (w.word == name)
            row = &w;
    if (IsSkipping() && !(row && row->whenSkipping)) {
        if (auto it = m_functionAtLine.find(m_line); it != m_functionAtLine.end())
            m_skippedFunctions.insert(it->second);
        return;
    }
    if (!row)
        Fail(Messages::Fill(Messages::kUnknownDirective, {name}));
    (this->*row->compile)(name);
}

void Parser::ConditionDirective(const std::string& name)
{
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
        Token predefined;
        value = FindMacro(t.text) != nullptr || FindConst(t.text) != nullptr || PredefinedMacro(t.text, predefined);
        if (name == "ifndef")
            value = !value;
    }
    PushCondition(value, value);
}

void Parser::ElseDirective(const std::string& name)
{
    if (m_conditions.empty())
        Fail(std::string(Messages::kIfdefUnbalanced));
    const auto top = PopCondition();
    if (name == "else") {
        const bool parentActive = !IsSkipping();
        PushCondition(parentActive && !top.second, true);
    }
}

void Parser::ModuleDirective(const std::string& name)
{
    if (m_inModule)
        Fail(Messages::Fill(Messages::kBadDirective, {name}));
    CloseFunction();
    CloseOpenConstructs();
    auto it = m_moduleAtLine.find(m_line);
    const std::int32_t module = it != m_moduleAtLine.end() ? it->second : AddModule(m_tokens, m_pos);
    m_moduleSkip = EmitFixup(Op::Jmp);
    m_inModule = true;
    m_module = module;
    m_ns = m_program.modules[static_cast<std::size_t>(module)].name;
}

void Parser::GlobalDirective(const std::string&)
{
    if (!m_inModule)
        Fail(std::string(Messages::kGlobalWithoutModule));
    CloseFunction();
    CloseOpenConstructs();
    Patch(m_moduleSkip, Pc());
    m_inModule = false;
    m_module = -1;
    m_ns.clear();
}

void Parser::FunctionDirective(const std::string& name)
{
    DefineFunction(*FindFunctionWord(name));
}

void Parser::CmdDirective(const std::string& name)
{
    const Token& cmdName = Next();
    if (cmdName.kind != Token::Kind::Identifier || cmdName.text.find('@') != std::string::npos)
        Fail(Messages::Fill(Messages::kBadDirective, {name}));
    const std::string base = cmdName.text;
    const ConstValue id = ConstExpression();
    if (id.type != ValueType::Int)
        Fail(Messages::Fill(Messages::kBadDirective, {name}));
    if (!Builtins::FindE3D(id.i))
        Fail(Messages::Fill(Messages::kBadCmdId, {ToText(id.i)}));
    if (IsReservedName(base) || m_functionNames.count(base))
        Fail(Messages::Fill(Messages::kNameInUse, {base}));
    if (auto it = m_e3dNames.find(base); it != m_e3dNames.end() && it->second != id.i)
        Fail(Messages::Fill(Messages::kNameInUse, {base}));
    m_e3dNames[base] = id.i;
    AddUse(base, kE3DName);
}

void Parser::ConstDirective(const std::string& name)
{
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
    if (IsReservedName(base))
        Fail(Messages::Fill(Messages::kNameInUse, {base}));
    ConstValue v;
    if (name == "enum") {
        if (Accept("=")) {
            v = ConstExpression();
            if (v.type != ValueType::Int)
                Fail(std::string(Messages::kConstExpression));
            // A value that only wrapped into the int range is as far past it as a count is.
            if (m_foldedOverflow)
                Fail(std::string(Messages::kEnumOverflow));
            m_enum = v.i;
        }
        if (m_enum > std::numeric_limits<std::int32_t>::max())
            Fail(std::string(Messages::kEnumOverflow));
        v.type = ValueType::Int;
        v.i = static_cast<std::int32_t>(m_enum++);
    } else {
        try {
            v = ConstExpression();
        } catch (const ParseError&) {
            // Known as 0 from here on, so that the constants made from it raise no errors.
            m_consts.emplace(base + "@" + (global ? std::string() : m_ns), ConstValue{});
            AddUse(base, kConstName);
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
    AddUse(base, kConstName);
}

void Parser::DefineDirective(const std::string&)
{
    DefineMacro();
}

void Parser::UndefDirective(const std::string&)
{
    const Token& t = Next();
    // A builtin's name (not a keyword) becomes free for the program's own definition.
    if (t.kind == Token::Kind::Identifier && Builtins::Lookup(t.text))
        m_undefinedBuiltins.insert(t.text);
    for (const std::string& key : {t.text + "@" + m_ns, t.text + "@"})
        if (m_macros.erase(key) && --m_macroNames[t.text] == 0)
            m_macroNames.erase(t.text);
}

void Parser::RuntimeDirective(const std::string& name)
{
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
}

void Parser::IgnoredDirective(const std::string&)
{
}

void Parser::DllDirective(const std::string& name)
{
    Fail(Messages::Fill(Messages::kNoDll, {name}));
}

const Parser::Macro* Parser::FindMacro(const std::string& text) const
{
    // Every identifier passes here: a name no macro has is answered by one lookup, without
    // building the keys of its name spaces.
    const std::size_t at = text.find('@');
    if (at == std::string::npos) {
        if (!m_macroFilter.test(NameFilterSlot(text)) || m_macroNames.find(text) == m_macroNames.end())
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
    if (macroName.kind != Token::Kind::Identifier)
        Fail(Messages::Fill(Messages::kBadDirective, {"define"}));
    // "#define name@module" puts the macro in that module's name space, "name@" in the global one.
    const std::size_t at = macroName.text.find('@');
    const std::string base = macroName.text.substr(0, at);
    if (base.empty())
        Fail(Messages::Fill(Messages::kBadDirective, {"define"}));
    // The language's commands and functions may be taken over (name@hsp is still the original);
    // its keywords may not.
    if (Builtins::IsKeyword(base))
        Fail(Messages::Fill(Messages::kNameInUse, {base}));
    const std::string key = at != std::string::npos ? macroName.text : base + "@" + (global ? std::string() : m_ns);
    auto define = [&](Macro&& macro) {
        if (m_macros.insert_or_assign(key, std::move(macro)).second)
            AddMacroName(base);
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
        // Where a token ends in the line, to tell which ones touch.
        auto endOf = [](const Token& t) {
            if (t.kind == Token::Kind::Identifier)
                return t.column + static_cast<int>(t.text.size());
            if (t.kind == Token::Kind::MacroParam)
                return t.column + 1 + static_cast<int>(t.intValue == 0 ? t.text.size() : ToText(t.intValue).size());
            return -1;
        };
        while (Peek().kind != Token::Kind::End) {
            const Token& b = Next();
            if (b.kind == Token::Kind::MacroParam && b.intValue == 0) {
                const char code = b.text[0];
                if (std::string_view("tinospcn").find(code) == std::string_view::npos)
                    Fail(Messages::Fill(Messages::kMacroUnknownCode, {macroName.text, b.text.substr(0, 1)}));
                if (code == 's' && (b.text.size() < 2 || std::stoi(b.text.substr(1, 4)) < 1 ||
                                    std::stoi(b.text.substr(1, 4)) > m.params))
                    Fail(Messages::Fill(Messages::kMacroNoSuchParam, {macroName.text, b.text.size() < 2 ? "s" : b.text.substr(1)}));
                m.hasCodes = true;
            } else if (b.kind == Token::Kind::MacroParam && (b.intValue < 1 || b.intValue > m.params)) {
                Fail(Messages::Fill(Messages::kMacroNoSuchParam, {macroName.text, ToText(b.intValue)}));
            }
            const bool touches = !m.body.empty() && endOf(m.body.back()) >= 0 && endOf(m.body.back()) == b.column &&
                                 (b.kind == Token::Kind::Identifier || b.kind == Token::Kind::MacroParam);
            m.glued.push_back(touches);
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

} // namespace hsp
