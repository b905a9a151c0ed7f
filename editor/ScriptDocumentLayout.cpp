#include "editor/ScriptDocumentLayout.h"

#include <algorithm>

ScriptDocumentLayout::ScriptDocumentLayout(QTextDocument* document)
    : QPlainTextDocumentLayout(document)
{
}

void ScriptDocumentLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    // What the document now holds of a change lies in [from, from + charsAdded): removed
    // characters are gone and need no repainting. An equal count is a mark of the whole
    // range, as the highlighter makes when it colours lines on its own; it keeps the plain
    // layout's handling, which lays those lines out when they are next shown.
    if (charsRemoved != charsAdded)
        QPlainTextDocumentLayout::documentChanged(from, 0, std::max(charsAdded, 1));
    else
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
}
