#include "editor/ArrowGutter.h"
#include "editor/CommandHelpWindow.h"
#include "editor/EditorTexts.h"
#include "editor/ScriptEditor.h"
#include "model/ScriptModel.h"
#include "platform/qt/Clipboard.h"
#include "tests/editor/PaintCounter.h"
#include "tests/editor/Steps.h"
#include "tests/editor/ViewFixture.h"
#include "support/TestRowName.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <functional>
#include <ostream>
#include <string>

namespace {

constexpr int kUnchanged = -1;
constexpr int kScrollMax = -2;

struct ShowLastStepCase {
    const char* name;
    std::vector<Edit> edits;
    int stepLine;        // the line the model gives the last step, or kUnchanged for none
    int textLines;
    int selectionStart;  // line where the selection starts, or kUnchanged
    int selectionEnd;    // line whose start ends the selection
    int firstVisible;    // expected first visible line, kUnchanged or kScrollMax
    bool gutterRepainted;
};

void PrintTo(const ShowLastStepCase& row, std::ostream* out)
{
    *out << row.name;
}

// Before each row the pane selects lines 2 to 3 and shows line 5 at the top, so that a row that
// must leave them alone can tell.
constexpr int kPresetFrom = 2;
constexpr int kPresetTo = 3;
constexpr int kPresetTop = 5;

class ShowLastStepTest : public ViewFixture, public ::testing::WithParamInterface<ShowLastStepCase> {};

TEST_P(ShowLastStepTest, SelectsScrollsAndRepaints)
{
    const ShowLastStepCase& row = GetParam();
    m_view->setPlainText(NumberedLines(row.textLines));
    QTextCursor preset(m_view->document());
    preset.setPosition(LineStart(kPresetFrom));
    preset.setPosition(LineStart(kPresetTo), QTextCursor::KeepAnchor);
    m_view->setTextCursor(preset);
    ScrollTo(kPresetTop);
    const int presetTop = m_view->firstVisibleLine();
    Record(row.edits);
    if (row.stepLine != kUnchanged) {
        ASSERT_EQ(m_model.LastStep().line, row.stepLine) << "the replay moved the step";
    }
    Flush();
    PaintCounter paints(m_gutter);

    m_view->showLastStep();

    // Repainted at once, and once: no event loop runs between the call and the count.
    EXPECT_EQ(paints.m_paints, row.gutterRepainted ? 1 : 0);
    const QTextCursor cursor = m_view->textCursor();
    if (row.selectionStart == kUnchanged) {
        EXPECT_EQ(cursor.anchor(), LineStart(kPresetFrom));
        EXPECT_EQ(cursor.position(), LineStart(kPresetTo));
    } else {
        EXPECT_EQ(cursor.anchor(), LineStart(row.selectionStart));
        EXPECT_EQ(cursor.position(), LineStart(row.selectionEnd));
    }
    const int maximum = m_view->verticalScrollBar()->maximum();
    switch (row.firstVisible) {
    case kUnchanged:
        EXPECT_EQ(m_view->firstVisibleLine(), presetTop);
        break;
    case kScrollMax:
        // The step's line minus four lies beyond what the control scrolls to.
        EXPECT_LT(maximum, row.stepLine - 4);
        EXPECT_NE(maximum, presetTop);
        EXPECT_EQ(m_view->firstVisibleLine(), maximum);
        break;
    default:
        ASSERT_GE(maximum, row.firstVisible) << "the text is too short for this row";
        EXPECT_EQ(m_view->firstVisibleLine(), row.firstVisible);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ShowLastStepTest,
    ::testing::Values(
        ShowLastStepCase{"empty history", {}, kUnchanged, 200, kUnchanged, kUnchanged, kUnchanged, false},
        ShowLastStepCase{"add: caret at the line, four lines above it shown", {kAddCharacter}, 23, 200, 23, 23, 19, true},
        ShowLastStepCase{"add at the first line: scroll clamped at the top", {kTemplateStep}, 0, 200, 0, 0, 0, true},
        ShowLastStepCase{"modify: whole lines with the last line break", {kAddCharacter, ModifyPosition(3)}, 28, 200, 28, 31, 24, true},
        ShowLastStepCase{"delete: whole lines", {kAddCharacter, DeleteCharacter(8)}, 23, 200, 23, 31, 19, true},
        ShowLastStepCase{"menu step: nothing selected or scrolled", {kAddCharacter, kAdditionMenu}, kUnchanged, 200, kUnchanged, kUnchanged, kUnchanged, true},
        ShowLastStepCase{"home page step", {kHomePage}, kUnchanged, 200, kUnchanged, kUnchanged, kUnchanged, true},
        ShowLastStepCase{"range ending at the last line: selection kept, scroll made", {kAddCharacter, DeleteCharacter(8)}, 23, 31, kUnchanged, kUnchanged, kScrollMax, true},
        ShowLastStepCase{"line past the end: selection kept, scroll made", {kAddCharacter}, 23, 20, kUnchanged, kUnchanged, kScrollMax, true}),
    [](const ::testing::TestParamInfo<ShowLastStepCase>& info) { return TestRowName(info.param.name); });

using ScriptEditorTest = ViewFixture;

TEST_F(ScriptEditorTest, GutterCoversTheLeftEdgeAndTheTextStartsFivePixelsRightOfIt)
{
    const QRect client = m_view->contentsRect();
    // The widget covers the 30-pixel strip and the room up to the text, where the marks go.
    EXPECT_EQ(m_gutter->geometry(), QRect(client.left(), client.top(), 35, m_view->viewport()->height()));
    EXPECT_EQ(m_view->viewport()->x() - client.left(), 35);
    EXPECT_EQ(m_view->cursorRect(QTextCursor(m_view->document())).left(), 0);

    // A long line brings the horizontal scroll bar; the gutter stays above it.
    m_view->setPlainText(QString(500, u'x'));
    Flush();
    ASSERT_TRUE(m_view->horizontalScrollBar()->isVisible());
    EXPECT_EQ(m_gutter->height(), m_view->viewport()->height());
    const QScrollBar* bar = m_view->horizontalScrollBar();
    EXPECT_FALSE(m_gutter->geometry().intersects(QRect(bar->mapTo(m_view.get(), QPoint(0, 0)), bar->size())));
}

TEST_F(ScriptEditorTest, GutterLinesSitBesideTheEditorsLinesJapaneseIncluded)
{
    m_view->setPlainText(QStringLiteral("mes \"a\"\n; 日本語のコメント\n\tE3DInit\n「こんにちは」\nx = 1\n; ｶﾀｶﾅ\nend"));
    Flush();
    const int h = m_gutter->lineHeight();
    ASSERT_GT(h, 0);
    for (QTextBlock block = m_view->document()->firstBlock(); block.isValid(); block = block.next()) {
        const QRect line = m_view->cursorRect(QTextCursor(block)).translated(m_view->viewport()->pos());
        const int gutterTop = m_gutter->y() + block.blockNumber() * h;
        EXPECT_EQ(line.top(), gutterTop) << "line " << block.blockNumber();
        EXPECT_EQ(line.height(), h) << "line " << block.blockNumber();
    }
}

TEST_F(ScriptEditorTest, AnotherFontCarriesTheGutterAndTheTabsAlong)
{
    QFont larger = m_view->font();
    larger.setPointSize(larger.pointSize() * 2);
    m_view->setFont(larger);
    m_view->setPlainText(QStringLiteral("a\n\tA\n12345678A"));
    Flush();
    const QTextBlock second = m_view->document()->findBlockByNumber(1);
    EXPECT_EQ(m_gutter->font(), m_view->font());
    EXPECT_EQ(m_gutter->lineHeight(), m_view->cursorRect(QTextCursor(second)).top());
    QTextCursor beforeA(second);
    beforeA.movePosition(QTextCursor::EndOfBlock);
    beforeA.movePosition(QTextCursor::Left);
    QTextCursor beforeA8(m_view->document()->findBlockByNumber(2));
    beforeA8.movePosition(QTextCursor::EndOfBlock);
    beforeA8.movePosition(QTextCursor::Left);
    EXPECT_EQ(m_view->cursorRect(beforeA).left(), m_view->cursorRect(beforeA8).left());
}

TEST_F(ScriptEditorTest, WhiteTextOnBlackIncludingTheEmptyAreaAndTheGap)
{
    m_view->setPlainText(QStringLiteral("WWWW"));
    m_view->clearFocus();
    Flush();
    const QImage image = m_view->grab().toImage();
    const QPoint viewport = m_view->viewport()->pos();
    // Below the text, right of it, and the five pixels between the gutter and the text.
    EXPECT_EQ(image.pixelColor(viewport + QPoint(200, 200)), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(viewport + QPoint(300, 5)), QColor(Qt::black));
    for (int x = m_gutter->geometry().right() + 1; x < viewport.x(); ++x)
        EXPECT_EQ(image.pixelColor(x, viewport.y() + 100), QColor(Qt::black)) << "x " << x;
    bool white = false;
    for (int x = viewport.x(); x < viewport.x() + 40 && !white; ++x)
        for (int y = viewport.y(); y < viewport.y() + m_gutter->lineHeight() && !white; ++y)
            white = image.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_TRUE(white) << "no white glyph pixel in the first word";
}

TEST_F(ScriptEditorTest, SelectionStaysHighlightedWithoutTheFocus)
{
    m_view->setPlainText(NumberedLines(10));
    QTextCursor cursor(m_view->document());
    cursor.setPosition(LineStart(2));
    cursor.setPosition(LineStart(4), QTextCursor::KeepAnchor);
    m_view->setTextCursor(cursor);
    m_view->clearFocus();
    Flush();
    ASSERT_FALSE(m_view->hasFocus());
    const QImage image = m_view->viewport()->grab().toImage();
    const QColor highlight = m_view->palette().color(QPalette::Active, QPalette::Highlight);
    ASSERT_NE(highlight, QColor(Qt::black));
    const auto highlightedIn = [&](int line) {
        const QRect band = m_view->cursorRect(QTextCursor(m_view->document()->findBlockByNumber(line)));
        int pixels = 0;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = 0; x < 60; ++x)
                pixels += image.pixelColor(x, y) == highlight ? 1 : 0;
        return pixels;
    };
    EXPECT_GT(highlightedIn(2), 100);
    EXPECT_GT(highlightedIn(3), 100);
    EXPECT_EQ(highlightedIn(4), 0);
}

TEST_F(ScriptEditorTest, TabStopsAreEightCharactersApart)
{
    m_view->setPlainText(QStringLiteral("\tA\n12345678A\n123\tA"));
    const auto columnOfA = [this](int line) {
        QTextCursor cursor(m_view->document()->findBlockByNumber(line));
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.movePosition(QTextCursor::Left);
        return m_view->cursorRect(cursor).left();
    };
    EXPECT_GT(columnOfA(0), 0);
    EXPECT_EQ(columnOfA(0), columnOfA(1));
    EXPECT_EQ(columnOfA(2), columnOfA(1));
}

// Every way a line break can come in makes a line of its own: a soft break (U+2028) would
// draw one line as two, and the gutter's numbers would drift from the text below it.
struct LineBreakCase {
    const char* name;
    std::function<void(ScriptEditor&)> type;
};

void PrintTo(const LineBreakCase& row, std::ostream* out)
{
    *out << row.name;
}

const QString kSoftBreak = QStringLiteral("\u2028def");

class LineBreakTest : public ViewFixture, public ::testing::WithParamInterface<LineBreakCase> {};

TEST_P(LineBreakTest, EveryLineBreakStartsANewLine)
{
    m_view->setPlainText(QStringLiteral("abc"));
    m_view->moveCursor(QTextCursor::End);
    Flush();
    PaintCounter paints(m_gutter);

    GetParam().type(*m_view);

    EXPECT_EQ(m_view->toPlainText(), QStringLiteral("abc\ndef"));
    EXPECT_EQ(m_view->lineCount(), 2);
    for (QTextBlock block = m_view->document()->firstBlock(); block.isValid(); block = block.next())
        EXPECT_EQ(block.layout()->lineCount(), 1) << "line " << block.blockNumber() << " shown on several";
    EXPECT_GT(paints.m_paints, 0) << "the new line gets its number";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LineBreakTest,
    ::testing::Values(
        LineBreakCase{"shift_return", [](ScriptEditor& view) {
            QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
            QTest::keyClicks(&view, QStringLiteral("def"));
        }},
        LineBreakCase{"shift_enter_on_the_keypad", [](ScriptEditor& view) {
            QTest::keyClick(&view, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
            QTest::keyClicks(&view, QStringLiteral("def"));
        }},
        LineBreakCase{"pasted", [](ScriptEditor& view) {
            QGuiApplication::clipboard()->setText(kSoftBreak);
            view.paste();
        }},
        LineBreakCase{"dropped", [](ScriptEditor& view) {
            QMimeData data;
            data.setText(kSoftBreak);
            const QPoint end = view.cursorRect().center();
            QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view.viewport(), &enter);
            QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view.viewport(), &drop);
        }},
        LineBreakCase{"input_method", [](ScriptEditor& view) {
            QInputMethodEvent commit;
            commit.setCommitString(kSoftBreak);
            QApplication::sendEvent(&view, &commit);
        }}),
    [](const ::testing::TestParamInfo<LineBreakCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptEditorTest, UndoIsTheControlsOwn)
{
    QTest::keyClicks(m_view.get(), QStringLiteral("mes"));
    QTest::keyClick(m_view.get(), Qt::Key_Return);
    EXPECT_EQ(m_view->toPlainText(), QStringLiteral("mes\n"));
    // The line break, then the word typed in one go.
    m_view->undo();
    EXPECT_EQ(m_view->toPlainText(), QStringLiteral("mes"));
    m_view->undo();
    EXPECT_EQ(m_view->toPlainText(), QString());
}

TEST_F(ScriptEditorTest, GutterRepaintsWhenTheLineCountChangesNotForEachCharacter)
{
    m_view->setPlainText(NumberedLines(3));
    m_view->moveCursor(QTextCursor::End);
    Flush();
    PaintCounter paints(m_gutter);

    QTest::keyClick(m_view.get(), Qt::Key_X);
    Flush();
    EXPECT_EQ(paints.m_paints, 0) << "a typed character";

    QTest::keyClick(m_view.get(), Qt::Key_Return);
    EXPECT_GT(paints.m_paints, 0) << "a new line, painted before any event loop runs";

    paints.m_paints = 0;
    QTest::keyClick(m_view.get(), Qt::Key_Backspace);
    EXPECT_GT(paints.m_paints, 0) << "a line joined";

    paints.m_paints = 0;
    QTest::keyClick(m_view.get(), Qt::Key_Backspace);
    Flush();
    EXPECT_EQ(paints.m_paints, 0) << "a character deleted";
}

TEST_F(ScriptEditorTest, ScrollingRepaintsTheGutterAtOnce)
{
    m_view->setPlainText(NumberedLines(100));
    Flush();
    PaintCounter paints(m_gutter);
    ScrollTo(30);
    EXPECT_GT(paints.m_paints, 0);
    EXPECT_EQ(m_view->firstVisibleLine(), 30);
}

// Records which line was at the top of the editor each time the gutter painted.
class PaintedTopRecorder : public QObject {
public:
    PaintedTopRecorder(ArrowGutter* gutter, const ScriptEditor* view) : m_view(view)
    {
        gutter->installEventFilter(this);
    }

    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_tops.push_back(m_view->firstVisibleLine());
        return false;
    }

