#include "editor/ColourScanner.h"

#include "editor/HspVocabulary.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

struct CharacterRange {
    char16_t first;
    char16_t last;
    CharacterClass kind;
};

constexpr CharacterRange kCharacterRanges[] = {
#include "editor/LetterTable.inc"
};

const CharacterRange* RangeOf(char16_t c)
{
    const auto* end = std::end(kCharacterRanges);
    const auto* found = std::upper_bound(std::begin(kCharacterRanges), end, c,
                                         [](char16_t unit, const CharacterRange& range) { return unit < range.first; });
    if (found == std::begin(kCharacterRanges))
        return nullptr;
    --found;
    return c <= found->last ? found : nullptr;
}

bool IsClass(char16_t c, CharacterClass kind)
{
    return ClassOfScriptCharacter(c) == kind;
}

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(char16_t c)
{
    return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Names may hold letters of any script; only the language's own names are ASCII.
bool IsWordStart(char16_t c)
{
    return IsAsciiLetter(c) || c == u'_' || (c >= 0x80 && IsClass(c, CharacterClass::Letter));
}

bool IsWordChar(char16_t c)
{
    return IsWordStart(c) || IsDigit(c) || (c >= 0x80 && IsClass(c, CharacterClass::Number));
}

bool IsSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r') || (c >= 0x80 && IsClass(c, CharacterClass::Space));
}

bool IsBlank(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), IsSpace);
}

bool EqualsHspIgnoringCase(std::u16string_view space)
{
    constexpr std::u16string_view kHsp = u"hsp";
    return space.size() == kHsp.size()
           && std::equal(space.begin(), space.end(), kHsp.begin(),
                         [](char16_t a, char16_t b) { return (a >= u'A' && a <= u'Z' ? a - u'A' + u'a' : a) == b; });
}

// What came before, for telling a label (*main) from a multiplication (a*b).
enum class Before {
    StatementStart, ///< nothing on this statement yet
    Operand,        ///< a value: a variable, a number, a closing bracket or quote
    Separator,      ///< a comma, an opening bracket or an operator
    CommandWord,    ///< a command or keyword, whose parameter may be a label (goto *main)
};

class LineColourer {
public:
    LineColourer(std::u16string_view line, LineState state)
        : m_line(line), m_state(state)
    {
    }

    std::vector<ColourSpan> Run()
    {
        m_state = Continue();
        return std::move(m_spans);
    }

    LineState State() const { return m_state; }

private:
    using Index = std::size_t;

    char16_t At(Index i) const { return i < m_line.size() ? m_line[i] : u'\0'; }

    void Add(Index start, Index end, ColourRole role)
    {
        if (end > start)
            m_spans.push_back({static_cast<int>(start), static_cast<int>(end - start), role});
    }

    // Colours what the line goes on with from the last one, then the rest.
    LineState Continue()
    {
        switch (m_state) {
        case LineState::InBlockComment:
            if (!CloseBlockComment(0))
                return LineState::InBlockComment;
            break;
        case LineState::InLongString:
            if (!CloseString(0, u"\"}"))
                return LineState::InLongString;
            break;
        case LineState::InPreprocessor:
            m_preprocessor = true;
            break;
        case LineState::Normal:
            break;
        }
        return Statements();
    }

    // From m_pos to the line's end; true when "*/" was found there.
    bool CloseBlockComment(Index start)
    {
        const Index close = m_line.find(u"*/", m_pos);
        if (close == std::u16string_view::npos) {
            Add(start, m_line.size(), ColourRole::Comment);
            m_pos = m_line.size();
            return false;
        }
        m_pos = close + 2;
        Add(start, m_pos, ColourRole::Comment);
        return true;
    }

    // A text from start, its opening mark already passed, up to its closing mark; a
    // backslash keeps the next character in the text. True when closed on this line.
    bool CloseString(Index start, std::u16string_view closer)
    {
        while (m_pos < m_line.size()) {
            if (m_line[m_pos] == u'\\') {
                m_pos += 2;
                continue;
            }
            if (m_line.substr(m_pos).starts_with(closer)) {
                m_pos += closer.size();
                Add(start, m_pos, ColourRole::String);
                return true;
            }
            ++m_pos;
        }
        m_pos = m_line.size();
        Add(start, m_pos, ColourRole::String);
        return false;
    }

