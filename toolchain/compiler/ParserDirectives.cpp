// Directives (#define, #if, #module, #deffunc, #const ...): the preprocessor's part of the parser; the
// macros themselves and the #if state live in MacroEngine.

#include "Parser.h"

#include "ParserTables.h"
#include "Arithmetic.h"
#include "Lexer.h"

#include <algorithm>
#include <cmath>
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
    if (m_macroEngine.IsSkipping() && !(row && row->whenSkipping)) {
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
    if (m_macroEngine.IsSkipping()) {
        m_macroEngine.PushCondition(false, true);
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
        value = m_macroEngine.Find(t.text, m_ns) != nullptr || FindConst(t.text) != nullptr ||
                MacroEngine::PredefinedMacro(t.text, PlaceOfLine(), predefined);
        if (name == "ifndef")
            value = !value;
    }
    m_macroEngine.PushCondition(value, value);
}

void Parser::ElseDirective(const std::string& name)
{
    if (!m_macroEngine.HasOpenConditions())
        Fail(std::string(Messages::kIfdefUnbalanced));
    const auto top = m_macroEngine.PopCondition();
    if (name == "else") {
        const bool parentActive = !m_macroEngine.IsSkipping();
        m_macroEngine.PushCondition(parentActive && !top.second, true);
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
    m_macroEngine.Undefine(t.text, m_ns);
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
    auto define = [&](Macro&& macro) { m_macroEngine.Define(key, base, std::move(macro)); };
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
