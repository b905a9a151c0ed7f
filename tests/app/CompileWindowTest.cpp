// The HSP commands as the main window runs them: off the window's thread, with a cancel button
// for a command that takes long. The compiler library is the recording stand-in, whose compile
// waits at a gate file for as long as a test wants.

#include "AppFixture.h"

#include "app/CommandTable.h"
#include "hsp/CompilerLibrary.h"
#include "hsp/CompileRunner.h"
#include "hsp/DesktopCompiler.h"
#include "hsp/GameSession.h"
#include "platform/ProgramFolder.h"

#include <QAction>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>

#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

const Strings kCompileCalls = {
    "hsc_ini(0,\"hsptmp\",0,0)",
    "hsc_refname(0,\"Default.hsp\",0,0)",
    "hsc_objname(0,\"obj\",0,0)",
    "hsc_comp(1,0,0,0)",
};

Strings Join(const Strings& first, const Strings& second)
{
    Strings all = first;
    all.insert(all.end(), second.begin(), second.end());
    return all;
}

class CompileWindowTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        m_log = Scratch() / "calls.log";
        m_gate = Scratch() / "gate";
        // Set before any command starts: the library's thread reads them.
        ::setenv("HSPREC_LOG", m_log.c_str(), 1);
        ::setenv("HSPREC_COMP_GATE", m_gate.c_str(), 1);
        m_compiler = std::make_shared<CompilerLibrary>(HSPREC_LIBRARY);
        ASSERT_TRUE(m_compiler->isBound());
        m_binding = std::make_shared<DesktopCompiler>(m_compiler, "/p/");
    }

    void TearDown() override
    {
        OpenGate();
        WaitUntilTheLibraryIsFree();
        AppFixture::TearDown();
        m_binding.reset();
        m_compiler.reset();
        ::unsetenv("HSPREC_COMP_GATE");
        ::unsetenv("HSPREC_LOG");
    }

    void StartWithScript(const QString& script)
    {
        Start();
        Window()->setCompiler(m_binding);
        Editor()->setPlainText(script);
        m_messages.Clear();
    }

    // A whole compile and run: the game reports to this studio's own file, in a folder of its
    // own outside the working folder, and the library is asked for the game's process id.
    Strings RunCalls() const
    {
        Strings calls = kCompileCalls;
        calls.push_back("hsc3_getruntime(\"\",\"obj\",0,0)");
        const std::shared_ptr<GameSession> game = Window()->gameSession();
        EXPECT_NE(game, nullptr);
        const fs::path report = game ? game->reportFile() : fs::path();
        EXPECT_NE(report.parent_path(), defaultFolder());
        calls.push_back("hsc3_run(\"\"/p/hsp3\" obj --report \"" + report.string() + "\"\",&,0,0)");
        return calls;
    }

    Strings Calls() const
    {
        Strings calls;
        std::ifstream in(m_log);
        for (std::string line; std::getline(in, line);)
            calls.push_back(line);
        return calls;
    }

    void OpenGate() const { std::ofstream(m_gate) << "open"; }

    // A run of this script in the Default folder, as the window would hand it over.
    CompileRequest RunRequest(const char* script) const
    {
        return CompileRequest{CompileGoal::CompileRun, script, defaultFolder().string(), {}, {}};
    }

    // The source that the commands wrote into the working folder.
    std::string HspSource() const
    {
        std::ifstream in(defaultFolder() / "hsptmp", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // True once the library's thread has reached the compile of the nth command.
    bool WaitForCompile(std::size_t nth) const
    {
        return QTest::qWaitFor([&] {
            const Strings calls = Calls();
            return std::count(calls.begin(), calls.end(), kCompileCalls.back()) >= static_cast<long>(nth);
        });
    }

    // The command lock is free once no thread works with the library any more; then whatever
    // those threads report has been posted, and is delivered here.
    void WaitUntilTheLibraryIsFree() const
    {
        ASSERT_TRUE(QTest::qWaitFor([&] {
            std::unique_lock lock(m_compiler->commandMutex(), std::try_to_lock);
            return lock.owns_lock();
        }));
        QTest::qWait(20);
    }

    static QPushButton* CancelButton(QProgressDialog* progress)
    {
        for (QPushButton* button : progress->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("キャンセル"))
                return button;
        }
        return nullptr;
    }

    std::shared_ptr<CompilerLibrary> m_compiler;
    std::shared_ptr<DesktopCompiler> m_binding;
    fs::path m_log;
    fs::path m_gate;
};

