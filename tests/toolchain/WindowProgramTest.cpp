// Programs in a window on the offscreen platform: objects driven as a user would, interrupts
// from keys, clicks and closing, input by mouse, await's pacing, and what the window shows.

#include "GraphicsCommands.h"
#include "ObjectLayer.h"
#include "Pictures.h"
#include "RuntimeRunner.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using hsptest::WindowAction;

// The widget of object id on window 0.
QWidget* Object(hsp::RuntimeHost& host, int id)
{
    hsp::ObjectLayer* objects = hsptest::WindowsOf(host).ObjectsOf(0);
    return objects ? objects->Widget(id) : nullptr;
}

WindowAction Click(int afterMs, int id)
{
    return {afterMs, [id](hsp::RuntimeWindow&, hsp::RuntimeHost& host) {
                if (auto* b = qobject_cast<QPushButton*>(Object(host, id)))
                    QTest::mouseClick(b, Qt::LeftButton);
            }};
}

WindowAction Type(int afterMs, int id, const char* text)
{
    return {afterMs, [id, text](hsp::RuntimeWindow&, hsp::RuntimeHost& host) {
                QWidget* w = Object(host, id);
                if (auto* l = qobject_cast<QLineEdit*>(w))
                    l->clear();
                if (!w)
                    return;
                const QStringList lines = QString::fromUtf8(text).split('\n');
                for (int i = 0; i < lines.size(); ++i) {
                    if (i > 0)
                        QTest::keyClick(w, Qt::Key_Return);
                    QTest::keyClicks(w, lines[i]);
                }
            }};
}

struct ObjectCase {
    const char* name;
    const char* source;
    std::vector<WindowAction> actions;
    const char* output;
};

void PrintTo(const ObjectCase& c, std::ostream* os)
{
    *os << c.name;
}

class ObjectProgram : public testing::TestWithParam<ObjectCase> {};

TEST_P(ObjectProgram, AnswersTheUserAsTheObjectsDo)
{
    const auto& c = GetParam();
    hsptest::RuntimeRun run(c.source);
    ASSERT_TRUE(run.compiled) << run.messages;
    run.InWindow(c.actions);
    ASSERT_FALSE(run.failed) << run.error;
    EXPECT_EQ(run.Output(), c.output);
}

const ObjectCase kObjects[] = {
    {"button_gosub_returns_to_stop",
     "button gosub \"push\", *hit\nstop\n*hit\nn++\nmes \"hit \" + stat + \" \" + n\nif n = 2 : end\nreturn",
     {Click(50, 0), Click(150, 0)}, "hit 0 1\nhit 0 2\n"},
    {"button_without_a_word_jumps",
     "button \"a\", *a\nbutton goto \"b\", *b\nstop\n*a\nmes \"a\"\nend\n*b\nmes \"b \" + stat\nend", {Click(50, 1)}, "b 1\n"},
    {"input_writes_its_variable_as_its_type",
     "s = \"first\"\ninput s, 120, 24\nn = 7\ninput n\nbutton gosub \"ok\", *ok\nstop\n*ok\nmes s + \"/\" + (n + 1)\nend",
     {Type(50, 0, "typed"), Type(80, 1, "41"), Click(120, 2)}, "typed/42\n"},
    {"input_shows_the_variable_and_keeps_its_limit",
     "s = \"abc\"\ninput s, 100, 24, 5\nbutton gosub \"ok\", *ok\nstop\n*ok\nmes s\nend", {Type(50, 0, "123456789"), Click(100, 1)},
     "12345\n"},
    // A typed line break reaches the program as CR LF, as the program's own "\n" is.
    {"mesbox_takes_several_lines", "sdim t, 256\nmesbox t, 200, 100, 1\nbutton gosub \"ok\", *ok\nstop\n*ok\nmes strlen(t)\nend",
     {Type(50, 0, "ab\ncd"), Click(100, 1)}, "6\n"},
    {"chkbox_combox_listbox",
     "c = 0\nchkbox \"check\", c\nk = 0\ncombox k, 100, \"a\\nb\\nc\"\nl = 0\nlistbox l, 60, \"x\\ny\\nz\"\nbutton gosub \"ok\", *ok\nstop\n"
     "*ok\nmes \"\" + c + k + l\nend",
     {{50,
       [](hsp::RuntimeWindow&, hsp::RuntimeHost& host) {
           qobject_cast<QCheckBox*>(Object(host, 0))->click();
           qobject_cast<QComboBox*>(Object(host, 1))->setCurrentIndex(2);
           qobject_cast<QListWidget*>(Object(host, 2))->setCurrentRow(1);
       }},
      Click(100, 3)},
     "121\n"},
    {"objprm_changes_object_and_variable",
     "s = \"\"\ninput s\nc = 0\nchkbox \"c\", c\nobjprm 0, \"set\"\nobjprm 1, 1\nmes s + c\nend", {}, "set1\n"},
    {"objects_go_down_by_objsize",
     "objsize 80, 30, 45\npos 10, 5\nbutton \"a\", *x\ny = ginfo(23)\ninput s, 80, 60\nmes \"\" + y + \",\" + ginfo(23)\nend\n*x\nend", {},
     "50,110\n"},
    {"clrobj_frees_ids_from_the_end", "button \"a\", *x\nbutton \"b\", *x\nbutton \"c\", *x\nclrobj 1\nbutton \"d\", *x\nmes stat\nend\n*x\nend",
     {}, "1\n"},
    {"cls_removes_the_objects", "button \"a\", *x\ncls\nbutton \"b\", *x\nmes stat\nend\n*x\nend", {}, "0\n"},
};
INSTANTIATE_TEST_SUITE_P(Table, ObjectProgram, testing::ValuesIn(kObjects),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ObjectErrors, ObjprmOfAMissingObjectStopsOnItsLine)
{
    hsptest::RuntimeRun run("button \"a\", *x\nobjprm 3, \"t\"\n*x\nend\n");
    ASSERT_TRUE(run.compiled) << run.messages;
    run.InWindow();
    EXPECT_TRUE(run.failed);
    EXPECT_EQ(run.error, "test.hsp(2) : 実行時エラー : オブジェクト ID 3 はありません : objprm 3, \"t\"");
}