    const ScriptEditor* m_view;
    std::vector<int> m_tops;
};

// The editor scrolls on its own to keep the caret in view; the numbers must follow.
TEST_F(ScriptEditorTest, GutterFollowsTheEditorsOwnScrolling)
{
    Flush();
    PaintedTopRecorder painted(m_gutter, m_view.get());
    QApplication::clipboard()->setText(NumberedLines(100) + QStringLiteral("\n"));
    m_view->paste();
    Flush();
    const int top = m_view->firstVisibleLine();
    ASSERT_GT(top, 0) << "the paste scrolled to the caret";
    ASSERT_FALSE(painted.m_tops.empty());
    EXPECT_EQ(painted.m_tops.back(), top) << "the gutter was last painted for another top line";

    QTest::keyClick(m_view.get(), Qt::Key_Home, Qt::ControlModifier);
    Flush();
    EXPECT_EQ(m_view->firstVisibleLine(), 0);
    EXPECT_EQ(painted.m_tops.back(), 0) << "the caret keys scrolled without the gutter";
}

TEST_F(ScriptEditorTest, RestartRepaintsTheGutter)
{
    Flush();
    PaintCounter paints(m_gutter);
    m_view->restart();
    EXPECT_GT(paints.m_paints, 0);
}

// Closes every popup menu that opens, after handing it to the check.
class MenuWatcher {
public:
    explicit MenuWatcher(std::function<void(QMenu*)> check)
        : m_check(std::move(check))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                ++m_menus;
                m_check(menu);
                menu->close();
            }
        });
        m_timer.start(0);
    }

    int m_menus = 0;

