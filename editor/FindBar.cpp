#include "editor/FindBar.h"

#include "editor/EditorTexts.h"
#include "platform/qt/FilledText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

FindBar::FindBar(QPlainTextEdit* editor, QWidget* parent)
    : QWidget(parent), m_editor(editor)
{
    auto* label = new QLabel(QString::fromUtf8(kFindLabel), this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("findText"));
    m_text->setPlaceholderText(QString::fromUtf8(kFindPlaceholder));
    // Room for a long command name such as E3DLoadMQOFileAsGround.
    m_text->setMinimumWidth(m_text->fontMetrics().horizontalAdvance(QString(24, u'M')) / 2);
    label->setBuddy(m_text);

    m_next = new QToolButton(this);
    m_next->setObjectName(QStringLiteral("findNext"));
    m_next->setText(QString::fromUtf8(kFindNext));
    m_previous = new QToolButton(this);
    m_previous->setObjectName(QStringLiteral("findPrevious"));
    m_previous->setText(QString::fromUtf8(kFindPrevious));
    m_matchCase = new QCheckBox(QString::fromUtf8(kFindMatchCase), this);
    m_matchCase->setObjectName(QStringLiteral("findMatchCase"));
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("findMessage"));
    // On a line of its own under the controls, wrapped where the column is narrow: the whole
    // message is read without widening the column and squeezing the tutorial pane.
    m_message->setWordWrap(true);
    m_message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_message->hide();
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("findClose"));
    m_close->setText(QStringLiteral("×"));
    m_close->setToolTip(QString::fromUtf8(kFindClose));
    m_close->setAutoRaise(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    auto* controls = new QHBoxLayout;
    controls->addWidget(label);
    controls->addWidget(m_text, 1);
    controls->addWidget(m_previous);
    controls->addWidget(m_next);
    controls->addWidget(m_matchCase);
    controls->addWidget(m_close);
    layout->addLayout(controls);
    layout->addWidget(m_message);

    connect(m_text, &QLineEdit::textEdited, this, &FindBar::onTextEdited);
    connect(m_next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(m_previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(m_matchCase, &QCheckBox::toggled, this, [this] { find(Direction::Forward, true); });
    connect(m_close, &QToolButton::clicked, this, &FindBar::closeBar);
    // The bar's own right-click would reach the editor's menu through its parent.
    setContextMenuPolicy(Qt::PreventContextMenu);
    hide();
}

void FindBar::setVisible(bool visible)
{
    // The clear button is made when the bar first shows, not with the window: its image comes
    // from the icon theme, whose lookup costs milliseconds of every start for a bar that most
    // starts never open.
    if (visible && !m_text->isClearButtonEnabled())
        m_text->setClearButtonEnabled(true);
    QWidget::setVisible(visible);
}

void FindBar::open()
{
    const QTextCursor cursor = m_editor->textCursor();
    const QString selected = cursor.selectedText();
    // U+2029 stands for a line break in a selection: a selection of whole lines is no text
    // to find, but the lines of a step.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        m_text->setText(selected);
    show();
    m_text->setFocus(Qt::ShortcutFocusReason);
    m_text->selectAll();
}

void FindBar::closeBar()
{
    hide();
    showMessage(QString());
    m_editor->setFocus(Qt::OtherFocusReason);
}

bool FindBar::findNext()
{
    return find(Direction::Forward, false);
}

bool FindBar::findPrevious()
{
    return find(Direction::Backward, false);
}

QString FindBar::message() const
{
    return m_message->text();
}

void FindBar::showMessage(const QString& text)
{
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
}

void FindBar::onTextEdited()
{
    // As the text grows the match stays where it began, so find from the selection's start.
    find(Direction::Forward, true);
}

bool FindBar::find(Direction direction, bool fromSelectionStart)
{
    showMessage(QString());
    const QString text = m_text->text();
    if (text.isEmpty())
        return false;
    QTextDocument::FindFlags flags;
    if (direction == Direction::Backward)
        flags |= QTextDocument::FindBackward;
    if (m_matchCase->isChecked())
        flags |= QTextDocument::FindCaseSensitively;

    QTextDocument* document = m_editor->document();
    QTextCursor from = m_editor->textCursor();
    if (fromSelectionStart)
        from.setPosition(from.selectionStart());
    QTextCursor found = document->find(text, from, flags);
    if (found.isNull()) {
        // Past the end it goes on from the other end, as far as where it started.
        QTextCursor otherEnd(document);
        otherEnd.movePosition(direction == Direction::Forward ? QTextCursor::Start : QTextCursor::End);
        found = document->find(text, otherEnd, flags);
        if (found.isNull()) {
            showMessage(FilledText(kFindNotFound, {text}));
            return false;
        }
        showMessage(QString::fromUtf8(direction == Direction::Forward ? kFindWrappedToTop : kFindWrappedToBottom));
    }
    m_editor->setTextCursor(found);
    m_editor->ensureCursorVisible();
    return true;
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        closeBar();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() & Qt::ShiftModifier)
            findPrevious();
        else
            findNext();
        break;
    default:
        break;
    }
    // Nothing typed into the bar may travel on into the script.
    event->accept();
}
