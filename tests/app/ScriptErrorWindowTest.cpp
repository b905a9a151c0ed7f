// Mistakes as the learner meets them in the window: a compile error or a game that stops on an
// error shows its lines, the editor goes to the first one and marks it; the game runs on its
// own, one at a time, and outlives the studio. With our own compiler library and runtime.

#include "AppFixture.h"

#include "app/CommandTable.h"
#include "hsp/CompilerLibrary.h"
#include "hsp/DesktopCompiler.h"
#include "hsp/GameSession.h"
#include "hsp/GameWatcher.h"
#include "hsp/HspCommands.h"
#include "support/ProcessState.h"

#include <QAction>
#include <QStatusBar>
#include <QTextBlock>

#include <csignal>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#if defined(HSPCMP_LIBRARY) && defined(HSP3_RUNTIME)

namespace {

namespace fs = std::filesystem;

constexpr char kErrorTitle[] = "スクリプトにエラーがあります";

class ScriptErrorWindowTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        m_compiler = std::make_shared<CompilerLibrary>(HSPCMP_LIBRARY);
        ASSERT_TRUE(m_compiler->isBound());
        fs::create_directories(ProgramFolder());
    }

    void TearDown() override
    {
        // No game outlives its test, whatever the test came to.
        if (Window() != nullptr && Window()->gameSession())
            Window()->gameSession()->endGame();
        for (const long pid : m_games)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        AppFixture::TearDown();
        m_compiler.reset();
    }

    fs::path ProgramFolder() const { return Scratch() / "program"; }

    // The runtime the studio starts: ours, with these options before the studio's own.
    void InstallRuntime(const std::string& options) const
    {
        const fs::path path = ProgramFolder() / "hsp3";
        std::ofstream(path, std::ios::binary) << "#!/bin/sh\nexec \"" HSP3_RUNTIME "\" " + options + " \"$@\"\n";
        fs::permissions(path, fs::perms::owner_all);
    }

    void StartWithScript(const QString& script)
    {
        Start();
        Window()->setCompiler(std::make_shared<DesktopCompiler>(m_compiler, ProgramFolder().string() + "/"));
        Editor()->setPlainText(script);
        m_messages.Clear();
    }

    // Runs a command of the window and waits until the library has done with it.
    static void RunCommand(MenuCommand id)
    {
        Window()->commandAction(id)->trigger();
        ASSERT_TRUE(QTest::qWaitFor([] { return !Window()->isCompiling(); }));
    }

    std::optional<long> WaitForGame()
    {
        std::optional<long> pid;
        const bool found = QTest::qWaitFor([&] {
            const auto session = Window()->gameSession();
            pid = session ? session->runningGame() : std::nullopt;
            return pid.has_value();
        });
        if (found)
            m_games.push_back(*pid);
        return found ? pid : std::nullopt;
    }

    static int SelectedLine() { return Editor()->textCursor().block().blockNumber() + 1; }

    std::shared_ptr<CompilerLibrary> m_compiler;
    // Every game a test saw, ended at its end even when the studio no longer can.
    std::vector<long> m_games;
};

// One long script with a bad line far down.
QString LongScriptWithABadLine(int badLine)
{
    QStringList lines;
    for (int i = 1; i < badLine; ++i)
        lines << QStringLiteral("a = %1").arg(i);
    lines << QStringLiteral("foo bar ((( baz") << QStringLiteral("stop");
    return lines.join(u'\n');
}

TEST_F(ScriptErrorWindowTest, ACompileErrorListsItsLinesAndTheEditorGoesToTheFirst)
{
    struct Row {
        const char* name;
        QString script;
        const char* box;
        int line;
    };
    const Row rows[] = {
        {"unknown command", "mes \"a\"\nnosuchcommand 1\nstop\n", "2行目: 命令「nosuchcommand」が見つかりません", 2},
        {"text left open in a #define", "mes 1\n\n#define MSG \"abc\n", "3行目: 文字列が「\"」で閉じられていません", 3},
        {"unclosed loop", "repeat 3\n\tmes cnt\n", "1行目: 「repeat」に対応する「loop」がありません", 1},
        {"two mistakes", "mes 1\nfoo\n#define M \"x\n", "2行目: 命令「foo」が見つかりません\n3行目: 文字列が「\"」で閉じられていません",
         2},
        {"a bad line far down a long script", LongScriptWithABadLine(240), "240行目: 命令「foo」が見つかりません", 240},
    };
    StartWithScript(QString());
    for (const Row& row : rows) {
        for (const MenuCommand command : {MenuCommand::CompileRun, MenuCommand::MakeExecutable}) {
            Editor()->setPlainText(row.script);
            Tutorial()->setFocus();
            m_messages.Clear();
            RunCommand(command);
            ASSERT_EQ(m_messages.Boxes().size(), 1u) << row.name;
            EXPECT_EQ(m_messages.Boxes()[0].title, kErrorTitle) << row.name;
            EXPECT_EQ(m_messages.Boxes()[0].text, row.box) << row.name;
            EXPECT_EQ(SelectedLine(), row.line) << row.name;
            EXPECT_EQ(Editor()->textCursor().selectedText(),
                      Editor()->document()->findBlockByNumber(row.line - 1).text())
                << row.name;
            const int first = Editor()->firstVisibleLine();
            EXPECT_LE(first, row.line - 1) << row.name;
            EXPECT_LT(row.line - 1, first + Editor()->viewport()->height() / Editor()->lineHeight()) << row.name;
            EXPECT_EQ(Editor()->errorLine(), row.line) << row.name;
            EXPECT_EQ(Window()->statusText().toStdString(), std::string(row.box).substr(0, std::string(row.box).find('\n')))
                << row.name;
            EXPECT_TRUE(QTest::qWaitFor([] { return Editor()->hasFocus(); })) << row.name;
        }
    }
    EXPECT_FALSE(fs::exists(defaultFolder() / "hsptmp.exe"));
}

