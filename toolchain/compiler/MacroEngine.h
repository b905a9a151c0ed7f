#pragma once

#include "Token.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hsp {

/// Where macros are being used: what the compiler's own macros (__line__, __file__, ...) give,
/// and the line a tag's entry is put on.
struct MacroPlace {
    /// The line's index among the compiled lines, for messages.
    int lineIndex = 0;
    /// Its 1-based number in its file.
    int line = 0;
    std::string_view file;
    /// The runtime that will run the program.
    std::string_view runtime;
};

/// The preprocessor's state: the #define table with its expansion (arguments, the codes %t,
/// %i, %o, ..., the budget on macro work) and the #if/#ifdef conditions open above the line.
class MacroEngine {
public:
    /// The version of the language, as __hspver__ gives it: the 3.6 language.
    static constexpr std::int32_t kLanguageVersion = 0x3600;

    /// A #define: the tokens it stands for, with %1, %2, ... where its arguments go.
    struct Macro {
        std::vector<Token> body;
        /// Written with a parameter list "name(%1, %2=default)"; how many parameters.
        bool hasParams = false;
        int params = 0;
        /// Each parameter's default tokens (empty: none).
        std::vector<std::vector<Token>> defaults;
        /// Used like a function: name(arguments), inside expressions.
        bool ctype = false;
        /// Its definition had a mistake (already reported): a line that uses it is given up
        /// without a second message.
        bool broken = false;
        /// Its body uses the codes %t, %i, %o, ... (see MacroCode).
        bool hasCodes = false;
        /// For each token of the body: written right after the one before it, with no space,
        /// so that a name a code or an argument makes joins it ("_sw%p").
        std::vector<bool> glued;
    };
    /// What a tag's stack holds: the tokens put there (a name %i made, an argument %s gave),
    /// and the line that put them, for the message when nothing takes them off.
    struct TagEntry {
        std::vector<Token> tokens;
        int line;
    };

    /// Starts with the language's own __hsp30__ defined.
    MacroEngine();

    /// The macro that the name text means in the name space ns (or in the global one), or null.
    const Macro* Find(const std::string& text, const std::string& ns) const;
    /// True when a macro has the full key ("name@space").
    bool IsDefined(const std::string& key) const { return m_macros.count(key) != 0; }
    /// Defines (or defines again) the macro of key ("name@space"); base is the name alone.
    void Define(const std::string& key, const std::string& base, Macro&& macro);
    /// #undef name: the macro of that name in ns and the one in the global space.
    void Undefine(const std::string& name, const std::string& ns);

    /// True when a token of the line is a macro's name (or one of the compiler's own macros).
    bool UsesMacros(const std::vector<Token>& tokens, const std::string& ns) const;
    /// The tokens from `from` on with every macro expanded, ending with a Kind::End token.
    /// Throws ParseError with the message when a use is wrong or the work grows too large.
    std::vector<Token> Expand(const std::vector<Token>& tokens, std::size_t from, const std::string& ns,
                              const MacroPlace& place);
    /// __line__, __file__, __hspver__, __runtime__, __date__, __time__ as a token; false for any
    /// other name.
    static bool PredefinedMacro(const std::string& name, const MacroPlace& place, Token& out);
    /// The name of the macro that made a token, by its Token::macro; null when none did.
    const std::string* ExpandedMacroName(std::int32_t macro) const;
    /// True once the macros' work went past its budget: the compilation stops.
    bool OverBudget() const { return m_overBudget; }
    /// The stacks of the macros' tags, by tag: what is left on one at the end is an opening
    /// macro without its closing one.
    const std::map<std::string, std::vector<TagEntry>>& TagStacks() const { return m_tagStacks; }

    /// True while an #if above the line does not hold: its lines are passed over.
    bool IsSkipping() const { return m_inactive > 0; }
    /// True while an #if is open.
    bool HasOpenConditions() const { return !m_conditions.empty(); }
    /// Opens an #if: whether its lines are read, and whether a branch of it was taken.
    void PushCondition(bool active, bool taken);
    /// Closes the innermost #if; what PushCondition was given.
    std::pair<bool, bool> PopCondition();

    /// The slot of a name in a 1024-bit filter: a clear bit says, without hashing the name,
    /// that no entry has it.
    static std::size_t NameFilterSlot(std::string_view name)
    {
        const auto first = static_cast<unsigned char>(name.empty() ? 0 : name.front());
        const auto last = static_cast<unsigned char>(name.empty() ? 0 : name.back());
        return (name.size() * 131u + first * 31u + last) % 1024u;
    }

private:
    /// The tokens that a use of m makes, its arguments put in and its codes carried out.
    std::vector<Token> MacroBody(const Macro& m, const std::string& name, const std::vector<std::vector<Token>>& args,
                                 int lineIndex);
    /// Appends what one code of a macro's body makes (%n, %i, %o, %p, %c; %t and %s make nothing).
    void MacroCode(const Token& code, const std::string& name, const std::vector<std::vector<Token>>& args,
                   int lineIndex, std::string& tag, std::vector<Token>& out);
    /// A name that no program can write, for the labels that macros make.
    Token UniqueName();
    /// The arguments of a use of m at run[i] (the macro's name); i moves to the last token used.
    std::vector<std::vector<Token>> MacroArguments(const Macro& m, const std::string& name, const std::vector<Token>& run,
                                                   std::size_t& i, std::size_t end);
    /// The number of a macro's name for Token::macro.
    std::int32_t ExpandedMacro(const std::string& name);
    void AddMacroName(const std::string& name)
    {
        ++m_macroNames[name];
        m_macroFilter.set(NameFilterSlot(name));
    }

    std::unordered_map<std::string, Macro> m_macros;
    /// The names that some macro has, whatever its name space: most names are none.
    std::unordered_map<std::string, int> m_macroNames;
    /// A bit for each name in m_macroNames, by NameFilterSlot. A bit stays set after #undef (a
    /// stale bit only costs the lookup it would have saved).
    std::bitset<1024> m_macroFilter;
    mutable std::string m_keyBuffer;
    /// The stacks of the macros' tags (%t): names and arguments that one macro puts there and
    /// a later one takes, as a loop's opening and closing macros share a label.
    std::map<std::string, std::vector<TagEntry>> m_tagStacks;
    int m_uniqueNames = 0;
    /// The names of the macros that made tokens, by the number a token keeps (Token::macro).
    std::vector<std::string> m_expandedMacros;
    std::unordered_map<std::string, std::int32_t> m_expandedMacroIndex;
    /// The tokens macros made so far, every line counted, against parsing::kMaxExpansion.
    std::size_t m_expansion = 0;
    bool m_overBudget = false;
    std::vector<std::pair<bool, bool>> m_conditions;   // (active, a branch was taken)
    std::size_t m_inactive = 0;                        // conditions above that are not active
};

} // namespace hsp
