// The preprocessor's macros and conditions: what #define, #undef and #if leave for the lines
// below them.

#include "MacroEngine.h"

#include "ParseError.h"
#include "ParserTables.h"

#include <algorithm>
#include <ctime>

namespace hsp {

using namespace parsing;

MacroEngine::MacroEngine()
{
    // The language this compiler reads: HSP 3 (#ifdef __hsp30__).
    Define("__hsp30__@", "__hsp30__", Macro{});
}

void MacroEngine::Define(const std::string& key, const std::string& base, Macro&& macro)
{
    if (m_macros.insert_or_assign(key, std::move(macro)).second)
        AddMacroName(base);
}

void MacroEngine::Undefine(const std::string& name, const std::string& ns)
{
    for (const std::string& key : {name + "@" + ns, name + "@"})
        if (m_macros.erase(key) && --m_macroNames[name] == 0)
            m_macroNames.erase(name);
}

const std::string* MacroEngine::ExpandedMacroName(std::int32_t macro) const
{
    if (macro < 0 || static_cast<std::size_t>(macro) >= m_expandedMacros.size())
        return nullptr;
    return &m_expandedMacros[static_cast<std::size_t>(macro)];
}

bool MacroEngine::UsesMacros(const std::vector<Token>& tokens, const std::string& ns) const
{
    for (const Token& t : tokens)
        if (t.kind == Token::Kind::Identifier &&
            (Find(t.text, ns) || (t.text.size() > 4 && t.text[0] == '_' && t.text[1] == '_')))
            return true;
    return false;
}

std::vector<Token> MacroEngine::Expand(const std::vector<Token>& tokens, std::size_t from, const std::string& ns,
                                       const MacroPlace& place)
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
            const Macro* macro = t.kind == Token::Kind::Identifier ? Find(t.text, ns) : nullptr;
            if (!macro && t.kind == Token::Kind::Identifier && t.text.size() > 4 && t.text[0] == '_' && t.text[1] == '_') {
                if (Token known; PredefinedMacro(t.text, place, known)) {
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
                    throw ParseError(std::string(Messages::kTooManyTokens));
                continue;
            }
            if (macro->broken)
                throw ParseError("");
            if (depth > 32)
                throw ParseError(Messages::Fill(Messages::kMacroTooDeep, {t.text}));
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
                made = MacroBody(*macro, name, args, place.lineIndex);
            }
            // Work, not only output: macros that expand to nothing can still double.
            m_expansion += 1 + made.size();
            if (m_expansion > kMaxExpansion) {
                m_overBudget = true;
                throw ParseError(std::string(Messages::kMacroTooMuch));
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

std::vector<Token> MacroEngine::MacroBody(const Macro& m, const std::string& name,
                                          const std::vector<std::vector<Token>>& args, int lineIndex)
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
            MacroCode(b, name, args, lineIndex, tag, out);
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

Token MacroEngine::UniqueName()
{
    // "%" cannot begin a name the learner writes, so no name of the program is ever this one.
    Token t;
    t.kind = Token::Kind::Identifier;
    t.text = "%m" + ToText(++m_uniqueNames);
    return t;
}

void MacroEngine::MacroCode(const Token& code, const std::string& name, const std::vector<std::vector<Token>>& args,
                            int lineIndex, std::string& tag, std::vector<Token>& out)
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
        stack.push_back({{unique}, lineIndex});
        if (!silent)
            out.push_back(unique);
        return;
    }
    case 's': {
        const auto k = static_cast<std::size_t>(std::stoi(digits.substr(0, 4)) - 1);
        stack.push_back({k < args.size() ? args[k] : std::vector<Token>{}, lineIndex});
        return;
    }
    case 'o':
    case 'p': {
        const std::size_t depth = letter == 'p' && !digits.empty() ? static_cast<std::size_t>(std::stoi(digits.substr(0, 4))) : 0;
        if (depth >= stack.size())
            throw ParseError(Messages::Fill(Messages::kMacroStackEmpty, {name, code.text.substr(0, 1), tag}));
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

std::int32_t MacroEngine::ExpandedMacro(const std::string& name)
{
    if (auto it = m_expandedMacroIndex.find(name); it != m_expandedMacroIndex.end())
        return it->second;
    const auto index = static_cast<std::int32_t>(m_expandedMacros.size());
    m_expandedMacros.push_back(name);
    m_expandedMacroIndex.emplace(name, index);
    return index;
}

bool MacroEngine::PredefinedMacro(const std::string& name, const MacroPlace& place, Token& out)
{
    // The compiler's own macros: where the line is, and which language this is.
    if (name == "__line__") {
        out.kind = Token::Kind::Integer;
        out.intValue = place.line;
        return true;
    }
    if (name == "__file__") {
        out.kind = Token::Kind::String;
        out.text = std::string(place.file);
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
        out.text = std::string(place.runtime);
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

std::vector<std::vector<Token>> MacroEngine::MacroArguments(const Macro& m, const std::string& name,
                                                       const std::vector<Token>& run, std::size_t& i, std::size_t end)
{
    // A ctype macro takes its arguments in parentheses, like a function; any other takes what
    // follows it up to the end of the statement, like a command.
    std::vector<std::vector<Token>> args(1);
    std::size_t k = i + 1;
    if (m.ctype) {
        if (k >= end || !run[k].Is("("))
            throw ParseError(Messages::Fill(Messages::kMacroNeedsParen, {name}));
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
        throw ParseError(Messages::Fill(Messages::kMacroUnclosed, {name}));
    if (args.size() == 1 && args[0].empty())
        args.clear();
    if (static_cast<int>(args.size()) > m.params)
        throw ParseError(Messages::Fill(Messages::kMacroTooManyArgs, {name, ToText(m.params)}));
    i = m.ctype ? k : k - 1;
    return args;
}

void MacroEngine::PushCondition(bool active, bool taken)
{
    m_conditions.emplace_back(active, taken);
    if (!active)
        ++m_inactive;
}

std::pair<bool, bool> MacroEngine::PopCondition()
{
    const auto top = m_conditions.back();
    m_conditions.pop_back();
    if (!top.first)
        --m_inactive;
    return top;
}

const MacroEngine::Macro* MacroEngine::Find(const std::string& text, const std::string& ns) const
{
    // Every identifier passes here: a name no macro has is answered by one lookup, without
    // building the keys of its name spaces.
    const std::size_t at = text.find('@');
    if (at == std::string::npos) {
        if (!m_macroFilter.test(NameFilterSlot(text)) || m_macroNames.find(text) == m_macroNames.end())
            return nullptr;
        m_keyBuffer.assign(text).append("@").append(ns);
        if (auto it = m_macros.find(m_keyBuffer); it != m_macros.end())
            return &it->second;
        m_keyBuffer.assign(text).append("@");
        auto it = m_macros.find(m_keyBuffer);
        return it == m_macros.end() ? nullptr : &it->second;
    }
    auto it = m_macros.find(text);
    return it == m_macros.end() ? nullptr : &it->second;
}

} // namespace hsp
