#include "editor/ScriptColouring.h"

#include "editor/HspVocabulary.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(QChar c)
{
    return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Names may hold letters of any script; only the language's own names are ASCII.
bool IsWordStart(QChar c)
{
    return IsAsciiLetter(c) || c == u'_' || (c.unicode() >= 0x80 && c.isLetter());
}

bool IsWordChar(QChar c)
{
    return IsWordStart(c) || IsDigit(c) || (c.unicode() >= 0x80 && c.isLetterOrNumber());
}

bool IsSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c.isSpace();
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
    LineColourer(QStringView line, LineState state)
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
    QChar At(qsizetype i) const { return i < m_line.size() ? m_line[i] : QChar(); }

    void Add(qsizetype start, qsizetype end, ColourRole role)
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
            if (!CloseString(0, QStringView(u"\"}")))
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
    bool CloseBlockComment(qsizetype start)
    {
        const qsizetype close = m_line.indexOf(QStringView(u"*/"), m_pos);
        if (close < 0) {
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
    bool CloseString(qsizetype start, QStringView closer)
    {
        while (m_pos < m_line.size()) {
            if (m_line[m_pos] == u'\\') {
                m_pos += 2;
                continue;
            }
            if (m_line.sliced(m_pos).startsWith(closer)) {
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
            const QChar c = m_line[m_pos];
            const QChar next = At(m_pos + 1);
            if (IsSpace(c)) {
                ++m_pos;
            } else if (c == u';' || (c == u'/' && next == u'/')) {
                Add(m_pos, m_line.size(), ColourRole::Comment);
                m_pos = m_line.size();
            } else if (c == u'/' && next == u'*') {
                const qsizetype start = m_pos;
                m_pos += 2;
                if (!CloseBlockComment(start))
                    return LineState::InBlockComment;
            } else if (c == u'"' || c == u'\'') {
                const qsizetype start = m_pos++;
                CloseString(start, QStringView(c == u'"' ? u"\"" : u"'"));
                m_before = Before::Operand;
            } else if (c == u'{' && next == u'"') {
                const qsizetype start = m_pos;
                m_pos += 2;
                if (!CloseString(start, QStringView(u"\"}")))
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

    bool StartsNumber(QChar c, QChar next) const
    {
        return IsDigit(c) || (c == u'$' && IsHexDigit(next)) || (c == u'%' && (next == u'0' || next == u'1'));
    }

    void Number()
    {
        const qsizetype start = m_pos;
        const QChar c = m_line[m_pos];
        const QChar next = At(m_pos + 1);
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
            if ((At(m_pos) == u'e' || At(m_pos) == u'E')) {
                const qsizetype digits = (At(m_pos + 1) == u'+' || At(m_pos + 1) == u'-') ? m_pos + 2 : m_pos + 1;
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
        const qsizetype start = m_pos++;
        if (At(m_pos) == u'@')
            ++m_pos;
        while (IsWordChar(At(m_pos)))
            ++m_pos;
        Add(start, m_pos, ColourRole::Label);
        m_before = Before::Operand;
    }

    // A name from nameStart (m_pos may stand on a '#' before it), with its name space after
    // an '@': "E3DWaitbyFPS@" and "mes@hsp" are the language's own names too.
    void Word(qsizetype nameStart)
    {
        const qsizetype start = m_pos;
        m_pos = nameStart;
        while (IsWordChar(At(m_pos)))
            ++m_pos;
        const qsizetype nameEnd = m_pos;
        qsizetype spaceStart = nameEnd;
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
        const QStringView space = m_line.sliced(spaceStart, m_pos - spaceStart);
        const bool ownSpace = space.isEmpty() || space.compare(QStringView(u"hsp"), Qt::CaseInsensitive) == 0;
        const HspWordKind kind = ownSpace ? Classify(m_line.sliced(nameStart, nameEnd - nameStart)) : HspWordKind::Unknown;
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

    static HspWordKind Classify(QStringView name)
    {
        // Only ASCII names belong to the language, and none is longer than the buffer.
        std::array<char, 64> ascii{};
        if (name.size() > static_cast<qsizetype>(ascii.size()))
            return HspWordKind::Unknown;
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (name[i].unicode() >= 0x80)
                return HspWordKind::Unknown;
            ascii[static_cast<std::size_t>(i)] = static_cast<char>(name[i].unicode());
        }
        return ClassifyHspWord(std::string_view(ascii.data(), static_cast<std::size_t>(name.size())));
    }

    void Punctuation(QChar c)
    {
        const qsizetype start = m_pos++;
        if (m_preprocessor) {
            // A backslash that ends a #line carries it on to the next line.
            if (c == u'\\' && m_line.sliced(m_pos).trimmed().isEmpty())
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

    QStringView m_line;
    LineState m_state;
    qsizetype m_pos = 0;
    Before m_before = Before::StatementStart;
    bool m_preprocessor = false;
    bool m_continues = false;
    std::vector<ColourSpan> m_spans;
};

} // namespace

QColor ColourOf(ColourRole role)
{
    return QColor::fromRgb(kRoleColours[static_cast<std::size_t>(role)]);
}

std::vector<ColourSpan> ColourLine(QStringView line, LineState& state)
{
    LineColourer colourer(line, state);
    std::vector<ColourSpan> spans = colourer.Run();
    state = colourer.State();
    return spans;
}

QString NameAt(QStringView line, int position)
{
    qsizetype start = std::clamp<qsizetype>(position, 0, line.size());
    // On the '@' of "E3DWaitbyFPS@" or just after a name, the name before it is meant.
    if ((start == line.size() || !IsWordChar(line[start])) && start > 0 && line[start - 1] == u'@')
        --start;
    while (start > 0 && IsWordChar(line[start - 1]))
        --start;
    qsizetype end = start;
    while (end < line.size() && IsWordChar(line[end]))
        ++end;
    // A name starts with a letter: the digits of "10" or of "hsid.0" are no name.
    if (end == start || !IsWordStart(line[start]))
        return {};
    return line.sliced(start, end - start).toString();
}