    LineState Statements()
    {
        while (m_pos < m_line.size()) {
            const char16_t c = m_line[m_pos];
            const char16_t next = At(m_pos + 1);
            if (IsSpace(c)) {
                ++m_pos;
            } else if (c == u';' || (c == u'/' && next == u'/')) {
                Add(m_pos, m_line.size(), ColourRole::Comment);
                m_pos = m_line.size();
            } else if (c == u'/' && next == u'*') {
                const Index start = m_pos;
                m_pos += 2;
                if (!CloseBlockComment(start))
                    return LineState::InBlockComment;
            } else if (c == u'"' || c == u'\'') {
                const Index start = m_pos++;
                CloseString(start, c == u'"' ? u"\"" : u"'");
                m_before = Before::Operand;
            } else if (c == u'{' && next == u'"') {
                const Index start = m_pos;
                m_pos += 2;
                if (!CloseString(start, u"\"}"))
                    return LineState::InLongString;
                m_before = Before::Operand;
            } else if (c == u'#' && m_before == Before::StatementStart && m_spans.empty()) {
                m_preprocessor = true;
                Word(m_pos + 1);
            } else if (StartsNumber(c, next)) {
                Number();
            } else if (c == u'*' && (IsWordStart(next) || next == u'@') && m_before != Before::Operand
                       && !m_preprocessor) {
                Label();
            } else if (IsWordStart(c)) {
                Word(m_pos);
            } else {
                Punctuation(c);
            }
        }
        return m_continues ? LineState::InPreprocessor : LineState::Normal;
    }

    static bool StartsNumber(char16_t c, char16_t next)
    {
        return IsDigit(c) || (c == u'$' && IsHexDigit(next)) || (c == u'%' && (next == u'0' || next == u'1'));
    }

    void Number()
    {
        const Index start = m_pos;
        const char16_t c = m_line[m_pos];
        const char16_t next = At(m_pos + 1);
        if (c == u'$' || (c == u'0' && (next == u'x' || next == u'X') && IsHexDigit(At(m_pos + 2)))) {
            m_pos += c == u'$' ? 1 : 2;
            while (IsHexDigit(At(m_pos)))
                ++m_pos;
        } else if (c == u'%' || (c == u'0' && (next == u'b' || next == u'B') && (At(m_pos + 2) == u'0' || At(m_pos + 2) == u'1'))) {
            m_pos += c == u'%' ? 1 : 2;
            while (At(m_pos) == u'0' || At(m_pos) == u'1')
                ++m_pos;
        } else {
            while (IsDigit(At(m_pos)))
                ++m_pos;
            if (At(m_pos) == u'.' && IsDigit(At(m_pos + 1))) {
                ++m_pos;
                while (IsDigit(At(m_pos)))
                    ++m_pos;
            }
            if (At(m_pos) == u'e' || At(m_pos) == u'E') {
                const Index digits = (At(m_pos + 1) == u'+' || At(m_pos + 1) == u'-') ? m_pos + 2 : m_pos + 1;
                if (IsDigit(At(digits))) {
                    m_pos = digits;
                    while (IsDigit(At(m_pos)))
                        ++m_pos;
                }
            }
        }
        Add(start, m_pos, ColourRole::Number);
        m_before = Before::Operand;
    }

    void Label()
    {
        const Index start = m_pos++;
        if (At(m_pos) == u'@')
            ++m_pos;
        while (IsWordChar(At(m_pos)))
            ++m_pos;
        Add(start, m_pos, ColourRole::Label);
        m_before = Before::Operand;
    }

    // A name from nameStart (m_pos may stand on a '#' before it), with its name space after
    // an '@': "E3DWaitbyFPS@" and "mes@hsp" are the language's own names too.
    void Word(Index nameStart)
    {
        const Index start = m_pos;
        m_pos = nameStart;
        while (IsWordChar(At(m_pos)))
            ++m_pos;
        const Index nameEnd = m_pos;
        Index spaceStart = nameEnd;
        if (At(m_pos) == u'@') {
            ++m_pos;
            spaceStart = m_pos;
            while (IsWordChar(At(m_pos)))
                ++m_pos;
        }
        if (m_preprocessor) {
            Add(start, m_pos, ColourRole::Preprocessor);
            return;
        }
        const std::u16string_view space = m_line.substr(spaceStart, m_pos - spaceStart);
        const bool ownSpace = space.empty() || EqualsHspIgnoringCase(space);
        const HspWordKind kind = ownSpace ? Classify(m_line.substr(nameStart, nameEnd - nameStart)) : HspWordKind::Unknown;
        switch (kind) {
        case HspWordKind::Keyword:
        case HspWordKind::Command:
            Add(start, m_pos, ColourRole::Command);
            m_before = Before::CommandWord;
            return;
        case HspWordKind::Command3D:
            Add(start, m_pos, ColourRole::Command3D);
            m_before = Before::CommandWord;
            return;
        case HspWordKind::Function:
        case HspWordKind::SystemVariable:
            Add(start, m_pos, ColourRole::Function);
            break;
        case HspWordKind::Unknown:
        case HspWordKind::NotYetAvailable:
            break;
        }
        m_before = Before::Operand;
    }

