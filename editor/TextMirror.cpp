#include "editor/TextMirror.h"

#include "studio/StudioCore.h"

#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Lines are separated by U+2029 inside the document; the core holds LF.
std::string CoreText(QString text)
{
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text.toStdString();
}

} // namespace

TextMirror::TextMirror(QTextDocument& document, StudioCore& core, QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_core(core)
{
    connect(&m_document, &QTextDocument::contentsChange, this, &TextMirror::onContentsChange);
    connect(&m_document, &QTextDocument::modificationChanged, this, [this](bool modified) {
        if (!m_applying)
            m_core.setTextModified(modified);
    });
    m_core.addListener(this);
    // A core that holds a text already (a second view of a running studio) gives it to the editor.
    if (!m_core.text().isEmpty())
        textChanged(TextChange{0, 0, m_core.text().length(), false});
}

TextMirror::~TextMirror()
{
    m_core.removeListener(this);
}

std::string TextMirror::textOf(const QTextDocument& document)
{
    // The raw text, not the plain text: the plain text is made by a slower pass that also
    // changes characters (a no-break space) that the learner typed.
    return CoreText(document.toRawText());
}

void TextMirror::onContentsChange(int position, int removed, int added)
{
    if (m_applying)
        return;
    const auto length = static_cast<TextPosition>(m_document.characterCount() - 1);
    const TextPosition held = m_core.text().length();
    const auto from = static_cast<TextPosition>(position);
    // A change that reaches the end counts the document's closing separator, which no text
    // holds; such a change, and any that does not add up, hands over the whole text.
    if (position < 0 || removed < 0 || added < 0 || from + static_cast<TextPosition>(added) > length
        || from + static_cast<TextPosition>(removed) > held
        || held - static_cast<TextPosition>(removed) + static_cast<TextPosition>(added) != length) {
        takeWholeDocument();
        followModifiedMark();
        return;
    }
    QTextCursor range(&m_document);
    range.setPosition(position);
    range.setPosition(position + added, QTextCursor::KeepAnchor);
    if (!m_core.replaceText(from, static_cast<TextPosition>(removed), CoreText(range.selectedText())))
        takeWholeDocument();
    followModifiedMark();
}

void TextMirror::takeWholeDocument()
{
    m_core.setText(textOf(m_document));
}

void TextMirror::followModifiedMark()
{
    // The document knows whether its undo stack stands at the saved text; whether it tells
    // before or after the change itself differs from one edit to another (a new text is
    // marked unchanged before its content arrives), so its mark is read again after each.
    m_core.setTextModified(m_document.isModified());
}

void TextMirror::textChanged(const TextChange& change)
{
    if (change.byFace)
        return;
    const QScopedValueRollback applying(m_applying, true);
    // A new text, as a new or opened document starts: nothing of the old one can be undone.
    m_document.setPlainText(QString::fromStdString(m_core.text().utf8()));
    m_document.setModified(m_core.isTextModified());
}

void TextMirror::documentChanged()
{
    // Saved: the editor's text is now the one in the file, and undo comes back to it unchanged.
    if (!m_core.isTextModified() && m_document.isModified()) {
        const QScopedValueRollback applying(m_applying, true);
        m_document.setModified(false);
    }
}
