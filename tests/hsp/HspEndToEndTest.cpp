// The commands against our own compiler library, as the program uses it. The runtime is a
// small stand-in script in a temporary program folder, so that a started game neither opens a
// window nor outlives the test.

#include "HspTestFixture.h"
#include "support/FileSizeLimit.h"

#include "hsp/CompilerLibrary.h"
#include "hsp/GameSession.h"
#include "hsp/HspCommands.h"
#include "hsp/HspTexts.h"
#include "model/SnippetCatalogue.h"

#include "LearnerWalk.h"
#include "support/ProcessState.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#ifdef HSP3_RUNTIME
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace {

using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

class HspEndToEndTest : public HspTestFixture {
protected:
    void SetUp() override
    {
        HspTestFixture::SetUp();
        fs::create_directory("program");
        m_programFolder = (m_folder / "program").string() + "/";
        m_compiler = std::make_unique<CompilerLibrary>(HSPCMP_LIBRARY);
        ASSERT_TRUE(m_compiler->isBound());
    }
    void TearDown() override
    {
        m_compiler.reset();
        HspTestFixture::TearDown();
    }

    // A runtime that writes its current directory and its arguments to "started".
    void InstallRuntime(const std::string& name) const
    {
        const fs::path path = fs::path(m_programFolder) / name;
        WriteFile(path, "#!/bin/sh\n{ pwd; printf '%s\\n' \"$@\"; } > started.part && mv started.part started\n");
        fs::permissions(path, fs::perms::owner_all);
    }

    // What the stand-in runtime wrote, once it has run; "<missing>" if it never did. Every test
    // that starts the runtime waits for it, so that nothing writes into a removed folder.
    std::string WaitForRuntime() const
    {
        for (int i = 0; i < 500 && !fs::exists("started"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return ReadFile("started");
    }

    void Run(const std::string& script)
    {
        HspCommands::CompileRun(m_compiler.get(), m_programFolder, script, m_folder.string(), nullptr);
    }
    void Build(const std::string& script)
    {
        HspCommands::MakeExecutable(m_compiler.get(), m_programFolder, script, m_folder.string(), nullptr);
    }

    std::string m_programFolder;
    std::unique_ptr<CompilerLibrary> m_compiler;
};

TEST_F(HspEndToEndTest, TheTemplateCompilesAndTheRuntimeStartsOnObjInTheWorkingFolder)
{
    InstallRuntime("hsp3");
    Run(SnippetCatalogue::Text(0));
    EXPECT_EQ(Warnings(), Strings{});
    EXPECT_GT(fs::file_size("obj"), 0u);
    EXPECT_EQ(WaitForRuntime(), fs::current_path().string() + "\nobj\n");
}

// A script names its runtime with #runtime; only one of ours is started. Any other name would
// start whatever program of the program folder has it (the studio itself): such a script runs
// on hsp3, and the learner is told why.
TEST_F(HspEndToEndTest, OnlyARuntimeOfOursNamedByTheScriptIsStarted)
{
    const struct {
        const char* name;
        const char* runtime;
        bool warned;
    } rows[] = {
        {"our runtime", "hsp3", false},
        {"the studio itself", "morsilostudio", true},
        {"another program", "myruntime", true},
    };
    InstallRuntime("hsp3");
    for (const auto& row : rows) {
        // A program of that name that marks itself if it is ever started.
        if (std::string(row.runtime) != "hsp3") {
            const fs::path other = fs::path(m_programFolder) / row.runtime;
            WriteFile(other, "#!/bin/sh\necho wrong > started.part && mv started.part started\n");
            fs::permissions(other, fs::perms::owner_all);
        }
        fs::remove("started");
        m_messages.clear();
        Run(std::string("#runtime \"") + row.runtime + "\"\nstop\n");
        EXPECT_EQ(WaitForRuntime(), fs::current_path().string() + "\nobj\n") << row.name;
        const Strings warned{"#runtime で指定された「" + std::string(row.runtime)
                             + "」は MorsiloStudio のランタイムではないため、代わりに hsp3 で実行します。"};
        EXPECT_EQ(Warnings(), row.warned ? warned : Strings{}) << row.name;
    }
}

// The run line once quoted the folder without escaping it: in a folder named x" y" the line
// split before the quote and started the program "x" beside it, with other arguments.
TEST_F(HspEndToEndTest, TheRuntimeStartsFromAProgramFolderWhateverItsName)
{
    const fs::path decoy = m_folder / "x";
    WriteFile(decoy, "#!/bin/sh\necho decoy > started\n");
    fs::permissions(decoy, fs::perms::owner_all);
    const char* names[] = {
        "x\" y\"", "x\"", "back\\slash", "x\\\" y", "trailing\\\\", "tab\tand blank", "日本語のフォルダ",
    };
    for (const char* name : names) {
        const fs::path folder = m_folder / name;
        fs::create_directory(folder);
        m_programFolder = folder.string() + "/";
        InstallRuntime("hsp3");
        fs::remove("started");
        Run("stop\n");
        EXPECT_EQ(WaitForRuntime(), fs::current_path().string() + "\nobj\n") << name;
    }
    EXPECT_EQ(Warnings(), Strings{});
}

TEST_F(HspEndToEndTest, AMissingRuntimeIsReported)
{
    Run("stop\n");
    EXPECT_EQ(Warnings(), Strings{"Runtime executable file missing."});
}

TEST_F(HspEndToEndTest, JapaneseTextCompiles)
{
    InstallRuntime("hsp3");
    Run("title \"日本語のタイトル～\"\nmes \"表示\"\nstop\n");
    EXPECT_EQ(Warnings(), Strings{});
    EXPECT_NE(WaitForRuntime(), "<missing>");
}

TEST_F(HspEndToEndTest, BrokenScriptsListTheirMistakesByLineAndRunNothing)
{
    InstallRuntime("hsp3");
    const struct {
        const char* name;
        const char* script;
        const char* box;
    } rows[] = {
        {"unknown command", "mes \"a\"\nnosuchcommand 1\n", "2行目: 命令「nosuchcommand」が見つかりません"},
        {"unclosed brace", "if 1 {\n\tmes \"a\"\n", "1行目: 「{」に対応する「}」がありません"},
        {"text left open in a #define", "#define MSG \"abc\n", "1行目: 文字列が「\"」で閉じられていません"},
        {"unclosed loop", "mes 1\nrepeat 3\n\tmes cnt\n", "2行目: 「repeat」に対応する「loop」がありません"},
        {"loop without repeat", "loop\n", "1行目: 「loop」に対応する「repeat」がありません"},
        {"missing label", "goto *nowhere\n", "1行目: ラベル「*nowhere」が見つかりません"},
        {"two mistakes in the compiler's order", "foo bar ((( baz\n#define M \"x\n",
         "1行目: 命令「foo」が見つかりません\n2行目: 文字列が「\"」で閉じられていません"},
    };
    for (const auto& row : rows) {
        m_messages.clear();
        Run(row.script);
        Build(row.script);
        EXPECT_EQ(Warnings(), (Strings{row.box, row.box})) << row.name;
        for (const MessageBox::Captured& box : m_messages)
            EXPECT_EQ(box.title, "スクリプトにエラーがあります") << row.name;
    }
    EXPECT_FALSE(fs::exists("hsptmp.exe"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists("started"));
}

TEST_F(HspEndToEndTest, RunningTwiceRewritesTheObjectFile)
{
    InstallRuntime("hsp3");
    Run("mes \"first\"\nstop\n");
    const std::string first = ReadFile("obj");
    EXPECT_NE(WaitForRuntime(), "<missing>");
    fs::remove("started");
    Run("mes \"second, longer\"\nstop\n");
    EXPECT_EQ(Warnings(), Strings{});
    EXPECT_NE(ReadFile("obj"), first);
    EXPECT_NE(WaitForRuntime(), "<missing>");
}

TEST_F(HspEndToEndTest, TheRealLibraryWithoutHsc3GetsymIsRefused)
{
    CompilerLibrary incomplete(HSPCMP_NOGETSYM_LIBRARY);
    EXPECT_FALSE(incomplete.isBound());
    EXPECT_EQ(Warnings(), Strings{std::string(HSPCMP_NOGETSYM_LIBRARY) + " not found."});
}

#ifdef HSP3_RUNTIME

// Runs a program to its end; its exit status, or -1 when it did not run or end normally.
int RunToEnd(std::vector<std::string> words)
{
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Three frames of the game in the runtime's test mode, without a window.
int RunThreeFrames(std::vector<std::string> words)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    words.insert(words.begin() + 1, {"--frames", "3", "--dump", "frames.json"});
    return RunToEnd(std::move(words));
}

TEST_F(HspEndToEndTest, TheObjectOfCompileRunRunsInTheRuntime)
{
    InstallRuntime("hsp3");
    Run(SnippetCatalogue::Text(0));
    ASSERT_NE(WaitForRuntime(), "<missing>");
    EXPECT_EQ(RunThreeFrames({HSP3_RUNTIME, "obj"}), 0);
    EXPECT_NE(ReadFile("frames.json").find("\"frame\":2"), std::string::npos);
}

TEST_F(HspEndToEndTest, MakeExecutableBuildsAnExecutableThatRunsTheScript)
{
    // The library builds from the runtime beside itself; the program folder given here only
    // takes the pack list.
    Build(SnippetCatalogue::Text(0));
    EXPECT_EQ(Warnings(), Strings{"実行ファイル「hsptmp.exe」を作成しました\n" + (m_folder / "hsptmp.exe").string()});
    ASSERT_TRUE(fs::exists("hsptmp.exe"));
    EXPECT_EQ(RunThreeFrames({(fs::current_path() / "hsptmp.exe").string()}), 0);
    EXPECT_NE(ReadFile("frames.json").find("\"frame\":2"), std::string::npos);
}

// A build onto a disk with no room for the game (a file-size limit stands for the disk): the
// learner is told it was not built, and the game built before stays as it was.
TEST_F(HspEndToEndTest, ABuildThatDoesNotFitOnTheDiskSaysSoAndKeepsTheGameBuiltBefore)
{
    WriteFile("hsptmp.exe", "the game built before");
    const bool said = RunWithFileSizeLimit(256 * 1024, [this] {
        Build("mes \"hi\"\n");
        const Strings warnings = Warnings();
        return warnings.size() == 1 && warnings[0].starts_with(std::string(HspTexts::kBuildFailed));
    });
    EXPECT_TRUE(said);
    EXPECT_EQ(ReadFile("hsptmp.exe"), "the game built before");
}

// The game a friend is given: the executable alone in a folder of its own, started from yet
// another folder. Every model, motion and sound its script names comes packed inside it.
TEST_F(HspEndToEndTest, ABuiltGameRunsAloneFromAnyFolderWithEveryPackedSampleFile)
{
    const fs::path samples = fs::path(MORSILO_PROGRAM_DIR) / "Default";
    const Strings sampleNames = {"Bgm.mp3", "Catch.wav", "Ground.mqo", "Jersey.sig", "Walk.qua"};
    for (const std::string& name : sampleNames)
        fs::copy_file(samples / name, m_folder / name);
    fs::create_directories(m_folder / "friend");
    fs::create_directories(m_folder / "elsewhere");

    std::set<std::string> packed;
    // Two roads: one with a figure, its walk, a ground and music, one with a bump and its chime.
    for (const std::size_t road : {0u, 1u}) {
        const fs::path pages = m_folder / ("pages" + std::to_string(road));
        fs::create_directories(pages);
        const WalkOutcome walk = WalkRoad(LearnerRoads()[road], pages);
        ASSERT_EQ(walk.wrong, "") << road;
        m_messages.clear();
        Build(walk.script);
        ASSERT_EQ(Warnings(), Strings{"実行ファイル「hsptmp.exe」を作成しました\n" + (m_folder / "hsptmp.exe").string()});
        std::istringstream list(ReadFile(fs::path(m_programFolder) / "hsptmp.dpm"));
        for (std::string line; std::getline(list, line);)
            packed.insert(fs::path(line).filename().string());

        const fs::path game = m_folder / "friend" / "hsptmp.exe";
        fs::copy_file(m_folder / "hsptmp.exe", game, fs::copy_options::overwrite_existing);
        fs::current_path(m_folder / "elsewhere");
        const int status = RunThreeFrames({game.string()});
        fs::current_path(m_folder);
        EXPECT_EQ(status, 0) << LearnerRoads()[road].name;
        // Every figure and the ground were loaded and placed.
        const std::string frames = ReadFile(m_folder / "elsewhere" / "frames.json");
        EXPECT_NE(frames.find("\"frame\":2,\"models\":[{\"hsid\""), std::string::npos) << frames;
        EXPECT_EQ(fs::directory_iterator(m_folder / "friend")->path(), game);
    }
    EXPECT_EQ(packed, std::set<std::string>(sampleNames.begin(), sampleNames.end()));
}

// A runtime in the program folder that runs the real one with these options first.
void InstallRealRuntime(const std::string& programFolder, const std::string& options)
{
    const fs::path path = fs::path(programFolder) / "hsp3";
    std::ofstream(path, std::ios::binary) << "#!/bin/sh\nexec \"" HSP3_RUNTIME "\" " + options + " \"$@\"\n";
    fs::permissions(path, fs::perms::owner_all);
}

class GameSessionTest : public HspEndToEndTest {
protected:
    void SetUp() override
    {
        HspEndToEndTest::SetUp();
        m_session = std::make_shared<GameSession>(HspCommands::GameReportFile(m_folder.string()));
    }
    void TearDown() override
    {
        // No game or lock holder outlives its test, whatever the test came to.
        m_session->endGame();
        for (const long pid : m_processes) {
            ::kill(static_cast<pid_t>(pid), SIGKILL);
            ::waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG);
        }
        m_session.reset();
        HspEndToEndTest::TearDown();
    }

    CompileOutcome Start(const std::string& script, std::shared_ptr<GameSession> session = nullptr)
    {
        std::optional<HspCommands::Job> job =
            HspCommands::Prepare(m_compiler.get(), m_programFolder, CompileGoal::CompileRun, script, m_folder.string(),
                                 nullptr);
        EXPECT_TRUE(job.has_value());
        if (!job)
            return CompileOutcome::SourceNotSaved;
        job->game = session ? session : m_session;
        return HspCommands::Execute(*m_compiler, *job).outcome;
    }

    // A process of the test's own that holds this lock on the file until it is killed.
    std::optional<long> HoldLock(const fs::path& file, short type, off_t start, off_t length)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return std::nullopt;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            const int fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0600);
            struct flock lock {};
            lock.l_type = type;
            lock.l_whence = SEEK_SET;
            lock.l_start = start;
            lock.l_len = length;
            const char held = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
            ssize_t told = ::write(ready[1], &held, 1);
            (void)told;
            while (true)
                ::pause();
        }
        ::close(ready[1]);
        char held = 'n';
        const bool told = child > 0 && ::read(ready[0], &held, 1) == 1;
        ::close(ready[0]);
        if (child > 0)
            m_processes.push_back(child);
        return told && held == 'y' ? std::optional<long>(child) : std::nullopt;
    }

    // How the game ended, once it has; Idle when it is still going after a long while.
    GameSession::Status WaitForEnd() const
    {
        GameSession::Status status;
        for (int i = 0; i < 1000; ++i) {
            status = m_session->check();
            if (status.state != GameSession::State::Running && status.state != GameSession::State::Starting)
                return status;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }

    // The game running now, once it has taken its report file.
    std::optional<long> WaitForGame() const
    {
        for (int i = 0; i < 1000; ++i) {
            if (const std::optional<long> pid = m_session->runningGame())
                return pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

    std::shared_ptr<GameSession> m_session;
    std::vector<long> m_processes;
};

TEST_F(GameSessionTest, ARuntimeErrorInTestModeIsReportedWithItsLine)
{
    InstallRealRuntime(m_programFolder, "--frames 10");
    ASSERT_EQ(Start("a = 5\nb = 0\nmes a\nc = a / b\nstop\n"), CompileOutcome::Started);
    const GameSession::Status status = WaitForEnd();
    ASSERT_EQ(status.state, GameSession::State::Ended);
    const std::vector<ScriptError> errors = ScriptErrors::ParseRuntimeReport(status.report, HspCommands::ScriptNames());
    ASSERT_EQ(errors.size(), 1u) << status.report;
    EXPECT_EQ(ScriptErrors::Describe(errors[0]), "4行目: 0 で割り算をしました");
    EXPECT_TRUE(errors[0].inScript);
    // Told once: the session is idle afterwards.
    EXPECT_EQ(m_session->check().state, GameSession::State::Idle);

    // A game that ends well reports no error.
    ASSERT_EQ(Start("mes 1\nend\n"), CompileOutcome::Started);
    const GameSession::Status clean = WaitForEnd();
    ASSERT_EQ(clean.state, GameSession::State::Ended);
    EXPECT_TRUE(ScriptErrors::ParseRuntimeReport(clean.report, HspCommands::ScriptNames()).empty()) << clean.report;
}

// The learner runs the game again while it still runs: the old one ends first, and only the new
// one is left. Closing the studio leaves the game running.
TEST_F(GameSessionTest, RunningAgainEndsTheGameStillRunningAndAGameOutlivesItsStudio)
{
    InstallRealRuntime(m_programFolder, "");
    const std::string endless = "screen 0, 64, 48\n*top\nawait 20\ngoto *top\n";
    ASSERT_EQ(Start(endless), CompileOutcome::Started);
    const std::optional<long> first = WaitForGame();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(m_session->check().state, GameSession::State::Running);

    ASSERT_EQ(Start(endless), CompileOutcome::Started);
    const std::optional<long> second = WaitForGame();
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(*second, *first);
    EXPECT_FALSE(IsAlive(*first));
    EXPECT_TRUE(IsAlive(*second));
    // The game that was ended is not reported as one that failed.
    EXPECT_EQ(m_session->check().state, GameSession::State::Running);

    // The studio goes; its game stays. A later studio on the same file sees the game but does
    // not end it: it did not start it.
    m_session.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(IsAlive(*second));
    m_session = std::make_shared<GameSession>(HspCommands::GameReportFile(m_folder.string()));
    EXPECT_EQ(m_session->runningGame(), second);
    EXPECT_FALSE(m_session->endGame());
    EXPECT_TRUE(IsAlive(*second));
    m_processes.push_back(*second);
}

// Whatever lock another process holds on the report file, running a game never ends that
// process: only the game the session started itself is ever ended. The new game still starts.
TEST_F(GameSessionTest, AProcessThatHoldsTheReportFileIsNotEnded)
{
    InstallRealRuntime(m_programFolder, "--frames 5");
    const struct {
        const char* name;
        short type;
        off_t start;
        off_t length;
    } rows[] = {
        {"write lock on the first byte", F_WRLCK, 0, 1},
        {"read lock on the first byte", F_RDLCK, 0, 1},
        {"read lock of the whole file", F_RDLCK, 0, 0},
    };
    for (const auto& row : rows) {
        const std::optional<long> holder = HoldLock(m_session->reportFile(), row.type, row.start, row.length);
        ASSERT_TRUE(holder.has_value()) << row.name;
        EXPECT_EQ(m_session->runningGame(), holder) << row.name;
        EXPECT_EQ(Start("mes 1\nend\n"), CompileOutcome::Started) << row.name;
        EXPECT_TRUE(IsAlive(*holder)) << row.name;
        EXPECT_FALSE(m_session->endGame()) << row.name;
        EXPECT_TRUE(IsAlive(*holder)) << row.name;
        ::kill(static_cast<pid_t>(*holder), SIGKILL);
        ::waitpid(static_cast<pid_t>(*holder), nullptr, 0);
    }
}

// Two studios run games at once, each from its own private report file: each run ends only the
// studio's own last game, and each game reports to its own studio.
TEST_F(GameSessionTest, TwoStudiosEachEndOnlyTheirOwnGame)
{
    InstallRealRuntime(m_programFolder, "");
    const std::shared_ptr<GameSession> mine = GameSession::InPrivateFolder();
    const std::shared_ptr<GameSession> theirs = GameSession::InPrivateFolder();
    ASSERT_NE(mine->reportFile(), theirs->reportFile());
    // The folder is the user's alone.
    struct stat folder {};
    ASSERT_EQ(::lstat(mine->reportFile().parent_path().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(folder.st_uid, ::getuid());

    const std::string endless = "screen 0, 64, 48\n*top\nawait 20\ngoto *top\n";
    const auto gameOf = [](const std::shared_ptr<GameSession>& session) {
        for (int i = 0; i < 1000; ++i) {
            if (const std::optional<long> pid = session->runningGame())
                return pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::optional<long>();
    };
    ASSERT_EQ(Start(endless, theirs), CompileOutcome::Started);
    const std::optional<long> theirGame = gameOf(theirs);
    ASSERT_TRUE(theirGame.has_value());
    m_processes.push_back(*theirGame);
    ASSERT_EQ(Start(endless, mine), CompileOutcome::Started);
    const std::optional<long> myFirst = gameOf(mine);
    ASSERT_TRUE(myFirst.has_value());
    m_processes.push_back(*myFirst);

    ASSERT_EQ(Start(endless, mine), CompileOutcome::Started);
    std::optional<long> mySecond;
    for (int i = 0; i < 1000 && (!mySecond || *mySecond == *myFirst); ++i) {
        mySecond = mine->runningGame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(mySecond.has_value());
    m_processes.push_back(*mySecond);
    EXPECT_NE(*mySecond, *myFirst);
    EXPECT_FALSE(IsAlive(*myFirst));
    EXPECT_TRUE(IsAlive(*theirGame));
    EXPECT_EQ(theirs->check().state, GameSession::State::Running);

    EXPECT_TRUE(mine->endGame());
    EXPECT_FALSE(IsAlive(*mySecond));
    theirs->endGame();
}

#endif

} // namespace
