#include "platform/qt/Shell.h"
#include "HspTestFixture.h"

#include "hsp/CompilerLibrary.h"
#include "hsp/HspCommands.h"
#include "hsp/HspTexts.h"
#include "platform/ProgramFolder.h"

#include <cstdlib>
#include <iterator>
#include <memory>

namespace {

using Strings = std::vector<std::string>;

// A program folder that nothing reads: the recording library only logs the names built from it.
const std::string kProgramFolder = "/p/";

const std::string kCompileCalls[] = {
    "hsc_ini(0,\"hsptmp\",0,0)",
    "hsc_refname(0,\"Default.hsp\",0,0)",
    "hsc_objname(0,\"obj\",0,0)",
    "hsc_comp(1,0,0,0)",
};
const std::string kBuildCalls[] = {
    "hsc_ini(0,\"hsptmp\",0,0)",
    "hsc_refname(0,\"Default.hsp\",0,0)",
    "hsc_objname(0,\"start.ax\",0,0)",
    "hsc_comp(0,4,0,0)",
};

// A build asks which runtime the script named, to tell the learner when it is not one of ours.
const std::string kBuildRuntimeCall = "hsc3_getruntime(\"\",\"start.ax\",0,0)";

Strings CompileThen(std::initializer_list<std::string> tail = {})
{
    Strings all(std::begin(kCompileCalls), std::end(kCompileCalls));
    all.insert(all.end(), tail);
    return all;
}

Strings BuildThen(std::initializer_list<std::string> tail = {})
{
    Strings all(std::begin(kBuildCalls), std::end(kBuildCalls));
    all.insert(all.end(), tail);
    return all;
}

Strings Join(Strings first, const Strings& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class HspCommandsTest : public HspTestFixture {
protected:
    void SetUp() override
    {
        HspTestFixture::SetUp();
        m_compiler = std::make_unique<CompilerLibrary>(HSPREC_LIBRARY);
        ASSERT_TRUE(m_compiler->isBound());
    }
    void TearDown() override
    {
        m_compiler.reset();
        HspTestFixture::TearDown();
    }

    void Run(const std::string& script)
    {
        HspCommands::CompileRun(m_compiler.get(), kProgramFolder, script, m_folder.string(), nullptr);
    }
    void Build(const std::string& script)
    {
        HspCommands::MakeExecutable(m_compiler.get(), kProgramFolder, script, m_folder.string(), nullptr);
    }

    std::unique_ptr<CompilerLibrary> m_compiler;
};

TEST_F(HspCommandsTest, CompileRunCompilesToObjAndStartsTheDefaultRuntimeFromTheProgramFolder)
{
    Run("mes \"hi\"\n");
    EXPECT_EQ(Calls(), CompileThen({"hsc3_getruntime(\"\",\"obj\",0,0)", "hsc3_run(\"\"/p/hsp3\" obj\",0,0,0)"}));
    EXPECT_EQ(Warnings(), Strings{});
    EXPECT_EQ(ReadFile("hsptmp"), "mes \"hi\"\r\n");
}

// The box once said only "ErrBox": now it lists the compiler's messages by the script's lines.
TEST_F(HspCommandsTest, ACompileErrorListsTheCompilersMessagesByLineAndStartsNothing)
{
    struct Row {
        const char* name;
        const char* messages;
        const char* box;
    };
    const Row rows[] = {
        {"one error", "Default.hsp(40) : error : 命令「foo」が見つかりません : foo bar ((( baz\n",
         "40行目: 命令「foo」が見つかりません"},
        {"the compiler's order is kept",
         "Default.hsp(9) : error : 文字列が「\"」で閉じられていません : mes \"a\n"
         "Default.hsp(2) : error : 「repeat」に対応する「loop」がありません : repeat\n",
         "9行目: 文字列が「\"」で閉じられていません\n2行目: 「repeat」に対応する「loop」がありません"},
        {"the line text may hold the separator", "Default.hsp(3) : error : 命令「x」が見つかりません : if a : x\n",
         "3行目: 命令「x」が見つかりません"},
        {"the source's own name", "hsptmp(5) : error : ラベル「*a」が見つかりません : goto *a\n",
         "5行目: ラベル「*a」が見つかりません"},
        {"an included file is named", "e3dhsp3.as(12) : error : 命令「q」が見つかりません : q\n",
         "e3dhsp3.as 12行目: 命令「q」が見つかりません"},
        {"a message about no line", "hspcmp : error : ソースファイルが指定されていません\n",
         "ソースファイルが指定されていません"},
        {"CP932 from another platform's library",
         "Default.hsp(1) : error : \x96\xbd\x97\xdf\x81\x75" "foo" "\x81\x76\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1 : foo\r\n",
         "1行目: 命令「foo」が見つかりません"},
        {"no message at all", "", "コンパイルできませんでした（コンパイラーから理由が返りませんでした）。"},
    };
    setenv("HSPREC_COMP_RESULT", "1", 1);
    for (const Row& row : rows) {
        ClearCalls();
        m_messages.clear();
        setenv("HSPREC_MESSAGES", row.messages, 1);
        Run("mes");
        EXPECT_EQ(Calls(), CompileThen({"hsc_getmes(\"\",65536,0,0)"})) << row.name;
        ASSERT_EQ(m_messages.size(), 1u) << row.name;
        EXPECT_EQ(m_messages[0].title, "スクリプトにエラーがあります") << row.name;
        EXPECT_EQ(m_messages[0].text, row.box) << row.name;
    }
}

TEST_F(HspCommandsTest, AVeryLongListOfMistakesIsCutAndCounted)
{
    std::string messages;
    for (int line = 1; line <= 25; ++line)
        messages += "Default.hsp(" + std::to_string(line) + ") : error : 命令「x」が見つかりません : x\n";
    // Longer than the first buffer: the text is fetched again, whole.
    messages += "Default.hsp(99) : error : " + std::string(70000, 'a') + " : x\n";
    setenv("HSPREC_COMP_RESULT", "1", 1);
    setenv("HSPREC_MESSAGES", messages.c_str(), 1);
    Run("mes");
    const Strings calls = Calls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[5], "hsc_getmes(\"\"," + std::to_string(messages.size() + 1) + ",0,0)");
    ASSERT_EQ(Warnings().size(), 1u);
    const std::string text = Warnings()[0];
    EXPECT_EQ(text.find("1行目: 命令「x」が見つかりません\n2行目: "), 0u);
    EXPECT_NE(text.find("\n20行目: 命令「x」が見つかりません\nほかに 6 件のエラーがあります"), std::string::npos) << text;
    EXPECT_EQ(text.find("21行目"), std::string::npos);
}

// A compiler library that lets an exception out (out of memory) once took the studio down
// with the learner's script.
TEST_F(HspCommandsTest, ACompilerThatThrowsIsACompileError)
{
    setenv("HSPREC_COMP_THROW", "1", 1);
    Run("mes");
    Build("mes");
    const std::string getmes = "hsc_getmes(\"\",65536,0,0)";
    EXPECT_EQ(Calls(), Join(CompileThen({getmes}), BuildThen({getmes})));
    const std::string noReason = "コンパイルできませんでした（コンパイラーから理由が返りませんでした）。";
    EXPECT_EQ(Warnings(), (Strings{noReason, noReason}));
}

// A build that runs out of memory, wherever the exception comes from, is a failed build: the
// studio goes on and says so.
TEST_F(HspCommandsTest, ABuildThatThrowsIsAFailedBuild)
{
    setenv("HSPREC_MAKE_THROW", "1", 1);
    Build("mes");
    unsetenv("HSPREC_MAKE_THROW");
    EXPECT_EQ(Warnings(), Strings{"実行ファイルを作成できませんでした。\n"
                                  "メモリが足りないなどの理由でコマンドを続けられませんでした。スクリプトはそのままです。"});
}

TEST_F(HspCommandsTest, CompileRunReportsARuntimeThatCannotStart)
{
    for (const char* result : {"1", "-1"}) {
        ClearCalls();
        m_messages.clear();
        setenv("HSPREC_RUN_RESULT", result, 1);
        Run("stop");
        EXPECT_EQ(Calls().size(), 6u) << result;
        EXPECT_EQ(Warnings(), Strings{"Runtime executable file missing."}) << result;
    }
}

// The runtime's name comes out of the compiled script; only a runtime of ours, by a plain file
// name beside the program, may be started. Anything else falls back to the default runtime,
// and a name that was not ours is told to the learner.
TEST_F(HspCommandsTest, CompileRunStartsOnlyARuntimeOfOursFromTheProgramFolder)
{
    struct Row {
        const char* name;
        const char* runtime;
        const char* started;
        bool warned;
    };
    const Row rows[] = {
        {"our runtime", "hsp3", "/p/hsp3", false},
        {"ours by its Windows name", "hsp3.exe", "/p/hsp3.exe", false},
        {"empty buffer", "", "/p/hsp3", false},
        {"another runtime", "hsp3cl", "/p/hsp3", true},
        {"the studio itself", "morsilostudio", "/p/hsp3", true},
        {"absolute path", "/bin/sh", "/p/hsp3", true},
        {"relative path", "bin/hsp3", "/p/hsp3", true},
        {"parent folder", "..", "/p/hsp3", true},
        {"escape upwards", "../../bin/sh", "/p/hsp3", true},
        {"two dots inside", "hsp3..x", "/p/hsp3", true},
        {"the folder itself", ".", "/p/hsp3", true},
        {"backslash", "..\\sh", "/p/hsp3", true},
        {"windows drive", "C:sh", "/p/hsp3", true},
        {"quote that would split the line", "x\" \"/bin/sh", "/p/hsp3", true},
    };
    for (const Row& row : rows) {
        ClearCalls();
        m_messages.clear();
        setenv("HSPREC_RUNTIME", row.runtime, 1);
        Run("stop");
        const Strings calls = Calls();
        ASSERT_EQ(calls.size(), 6u) << row.name;
        EXPECT_EQ(calls[5], std::string("hsc3_run(\"\"") + row.started + "\" obj\",0,0,0)") << row.name;
        const Strings warned{"#runtime で指定された「" + std::string(row.runtime)
                             + "」は MorsiloStudio のランタイムではないため、代わりに hsp3 で実行します。"};
        EXPECT_EQ(Warnings(), row.warned ? warned : Strings{}) << row.name;
    }
    unsetenv("HSPREC_RUNTIME");
}

// The pack list names the files of the working folder that the script names, so that the built
// game carries them; it lies beside the program, or in the working folder when the program's
// folder cannot be written.
TEST_F(HspCommandsTest, MakeExecutableWritesThePackListOfTheFilesTheScriptNamesAndBuildsWithIt)
{
    const std::filesystem::path writable = m_folder / "program";
    std::filesystem::create_directory(writable);
    std::filesystem::create_directory("work");
    std::filesystem::current_path("work");
    const std::filesystem::path work = std::filesystem::current_path();
    for (const char* name : {"Jersey.sig", "Walk.qua", "Ground.mqo", "unused.wav"})
        WriteFile(name, "data");
    const std::string script = "pathbuf.0 = dir_cur+\"\\\\jersey.SIG\"\n"
                               "pathbuf.1 = dir_cur + \"\\\\Walk.qua\" ; \"unused.wav\" in a comment\n"
                               "E3DLoadMQOFileAsGround dir_cur+\"\\\\Ground.mqo\",1,g\n"
                               "mmload \"Missing.mp3\"\n";
    struct Row {
        const char* name;
        std::string programFolder;
        std::string list;
    };
    const Row rows[] = {
        {"writable program folder", writable.string() + "/", (writable / "hsptmp.dpm").string()},
        {"read-only program folder", kProgramFolder, (work / "hsptmp.dpm").string()},
    };
    for (const Row& row : rows) {
        ClearCalls();
        m_messages.clear();
        HspCommands::MakeExecutable(m_compiler.get(), row.programFolder, script, work.string(), nullptr);
        EXPECT_EQ(Calls(), BuildThen({kBuildRuntimeCall, "hsc3_make(0,\"" + row.list + "\",0,0)"})) << row.name;
        EXPECT_EQ(ReadFile(row.list), (work / "Jersey.sig").string() + "\n" + (work / "Walk.qua").string() + "\n"
                                          + (work / "Ground.mqo").string() + "\n")
            << row.name;
    }
    std::filesystem::current_path(m_folder);
}

// Neither the program's folder nor the working folder takes the list: nothing is built from an
// older list, and the learner is told.
TEST_F(HspCommandsTest, APackListThatCannotBeWrittenBuildsNothingAndSaysSo)
{
    const std::filesystem::path program = m_folder / "program";
    std::filesystem::create_directories(program / "hsptmp.dpm");
    std::filesystem::create_directories("work/hsptmp.dpm");
    std::filesystem::current_path("work");
    ClearCalls();
    m_messages.clear();
    HspCommands::MakeExecutable(m_compiler.get(), program.string() + "/", "mes \"hi\"\n",
                                (m_folder / "work").string(), nullptr);
    for (const std::string& call : Calls())
        EXPECT_EQ(call.rfind("hsc3_make", 0), std::string::npos) << call;
    EXPECT_EQ(Warnings(), Strings{std::string(HspTexts::kPackListNotWritten)});
    std::filesystem::current_path(m_folder);
}

TEST_F(HspCommandsTest, TheBuiltMessageNamesTheExecutableAndCanOpenItsFolder)
{
    const std::string text = "実行ファイル「hsptmp.exe」を作成しました\n" + (m_folder / "hsptmp.exe").string();
    for (const MessageBox::Answer answer : {MessageBox::Answer::No, MessageBox::Answer::Yes}) {
        m_messages.clear();
        m_answer = answer;
        Build("stop\n");
        ASSERT_EQ(Warnings(), Strings{text});
        EXPECT_EQ(m_messages[0].action, "フォルダを開く");
    }
    EXPECT_EQ(Opened(), Strings{m_folder.string()});
    EXPECT_EQ(ReadFile("hsptmp"), "stop\r\n");
}

// A desktop without a file manager shows nothing: the learner is told, with the folder to look in.
TEST_F(HspCommandsTest, AFolderTheDesktopCannotShowIsNamedInAMessage)
{
    Shell::SetOpenerForTesting([](const QUrl&) { return false; });
    m_answer = MessageBox::Answer::Yes;
    Build("stop\n");
    ASSERT_EQ(Warnings().size(), 2u);
    EXPECT_EQ(Warnings()[1], "フォルダを開けませんでした。ファイル マネージャーが見つからないか、起動できませんでした。\n"
                             "作成した実行ファイルは次のフォルダにあります:\n"
                                 + m_folder.string());
}

TEST_F(HspCommandsTest, MakeExecutableReportsWhyACompileOrBuildFailed)
{
    struct Row {
        const char* name;
        const char* variable;
        const char* messages;
        Strings calls;
        const char* box;
    };
    const std::string getmes = "hsc_getmes(\"\",65536,0,0)";
    const Row rows[] = {
        {"compile error", "HSPREC_COMP_RESULT", "Default.hsp(1) : error : 命令「stp」が見つかりません : stp\n",
         BuildThen({getmes}), "1行目: 命令「stp」が見つかりません"},
        {"build error", "HSPREC_MAKE_RESULT", "hsc3_make : error : start.ax がないか壊れています\n",
         BuildThen({kBuildRuntimeCall, "hsc3_make(0,\"" + (m_folder / "hsptmp.dpm").string() + "\",0,0)", getmes}),
         "実行ファイルを作成できませんでした。\nstart.ax がないか壊れています"},
    };
    for (const Row& row : rows) {
        ClearCalls();
        m_messages.clear();
        setenv(row.variable, "2", 1);
        setenv("HSPREC_MESSAGES", row.messages, 1);
        Build("stp");
        unsetenv(row.variable);
        EXPECT_EQ(Calls(), row.calls) << row.name;
        EXPECT_EQ(Warnings(), Strings{row.box}) << row.name;
    }
}

TEST_F(HspCommandsTest, AnEmptyScriptIsWrittenAsAnEmptyFileAndCompiled)
{
    WriteFile("hsptmp", "left over from before");
    Run("");
    EXPECT_EQ(ReadFile("hsptmp"), "");
    EXPECT_EQ(Calls().size(), 6u);
    EXPECT_EQ(Warnings(), Strings{});
}

TEST_F(HspCommandsTest, HsptmpHoldsTheScriptInCp932WithCrLf)
{
    Run("mes \"日本語～\"\n\tstop\xE2\x80\xA9*表");
    EXPECT_EQ(ReadFile("hsptmp"), "mes \"\x93\xfa\x96\x7b\x8c\xea\x81\x60\"\r\n\tstop\r\n*\x95\x5c");
}

TEST_F(HspCommandsTest, RunningTwiceOverwritesTheSourceAndTheObject)
{
    Run("mes \"a much longer first script\"\n");
    EXPECT_EQ(ReadFile("obj"), "mes \"a much longer first script\"\r\n");
    Run("end");
    EXPECT_EQ(ReadFile("hsptmp"), "end");
    EXPECT_EQ(ReadFile("obj"), "end");
    Build("stop");
    EXPECT_EQ(ReadFile("start.ax"), "stop");
}

// A character that Shift_JIS lacks would be dropped or garbled on the way to the compiler:
// the learner is told which line holds it, and nothing is written or compiled.
TEST_F(HspCommandsTest, AScriptWithACharacterOutsideCp932IsNotCompiled)
{
    const std::string expected =
        "3 行目に Shift_JIS で表せない文字があるため、コンパイルしませんでした。"
        "その文字を消すか書き換えてから、もう一度実行してください。";
    WriteFile("hsptmp", "previous");
    Run("a = 1\nb = 2\nmes \"\xF0\x9F\x98\x80\"\nstop\n");
    Build("a = 1\r\nb = 2\xE2\x80\xA9mes \"caf\xC3\xA9\"");
    EXPECT_EQ(Calls(), Strings{});
    EXPECT_EQ(Warnings(), (Strings{expected, expected}));
    EXPECT_EQ(ReadFile("hsptmp"), "previous");
}

TEST_F(HspCommandsTest, ASourceThatCannotBeWrittenIsNotCompiled)
{
    const std::string expected = "ソースファイル「hsptmp」を書き込めなかったため、コンパイルしませんでした。";
    // A folder in the source's place cannot be replaced by a file.
    std::filesystem::create_directory("hsptmp");
    Run("stop");
    Build("stop");
    EXPECT_EQ(Calls(), Strings{});
    EXPECT_EQ(Warnings(), (Strings{expected, expected}));
}

// The studio's own files in the working folder replace whatever has their names: a link named
// like one of them is replaced by the file, and what it points at stays as it was.
TEST_F(HspCommandsTest, LinksNamedLikeTheStudiosFilesAreReplacedNotWrittenThrough)
{
    namespace fs = std::filesystem;
    const fs::path outside = m_folder / "outside";
    fs::create_directory(outside);
    WriteFile(outside / "secret", "keep me");
    const char* links[] = {"hsptmp", "hsptmp.dpm", "secret.sig"};
    for (const char* link : links)
        fs::create_symlink(outside / "secret", link);
    WriteFile("Jersey.sig", "model");
    // The program folder "/p/" is none to write to: the pack list goes into the working folder.
    Build("E3DSigLoad \"secret.sig\", a\nE3DSigLoad \"Jersey.sig\", b\n");
    EXPECT_EQ(ReadFile(outside / "secret"), "keep me");
    for (const char* link : {"hsptmp", "hsptmp.dpm"}) {
        EXPECT_FALSE(fs::is_symlink(link)) << link;
        EXPECT_TRUE(fs::is_regular_file(link)) << link;
    }
    EXPECT_EQ(ReadFile("hsptmp"), "E3DSigLoad \"secret.sig\", a\r\nE3DSigLoad \"Jersey.sig\", b\r\n");
    // A link is no file of the folder's, whatever it points at: only the real file is packed.
    EXPECT_EQ(ReadFile("hsptmp.dpm"), (m_folder / "Jersey.sig").string() + "\n");
}

TEST_F(HspCommandsTest, WithoutABoundLibraryNothingIsCalledAndTheLibraryIsNamedAgain)
{
    m_compiler->release();
    ClearCalls();
    Run("stop");
    Build("stop");
    const std::string expected = std::string(HSPREC_LIBRARY) + " not found.";
    EXPECT_EQ(Calls(), Strings{});
    EXPECT_EQ(Warnings(), (Strings{expected, expected}));
    EXPECT_EQ(ReadFile("hsptmp"), "<missing>");

    m_messages.clear();
    HspCommands::CompileRun(nullptr, kProgramFolder, "stop", m_folder.string(), nullptr);
    EXPECT_EQ(Warnings(), Strings{"/p/libhspcmp.so not found."});
}

} // namespace