private:
    std::function<void(QMenu*)> m_check;
    QTimer m_timer;
};

QStringList ActionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text();
    return texts;
}

TEST_F(ScriptEditorTest, RightClickShowsCutCopyPasteHelpAndTheComparisonAtThePoint)
{
    const QPoint point(60, 40);
    QStringList texts;
    QPoint menuAt;
    MenuWatcher watcher([&](QMenu* menu) {
        texts = ActionTexts(menu);
        menuAt = menu->pos();
    });
    QTest::mouseClick(m_view->viewport(), Qt::RightButton, {}, point);
    EXPECT_EQ(watcher.m_menus, 1);
    EXPECT_EQ(texts, QStringList({QString::fromUtf8(kMenuCut), QString::fromUtf8(kMenuCopy), QString::fromUtf8(kMenuPaste), QString(),
                                  QString::fromUtf8(kMenuCommandHelp), QString::fromUtf8(kMenuCompareWithAnswer)}));
    EXPECT_EQ(menuAt, m_view->viewport()->mapToGlobal(point));
}

TEST_F(ScriptEditorTest, ContextMenuCommandsCutCopyAndPaste)
{
    m_view->setPlainText(QStringLiteral("first\nsecond"));
    QTextCursor cursor(m_view->document());
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    m_view->setTextCursor(cursor);
    const auto choose = [](const char* text) {
        return [text](QMenu* menu) {
            for (QAction* action : menu->actions())
                if (action->text() == QString::fromUtf8(text))
                    action->trigger();
        };
    };
    {
        MenuWatcher watcher(choose(kMenuCut));
        QTest::mouseClick(m_view->viewport(), Qt::RightButton, {}, QPoint(60, 5));
    }
    EXPECT_EQ(m_view->toPlainText(), QStringLiteral("\nsecond"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("first"));

    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    {
        MenuWatcher watcher(choose(kMenuPaste));
        QTest::mouseClick(m_view->viewport(), Qt::RightButton, {}, QPoint(60, 5));
    }
    EXPECT_EQ(m_view->toPlainText(), QStringLiteral("pasted\nsecond"));

    // Copy leaves the script as it is.
    m_view->selectAll();
    QGuiApplication::clipboard()->clear();
    {
        MenuWatcher watcher(choose(kMenuCopy));
        QTest::mouseClick(m_view->viewport(), Qt::RightButton, {}, QPoint(60, 5));
    }
    EXPECT_EQ(m_view->toPlainText(), QStringLiteral("pasted\nsecond"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("pasted\nsecond"));
}

TEST_F(ScriptEditorTest, MenuKeyShowsTheSameMenu)
{
    QStringList texts;
    MenuWatcher watcher([&](QMenu* menu) { texts = ActionTexts(menu); });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0), m_view->viewport()->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(m_view->viewport(), &event);
    EXPECT_EQ(watcher.m_menus, 1);
    EXPECT_EQ(texts.size(), 6);
}

// Records the mouse presses and releases that reach a widget.
class MouseRecorder : public QWidget {
public:
    int m_events = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++m_events; }
    void mouseReleaseEvent(QMouseEvent*) override { ++m_events; }
};

