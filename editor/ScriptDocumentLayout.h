#pragma once

#include <QPlainTextDocumentLayout>

/// The plain editor's layout, which repaints only the line that a key press changed even
/// while the script is coloured. Colouring the line marks it once more as changed, and the
/// plain layout adds that mark's length to the length of the change: the change then seems to
/// reach into the next line and the whole pane is repainted at every key.
class ScriptDocumentLayout : public QPlainTextDocumentLayout {
    Q_OBJECT

public:
    /// Makes the layout of a document; the document owns it once it is set.
    explicit ScriptDocumentLayout(QTextDocument* document);

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
};
