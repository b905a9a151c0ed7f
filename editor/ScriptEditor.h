#pragma once

#include "model/ScriptCheck.h"
#include "studio/StudioCore.h"
#include "studio/StudioListener.h"

#include <QPlainTextEdit>

class ArrowGutter;
class CommandHelpWindow;
class QMimeData;
class ScriptChecker;
class ScriptHighlighter;
class ScriptModel;
class TextMirror;

/// The programming pane: a plain editor for the learner's script with the arrow gutter over
/// its left edge; it shows where the core's last step wants code pasted, replaced or deleted.
/// Its text mirrors the core's; it never changes the model.
class ScriptEditor : public QPlainTextEdit, private StudioListener {
    Q_OBJECT

public:
    /// Most characters the learner can bring into the script by typing or pasting.
    static constexpr int kTextLimit = static_cast<int>(StudioCore::kTextLimit);
    /// Room left of the text while the script has fewer than 100 lines: the gutter plus a
    /// small gap. Longer scripts widen both the strip and this room by what their numbers need.
    static constexpr int kLeftMargin = 35;

    /// Makes the editor and its gutter over the core whose text it mirrors and whose last step
    /// they show.
    explicit ScriptEditor(StudioCore& core, QWidget* parent = nullptr);
    ~ScriptEditor() override;

    /// Selects the lines of the last recorded step, scrolls them into view and repaints the gutter.
    void showLastStep();
    /// Paints the gutter at once, before returning.
    void repaintGutter();
    /// Selects the line (counted from 1) that a mistake was found on, scrolls it into view and
    /// takes the focus; the gutter marks the line the core marks. A line the text does not
    /// have (it was shortened since) is not shown.
    void showErrorLine(int line);
    /// The line (counted from 1) the gutter marks as wrong, or 0.
    int errorLine() const;
    /// The gutter, owned by this view.
    ArrowGutter* gutter() const;
    /// To be called whenever a document has been made new or opened: refreshes the gutter.
    void restart();

    /// 0-based index of the first line shown at the top of the pane.
    int firstVisibleLine() const;
    /// Number of lines of the text; an empty text has one.
    int lineCount() const;
    /// Height of one text line in pixels; the gutter draws its numbers at this pitch.
    int lineHeight() const;
    /// Width the pane needs to show that many characters of a line beside the gutter, with
    /// its frame and vertical scroll bar.
    int widthForColumns(int columns) const;

    /// Turns the colouring of the script on or off; it starts on.
    void setColouring(bool on);
    /// True while the script is coloured.
    bool isColouring() const;
    /// The highlighter that colours the script.
    ScriptHighlighter* highlighter() const { return m_highlighter; }

    /// Opens the help window on the name at the caret.
    void showCommandHelpAtCaret();
    /// Opens the help window on the name at a place of the text, beside that place.
    void showCommandHelp(const QTextCursor& at);
    /// The help window; null until it has first been opened.
    CommandHelpWindow* commandHelpWindow() const { return m_commandHelp; }

    /// Says cameOverToPaste when the clipboard holds text to paste (text that was there
    /// before the last step was offered does not count).
    void notePastedIfClipboardHasText();

    /// Takes the keyboard focus with exactly the last step's lines selected (the caret at the
    /// line of an add step), so that a paste replaces them and Delete removes them. False, and
    /// nothing changes, when the step has no lines in the text.
    bool selectStepLines();
    /// What the last check of the script against the model answer found.
    const ScriptCheck::Result& checkResult() const;
    /// Checks the script, once typing has paused or at once.
    ScriptChecker* checker() const { return m_checker; }

signals:
    /// The learner clicked in the script (or its gutter) with text on the clipboard to paste.
    void cameOverToPaste();
    /// What the check has to say in the status bar; empty when it has nothing to say.
    void checkStatusChanged(const QString& text);
    /// The learner asked to see the script beside the model answer.
    void compareWithAnswerRequested();
    /// The text changed, and the mark of a mistake's line went with it.
    void errorMarkCleared();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void stepsChanged() override;
    void errorsChanged() override;
    bool swallowMiddleButton(QEvent* event);
    void onTextChanged();
    void scrollToLine(long long line);
    void placeGutter();
    /// Widens the gutter, and moves the text right, for numbers of more than two digits.
    void fitGutterToNumbers();
    void takeFont();
    void showContextMenu(const QPoint& globalPos, const QTextCursor& at);
    bool fitsTextLimit(qsizetype inserted) const;
    void onCheckResult(const ScriptCheck::Result& result);

    StudioCore& m_core;
    TextMirror* m_mirror = nullptr;
    ArrowGutter* m_gutter = nullptr;
    int m_lastLineCount = 0;
    bool m_movingToStep = false;
    ScriptChecker* m_checker = nullptr;
    ScriptHighlighter* m_highlighter = nullptr;
    CommandHelpWindow* m_commandHelp = nullptr;
};
