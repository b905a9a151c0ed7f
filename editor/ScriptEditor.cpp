#include "editor/ScriptEditor.h"

#include "platform/qt/MessageBox.h"

#include "editor/ArrowGutter.h"
#include "editor/CommandHelpWindow.h"
#include "editor/EditorTexts.h"
#include "editor/ScriptColouring.h"
#include "editor/ScriptDocumentLayout.h"
#include "editor/ScriptHighlighter.h"
#include "editor/ScriptChecker.h"
#include "editor/TextMirror.h"
#include "model/ScriptModel.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/FilledText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QtMath>

#include <algorithm>
#include <optional>

namespace {

// A fixed-pitch face that also has Japanese glyphs: ASCII code lines up in columns, and a
// Japanese comment is drawn in the same face, so every line has the same height and the
// gutter's numbers stay beside their lines.
const QStringList kFontFamilies{"Noto Sans Mono CJK JP", "IPAGothic", "MS Gothic", "Noto Sans CJK JP", "monospace"};
constexpr int kFontPointSize = 11;

// Tab stops every 32 dialog units, that is every 8 average characters.
constexpr int kTabStopChars = 8;

// Lines shown above the line of a step, so that it appears as the fifth line of the pane.
constexpr int kLinesAboveStep = 4;

QFont EditorFont()
{
    QFont font;
    font.setFamilies(kFontFamilies);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(kFontPointSize);
    return font;
}

// The average character width the way dialog units measure it: over the 52 Latin letters. A
// CJK face's own average counts its double-width glyphs and is far too wide. Glyphs advance
// by fractions of a pixel here, so the width is not rounded: tabs stay on character columns.
qreal AverageCharWidth(const QFont& font)
{
    const QFontMetricsF metrics(font);
    return metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
}

// A soft line break (U+2028) would show one text line as two display lines: the gutter's
// numbers would drift from the text below it, and the compiler would count a line that the
// pane does not. Every line break the learner brings in is a real one.
QString WithHardLineBreaks(QString text)
{
    return text.replace(QChar::LineSeparator, u'\n');
}

} // namespace

ScriptEditor::ScriptEditor(StudioCore& core, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_core(core)
{
    auto* script = new QTextDocument(this);
    script->setDocumentLayout(new ScriptDocumentLayout(script));
    setDocument(script);
    m_mirror = new TextMirror(*script, m_core, this);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    // The text starts right after the margin, and the first line at the top, where the gutter
    // draws its first number.
    document()->setDocumentMargin(0);
    setFont(EditorFont());

    // White on black, the margin beside the gutter included. The selection keeps its colours
    // while the tutorial pane has the focus, so the lines of a step stay marked.
    QPalette colours = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Base, Qt::black);
        colours.setColor(group, QPalette::Text, Qt::white);
        colours.setColor(group, QPalette::Highlight, palette().color(QPalette::Active, QPalette::Highlight));
        colours.setColor(group, QPalette::HighlightedText, palette().color(QPalette::Active, QPalette::HighlightedText));
    }
    setPalette(colours);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    viewport()->setAutoFillBackground(true);

    setViewportMargins(kLeftMargin, 0, 0, 0);

    m_gutter = new ArrowGutter(this, m_core);
    takeFont();
    m_highlighter = new ScriptHighlighter(this);
    setColouring(true);
    placeGutter();

    connect(this, &QPlainTextEdit::textChanged, this, &ScriptEditor::onTextChanged);
    // The script is checked against the model answer a moment after typing stops.
    m_checker = new ScriptChecker(m_core, this);
    connect(this, &QPlainTextEdit::textChanged, m_checker, &ScriptChecker::checkSoon);
    connect(m_checker, &ScriptChecker::resultChanged, this, &ScriptEditor::onCheckResult);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_movingToStep)
            repaintGutter();
    });
    // When the editor scrolls itself to keep the caret in view (a paste, the caret keys) the
    // scroll bar is moved with its signals blocked; only the viewport's scroll request tells.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int dy) {
        if (dy != 0 && !m_movingToStep)
            repaintGutter();
    });

    viewport()->installEventFilter(this);
    installEventFilter(this);
    m_core.addListener(this);
}

ScriptEditor::~ScriptEditor()
{
    m_core.removeListener(this);
}