TEST(ObjectWidgets, ObjselGivesTheFocusAndMouseHidesTheCursor)
{
    hsptest::RuntimeRun run("input a\ninput b\nobjsel 1\nmouse -1, -1\nstop\n");
    ASSERT_TRUE(run.compiled) << run.messages;
    run.InWindow({{50, [](hsp::RuntimeWindow& w, hsp::RuntimeHost& host) {
                       w.activateWindow();
                       EXPECT_TRUE(Object(host, 1)->hasFocus() || QApplication::focusWidget() == Object(host, 1));
                       EXPECT_EQ(w.cursor().shape(), Qt::BlankCursor);
                       w.SetCloseFilter(nullptr);
                       w.close();
                   }}});
    EXPECT_FALSE(run.failed) << run.error;
}

TEST(ObjectWidgets, SitOnTheWindowWhereTheyWerePlaced)
{
    hsptest::RuntimeRun run("objsize 90, 28\npos 30, 40\nbutton \"hello\", *x\nstop\n*x\nend\n");
    ASSERT_TRUE(run.compiled) << run.messages;
    run.InWindow({{50, [](hsp::RuntimeWindow& w, hsp::RuntimeHost& host) {
                       QWidget* b = Object(host, 0);
                       ASSERT_NE(b, nullptr);
                       EXPECT_EQ(b->parentWidget(), &w);
                       EXPECT_EQ(b->geometry(), QRect(30, 40, 90, 28));
                       EXPECT_EQ(qobject_cast<QPushButton*>(b)->text(), "hello");
                       EXPECT_TRUE(b->isVisible());
                       w.SetCloseFilter(nullptr);
                       w.close();
                   }}});
    EXPECT_FALSE(run.failed) << run.error;
}

struct EventCase {
    const char* name;
    const char* source;
    std::vector<WindowAction> actions;
    const char* output;
};

void PrintTo(const EventCase& c, std::ostream* os)
{
    *os << c.name;
}

class EventProgram : public testing::TestWithParam<EventCase> {};

TEST_P(EventProgram, TakesTheInterrupt)
{
    const auto& c = GetParam();
    hsptest::RuntimeRun run(c.source);
    ASSERT_TRUE(run.compiled) << run.messages;
    run.InWindow(c.actions, 5000);
    ASSERT_FALSE(run.failed) << run.error;
    EXPECT_EQ(run.Output(), c.output);
}

WindowAction Key(int afterMs, Qt::Key key)
{
    return {afterMs, [key](hsp::RuntimeWindow& w, hsp::RuntimeHost&) { QTest::keyClick(&w, key); }};
}