TEST_F(ScriptEditorTest, MiddleButtonIsSwallowed)
{
    MouseRecorder parent;
    m_view->setParent(&parent);
    m_view->setPlainText(NumberedLines(5));
    m_view->moveCursor(QTextCursor::End);
    parent.show();
    Flush();
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    const int caret = m_view->textCursor().position();

    QTest::mouseClick(m_view->viewport(), Qt::MiddleButton, {}, QPoint(40, 5));
    QTest::mouseDClick(m_view->viewport(), Qt::MiddleButton, {}, QPoint(40, 5));

    EXPECT_EQ(parent.m_events, 0) << "passed on to the parent";
    EXPECT_EQ(m_view->textCursor().position(), caret);
    EXPECT_EQ(m_view->toPlainText(), NumberedLines(5));
    EXPECT_EQ(m_pane.m_calls, 0);
    m_view->setParent(nullptr);
}

TEST_F(ScriptEditorTest, ClickOnTheGutterLeavesTheCaretWhereItIs)
{
    m_view->setPlainText(NumberedLines(20));
    m_view->moveCursor(QTextCursor::End);
    Flush();
    const int caret = m_view->textCursor().position();
    QTest::mouseClick(m_gutter, Qt::LeftButton, {}, QPoint(15, 50));
    QTest::mouseDClick(m_gutter, Qt::LeftButton, {}, QPoint(15, 50));
    EXPECT_EQ(m_view->textCursor().position(), caret);
    EXPECT_FALSE(m_view->textCursor().hasSelection());
    EXPECT_FALSE(m_gutter->hasFocus());
}

