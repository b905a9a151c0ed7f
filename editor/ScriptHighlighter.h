#pragma once

#include "editor/ScriptColouring.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <array>

/// Colours an HSP3 script: the language's commands and functions as our toolchain knows
/// them, the 3D commands, #lines, texts, numbers, comments and labels. A name the toolchain
/// does not know keeps the editor's own colour, which is how a slip shows. Only the colour
/// changes: never the text, the font or the line layout.
class ScriptHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

public:
    /// Makes the highlighter without a document; setDocument starts the colouring.
    explicit ScriptHighlighter(QObject* parent = nullptr);

    /// The format of a role.
    const QTextCharFormat& formatOf(ColourRole role) const;

protected:
    void highlightBlock(const QString& text) override;

private:
    std::array<QTextCharFormat, kColourRoleStyles.size()> m_formats;
};