void ScriptEditor::stepsChanged()
{
    showLastStep();
}

void ScriptEditor::errorsChanged()
{
    const int line = m_core.errorLine();
    if (line >= 0) {
        showErrorLine(line + 1);
        return;
    }
    repaintGutter();
    emit errorMarkCleared();
}

void ScriptEditor::showLastStep()
{
    const ScriptModel& model = m_core.model();
    if (model.StepCount() == 0)
        return;

    if (!model.IsMenuStep()) {
        // The gutter is painted once, at the end, however often the text scrolls on the way.
        const QScopedValueRollback movingToStep(m_movingToStep, true);
        const RecordedStep& step = model.LastStep();
        const long long line = step.line;
        const long long endLine = step.mode == kModeAdd ? line : line + step.lineCount;

        const auto lineIndex = [this](long long number) -> std::optional<int> {
            if (number < 0 || number >= document()->blockCount())
                return std::nullopt;
            return document()->findBlockByNumber(static_cast<int>(number)).position();
        };
        const std::optional<int> start = lineIndex(line);
        const std::optional<int> end = lineIndex(endLine);
        if (start && end) {
            QTextCursor cursor(document());
            cursor.setPosition(*start);
            cursor.setPosition(*end, QTextCursor::KeepAnchor);
            setTextCursor(cursor);
        }
        scrollToLine(line);
    }
    // A new step has a new answer: the script is checked against it before the gutter paints.
    {
        const QScopedValueRollback movingToStep(m_movingToStep, true);
        m_checker->checkNow();
    }
    repaintGutter();
}

void ScriptEditor::scrollToLine(long long line)
{
    // As far as the control allows: no higher than the first line, no lower than the last page.
    const long long target = line - kLinesAboveStep;
    verticalScrollBar()->setValue(static_cast<int>(std::clamp<long long>(target, 0, verticalScrollBar()->maximum())));
}

void ScriptEditor::showErrorLine(int line)
{
    // A line the text no longer has (the learner shortened it since) is not shown.
    const QTextBlock block = line > 0 ? document()->findBlockByNumber(line - 1) : QTextBlock();
    if (!block.isValid())
        return;
    {
        // The gutter is painted once, at the end, however often the text scrolls on the way.
        const QScopedValueRollback movingToStep(m_movingToStep, true);
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        setTextCursor(cursor);
        scrollToLine(line - 1);
    }
    setFocus(Qt::OtherFocusReason);
    repaintGutter();
}

int ScriptEditor::errorLine() const
{
    return m_core.errorLine() + 1;
}

