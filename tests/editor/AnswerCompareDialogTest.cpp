// The dialog that sets the learner's script beside the model answer.

#include "editor/AnswerCompareDialog.h"
#include "model/ScriptModel.h"
#include "model/StepKinds.h"
#include "platform/qt/Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Kind = ScriptCheck::Row::Kind;

class AnswerCompareDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clipboard::SetClipboardAvailableForTesting(true);
        QGuiApplication::clipboard()->clear();
        for (const std::int32_t kind : {kKindIndex, kKindTemplate, kKindIndex, kKindAddCharacter}) {
            const StepKinds::Row* row = StepKinds::RowOf(kind);
            m_model.RecordEdit(-1, kind, row->mode, row->lineCount);
        }
    }

    // The answer before the step (the learner has not pasted yet), with the title changed and
    // a line of the learner's own after line 3.
    QString Script() const
    {
        std::string script;
        for (int i = 0; i < m_model.Answer().LineCountBefore(); ++i) {
            std::string line(m_model.Answer().LineBefore(i));
            if (line.find("title") != std::string::npos)
                line = "\ttitle \"My game\"";
            script += line + "\n";
            if (i == 2)
                script += "; mine\n";
        }
        return QString::fromStdString(script);
    }

    static QString Cell(const AnswerCompareRows& rows, int row, int column)
    {
        return rows.data(rows.index(row, column)).toString();
    }

    static QColor Background(const AnswerCompareRows& rows, int row, int column)
    {
        return rows.data(rows.index(row, column), Qt::BackgroundRole).value<QBrush>().color();
    }

    ScriptModel m_model;
};

TEST_F(AnswerCompareDialogTest, RowsShowBothSidesNumberedAndColouredByKind)
{
    const AnswerCompareDialog dialog(Script(), m_model.Answer());
    const AnswerCompareRows& rows = *dialog.rows();
    // 49 template lines and the learner's own against the answer's 57.
    ASSERT_EQ(rows.rowCount(), 58);
    EXPECT_EQ(rows.columnCount(), 4);

    // Row 3 is the learner's own line; the answer has none there.
    EXPECT_EQ(rows.row(3).kind, Kind::Added);
    EXPECT_EQ(Cell(rows, 3, AnswerCompareRows::ScriptNumber), QStringLiteral("4"));
    EXPECT_EQ(Cell(rows, 3, AnswerCompareRows::ScriptText), QStringLiteral("; mine"));
    EXPECT_EQ(Cell(rows, 3, AnswerCompareRows::AnswerNumber), QString());
    EXPECT_EQ(Background(rows, 3, AnswerCompareRows::ScriptText), AnswerCompareDialog::colourOf(Kind::Added));

    // The title was changed in place: both sides, numbered 22 and 21, tabs shown as blanks.
    EXPECT_EQ(rows.row(21).kind, Kind::Changed);
    EXPECT_EQ(Cell(rows, 21, AnswerCompareRows::ScriptNumber), QStringLiteral("22"));
    EXPECT_EQ(Cell(rows, 21, AnswerCompareRows::AnswerNumber), QStringLiteral("21"));
    EXPECT_EQ(Cell(rows, 21, AnswerCompareRows::ScriptText), QStringLiteral("    title \"My game\""));
    EXPECT_EQ(Background(rows, 21, AnswerCompareRows::AnswerText), AnswerCompareDialog::colourOf(Kind::Changed));

    // The block not pasted yet: the answer's lines 24 to 31, with nothing on the script's side.
    int missing = 0;
    for (int i = 0; i < rows.rowCount(); ++i) {
        if (rows.row(i).kind != Kind::Missing)
            continue;
        ++missing;
        EXPECT_EQ(Cell(rows, i, AnswerCompareRows::ScriptText), QString());
        EXPECT_FALSE(rows.data(rows.index(i, AnswerCompareRows::ScriptText), Qt::BackgroundRole).isValid());
        EXPECT_EQ(Background(rows, i, AnswerCompareRows::AnswerText), AnswerCompareDialog::colourOf(Kind::Missing));
    }
    EXPECT_EQ(missing, 8);

    // Equal lines are not coloured; the three kinds of difference are told apart.
    EXPECT_EQ(rows.row(0).kind, Kind::Same);
    EXPECT_FALSE(rows.data(rows.index(0, AnswerCompareRows::ScriptText), Qt::BackgroundRole).isValid());
    EXPECT_NE(AnswerCompareDialog::colourOf(Kind::Added), AnswerCompareDialog::colourOf(Kind::Missing));
    EXPECT_NE(AnswerCompareDialog::colourOf(Kind::Added), AnswerCompareDialog::colourOf(Kind::Changed));
    EXPECT_NE(AnswerCompareDialog::colourOf(Kind::Missing), AnswerCompareDialog::colourOf(Kind::Changed));
}

