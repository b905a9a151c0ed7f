// The words the learner is shown for a mistake, from the runtime's report, and the names a
// script's strings give to the files of a build. No window, no library.

#include "hsp/HspCommands.h"
#include "hsp/PackList.h"
#include "support/FileSizeLimit.h"
#include "hsp/ScriptErrors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using Strings = std::vector<std::string>;

Strings Described(const std::vector<ScriptError>& errors)
{
    Strings texts;
    for (const ScriptError& error : errors)
        texts.push_back(ScriptErrors::Describe(error));
    return texts;
}

TEST(RuntimeReportText, OnlyErrorLinesCountAndEachNamesItsLine)
{
    struct Row {
        const char* name;
        const char* report;
        Strings described;
        std::optional<int> firstLine;
    };
    const Row rows[] = {
        {"a game that ended well", "started\n", {}, std::nullopt},
        {"an error of the script", "started\nerror\tDefault.hsp\t4\t0 で割り算をしました\n", {"4行目: 0 で割り算をしました"}, 4},
        {"the source's own name", "started\nerror\thsptmp\t2\tx\n", {"2行目: x"}, 2},
        {"an error in an included file", "started\nerror\te3dhsp3.as\t7\tx\n", {"e3dhsp3.as 7行目: x"}, std::nullopt},
        {"an error of no line", "started\nerror\t\t0\tオブジェクトファイル「obj」を読み込めません\n",
         {"オブジェクトファイル「obj」を読み込めません"}, std::nullopt},
        {"a tab inside the message", "error\tDefault.hsp\t3\ta\tb\n", {"3行目: a\tb"}, 3},
        {"a line number that is none", "error\tDefault.hsp\tx\tm\n", {"m"}, std::nullopt},
        {"lines of other kinds and broken ones", "started\nwarning\tDefault.hsp\t1\tm\nerror\tonly\n\r\n", {}, std::nullopt},
        {"CR LF line ends", "started\r\nerror\tDefault.hsp\t5\tm\r\n", {"5行目: m"}, 5},
    };
    for (const Row& row : rows) {
        const std::vector<ScriptError> errors = ScriptErrors::ParseRuntimeReport(row.report, HspCommands::ScriptNames());
        EXPECT_EQ(Described(errors), row.described) << row.name;
        EXPECT_EQ(ScriptErrors::FirstScriptLine(errors), row.firstLine) << row.name;
    }
}

TEST(CompilerMessageText, TheFirstLineOfTheScriptIsTheOneToShow)
{
    const std::vector<ScriptError> errors = ScriptErrors::ParseCompilerMessages(
        "e3dhsp3.as(3) : error : a : x\nhspcmp : error : b\nDefault.hsp(8) : error : c : y\nDefault.hsp(2) : error : d : z\n",
        HspCommands::ScriptNames());
    EXPECT_EQ(Described(errors), (Strings{"e3dhsp3.as 3行目: a", "b", "8行目: c", "2行目: d"}));
    EXPECT_EQ(ScriptErrors::FirstScriptLine(errors), 8);
}

TEST(PackListNames, EveryStringNamesTheLastPartOfItsPath)
{
    struct Row {
        const char* name;
        const char* script;
        Strings names;
    };
    const Row rows[] = {
        {"the tutorial's form", "pathbuf.0 = dir_cur+\"\\\\Jersey.sig\"\r\n", {"Jersey.sig"}},
        {"forward slashes and folders", "mmload \"sounds/bgm/Bgm.mp3\", 1\n", {"Bgm.mp3"}},
        {"a bare name", "mmload \"Catch.wav\"\n", {"Catch.wav"}},
        {"in the order they come, each once (any case)",
         "a = \"B.qua\"\nb = \"A.sig\"\nc = \"b.QUA\"\n", {"B.qua", "A.sig"}},
        {"several on one line", "x = \"a\" + \"b\"\n", {"a", "b"}},
        {"an escaped quote stays in the string", "s = \"say \\\"hi\\\".txt\"\n", {"say \"hi\".txt"}},
        {"comments name nothing", "; \"a.sig\"\n// \"b.sig\"\n/* \"c.sig\"\n\"d.sig\" */ x = \"e.sig\"\n", {"e.sig"}},
        {"a quote as a character", "c = '\"' : s = \"f.sig\"\n", {"f.sig"}},
        {"an escaped quote as a character", "c = '\\\"' : s = \"g.sig\"\n", {"g.sig"}},
        {"a string open at the end of its line", "s = \"h.sig\nt = \"i.sig\"\n", {"i.sig"}},
        {"an empty string and a folder alone", "s = \"\" : t = \"dir\\\\\"\n", {}},
        {"Japanese names", "s = dir_cur + \"\\\\音楽.mp3\"\n", {"音楽.mp3"}},
        {"a semicolon inside a string", "s = \"a;b.sig\"\n", {"a;b.sig"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PackList::NamesInStrings(row.script), row.names) << row.name;
}

class PackListFiles : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "morsilo-pack-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        for (const char* name : {"Jersey.sig", "Walk.qua", "hsptmp.exe", "start.ax", "Two.sig", "two.sig"})
            std::ofstream(m_folder / name) << "x";
        std::filesystem::create_directory(m_folder / "Folder.sig");
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path m_folder;
};

TEST_F(PackListFiles, OnlyFilesOfTheFolderThatTheScriptNamesArePacked)
{
    const auto files = PackList::FilesToPack(
        {"walk.QUA", "Jersey.sig", "missing.mp3", "HSPTMP.EXE", "start.ax", "Folder.sig", "two.sig", "JERSEY.SIG"},
        m_folder);
    EXPECT_EQ(files, (std::vector<std::filesystem::path>{m_folder / "Walk.qua", m_folder / "Jersey.sig",
                                                         m_folder / "two.sig"}));
    EXPECT_TRUE(PackList::FilesToPack({"Jersey.sig"}, m_folder / "absent").empty());
}

TEST_F(PackListFiles, TheListHoldsOneFullPathALine)
{
    const std::filesystem::path list = m_folder / "hsptmp.dpm";
    ASSERT_TRUE(PackList::Write(list, {m_folder / "Jersey.sig", m_folder / "Walk.qua"}));
    std::ifstream in(list, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, (m_folder / "Jersey.sig").string() + "\n" + (m_folder / "Walk.qua").string() + "\n");
    ASSERT_TRUE(PackList::Write(list, {}));
    EXPECT_EQ(std::filesystem::file_size(list), 0u);
    EXPECT_FALSE(PackList::Write(m_folder / "absent" / "hsptmp.dpm", {}));
}

// A list cut short by a full disk would build a program that lacks files without a word: the
// write fails, and the list there stays whole.
TEST_F(PackListFiles, AListThatDoesNotFitIsRefusedAndTheOldOneStays)
{
    const std::filesystem::path list = m_folder / "hsptmp.dpm";
    ASSERT_TRUE(PackList::Write(list, {m_folder / "Jersey.sig"}));
    const auto before = std::filesystem::file_size(list);
    const bool refused = RunWithFileSizeLimit(static_cast<rlim_t>(before), [&] {
        return !PackList::Write(list, {m_folder / "Jersey.sig", m_folder / "Walk.qua"});
    });
    EXPECT_TRUE(refused);
    std::ifstream in(list, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, (m_folder / "Jersey.sig").string() + "\n");
}

} // namespace