const QString kScript = QStringLiteral("mes \"こんにちは\"\nstop\n");

// The compiler once ran on the window's thread: a script whose macros take minutes froze the
// window with the script in it.
TEST_F(CompileWindowTest, TheWindowAnswersWhileASlowCompileRunsAndCancelLeavesTheScript)
{
    StartWithScript(kScript);
    Window()->commandAction(MenuCommand::CompileRun)->trigger();
    // The command came back while the library is still inside its compile.
    ASSERT_TRUE(WaitForCompile(1));
    EXPECT_TRUE(Window()->isCompiling());
    EXPECT_EQ(Window()->compileProgress(), nullptr) << "no box before a second has passed";

    // The window answers the keyboard: F6 moves to the other pane and back.
    Editor()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([] { return Editor()->hasFocus(); }));
    QTest::keyClick(Editor(), Qt::Key_F6);
    EXPECT_TRUE(QTest::qWaitFor([] { return Tutorial()->hasFocus(); }));
    // A second click on the command while the first runs starts nothing.
    Window()->commandAction(MenuCommand::CompileRun)->trigger();

    ASSERT_TRUE(QTest::qWaitFor([] { return Window()->compileProgress() != nullptr; }, 3000));
    QProgressDialog* progress = Window()->compileProgress();
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->labelText(), QStringLiteral("コンパイルしています。しばらくお待ちください。"));
    QPushButton* cancel = CancelButton(progress);
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);

    EXPECT_FALSE(Window()->isCompiling());
    EXPECT_EQ(Window()->compileProgress(), nullptr);
    EXPECT_EQ(Window()->statusText(), QStringLiteral("コンパイルを取り消しました。スクリプトはそのままです。"));
    EXPECT_EQ(Editor()->toPlainText(), kScript);

    // When the library comes back at last, the given-up command neither runs nor reports.
    OpenGate();
    WaitUntilTheLibraryIsFree();
    EXPECT_EQ(Calls(), kCompileCalls);
    EXPECT_TRUE(m_messages.Boxes().empty());
    EXPECT_EQ(Editor()->toPlainText(), kScript);
    // The window is free for the next command.
    Window()->commandAction(MenuCommand::CompileRun)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return !Window()->isCompiling(); }));
    EXPECT_EQ(Calls(), Join(kCompileCalls, RunCalls()));
}

TEST_F(CompileWindowTest, AQuickCompileShowsNoBoxAndReportsItsOutcome)
{
    OpenGate();
    ::setenv("HSPREC_RUN_RESULT", "1", 1);
    StartWithScript(kScript);
    Window()->commandAction(MenuCommand::CompileRun)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return !Window()->isCompiling(); }));
    ::unsetenv("HSPREC_RUN_RESULT");
    EXPECT_EQ(Calls(), RunCalls());
    ASSERT_EQ(m_messages.Boxes().size(), 1U);
    EXPECT_EQ(m_messages.Boxes()[0].text, "Runtime executable file missing.");
    QTest::qWait(MainWindow::kCompileProgressDelayMs + 200);
    EXPECT_EQ(Window()->compileProgress(), nullptr);
}

