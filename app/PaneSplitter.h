#pragma once

#include <QSplitter>

#include <utility>

/// The main window's two columns side by side. When the window changes size each column keeps
/// its share of the width, and neither becomes narrower than its minimum while the width
/// allows both; a drag of the handle sets the shares anew.
class PaneSplitter : public QSplitter {
    Q_OBJECT

public:
    /// Makes the splitter with the left column at half the width; no column can collapse.
    explicit PaneSplitter(QWidget* parent = nullptr);

    /// The narrowest each column should become; 0 for no minimum.
    void setMinimumWidths(int left, int right);
    /// The left column's share of the width, from 0 to 1.
    double leftShare() const { return m_leftShare; }
    /// Gives the left column that share of the width and lays the columns out again.
    void setLeftShare(double share);

    /// The widths of the left and the right column for the given total: the share, moved just
    /// enough to keep each column at its minimum; when the total cannot hold both minimums,
    /// each column gets the part of it that its minimum is of both.
    static std::pair<int, int> splitWidths(int total, double share, int minimumLeft, int minimumRight);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onHandleMoved();
    void layOutColumns();
    int columnsWidth() const;

    double m_leftShare = 0.5;
    int m_minimumLeft = 0;
    int m_minimumRight = 0;
};
