#pragma once

#include "studio/StudioListener.h"

#include <QObject>

class QTextDocument;
class StudioCore;

/// Keeps an editor's QTextDocument and the studio core's text the same: what the learner
/// types goes to the core as "this range replaced by this text", and a text the core puts in
/// place itself (a new or an opened document) replaces the document's. The document's
/// "modified" mark and the core's follow each other, so that undoing back to the saved text
/// makes the document unchanged, and a save makes the editor's text the saved one.
class TextMirror : public QObject, private StudioListener {
    Q_OBJECT

public:
    TextMirror(QTextDocument& document, StudioCore& core, QObject* parent = nullptr);
    ~TextMirror() override;

    /// The document's text as the core holds it: UTF-8, every line ended by LF.
    static std::string textOf(const QTextDocument& document);

private:
    void textChanged(const TextChange& change) override;
    void documentChanged() override;
    void onContentsChange(int position, int removed, int added);
    void takeWholeDocument();
    void followModifiedMark();

    QTextDocument& m_document;
    StudioCore& m_core;
    bool m_applying = false;
};