// A command started while a given-up one still holds the library waits for it, and then runs
// as usual; the window answers all along.
TEST_F(CompileWindowTest, ACommandAfterACancelledOneWaitsForTheLibraryAndThenRuns)
{
    StartWithScript(kScript);
    Window()->commandAction(MenuCommand::CompileRun)->trigger();
    ASSERT_TRUE(WaitForCompile(1));
    ASSERT_TRUE(QTest::qWaitFor([] { return Window()->compileProgress() != nullptr; }, 3000));
    QTest::mouseClick(CancelButton(Window()->compileProgress()), Qt::LeftButton);

    Editor()->setPlainText(QStringLiteral("end\n"));
    Window()->commandAction(MenuCommand::MakeExecutable)->trigger();
    EXPECT_TRUE(Window()->isCompiling());
    OpenGate();
    ASSERT_TRUE(QTest::qWaitFor([] { return !Window()->isCompiling(); }));
    const Strings build = {"hsc_ini(0,\"hsptmp\",0,0)", "hsc_refname(0,\"Default.hsp\",0,0)",
                           "hsc_objname(0,\"start.ax\",0,0)", "hsc_comp(0,4,0,0)",
                           "hsc3_getruntime(\"\",\"start.ax\",0,0)",
                           "hsc3_make(0,\"" + (defaultFolder() / "hsptmp.dpm").string() + "\",0,0)"};
    EXPECT_EQ(Calls(), Join(kCompileCalls, build));
    EXPECT_EQ(HspSource(), "end\r\n");
    ASSERT_EQ(m_messages.Boxes().size(), 1U);
    EXPECT_EQ(m_messages.Boxes()[0].text,
              "実行ファイル「hsptmp.exe」を作成しました\n" + (defaultFolder() / "hsptmp.exe").string());
}

// A command given up while it still waited for the library does nothing at all: it does not
// even overwrite the source of the one that holds the library.
TEST_F(CompileWindowTest, ACommandGivenUpBeforeItGotTheLibraryWritesNothing)
{
    StartWithScript(kScript);
    CompileRunner first;
    CompileRunner second;
    QSignalSpy finished(&second, &CompileRunner::finished);
    ASSERT_TRUE(first.start(m_binding, RunRequest("mes 1\n")));
    ASSERT_TRUE(WaitForCompile(1));
    first.cancel();
    ASSERT_TRUE(second.start(m_binding, RunRequest("mes 2\n")));
    EXPECT_FALSE(second.start(m_binding, RunRequest("mes 3\n")));
    second.cancel();
    OpenGate();
    WaitUntilTheLibraryIsFree();
    EXPECT_EQ(Calls(), kCompileCalls);
    EXPECT_EQ(HspSource(), "mes 1\r\n");
    EXPECT_EQ(finished.count(), 0);
}

// Closing the program while the library works ends the window at once; the command left behind
// starts nothing when the library returns.
TEST_F(CompileWindowTest, ClosingTheWindowDuringACompileStartsNothingAfterwards)
{
    StartWithScript(kScript);
    Window()->commandAction(MenuCommand::CompileRun)->trigger();
    ASSERT_TRUE(WaitForCompile(1));
    App().shutDown();
    EXPECT_EQ(Window(), nullptr);
    OpenGate();
    WaitUntilTheLibraryIsFree();
    EXPECT_EQ(Calls(), kCompileCalls);
    EXPECT_TRUE(m_messages.Boxes().empty());
}

} // namespace

namespace {

// The commands work in the working folder the core holds, even after something else made
// another folder current, through the binding the application handed the window.
TEST_F(CompileWindowTest, CommandsWorkInTheCoresWorkingFolderThroughTheApplicationsBinding)
{
    OpenGate();
    ::setenv("HSPREC_RUN_RESULT", "1", 1);
    StartWithScript(kScript);
    std::filesystem::current_path(Scratch());
    Window()->commandAction(MenuCommand::CompileRun)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return !Window()->isCompiling(); }));
    ::unsetenv("HSPREC_RUN_RESULT");
    EXPECT_FALSE(HspSource().empty()) << "hsptmp is written into the Default folder";
    EXPECT_FALSE(std::filesystem::exists(Scratch() / "hsptmp"));
    EXPECT_TRUE(std::filesystem::equivalent(App().core()->workingFolder(), defaultFolder()));
}

} // namespace