const EventCase kEvents[] = {
    {"onkey_gosub_with_the_key", "onkey gosub *k\nstop\n*k\nmes \"key \" + iparam\nend", {Key(50, Qt::Key_A)}, "key 65\n"},
    {"onkey_off_ignores_keys", "onkey *k\nonkey 0\nonclick *c\nstop\n*k\nmes \"key\"\nend\n*c\nmes \"click\"\nend",
     {Key(30, Qt::Key_A), {60, [](hsp::RuntimeWindow& w, hsp::RuntimeHost&) { QTest::mouseClick(&w, Qt::LeftButton); }}}, "click\n"},
    {"onclick_gives_button_and_place", "onclick goto *c\nstop\n*c\nmes \"\" + iparam + \" \" + (lparam & $ffff) + \" \" + (lparam >> 16)\nend",
     {{50, [](hsp::RuntimeWindow& w, hsp::RuntimeHost&) { QTest::mouseClick(&w, Qt::RightButton, {}, QPoint(30, 40)); }}},
     "1 30 40\n"},
    {"onexit_keeps_the_window_for_the_program", "onexit *e\nstop\n*e\nmes \"closing \" + wparam\nend",
     {{50, [](hsp::RuntimeWindow& w, hsp::RuntimeHost&) {
           w.close();
           EXPECT_FALSE(w.IsClosed());
       }}},
     "closing 0\n"},
    {"ginfo_24_names_the_window_of_the_interrupt", "screen 1, 100, 50\ngsel 0\nonclick gosub *c\nstop\n*c\nmes ginfo(24)\nn++\nif n = 2 : end\nreturn",
     {{40, [](hsp::RuntimeWindow&, hsp::RuntimeHost& host) { QTest::mouseClick(hsptest::WindowsOf(host).WindowOf(1), Qt::LeftButton); }},
      {80, [](hsp::RuntimeWindow& w, hsp::RuntimeHost&) { QTest::mouseClick(&w, Qt::LeftButton); }}},
     "1\n0\n"},
    {"onkey_interrupts_a_wait", "onkey gosub *k\nrepeat\nwait 1\nif done : break\nloop\nmes \"after\"\nend\n*k\ndone = 1\nmes \"key\"\nreturn",
     {Key(50, Qt::Key_Space)}, "key\nafter\n"},
    {"getkey_reads_mouse_buttons", "*l\nawait 5\ngetkey a, 1\ngetkey b, 2\nif a | b {\nmes \"\" + a + b\nend\n}\ngoto *l",
     {{50, [](hsp::RuntimeWindow& w, hsp::RuntimeHost&) { QTest::mousePress(&w, Qt::RightButton); }}}, "01\n"},
};
INSTANTIATE_TEST_SUITE_P(Table, EventProgram, testing::ValuesIn(kEvents),
                         [](const auto& info) { return std::string(info.param.name); });

// A held key counts once without its mask bit and in every frame with it.
TEST(Stick, TheMaskKeepsHeldKeysCounting)
{
    for (const int mask : {0, 1}) {
        hsptest::RuntimeRun run("repeat 20\nawait 5\nstick k, " + std::to_string(mask) + "\nif k & 1 : n++\nloop\nmes n\nend\n");
        ASSERT_TRUE(run.compiled) << run.messages;
        run.InWindow({{0, [](hsp::RuntimeWindow& w, hsp::RuntimeHost&) { QTest::keyPress(&w, Qt::Key_Left); }}});
        ASSERT_FALSE(run.failed) << run.error;
        const int n = std::stoi(run.Output());
        if (mask == 0)
            EXPECT_EQ(n, 1);
        else
            EXPECT_GE(n, 10);
    }
}

// await waits for the time since the last await; it must not return early.
TEST(Await, PacesFramesInWindowMode)
{
    hsptest::RuntimeRun run("repeat 10\nawait 20\nloop\nend\n");
    ASSERT_TRUE(run.compiled) << run.messages;
    const auto start = std::chrono::steady_clock::now();
    run.InWindow();
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(run.failed) << run.error;
    EXPECT_GE(took, std::chrono::milliseconds(180));
}