TEST_F(ScriptEditorTest, WheelOverTheGutterScrollsTheText)
{
    m_view->setPlainText(NumberedLines(100));
    Flush();
    QWheelEvent wheel(QPointF(15, 50), m_gutter->mapToGlobal(QPointF(15, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_gutter, &wheel);
    EXPECT_GT(m_view->firstVisibleLine(), 0);
}

// Where the learner clicks, and what the clipboard holds meanwhile.
enum class Click { LeftInEditor, RightInEditor, LeftOnGutter, RightOnGutter, DoubleOnGutter };
enum class Held { Text, Nothing, Unavailable };

class PastedFlagTest : public ViewFixture, public ::testing::WithParamInterface<std::tuple<Click, Held>> {};

TEST_P(PastedFlagTest, SetOnlyWhenTheClipboardHoldsText)
{
    const auto [click, held] = GetParam();
    m_view->setPlainText(NumberedLines(20));
    if (held != Held::Nothing)
        QGuiApplication::clipboard()->setText(QStringLiteral("E3DSetPos chara, x, y, z\r\n"));
    Clipboard::SetClipboardAvailableForTesting(held != Held::Unavailable);
    MenuWatcher closer([](QMenu*) {});
    const QPoint point(15, 30);
    switch (click) {
    case Click::LeftInEditor:
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, point);
        break;
    case Click::RightInEditor:
        QTest::mouseClick(m_view->viewport(), Qt::RightButton, {}, point);
        break;
    case Click::LeftOnGutter:
        QTest::mousePress(m_gutter, Qt::LeftButton, {}, point);
        break;
    case Click::RightOnGutter:
        QTest::mousePress(m_gutter, Qt::RightButton, {}, point);
        break;
    case Click::DoubleOnGutter:
        QTest::mouseDClick(m_gutter, Qt::LeftButton, {}, point);
        break;
    }
    EXPECT_EQ(m_pane.m_pasted, held == Held::Text);
    if (held != Held::Text) {
        EXPECT_EQ(m_pane.m_calls, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ClicksAndClipboards, PastedFlagTest,
    ::testing::Combine(
        ::testing::Values(Click::LeftInEditor, Click::RightInEditor, Click::LeftOnGutter, Click::RightOnGutter, Click::DoubleOnGutter),
        ::testing::Values(Held::Text, Held::Nothing, Held::Unavailable)));

TEST_F(ScriptEditorTest, WithoutATutorialPaneClicksStillWork)
{
    // Nobody listens to the editor's signal: the clicks still do what they do in a text.
    QObject::disconnect(m_view.get(), &ScriptEditor::cameOverToPaste, nullptr, nullptr);
    m_view->setPlainText(NumberedLines(3));
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    const int h = m_view->lineHeight();
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, QPoint(10, h + h / 2));
    EXPECT_EQ(m_view->textCursor().blockNumber(), 1);
    QTest::mousePress(m_gutter, Qt::LeftButton, {}, QPoint(10, 2 * h + h / 2));
    QTest::mouseRelease(m_gutter, Qt::LeftButton, {}, QPoint(10, 2 * h + h / 2));
    EXPECT_EQ(m_view->textCursor().blockNumber(), 1) << "the gutter moves no caret";
}

} // namespace

namespace {

// The menu's help explains the name under the point clicked, wherever the caret is.
TEST_F(ScriptEditorTest, TheMenusHelpExplainsTheNameUnderThePoint)
{
    m_view->setPlainText(QStringLiteral("mes 1\nE3DSigLoad pathbuf.0, hsid(0)"));
    m_view->moveCursor(QTextCursor::Start);
    QTextCursor onName(m_view->document()->findBlockByNumber(1));
    onName.setPosition(onName.position() + 4);
    const QPoint point = m_view->cursorRect(onName).center();
    MenuWatcher watcher([](QMenu* menu) {
        for (QAction* action : menu->actions())
            if (action->text() == QString::fromUtf8(kMenuCommandHelp))
                action->trigger();
    });
    QTest::mouseClick(m_view->viewport(), Qt::RightButton, {}, point);
    ASSERT_EQ(watcher.m_menus, 1);
    ASSERT_NE(m_view->commandHelpWindow(), nullptr);
    EXPECT_TRUE(m_view->commandHelpWindow()->isVisible());
    EXPECT_EQ(m_view->commandHelpWindow()->page().name, QStringLiteral("E3DSigLoad"));
    EXPECT_EQ(m_view->textCursor().position(), 0) << "the caret stays where it was";
}

} // namespace
