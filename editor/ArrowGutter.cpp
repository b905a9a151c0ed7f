#include "editor/ArrowGutter.h"

#include "editor/GutterShapes.h"
#include "editor/ScriptEditor.h"
#include "model/ModelAnswer.h"
#include "editor/PolygonRaster.h"
#include "model/ScriptModel.h"
#include "studio/StudioCore.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

QColor ToQColor(GutterShapes::Colour colour)
{
    return QColor(colour.r, colour.g, colour.b);
}

const QColor kBackground = ToQColor(GutterShapes::kBackground);
const QColor kErrorMark = ToQColor(GutterShapes::kErrorMark);
constexpr int kErrorMarkSize = GutterShapes::kErrorMarkSize;
constexpr int kErrorRimWidth = GutterShapes::kErrorRimWidth;
const std::array<QColor, 3> kArrowColours{
    ToQColor(GutterShapes::kArrowColours[0]),
    ToQColor(GutterShapes::kArrowColours[1]),
    ToQColor(GutterShapes::kArrowColours[2]),
};
const QColor kWarningFill = ToQColor(GutterShapes::kWarningFill);
const QColor kWarningEdge = ToQColor(GutterShapes::kWarningEdge);
const QColor kWarningSign = ToQColor(GutterShapes::kWarningSign);

template <class Points>
PolygonPixels Rasterise(const Points& shape)
{
    std::vector<QPoint> points;
    for (const GutterShapes::Point& p : shape)
        points.emplace_back(p.x, p.y);
    return RasterisePolygon(points);
}

PolygonPixels RasteriseArrow(int h)
{
    return Rasterise(GutterShapes::Arrow(h));
}

struct WarningShape {
    PolygonPixels triangle;
    std::vector<QRect> sign; ///< the "!", relative to the line's top
};

WarningShape ToWarningShape(const GutterShapes::Warning& warning)
{
    WarningShape shape{Rasterise(warning.triangle), {}};
    for (const GutterShapes::Rect& part : warning.sign)
        shape.sign.emplace_back(part.x, part.y, part.width, part.height);
    return shape;
}

WarningShape WideWarning(int shift, int h)
{
    return ToWarningShape(GutterShapes::WideWarning(shift, h));
}

WarningShape NarrowWarning(int laneX, int h)
{
    return ToWarningShape(GutterShapes::NarrowWarning(laneX, h));
}

} // namespace

ArrowGutter::ArrowGutter(ScriptEditor* editor, const StudioCore& core)
    : QWidget(editor)
    , m_editor(editor)
    , m_core(core)
{
    setFocusPolicy(Qt::NoFocus);
    // Every paint covers the whole strip.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ArrowGutter::setLineHeight(int lineHeight)
{
    m_lineHeight = lineHeight;
}

void ArrowGutter::setTopY(int topY)
{
    m_topY = topY;
}

int ArrowGutter::lineHeight() const
{
    return m_lineHeight;
}

int ArrowGutter::extraWidthFor(int lineCount, const QFontMetrics& metrics)
{
    int widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    return GutterShapes::ExtraWidth(lineCount, widest);
}

void ArrowGutter::setExtraWidth(int extra)
{
    m_extraWidth = std::max(extra, 0);
}

int ArrowGutter::markLaneX() const
{
    return GutterShapes::MarkLaneX(m_extraWidth);
}

bool ArrowGutter::event(QEvent* event)
{
    if (filterGutterMouse(event))
        return true;
    return QWidget::event(event);
}

bool ArrowGutter::filterGutterMouse(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The strip takes no focus and starts no selection; a press only tells the tutorial
        // pane that the learner has come over to paste.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A click on the step's arrows hands the editor its lines, selected, to paste over or
        // delete: the way a beginner does a green or blue step.
        if (mouse->button() == Qt::LeftButton && isArrowLine(lineAt(mouse->position().toPoint().y())))
            m_editor->selectStepLines();
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton)
            m_editor->notePastedIfClipboardHasText();
        return mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton
            || mouse->button() == Qt::MiddleButton;
    }
    case QEvent::MouseButtonRelease:
        return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
    case QEvent::Wheel:
        // The wheel over the numbers scrolls the text beside them.
        QCoreApplication::sendEvent(m_editor->viewport(), event);
        return true;
    default:
        return false;
    }
}

int ArrowGutter::errorLine() const
{
    return m_core.errorLine();
}

int ArrowGutter::lineAt(int y) const
{
    if (m_lineHeight <= 0 || y < m_topY)
        return -1;
    return m_editor->firstVisibleLine() + (y - m_topY) / m_lineHeight;
}

std::pair<long long, long long> ArrowGutter::arrowLines() const
{
    const std::optional<ArrowLines> arrows = m_core.arrowLines();
    if (!arrows)
        return {0, 0};
    return {arrows->first, arrows->count};
}

bool ArrowGutter::isArrowLine(int line) const
{
    if (line < 0 || line >= m_editor->lineCount())
        return false;
    const auto [first, count] = arrowLines();
    return first <= line && line < first + count;
}

void ArrowGutter::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The strip, and beside it the room before the text in the editor's own colour, where the
    // marks stand.
    const int stripWidth = kWidth + m_extraWidth;
    painter.fillRect(QRect(0, 0, stripWidth, height()), kBackground);
    painter.fillRect(QRect(stripWidth, 0, width() - stripWidth, height()), m_editor->palette().color(QPalette::Base));
    paintNumbersAndArrow(painter);
    paintErrorMark(painter);
}

