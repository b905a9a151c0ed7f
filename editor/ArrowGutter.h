#pragma once

#include "editor/GutterShapes.h"

#include <QWidget>

#include <utility>

class QFontMetrics;
class QPainter;
class ScriptEditor;
class StudioCore;

/// The strip over the editor's left edge: line numbers, the arrow of the last step (drawn as an
/// outline once the step is done) and a warning mark where the script drifts from the arrows.
/// A click on the arrows selects the step's lines in the editor.
class ArrowGutter : public QWidget {
    Q_OBJECT

public:
    /// Width of the grey strip in pixels while the script's line numbers have two digits at
    /// most; each further digit widens it by what that digit needs (extraWidthFor).
    static constexpr int kWidth = GutterShapes::kWidth;
    /// The warning mark and the red cross stand in this many columns right of the arrow's tip,
    /// reaching into the room between the strip and the text.
    static constexpr int kMarkLaneWidth = GutterShapes::kMarkLaneWidth;

    /// How much wider than kWidth the strip must be for the numbers of a script of that many
    /// lines: nothing up to 99 lines, the widest digit's advance for each digit beyond two.
    static int extraWidthFor(int lineCount, const QFontMetrics& metrics);

    /// Makes the strip as a child of the editor whose lines it numbers; the arrow is the one
    /// of the core's last step. Painting only reads the core.
    ArrowGutter(ScriptEditor* editor, const StudioCore& core);

    /// Sets the pitch of the numbers: the height of one editor line.
    void setLineHeight(int lineHeight);
    /// Sets the y at which the editor's first visible line is drawn.
    void setTopY(int topY);
    /// Height of one line as last set.
    int lineHeight() const;
    /// The line (0-based) marked with a red cross beside its number as the line a mistake was
    /// found on (the core's mark), or -1.
    int errorLine() const;
    /// Sets how much wider than kWidth the strip is; the arrow and the marks move right with
    /// it. The editor sizes the widget: the strip and the room before the text.
    void setExtraWidth(int extra);
    /// How much wider than kWidth the strip is now.
    int extraWidth() const { return m_extraWidth; }
    /// The lines the arrows stand beside, as {first, count}; count 0 for none (the core's
    /// arrowLines).
    std::pair<long long, long long> arrowLines() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool filterGutterMouse(QEvent* event);
    void paintNumbersAndArrow(QPainter& painter);
    void paintErrorMark(QPainter& painter);
    /// The first column of the marks' lane.
    int markLaneX() const;
    /// The editor's line at a y of the strip; -1 above the first.
    int lineAt(int y) const;
    /// True when the last step's arrow stands beside the line.
    bool isArrowLine(int line) const;

    ScriptEditor* m_editor;
    const StudioCore& m_core;
    int m_lineHeight = 0;
    int m_textX = 1;
    int m_topY = 0;
    int m_extraWidth = 0;
};
