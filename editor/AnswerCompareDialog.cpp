#include "editor/AnswerCompareDialog.h"

#include "editor/EditorTexts.h"
#include "model/LineDiff.h"
#include "model/ModelAnswer.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/FilledText.h"

#include <QBrush>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Kind = ScriptCheck::Row::Kind;

// Room a cell keeps around its text.
constexpr int kCellPadding = 16;

// Tabs are shown as blanks: a table cell has no tab stops.
QString Shown(std::string_view line)
{
    QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    text.replace(QLatin1Char('\t'), QStringLiteral("    "));
    return text;
}

} // namespace

AnswerCompareRows::AnswerCompareRows(std::string script, const ModelAnswer& answer, QObject* parent)
    : QAbstractTableModel(parent)
    , m_comparison(std::move(script), answer)
{
}

int AnswerCompareRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_comparison.rows().size());
}

int AnswerCompareRows::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AnswerCompareRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ScriptCheck::Row& line = row(index.row());
    const bool scriptSide = index.column() == ScriptNumber || index.column() == ScriptText;
    const int number = scriptSide ? line.scriptLine : line.answerLine;
    switch (role) {
    case Qt::DisplayRole:
        if (number < 0)
            return {};
        if (index.column() == ScriptNumber || index.column() == AnswerNumber)
            return number + 1;
        return Shown(scriptSide ? m_comparison.scriptText(line) : m_comparison.answerText(line));
    case Qt::BackgroundRole: {
        // A line that one side lacks leaves that side's cells blank and uncoloured.
        if (number < 0 || line.kind == Kind::Same)
            return {};
        return QBrush(AnswerCompareDialog::colourOf(line.kind));
    }
    case Qt::TextAlignmentRole:
        if (index.column() == ScriptNumber || index.column() == AnswerNumber)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

int AnswerCompareRows::widestText(Column column, const QFontMetrics& metrics) const
{
    int widest = 0;
    if (column == ScriptText) {
        for (const std::string_view line : m_comparison.scriptLines())
            widest = std::max(widest, metrics.horizontalAdvance(Shown(line)));
    } else {
        for (const std::string& line : m_comparison.answerLines())
            widest = std::max(widest, metrics.horizontalAdvance(Shown(line)));
    }
    return widest;
}

QVariant AnswerCompareRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ScriptText:
        return QString::fromUtf8(kCompareScriptColumn);
    case AnswerText:
        return QString::fromUtf8(kCompareAnswerColumn);
    default:
        return QString::fromUtf8(kCompareNumberColumn);
    }
}

QColor AnswerCompareDialog::colourOf(ScriptCheck::Row::Kind kind)
{
    for (const AnswerRowColour& colour : kAnswerRowColours) {
        if (colour.kind == kind)
            return QColor(colour.r, colour.g, colour.b);
    }
    return {};
}

AnswerCompareDialog::AnswerCompareDialog(const QString& script, const ModelAnswer& answer, QWidget* parent)
    : QDialog(parent)
    , m_answerText(answer.Text("\r\n"))
{
    setWindowTitle(QString::fromUtf8(kCompareTitle));
    m_rows = new AnswerCompareRows(script.toStdString(), answer, this);

    auto* legend = new QLabel(QString::fromUtf8(kCompareLegend), this);
    legend->setWordWrap(true);
    m_summary = new QLabel(this);
    const int first = m_rows->firstDifference();
    if (first < 0) {
        m_summary->setText(QString::fromUtf8(kCompareSame));
    } else {
        m_summary->setText(
            FilledText(kCompareFirstDifference, {QString::number(m_rows->comparison().firstDifferentScriptLine() + 1)}));
    }

    m_table = new QTableView(this);
    m_table->setModel(m_rows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setWordWrap(false);
    m_table->setShowGrid(false);
    m_table->verticalHeader()->hide();
    // Every row is one line high: a script of tens of thousands of lines scrolls at once.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 2);
    m_table->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(AnswerCompareRows::ScriptNumber, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(AnswerCompareRows::AnswerNumber, QHeaderView::ResizeToContents);
    // A long line is shown whole, and the table scrolls sideways to it: a line cut with "…"
    // hides the very difference the learner looks for.
    m_table->setTextElideMode(Qt::ElideNone);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    header->setSectionResizeMode(AnswerCompareRows::ScriptText, QHeaderView::Interactive);
    header->setSectionResizeMode(AnswerCompareRows::AnswerText, QHeaderView::Interactive);
    header->setStretchLastSection(false);
    const QFontMetrics metrics(m_table->font());
    m_widestScript = m_rows->widestText(AnswerCompareRows::ScriptText, metrics) + kCellPadding;
    m_widestAnswer = m_rows->widestText(AnswerCompareRows::AnswerText, metrics) + kCellPadding;

    auto* buttons = new QDialogButtonBox(this);
    m_copyButton = buttons->addButton(QString::fromUtf8(kCompareCopy), QDialogButtonBox::ActionRole);
    m_closeButton = buttons->addButton(QString::fromUtf8(kCompareClose), QDialogButtonBox::RejectRole);
    m_closeButton->setDefault(true);
    connect(m_copyButton, &QPushButton::clicked, this, &AnswerCompareDialog::copyAnswer);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(legend);
    layout->addWidget(m_summary);
    layout->addWidget(m_table, 1);
    layout->addWidget(buttons);
    resize(900, 600);

    // The first difference is the current row, but not selected: a selection would hide its
    // colour.
    if (first >= 0)
        m_table->selectionModel()->setCurrentIndex(m_rows->index(first, 0), QItemSelectionModel::NoUpdate);
}

void AnswerCompareDialog::fitTextColumns()
{
    // Each side takes half of the room left by the numbers, or the width of its widest line
    // when that is more.
    QHeaderView* header = m_table->horizontalHeader();
    const int numbers =
        header->sectionSize(AnswerCompareRows::ScriptNumber) + header->sectionSize(AnswerCompareRows::AnswerNumber);
    const int half = std::max(0, m_table->viewport()->width() - numbers) / 2;
    header->resizeSection(AnswerCompareRows::ScriptText, std::max(half, m_widestScript));
    header->resizeSection(AnswerCompareRows::AnswerText, std::max(half, m_widestAnswer));
}

void AnswerCompareDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fitTextColumns();
}

void AnswerCompareDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    fitTextColumns();
    // Opened at the first difference, with a few equal lines above it for context.
    const int first = m_rows->firstDifference();
    if (first >= 0)
        m_table->scrollTo(m_rows->index(std::max(0, first - 3), 0), QAbstractItemView::PositionAtTop);
}

void AnswerCompareDialog::copyAnswer()
{
    if (!Clipboard::SetClipboardText(this, m_answerText))
        return;
    m_summary->setText(QString::fromUtf8(kCompareCopied));
    emit answerCopied();
}