bool ScriptEditor::selectStepLines()
{
    const std::optional<TextRange> lines = m_core.stepSelection();
    if (!lines)
        return false;
    QTextCursor cursor(document());
    cursor.setPosition(static_cast<int>(lines->from));
    cursor.setPosition(static_cast<int>(lines->to), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    setFocus(Qt::MouseFocusReason);
    return true;
}

const ScriptCheck::Result& ScriptEditor::checkResult() const
{
    return m_core.check();
}

void ScriptEditor::onCheckResult(const ScriptCheck::Result& result)
{
    if (!m_movingToStep)
        repaintGutter();
    switch (result.outcome) {
    case ScriptCheck::Outcome::Done:
        emit checkStatusChanged(QString::fromUtf8(kStatusStepDone));
        break;
    case ScriptCheck::Outcome::Drift:
        emit checkStatusChanged(FilledText(kStatusDrift, {QString::number(result.line + 1)}));
        break;
    case ScriptCheck::Outcome::Nothing:
        emit checkStatusChanged(QString());
        break;
    }
}

void ScriptEditor::repaintGutter()
{
    if (m_gutter != nullptr)
        m_gutter->repaint();
}

ArrowGutter* ScriptEditor::gutter() const
{
    return m_gutter;
}

void ScriptEditor::restart()
{
    {
        const QScopedValueRollback movingToStep(m_movingToStep, true);
        m_checker->checkNow();
    }
    repaintGutter();
}

int ScriptEditor::firstVisibleLine() const
{
    return firstVisibleBlock().blockNumber();
}

int ScriptEditor::lineCount() const
{
    return document()->blockCount();
}

int ScriptEditor::lineHeight() const
{
    // The pitch the layout really uses, which is rounded up from the font's own height.
    return qCeil(blockBoundingRect(document()->firstBlock()).height());
}

int ScriptEditor::widthForColumns(int columns) const
{
    // The layout keeps room for one more character after a line's end (where the caret
    // stands), and the scroll bar counts: a script is soon longer than the pane is high.
    return qCeil((columns + 1) * AverageCharWidth(font())) + kLeftMargin + 2 * frameWidth()
           + verticalScrollBar()->sizeHint().width();
}

void ScriptEditor::setColouring(bool on)
{
    if (on == isColouring())
        return;
    // Without a document the highlighter takes its colours back off the text.
    m_highlighter->setDocument(on ? document() : nullptr);
}

bool ScriptEditor::isColouring() const
{
    return m_highlighter->document() != nullptr;
}

void ScriptEditor::showCommandHelpAtCaret()
{
    showCommandHelp(textCursor());
}

void ScriptEditor::showCommandHelp(const QTextCursor& at)
{
    if (m_commandHelp == nullptr)
        m_commandHelp = new CommandHelpWindow(this);
    const QString name = NameAt(at.block().text(), at.positionInBlock());
    // Below the line, so that the name asked about stays in sight.
    const QRect line = cursorRect(at);
    m_commandHelp->showHelp(name, viewport()->mapToGlobal(QPoint(line.left(), line.bottom() + 4)));
}

void ScriptEditor::notePastedIfClipboardHasText()
{
    if (!Clipboard::HasTextToPaste(this))
        return;
    m_core.editorClicked(true);
    emit cameOverToPaste();
}

bool ScriptEditor::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == viewport() || watched == this) && swallowMiddleButton(event))
        return true;
    return QPlainTextEdit::eventFilter(watched, event);
}

bool ScriptEditor::swallowMiddleButton(QEvent* event)
{
    // The middle button would paste the primary selection; here it does nothing at all.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
    default:
        return false;
    }
}

void ScriptEditor::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        takeFont();
}

void ScriptEditor::takeFont()
{
    setTabStopDistance(kTabStopChars * AverageCharWidth(font()));
    // The gutter numbers the lines in the editor's font, at the editor's pitch.
    if (m_gutter != nullptr) {
        m_gutter->setFont(font());
        m_gutter->setLineHeight(lineHeight());
        fitGutterToNumbers();
    }
}

void ScriptEditor::fitGutterToNumbers()
{
    if (m_gutter == nullptr)
        return;
    const int extra = ArrowGutter::extraWidthFor(lineCount(), QFontMetrics(font()));
    if (extra == m_gutter->extraWidth())
        return;
    m_gutter->setExtraWidth(extra);
    // The text moves right with the strip, so that the room between them stays.
    setViewportMargins(kLeftMargin + extra, 0, 0, 0);
    placeGutter();
}

void ScriptEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    placeGutter();
}

void ScriptEditor::placeGutter()
{
    if (m_gutter == nullptr)
        return;
    // Beside the text only: the horizontal scroll bar below keeps its full width.
    const QRect client = contentsRect();
    m_gutter->setGeometry(client.left(), client.top(), kLeftMargin + m_gutter->extraWidth(), viewport()->height());
    m_gutter->setTopY(viewport()->y() - client.top());
}

void ScriptEditor::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        showContextMenu(event->globalPosition().toPoint(), cursorForPosition(event->position().toPoint()));
        notePastedIfClipboardHasText();
    }
    QPlainTextEdit::mousePressEvent(event);
}

void ScriptEditor::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        notePastedIfClipboardHasText();
    QPlainTextEdit::mouseReleaseEvent(event);
}

void ScriptEditor::contextMenuEvent(QContextMenuEvent* event)
{
    // A right press has shown the menu already; the menu key shows it at the caret.
    if (event->reason() != QContextMenuEvent::Mouse) {
        showContextMenu(viewport()->mapToGlobal(cursorRect().bottomLeft()), textCursor());
        notePastedIfClipboardHasText();
    }
    event->accept();
}