TEST_F(ScriptErrorWindowTest, F5CompilesAndRunsFromTheEditor)
{
    StartWithScript(QStringLiteral("mes 1\nnosuchcommand\n"));
    Editor()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([] { return Editor()->hasFocus(); }));
    QTest::keyClick(Editor(), Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_messages.Boxes().empty(); }));
    EXPECT_EQ(m_messages.Boxes()[0].text, "2行目: 命令「nosuchcommand」が見つかりません");
    EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("mes 1\nnosuchcommand\n"));
}

TEST_F(ScriptErrorWindowTest, ARuntimeErrorIsShownWithItsLineLikeACompileError)
{
    InstallRuntime("--frames 10");
    // After a compile error, as a learner meets them one after the other.
    StartWithScript(QStringLiteral("foo\n"));
    RunCommand(MenuCommand::CompileRun);
    ASSERT_EQ(m_messages.Boxes().size(), 1u);
    m_messages.Clear();
    Editor()->setPlainText(QStringLiteral("a = 5\nb = 0\nmes a\nc = a / b\nstop\n"));
    RunCommand(MenuCommand::CompileRun);
    EXPECT_TRUE(m_messages.Boxes().empty()) << "the studio never waits for the game";
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_messages.Boxes().empty(); }, 10000));
    EXPECT_EQ(m_messages.Boxes()[0].title, kErrorTitle);
    EXPECT_EQ(m_messages.Boxes()[0].text, "4行目: 0 で割り算をしました");
    EXPECT_EQ(SelectedLine(), 4);
    EXPECT_EQ(Editor()->errorLine(), 4);
    EXPECT_EQ(Window()->statusText(), QStringLiteral("4行目: 0 で割り算をしました"));
    EXPECT_FALSE(Window()->gameWatcher()->isWatching());

    // A game that ends well says nothing.
    m_messages.Clear();
    Editor()->setPlainText(QStringLiteral("mes 1\nend\n"));
    RunCommand(MenuCommand::CompileRun);
    ASSERT_TRUE(QTest::qWaitFor([] { return !Window()->gameWatcher()->isWatching(); }, 10000));
    EXPECT_TRUE(m_messages.Boxes().empty());
    EXPECT_EQ(Editor()->errorLine(), 0);
}

TEST_F(ScriptErrorWindowTest, RunningTwiceLeavesOneGameAndTheGameOutlivesTheStudio)
{
    InstallRuntime("");
    StartWithScript(QStringLiteral("screen 0, 64, 48\n*top\nawait 20\ngoto *top\n"));
    RunCommand(MenuCommand::CompileRun);
    const std::optional<long> first = WaitForGame();
    ASSERT_TRUE(first.has_value());
    RunCommand(MenuCommand::CompileRun);
    std::optional<long> second;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        second = WaitForGame();
        return second && *second != *first;
    }));
    EXPECT_FALSE(IsAlive(*first));
    EXPECT_TRUE(IsAlive(*second));
    EXPECT_TRUE(m_messages.Boxes().empty());

    // The report file is this studio's own, outside the working folder, and goes with it.
    const fs::path report = Window()->gameSession()->reportFile();
    EXPECT_NE(report.parent_path(), defaultFolder());
    App().shutDown();
    QTest::qWait(100);
    EXPECT_TRUE(IsAlive(*second));
    EXPECT_FALSE(fs::exists(report.parent_path()));
}

// The edit menu's undo, redo and select-all work on the script, by menu and by key.
TEST_F(ScriptErrorWindowTest, UndoRedoAndSelectAllActOnTheScript)
{
    StartWithScript(QString());
    Editor()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([] { return Editor()->hasFocus(); }));
    QTest::keyClicks(Editor(), QStringLiteral("mes"));
    Window()->commandAction(MenuCommand::Undo)->trigger();
    EXPECT_EQ(Editor()->toPlainText(), QString());
    Window()->commandAction(MenuCommand::Redo)->trigger();
    EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("mes"));
    Window()->commandAction(MenuCommand::SelectAll)->trigger();
    EXPECT_EQ(Editor()->textCursor().selectedText(), QStringLiteral("mes"));

    // Typed elsewhere than where the last typing ended, it is a step of its own to undo.
    QTest::keyClick(Editor(), Qt::Key_Home);
    QTest::keyClicks(Editor(), QStringLiteral("x"));
    QTest::keyClick(Editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("mes"));
    QTest::keyClick(Editor(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("xmes"));
    QTest::keyClick(Editor(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Editor()->textCursor().selectedText(), QStringLiteral("xmes"));

    // On the page, select-all selects the page and undo leaves the script alone.
    Tutorial()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([] { return Tutorial()->hasFocus(); }));
    Window()->commandAction(MenuCommand::SelectAll)->trigger();
    EXPECT_TRUE(Tutorial()->textCursor().hasSelection());
    Window()->commandAction(MenuCommand::Undo)->trigger();
    EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("xmes"));
}

} // namespace

#endif
