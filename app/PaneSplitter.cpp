#include "app/PaneSplitter.h"

#include <algorithm>
#include <cmath>

PaneSplitter::PaneSplitter(QWidget* parent)
    : QSplitter(Qt::Horizontal, parent)
{
    setChildrenCollapsible(false);
    connect(this, &QSplitter::splitterMoved, this, &PaneSplitter::onHandleMoved);
}

void PaneSplitter::setMinimumWidths(int left, int right)
{
    m_minimumLeft = std::max(left, 0);
    m_minimumRight = std::max(right, 0);
    layOutColumns();
}

void PaneSplitter::setLeftShare(double share)
{
    m_leftShare = std::clamp(share, 0.0, 1.0);
    layOutColumns();
}

std::pair<int, int> PaneSplitter::splitWidths(int total, double share, int minimumLeft, int minimumRight)
{
    total = std::max(total, 0);
    const int minimums = minimumLeft + minimumRight;
    int left = 0;
    if (minimums > total) {
        left = static_cast<int>(std::lround(static_cast<double>(total) * minimumLeft / minimums));
    } else {
        left = static_cast<int>(std::lround(total * std::clamp(share, 0.0, 1.0)));
        left = std::clamp(left, minimumLeft, total - minimumRight);
    }
    return {left, total - left};
}

void PaneSplitter::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    layOutColumns();
}

void PaneSplitter::onHandleMoved()
{
    const int total = columnsWidth();
    const QList<int> widths = sizes();
    if (total <= 0 || widths.size() != 2)
        return;
    m_leftShare = static_cast<double>(widths[0]) / total;
    // The handle stops where a column would become narrower than its minimum.
    const auto [left, right] = splitWidths(total, m_leftShare, m_minimumLeft, m_minimumRight);
    if (left != widths[0]) {
        m_leftShare = static_cast<double>(left) / total;
        setSizes({left, right});
    }
}

void PaneSplitter::layOutColumns()
{
    const int total = columnsWidth();
    if (count() != 2 || total <= 0)
        return;
    const auto [left, right] = splitWidths(total, m_leftShare, m_minimumLeft, m_minimumRight);
    // A column of no width would be taken for a collapsed one and laid out anew.
    setSizes({std::max(left, 1), std::max(right, 1)});
}

int PaneSplitter::columnsWidth() const
{
    // The handle takes its own width between the columns.
    return width() - (count() > 1 ? handleWidth() : 0);
}