TEST(ObjectWidgets, ObjenableObjskipAndObjcolorChangeTheWidgets)
{
    hsptest::RuntimeRun run("input a\ninput b\nobjmode 4\ncolor 255, 0, 0\nobjcolor 0, 0, 255\nmesbox t, 100, 40\n"
                            "objenable 0, 0\nobjskip 1, 3\nobjskip 2, 1\nstop\n");
    ASSERT_TRUE(run.compiled) << run.messages;
    run.InWindow({{50, [](hsp::RuntimeWindow& w, hsp::RuntimeHost& host) {
                       QWidget* a = Object(host, 0);
                       QWidget* b = Object(host, 1);
                       auto* box = qobject_cast<QPlainTextEdit*>(Object(host, 2));
                       ASSERT_TRUE(a && b && box);
                       EXPECT_FALSE(a->isEnabled());
                       EXPECT_TRUE(b->isEnabled());
                       // Tab passes the second input by, but stops at the mesbox and goes on from it.
                       EXPECT_EQ(b->focusPolicy(), Qt::ClickFocus);
                       EXPECT_EQ(box->focusPolicy(), Qt::StrongFocus);
                       EXPECT_TRUE(box->tabChangesFocus());
                       // Only the object made after objmode 4 takes color's and objcolor's colours.
                       EXPECT_EQ(box->palette().color(QPalette::Text), QColor(255, 0, 0));
                       EXPECT_EQ(box->palette().color(QPalette::Base), QColor(0, 0, 255));
                       EXPECT_NE(a->palette().color(QPalette::Base), QColor(0, 0, 255));
                       w.SetCloseFilter(nullptr);
                       w.close();
                   }}});
    EXPECT_FALSE(run.failed) << run.error;
}

// objimage's button shows the part of the buffer for its state, taken when the button was made.
TEST(ObjectWidgets, ObjimageButtonsShowTheirPictures)
{
    hsptest::RuntimeRun run("buffer 1, 12, 3\ncolor 255, 0, 0 : boxf 0, 0, 3, 2\ncolor 0, 255, 0 : boxf 4, 0, 7, 2\n"
                            "color 0, 0, 255 : boxf 8, 0, 11, 2\ngsel 0\nobjsize 4, 3\nobjimage 1, 0, 0, 4, 0, 8, 0\n"
                            "button \"\", *x\nobjimage -1\nbutton \"plain\", *x\ngsel 1 : color 0, 0, 0 : boxf\nstop\n*x\nstop\n");
    ASSERT_TRUE(run.compiled) << run.messages;
    run.InWindow({{50, [](hsp::RuntimeWindow& w, hsp::RuntimeHost& host) {
                       auto* b = qobject_cast<QPushButton*>(Object(host, 0));
                       ASSERT_NE(b, nullptr);
                       const auto shown = [b] {
                           return hsptest::Rows(b->grab().toImage().convertToFormat(QImage::Format_RGB32));
                       };
                       const std::vector<std::string> red(3, "RRRR"), green(3, "GGGG"), blue(3, "BBBB");
                       EXPECT_EQ(shown(), red);
                       b->setDown(true);
                       EXPECT_EQ(shown(), green);
                       b->setDown(false);
                       b->setAttribute(Qt::WA_UnderMouse, true);
                       EXPECT_EQ(shown(), blue);
                       // After objimage -1 buttons are the style's again.
                       auto* plain = qobject_cast<QPushButton*>(Object(host, 1));
                       ASSERT_NE(plain, nullptr);
                       EXPECT_NE(hsptest::Rows(plain->grab().toImage().convertToFormat(QImage::Format_RGB32)).front(), "RRRR");
                       w.SetCloseFilter(nullptr);
                       w.close();
                   }}});
    EXPECT_FALSE(run.failed) << run.error;
}

TEST(ObjectErrors, ObjectCommandsNameTheMissingObjectOrScreen)
{
    const struct {
        const char* source;
        const char* error;
    } cases[] = {
        {"input a\nobjenable 1, 0\n", "test.hsp(2) : 実行時エラー : オブジェクト ID 1 はありません : objenable 1, 0"},
        {"objskip 0, 2\n", "test.hsp(1) : 実行時エラー : オブジェクト ID 0 はありません : objskip 0, 2"},
        {"objimage 3, 0, 0\nbutton \"a\", *x\n*x\nstop\n",
         "test.hsp(2) : 実行時エラー : ウィンドウ ID 3 の画面はまだ作られていません : button \"a\", *x"},
        {"objimage 600\n", "test.hsp(1) : 実行時エラー : ウィンドウ ID 600 は使えません（0 から 511 までです） : objimage 600"},
    };
    for (const auto& c : cases) {
        hsptest::RuntimeRun run(c.source);
        ASSERT_TRUE(run.compiled) << run.messages;
        run.InWindow();
        EXPECT_TRUE(run.failed) << c.source;
        EXPECT_EQ(run.error, c.error);
    }
}