namespace {

// A command names every file by the working folder it is handed, never by whatever folder is
// current: it makes that folder current for the library's calls alone, and a folder it cannot
// enter (gone, or not a full path) gets nothing written and nothing compiled anywhere.
TEST_F(HspCommandsTest, ACommandWorksInTheFolderItIsHandedAndGivesTheCurrentOneBack)
{
    std::filesystem::create_directories(m_folder / "work");
    std::filesystem::create_directories(m_folder / "elsewhere");
    const std::filesystem::path work = m_folder / "work";
    std::filesystem::current_path(m_folder / "elsewhere");
    ClearCalls();
    HspCommands::CompileRun(m_compiler.get(), kProgramFolder, "mes 1\n", work.string(), nullptr);
    EXPECT_EQ(ReadFile(work / "hsptmp"), "mes 1\r\n");
    EXPECT_EQ(ReadFile(work / "obj"), "mes 1\r\n") << "the library's files are named in the working folder";
    EXPECT_FALSE(std::filesystem::exists(m_folder / "elsewhere" / "hsptmp"));
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), m_folder / "elsewhere"));
    std::filesystem::current_path(m_folder);

    const struct {
        const char* name;
        std::string workingFolder;
    } refused[] = {
        {"a folder that is gone", (m_folder / "gone").string()},
        {"a folder named relative to the current one", "work"},
        {"no folder", ""},
    };
    for (const auto& row : refused) {
        ClearCalls();
        m_messages.clear();
        std::filesystem::remove(work / "hsptmp");
        HspCommands::CompileRun(m_compiler.get(), kProgramFolder, "mes 2\n", row.workingFolder, nullptr);
        EXPECT_EQ(Calls(), Strings{}) << row.name;
        EXPECT_EQ(Warnings(), Strings{std::string(HspTexts::kSourceNotSaved)}) << row.name;
        EXPECT_EQ(ReadFile("hsptmp"), "<missing>") << row.name;
        EXPECT_EQ(ReadFile(work / "hsptmp"), "<missing>") << row.name;
        EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), m_folder)) << row.name;
    }
}

} // namespace