namespace {

// F5 and 書出 after something else made another folder current: the library's files go into the
// core's working folder, nothing into the current one, which is left as it was.
TEST_F(CompileWindowTest, F5AndBuildWorkInTheCoresWorkingFolderWhateverFolderIsCurrent)
{
    OpenGate();
    const struct {
        const char* name;
        MenuCommand command;
        const char* object;
    } rows[] = {
        {"F5", MenuCommand::CompileRun, "obj"},
        {"書出", MenuCommand::MakeExecutable, "start.ax"},
    };
    ::setenv("HSPREC_RUN_RESULT", "1", 1);
    StartWithScript(kScript);
    const fs::path elsewhere = Scratch() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::current_path(elsewhere);
    for (const auto& row : rows) {
        fs::remove(defaultFolder() / row.object);
        m_messages.Clear();
        Window()->commandAction(row.command)->trigger();
        ASSERT_TRUE(QTest::qWaitFor([] { return !Window()->isCompiling(); })) << row.name;
        EXPECT_FALSE(HspSource().empty()) << row.name;
        EXPECT_TRUE(fs::exists(defaultFolder() / row.object)) << row.name << ": compiled in the working folder";
        EXPECT_TRUE(fs::is_empty(elsewhere)) << row.name;
        EXPECT_TRUE(fs::equivalent(fs::current_path(), elsewhere)) << row.name;
    }
    ::unsetenv("HSPREC_RUN_RESULT");
    ASSERT_FALSE(m_messages.Boxes().empty());
    EXPECT_EQ(m_messages.Boxes().back().text,
              "実行ファイル「hsptmp.exe」を作成しました\n" + (defaultFolder() / "hsptmp.exe").string());
}

} // namespace

namespace {

// A command refused before it compiles (a character that Shift_JIS lacks, no compiler library)
// is refused on the compile thread now: the window still shows why in a box, writes nothing,
// marks nothing, and is free for the next command.
TEST_F(CompileWindowTest, ARefusedCommandSaysWhyAndWritesNothing)
{
    OpenGate();
    const struct {
        const char* name;
        QString script;
        bool library;
        std::string box;
    } rows[] = {
        {"a character that Shift_JIS lacks", QStringLiteral("mes 1\nmes \"\U0001F600\"\n"), true,
         "2 行目に Shift_JIS で表せない文字があるため、コンパイルしませんでした。"
         "その文字を消すか書き換えてから、もう一度実行してください。"},
        {"no compiler library", kScript, false, "/p/" + CompilerLibrary::libraryFileName() + " not found."},
    };
    StartWithScript(kScript);
    for (const auto& row : rows) {
        Window()->setCompiler(std::make_shared<DesktopCompiler>(row.library ? m_compiler : nullptr, "/p/"));
        Editor()->setPlainText(row.script);
        m_messages.Clear();
        for (const MenuCommand command : {MenuCommand::CompileRun, MenuCommand::MakeExecutable}) {
            Window()->commandAction(command)->trigger();
            ASSERT_TRUE(QTest::qWaitFor([] { return !Window()->isCompiling(); })) << row.name;
        }
        ASSERT_EQ(m_messages.Boxes().size(), 2U) << row.name;
        EXPECT_EQ(m_messages.Boxes()[0].text, row.box) << row.name;
        EXPECT_EQ(m_messages.Boxes()[1].text, row.box) << row.name;
        EXPECT_TRUE(Calls().empty()) << row.name;
        EXPECT_FALSE(fs::exists(defaultFolder() / "hsptmp")) << row.name;
        EXPECT_EQ(App().core()->errorLine(), -1) << row.name;
    }
}

} // namespace

namespace {

// The application's own binding looks for the compiler library beside the program; without it
// (as beside this test) F5 names the file it looked for.
TEST_F(CompileWindowTest, WithoutALibraryBesideTheProgramACommandNamesWhereItLooked)
{
    Start();
    Editor()->setPlainText(kScript);
    m_messages.Clear();
    Window()->commandAction(MenuCommand::CompileRun)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return !Window()->isCompiling(); }));
    ASSERT_EQ(m_messages.Boxes().size(), 1U);
    EXPECT_EQ(m_messages.Boxes()[0].text, GetProgramFolder() + CompilerLibrary::libraryFileName() + " not found.");
    EXPECT_TRUE(Calls().empty());
}

} // namespace