TEST(WindowPicture, ShowsItsScreenAndWidthCropsIt)
{
    hsptest::RuntimeRun run("screen 0, 6, 4\ncolor 255, 0, 0 : boxf 0, 0, 1, 1\ncolor 0, 0, 255 : boxf 4, 0, 5, 3\nwidth 5, 3\nstop\n");
    ASSERT_TRUE(run.compiled) << run.messages;
    run.InWindow({{50, [](hsp::RuntimeWindow& w, hsp::RuntimeHost&) {
                       EXPECT_EQ(w.size(), QSize(5, 3));
                       const QImage shown = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
                       EXPECT_EQ(hsptest::Rows(shown), (std::vector<std::string>{"RR..B", "RR..B", "....B"}));
                       w.SetCloseFilter(nullptr);
                       w.close();
                   }}});
    EXPECT_FALSE(run.failed) << run.error;
}

TEST(WindowPicture, GrollMovesTheViewAndStaysOnTheScreen)
{
    hsptest::RuntimeRun run("screen 0, 6, 4\ncolor 255, 0, 0 : pset 2, 1\ncolor 0, 0, 255 : boxf 4, 2, 5, 3\nwidth 3, 2\n"
                            "groll 9, 9\nmes \"\" + ginfo(8) + \",\" + ginfo(9)\nwidth 5, 3\nmes \"\" + ginfo(8) + \",\" + ginfo(9)\nwidth 3, 2\n"
                            "groll 2, 1\nmes \"\" + ginfo(8) + \",\" + ginfo(9)\nstop\n");
    ASSERT_TRUE(run.compiled) << run.messages;
    run.InWindow({{50, [](hsp::RuntimeWindow& w, hsp::RuntimeHost&) {
                       const QImage shown = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
                       EXPECT_EQ(hsptest::Rows(shown), (std::vector<std::string>{"R..", "..B"}));
                       w.SetCloseFilter(nullptr);
                       w.close();
                   }}});
    EXPECT_FALSE(run.failed) << run.error;
    // Widening the window to 5 × 3 brings the view back to 1, 1 so it stays on the screen.
    EXPECT_EQ(run.Output(), "3,2\n1,1\n2,1\n");
}

TEST(WindowPicture, RedrawZeroHoldsTheWindowUntilRedrawOne)
{
    hsptest::RuntimeRun run("screen 0, 2, 1\nredraw 0\ncolor 255, 0, 0 : boxf\nwait 5\nredraw 1\nstop\n");
    ASSERT_TRUE(run.compiled) << run.messages;
    run.InWindow({{80, [](hsp::RuntimeWindow& w, hsp::RuntimeHost&) {
                       const QImage shown = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
                       EXPECT_EQ(hsptest::Rows(shown), (std::vector<std::string>{"RR"}));
                       w.SetCloseFilter(nullptr);
                       w.close();
                   }}});
    EXPECT_FALSE(run.failed) << run.error;
}

// screen's modes: the user may make a window smaller unless mode 4 fixes it; 8 makes a tool
// window; 2 keeps it hidden. bgscr's window keeps its size.
TEST(SecondWindow, ScreenModesAreHonoured)
{
    hsptest::RuntimeRun run("screen 0, 200, 100\nscreen 1, 120, 60, 4\nscreen 2, 90, 40, 8\nscreen 3, 50, 50, 2\n"
                            "bgscr 4, 60, 30\nstop\n");
    ASSERT_TRUE(run.compiled) << run.messages;
    run.InWindow({{50, [](hsp::RuntimeWindow& w, hsp::RuntimeHost& host) {
                       EXPECT_EQ(w.size(), QSize(200, 100));
                       EXPECT_EQ(w.maximumSize(), QSize(200, 100));
                       EXPECT_LT(w.minimumSize().width(), 200);
                       hsp::RuntimeWindow* fixed = hsptest::WindowsOf(host).WindowOf(1);
                       hsp::RuntimeWindow* tool = hsptest::WindowsOf(host).WindowOf(2);
                       hsp::RuntimeWindow* hidden = hsptest::WindowsOf(host).WindowOf(3);
                       hsp::RuntimeWindow* borderless = hsptest::WindowsOf(host).WindowOf(4);
                       ASSERT_TRUE(fixed && tool && hidden && borderless);
                       EXPECT_EQ(fixed->minimumSize(), QSize(120, 60));
                       EXPECT_EQ(fixed->maximumSize(), QSize(120, 60));
                       EXPECT_FALSE(fixed->windowFlags().testFlag(Qt::Tool));
                       EXPECT_TRUE(tool->windowFlags().testFlag(Qt::Tool));
                       EXPECT_TRUE(tool->isVisible());
                       EXPECT_FALSE(hidden->isVisible());
                       EXPECT_EQ(borderless->minimumSize(), borderless->maximumSize());
                       EXPECT_TRUE(borderless->windowFlags().testFlag(Qt::FramelessWindowHint));
                       w.SetCloseFilter(nullptr);
                       w.close();
                   }}});
    EXPECT_FALSE(run.failed) << run.error;
}