TEST_F(AnswerCompareDialogTest, OpensAtTheFirstDifference)
{
    // The answer with a line of the learner's own after line 45: far below the first screen.
    QStringList lines = QString::fromStdString(m_model.Answer().Text("\n")).split(QLatin1Char('\n'));
    lines.insert(45, QStringLiteral("; mine"));
    AnswerCompareDialog dialog(lines.join(QLatin1Char('\n')), m_model.Answer());
    dialog.resize(700, 300);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    const int first = dialog.rows()->firstDifference();
    EXPECT_EQ(dialog.rows()->row(first), (ScriptCheck::Row{Kind::Added, 45, -1}));
    QTableView* table = dialog.table();
    EXPECT_EQ(table->currentIndex().row(), first);
    const int top = table->rowAt(0);
    const int bottom = table->rowAt(table->viewport()->height() - 1);
    EXPECT_GT(top, 0) << "scrolled down to it";
    EXPECT_LE(top, first);
    EXPECT_TRUE(bottom < 0 || first <= bottom);
    EXPECT_EQ(dialog.findChildren<QLabel*>().at(1)->text(), QStringLiteral("46行目からちがいがあります。"));
}

TEST_F(AnswerCompareDialogTest, CopyPutsTheAnswerOnTheClipboardAndCloseCloses)
{
    const QString script = Script();
    AnswerCompareDialog dialog(script, m_model.Answer());
    dialog.show();
    EXPECT_EQ(dialog.copyButton()->text(), QStringLiteral("お手本をコピー"));
    EXPECT_EQ(dialog.closeButton()->text(), QStringLiteral("閉じる"));
    QTest::mouseClick(dialog.copyButton(), Qt::LeftButton);
    EXPECT_EQ(Clipboard::GetClipboardText(nullptr), m_model.Answer().Text("\r\n"));
    EXPECT_NE(Clipboard::GetClipboardText(nullptr).find("\tE3DSigLoad pathbuf.0, hsid(0)\r\n"), std::string::npos);
    QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// A line longer than the dialog is wide is shown whole: its column is as wide as the line, and
// the table scrolls sideways to its end, instead of cutting it with "…".
TEST_F(AnswerCompareDialogTest, ALongLineIsShownWholeAndTheTableScrollsSideways)
{
    const QString longLine = QStringLiteral("; ") + QString(300, u'w') + QStringLiteral(" end");
    AnswerCompareDialog dialog(Script() + longLine + u'\n', m_model.Answer());
    dialog.resize(900, 600);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTableView* table = dialog.table();
    EXPECT_EQ(table->textElideMode(), Qt::ElideNone);
    const int needed = QFontMetrics(table->font()).horizontalAdvance(longLine);
    EXPECT_GE(table->columnWidth(AnswerCompareRows::ScriptText), needed);
    EXPECT_GT(table->horizontalScrollBar()->maximum(), 0);

    // Short lines: the two sides share the width, with nothing to scroll.
    AnswerCompareDialog shortLines(Script(), m_model.Answer());
    shortLines.resize(900, 600);
    shortLines.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shortLines));
    EXPECT_EQ(shortLines.table()->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(shortLines.table()->columnWidth(AnswerCompareRows::ScriptText), 300);
}

TEST_F(AnswerCompareDialogTest, AScriptThatIsTheAnswerSaysSo)
{
    AnswerCompareDialog dialog(QString::fromStdString(m_model.Answer().Text()), m_model.Answer());
    EXPECT_EQ(dialog.rows()->firstDifference(), -1);
    EXPECT_EQ(dialog.findChildren<QLabel*>().at(1)->text(), QStringLiteral("お手本と同じです。"));
}

} // namespace
