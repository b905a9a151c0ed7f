#pragma once

#include <QWidget>

class CProgrammingView;

/// The strip over the editor's left edge: line numbers and the arrow of the last step.
class CLineWnd : public QWidget {
    Q_OBJECT

public:
    /// Width of the strip in pixels.
    static constexpr int kWidth = 30;

    /// Makes the strip as a child of the editor whose lines it numbers.
    explicit CLineWnd(CProgrammingView* editor);

    /// Sets the pitch of the numbers: the height of one editor line.
    void SetLineHeight(int lineHeight);
    /// Sets the y at which the editor's first visible line is drawn.
    void SetTopY(int topY);
    /// Height of one line as last set.
    int GetLineHeight() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool PreTranslateMessage(QEvent* event);

    CProgrammingView* m_pEditor;
    int m_nLineHeight = 0;
    int m_nTextX = 1;
    int m_nTopY = 0;
};