void ScriptEditor::showContextMenu(const QPoint& globalPos, const QTextCursor& at)
{
    // at: the place of the text that the menu was opened on, whose name the help explains.
    QMenu menu(this);
    connect(menu.addAction(QString::fromUtf8(kMenuCut)), &QAction::triggered, this, &QPlainTextEdit::cut);
    connect(menu.addAction(QString::fromUtf8(kMenuCopy)), &QAction::triggered, this, &QPlainTextEdit::copy);
    connect(menu.addAction(QString::fromUtf8(kMenuPaste)), &QAction::triggered, this, &QPlainTextEdit::paste);
    menu.addSeparator();
    connect(menu.addAction(QString::fromUtf8(kMenuCommandHelp)), &QAction::triggered, this,
            [this, at] { showCommandHelp(at); });
    connect(menu.addAction(QString::fromUtf8(kMenuCompareWithAnswer)), &QAction::triggered, this,
            &ScriptEditor::compareWithAnswerRequested);
    menu.exec(globalPos);
}

void ScriptEditor::onTextChanged()
{
    // The numbers change only with the number of lines; the scroll bar reports the rest.
    const int lines = lineCount();
    if (lines != m_lastLineCount) {
        fitGutterToNumbers();
        repaintGutter();
        m_lastLineCount = lines;
    }
}

bool ScriptEditor::fitsTextLimit(qsizetype inserted) const
{
    const qsizetype length = document()->characterCount() - 1;
    const QTextCursor cursor = textCursor();
    const qsizetype replaced = cursor.selectionEnd() - cursor.selectionStart();
    return inserted <= replaced || length - replaced + inserted <= kTextLimit;
}

void ScriptEditor::keyPressEvent(QKeyEvent* event)
{
    qsizetype inserted = 0;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        inserted = 1;
    else if (!event->text().isEmpty() && (event->text().at(0).isPrint() || event->text().at(0) == u'\t'))
        inserted = event->text().size();
    if (!fitsTextLimit(inserted)) {
        QApplication::beep();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        QKeyEvent plainReturn(event->type(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                              event->isAutoRepeat(), static_cast<quint16>(event->count()));
        QPlainTextEdit::keyPressEvent(&plainReturn);
        event->setAccepted(plainReturn.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ScriptEditor::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty() && !fitsTextLimit(event->commitString().size())) {
        QApplication::beep();
        QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
        QPlainTextEdit::inputMethodEvent(&withoutCommit);
        return;
    }
    if (event->commitString().contains(QChar::LineSeparator)) {
        QInputMethodEvent hardBreaks(event->preeditString(), event->attributes());
        hardBreaks.setCommitString(WithHardLineBreaks(event->commitString()), event->replacementStart(),
                                   event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&hardBreaks);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

bool ScriptEditor::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasText();
}

void ScriptEditor::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText())
        return;
    // Refused whole: a script cut off in the middle of a pasted block would not compile.
    // A CR LF becomes one line break in the text, so it counts once.
    const QString text = source->text();
    const qsizetype inserted = text.size() - text.count(QStringLiteral("\r\n"));
    if (!fitsTextLimit(inserted)) {
        QApplication::beep();
        // A paste is one deliberate act: say why nothing came, with the figures to act on.
        const QTextCursor cursor = textCursor();
        const qsizetype room =
            kTextLimit - (document()->characterCount() - 1) + (cursor.selectionEnd() - cursor.selectionStart());
        const QLocale numbers(QLocale::Japanese, QLocale::Japan);
        const std::string message = FilledText(kPasteTooLong, {numbers.toString(kTextLimit), numbers.toString(inserted),
                                                                numbers.toString(std::max<qsizetype>(room, 0))})
                                        .toStdString();
        // After the paste or the drop has ended: a box inside a drop would hold the drag open.
        QMetaObject::invokeMethod(this, [this, message] { MessageBox::ShowWarning(this, message); }, Qt::QueuedConnection);
        return;
    }
    if (text.contains(QChar::LineSeparator)) {
        QMimeData hardBreaks;
        hardBreaks.setText(WithHardLineBreaks(text));
        QPlainTextEdit::insertFromMimeData(&hardBreaks);
    } else {
        QPlainTextEdit::insertFromMimeData(source);
    }
    // A paste is a step done (or a slip made) at once: the learner hears of it without a wait.
    m_checker->checkNow();
}