void ArrowGutter::paintErrorMark(QPainter& painter)
{
    const int h = m_lineHeight;
    const int firstVisibleLine = m_editor->firstVisibleLine();
    const int errorLine = m_core.errorLine();
    if (errorLine < 0 || errorLine < firstVisibleLine || errorLine >= m_editor->lineCount() || h <= 0)
        return;
    const int y = m_topY + (errorLine - firstVisibleLine) * h;
    // Drawn where the line's number is drawn: on lines that fit wholly into the strip.
    if (y != m_topY && y + h > height())
        return;
    const int size = std::min(kErrorMarkSize, h - 2);
    if (size < 3)
        return;
    if (isArrowLine(errorLine)) {
        // Beside the arrow, in the marks' lane: without its rim, which would reach the arrow's
        // tip, and red on the grey and the black alike.
        const int laneSize = GutterShapes::LaneErrorMarkSize(size);
        const int x = markLaneX() + 1;
        const int top = y + (h - laneSize) / 2;
        const QLine strokes[] = {QLine(x, top, x + laneSize - 1, top + laneSize - 1),
                                 QLine(x, top + laneSize - 1, x + laneSize - 1, top)};
        painter.setPen(QPen(kErrorMark, 2, Qt::SolidLine, Qt::FlatCap));
        painter.drawLines(strokes, 2);
        return;
    }
    // Right after the number, or against the strip's right edge when the number is too wide.
    const int numberWidth = QFontMetrics(font()).horizontalAdvance(QString::number(errorLine + 1));
    const int x = GutterShapes::ErrorMarkX(m_textX + numberWidth, size, m_extraWidth);
    const int top = y + (h - size) / 2;
    const QLine strokes[] = {QLine(x, top, x + size - 1, top + size - 1), QLine(x, top + size - 1, x + size - 1, top)};
    painter.setPen(QPen(Qt::white, kErrorRimWidth, Qt::SolidLine, Qt::SquareCap));
    painter.drawLines(strokes, 2);
    painter.setPen(QPen(kErrorMark, 2, Qt::SolidLine, Qt::SquareCap));
    painter.drawLines(strokes, 2);
}

void ArrowGutter::paintNumbersAndArrow(QPainter& painter)
{
    const int firstVisibleLine = m_editor->firstVisibleLine();
    const int editorLineCount = m_editor->lineCount();

    const ScriptModel& model = m_core.model();
    if (model.StepCount() == 0)
        return;

    const RecordedStep& step = model.LastStep();
    const bool knownMode = step.mode >= 0 && step.mode < static_cast<int>(kArrowColours.size());
    const auto [first, span] = arrowLines();

    const QColor colour = knownMode ? kArrowColours[static_cast<std::size_t>(step.mode)] : QColor(Qt::black);
    const QPen arrowPen(colour, 1);
    const QBrush arrowBrush(colour, Qt::SolidPattern);

    const int h = m_lineHeight;
    if (h <= 0)
        return;
    const PolygonPixels arrow = RasteriseArrow(h);
    const QFontMetrics metrics(font());

    // A step done shows its arrows as outlines; a drift shows the warning mark at its line.
    const ScriptCheck::Result& check = m_editor->checkResult();
    const bool outlineOnly = check.outcome == ScriptCheck::Outcome::Done;
    const int warningLine = check.outcome == ScriptCheck::Outcome::Drift ? check.line : -1;
    const WarningShape warning = warningLine >= 0 && isArrowLine(warningLine) ? NarrowWarning(markLaneX(), h)
                                                                              : WideWarning(m_extraWidth, h);

    int y = m_topY;
    for (int i = firstVisibleLine; i < editorLineCount; ++i) {
        const QString number = QString::number(i + 1);
        painter.fillRect(QRect(m_textX, y, metrics.horizontalAdvance(number), metrics.height()), Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(m_textX, y + metrics.ascent(), number);

        if (first <= i && i < first + span) {
            // Moved right with the strip, so that it covers no more of a long number than of
            // a two-digit one.
            painter.translate(m_extraWidth, y);
            painter.setPen(Qt::NoPen);
            if (!outlineOnly) {
                for (const PixelSpan& run : arrow.interior)
                    painter.fillRect(QRect(run.x0, run.y, run.x1 - run.x0 + 1, 1), arrowBrush);
            }
            painter.setPen(arrowPen);
            painter.drawPoints(arrow.outline.data(), static_cast<int>(arrow.outline.size()));
            painter.translate(-m_extraWidth, -y);
        }
        if (i == warningLine) {
            painter.setPen(Qt::NoPen);
            for (const PixelSpan& run : warning.triangle.interior)
                painter.fillRect(QRect(run.x0, y + run.y, run.x1 - run.x0 + 1, 1), kWarningFill);
            painter.setPen(QPen(kWarningEdge, 1));
            painter.translate(0, y);
            painter.drawPoints(warning.triangle.outline.data(), static_cast<int>(warning.triangle.outline.size()));
            painter.setPen(Qt::NoPen);
            for (const QRect& part : warning.sign)
                painter.fillRect(part, kWarningSign);
            painter.translate(0, -y);
        }

        // Only lines that fit wholly into the strip are drawn; the first always is.
        y += h;
        if (y + h > height())
            break;
    }
}
