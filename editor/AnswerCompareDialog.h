#pragma once

#include "editor/AnswerComparison.h"
#include "model/ScriptCheck.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <string>
#include <string_view>
#include <vector>

class ModelAnswer;
class QFontMetrics;
class QLabel;
class QPushButton;
class QTableView;

/// The rows of the comparison: the learner's line and number on the left, the answer's on the
/// right, each row coloured by how the two differ.
class AnswerCompareRows : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { ScriptNumber, ScriptText, AnswerNumber, AnswerText, ColumnCount };

    AnswerCompareRows(std::string script, const ModelAnswer& answer, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// The comparison row behind a table row.
    const ScriptCheck::Row& row(int index) const { return m_comparison.rows()[static_cast<std::size_t>(index)]; }
    /// The first row whose lines differ; -1 when the script is the answer.
    int firstDifference() const { return m_comparison.firstDifference(); }
    /// The comparison the rows show.
    const AnswerComparison& comparison() const { return m_comparison; }
    /// Pixels the widest line of one side takes in that font (ScriptText or AnswerText).
    int widestText(Column column, const QFontMetrics& metrics) const;

private:
    AnswerComparison m_comparison;
};

/// The learner's script and the model answer side by side, opened at their first difference,
/// with a button that copies the answer. It only reads the script.
class AnswerCompareDialog : public QDialog {
    Q_OBJECT

public:
    AnswerCompareDialog(const QString& script, const ModelAnswer& answer, QWidget* parent = nullptr);

    QTableView* table() const { return m_table; }
    AnswerCompareRows* rows() const { return m_rows; }
    QPushButton* copyButton() const { return m_copyButton; }
    QPushButton* closeButton() const { return m_closeButton; }

    /// Background of the cells of a row of that kind (none for equal lines).
    static QColor colourOf(ScriptCheck::Row::Kind kind);

signals:
    /// The whole model answer is on the clipboard now.
    void answerCopied();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void copyAnswer();
    void fitTextColumns();

    std::string m_answerText;
    AnswerCompareRows* m_rows = nullptr;
    QTableView* m_table = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_copyButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    int m_widestScript = 0;
    int m_widestAnswer = 0;
};
