#include "editor/ScriptHighlighter.h"

ScriptHighlighter::ScriptHighlighter(QObject* parent)
    : QSyntaxHighlighter(parent)
{
    // The foreground only: a weight or a slant would change the width of the glyphs, and
    // with it where the caret and the columns stand.
    for (std::size_t i = 0; i < m_formats.size(); ++i)
        m_formats[i].setForeground(ColourOf(static_cast<ColourRole>(i)));
}

const QTextCharFormat& ScriptHighlighter::formatOf(ColourRole role) const
{
    return m_formats[static_cast<std::size_t>(role)];
}

void ScriptHighlighter::highlightBlock(const QString& text)
{
    const int previous = previousBlockState();
    LineState state = previous < 0 ? LineState::Normal : static_cast<LineState>(previous);
    for (const ColourSpan& span : ColourLine(text, state))
        setFormat(span.start, span.length, formatOf(span.role));
    setCurrentBlockState(static_cast<int>(state));
}