TEST(SecondWindow, ScreenOneOpensAnotherWindow)
{
    hsptest::RuntimeRun run("screen 1, 100, 50\ntitle \"second\"\nmes ginfo(3)\ngsel 0\nmes ginfo(3)\nstop\n");
    ASSERT_TRUE(run.compiled) << run.messages;
    run.InWindow({{50, [](hsp::RuntimeWindow& w, hsp::RuntimeHost& host) {
                       hsp::RuntimeWindow* second = hsptest::WindowsOf(host).WindowOf(1);
                       ASSERT_NE(second, nullptr);
                       EXPECT_NE(second, &w);
                       EXPECT_EQ(second->windowTitle(), "second");
                       EXPECT_EQ(second->size(), QSize(100, 50));
                       // Closing any of the program's windows ends it.
                       second->close();
                   }}});
    EXPECT_FALSE(run.failed) << run.error;
    EXPECT_EQ(run.Output(), "1\n0\n");
}

} // namespace

// The game's window is shown before the script runs. A screen command that leaves its kind as
// it is must not hide it: a window manager may never map it again, and the game runs with no
// window. One that changes the kind still ends with the window shown.
struct WindowKindCase {
    const char* name;
    const char* source;
    bool neverHidden; // a change of kind hides and shows it again
    Qt::WindowType type;
    bool frameless;
};

void PrintTo(const WindowKindCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowKind : public testing::TestWithParam<WindowKindCase> {};

TEST_P(WindowKind, ScreenCommandsKeepTheShownWindow)
{
    const WindowKindCase& c = GetParam();
    hsptest::RuntimeRun run(c.source);
    ASSERT_TRUE(run.compiled) << run.messages;
    bool looked = false;
    run.InWindow({{100, [&](hsp::RuntimeWindow& w, hsp::RuntimeHost&) {
                       looked = true;
                       EXPECT_TRUE(w.isVisible());
                       if (c.neverHidden) {
                           EXPECT_EQ(run.WindowHides(), 0);
                       }
                       EXPECT_EQ(w.windowFlags() & Qt::WindowType_Mask, c.type);
                       EXPECT_EQ(w.windowFlags().testFlag(Qt::FramelessWindowHint), c.frameless);
                       w.SetCloseFilter(nullptr);
                       w.close();
                   }}});
    EXPECT_TRUE(looked);
    EXPECT_FALSE(run.failed) << run.error;
}

const WindowKindCase kWindowKinds[] = {
    {"ScreenOfTheDefaultKind", "screen 0, 320, 240\n*top\nawait 10\ngoto *top\n", true, Qt::Window, false},
    {"ScreenTwiceAndGsel", "screen 0, 320, 240\nscreen 0, 200, 100\ngsel 0, 1\n*top\nawait 10\ngoto *top\n", true,
     Qt::Window, false},
    {"ToolWindow", "screen 0, 320, 240, 8\n*top\nawait 10\ngoto *top\n", false, Qt::Tool, false},
    {"ToolThenPlainAgain", "screen 0, 320, 240, 8\nscreen 0, 320, 240\n*top\nawait 10\ngoto *top\n", false, Qt::Window,
     false},
    {"Borderless", "bgscr 0, 320, 240\n*top\nawait 10\ngoto *top\n", false, Qt::Window, true},
};
INSTANTIATE_TEST_SUITE_P(Table, WindowKind, testing::ValuesIn(kWindowKinds),
                         [](const auto& info) { return std::string(info.param.name); });