    static HspWordKind Classify(std::u16string_view name)
    {
        // Only ASCII names belong to the language, and none is longer than the buffer.
        std::array<char, 64> ascii{};
        if (name.size() > ascii.size())
            return HspWordKind::Unknown;
        for (std::size_t i = 0; i < name.size(); ++i) {
            if (name[i] >= 0x80)
                return HspWordKind::Unknown;
            ascii[i] = static_cast<char>(name[i]);
        }
        return ClassifyHspWord(std::string_view(ascii.data(), name.size()));
    }

    void Punctuation(char16_t c)
    {
        const Index start = m_pos++;
        if (m_preprocessor) {
            // A backslash that ends a #line carries it on to the next line.
            if (c == u'\\' && IsBlank(m_line.substr(m_pos)))
                m_continues = true;
            else
                Add(start, m_pos, ColourRole::Preprocessor);
            return;
        }
        if (c == u':' || c == u'{' || c == u'}')
            m_before = Before::StatementStart;
        else if (c == u')' || c == u']')
            m_before = Before::Operand;
        else
            m_before = Before::Separator;
    }

    std::u16string_view m_line;
    LineState m_state;
    Index m_pos = 0;
    Before m_before = Before::StatementStart;
    bool m_preprocessor = false;
    bool m_continues = false;
    std::vector<ColourSpan> m_spans;
};

} // namespace

CharacterClass ClassOfScriptCharacter(char16_t c)
{
    if (c < 0x80)
        return CharacterClass::Other;
    const CharacterRange* range = RangeOf(c);
    return range != nullptr ? range->kind : CharacterClass::Other;
}

const ColourRoleStyle& StyleOf(ColourRole role)
{
    return kColourRoleStyles[static_cast<std::size_t>(role)];
}

std::vector<ColourSpan> ScanColourLine(std::u16string_view line, LineState& state)
{
    LineColourer colourer(line, state);
    std::vector<ColourSpan> spans = colourer.Run();
    state = colourer.State();
    return spans;
}

std::u16string_view ScanNameAt(std::u16string_view line, int position)
{
    std::size_t start = static_cast<std::size_t>(std::clamp<int>(position, 0, static_cast<int>(line.size())));
    // On the '@' of "E3DWaitbyFPS@" or just after a name, the name before it is meant.
    if ((start == line.size() || !IsWordChar(line[start])) && start > 0 && line[start - 1] == u'@')
        --start;
    while (start > 0 && IsWordChar(line[start - 1]))
        --start;
    std::size_t end = start;
    while (end < line.size() && IsWordChar(line[end]))
        ++end;
    // A name starts with a letter: the digits of "10" or of "hsid.0" are no name.
    if (end == start || !IsWordStart(line[start]))
        return {};
    return line.substr(start, end - start);
}


std::vector<ColourSpan> ScanColourText(std::u16string_view text, std::size_t from, std::size_t to)
{
    std::vector<ColourSpan> spans;
    LineState state = LineState::Normal;
    std::size_t lineStart = 0;
    while (lineStart <= text.size() && lineStart <= to) {
        std::size_t lineEnd = text.find(u'\n', lineStart);
        if (lineEnd == std::u16string_view::npos)
            lineEnd = text.size();
        const std::vector<ColourSpan> line = ScanColourLine(text.substr(lineStart, lineEnd - lineStart), state);
        if (lineEnd >= from) {
            for (const ColourSpan& span : line)
                spans.push_back({span.start + static_cast<int>(lineStart), span.length, span.role});
        }
        lineStart = lineEnd + 1;
    }
    return spans;
}
