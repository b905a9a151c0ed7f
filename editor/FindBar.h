#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

/// The bar under the editor that finds a text in the script: the text, next, previous and
/// whether letter case counts. Finding selects the match in the editor and scrolls to it;
/// past the end it goes on from the other end. Esc closes the bar and gives the keyboard
/// back to the editor.
class FindBar : public QWidget {
    Q_OBJECT

public:
    /// Makes the hidden bar for an editor.
    FindBar(QPlainTextEdit* editor, QWidget* parent = nullptr);

    /// Shows the bar with the keyboard in its text; a selection of part of one line becomes
    /// the text to find.
    void open();
    /// Hides the bar and gives the keyboard back to the editor.
    void closeBar();
    /// Selects the next match after the editor's selection; false when there is none.
    bool findNext();
    /// Selects the match before the editor's selection; false when there is none.
    bool findPrevious();

    QLineEdit* textField() const { return m_text; }
    QCheckBox* matchCaseBox() const { return m_matchCase; }
    /// What the last search said ("見つかりません", ...); empty after a plain match.
    QString message() const;
    /// Shown for the first time, the text field gains its clear button.
    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Direction { Forward, Backward };
    bool find(Direction direction, bool fromSelectionStart);
    void onTextEdited();
    void showMessage(const QString& text);

    QPlainTextEdit* m_editor;
    QLineEdit* m_text = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_previous = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QToolButton* m_close = nullptr;
    QLabel* m_message = nullptr;
};
