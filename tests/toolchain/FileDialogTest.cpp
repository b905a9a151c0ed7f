// dialog types 16 and 17: the kinds of file read from dialog's arguments, and a program that
// asks a platform's file chooser (a fake one here) and reads what came back.

#include "RuntimeRunner.h"
#include "ScriptRunner.h"

#include "Compiler.h"
#include "E3DScene.h"
#include "FileDialogKinds.h"
#include "HeadlessWindowLayer.h"
#include "Interpreter.h"
#include "RuntimeHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// "description:pattern pattern|..." for a whole list, to compare in one line.
std::string Shown(const std::vector<hsp::FileKind>& kinds)
{
    std::string out;
    for (const hsp::FileKind& kind : kinds) {
        if (!out.empty())
            out += '|';
        out += kind.description + ':';
        for (std::size_t k = 0; k < kind.patterns.size(); ++k)
            out += (k ? " " : "") + kind.patterns[k];
    }
    return out;
}

struct KindsCase {
    const char* name;
    const char* extensions;
    const char* descriptions;
    const char* kinds;
    const char* defaultSuffix;
};

void PrintTo(const KindsCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileKinds : public testing::TestWithParam<KindsCase> {};

TEST_P(FileKinds, ComeFromTheExtensionsAndTheirDescriptions)
{
    const auto& c = GetParam();
    const auto kinds = hsp::FileDialogKinds::FromArguments(c.extensions, c.descriptions);
    EXPECT_EQ(Shown(kinds), c.kinds);
    EXPECT_EQ(hsp::FileDialogKinds::DefaultSuffix(kinds), c.defaultSuffix);
}

const KindsCase kKinds[] = {
    {"bare_extension", "txt", "テキスト", "テキスト:*.txt", "txt"},
    {"extension_with_star_and_dot", "*.txt", "", ":*.txt", "txt"},
    {"two_kinds_each_with_its_words", "bmp|png", "画像|PNG 画像", "画像:*.bmp|PNG 画像:*.png", "bmp"},
    {"one_kind_of_two_extensions", "txt;log", "文書", "文書:*.txt *.log", "txt"},
    {"every_file", "*", "すべて", "すべて:*", ""},
    {"nothing_written_is_every_file", "", "", ":*", ""},
    {"fewer_descriptions_than_kinds", "a|b", "A", "A:*.a|:*.b", "a"},
    {"a_last_bar_adds_no_kind", "txt|", "t|", "t:*.txt", "txt"},
    {"blanks_around_are_dropped", " txt | log ", " T | L ", "T:*.txt|L:*.log", "txt"},
};
INSTANTIATE_TEST_SUITE_P(Table, FileKinds, testing::ValuesIn(kKinds), [](const auto& info) { return std::string(info.param.name); });

// A platform whose file chooser gives what the test says and keeps what it was asked.
class FakeFileChooser : public hsp::HeadlessWindowLayer {
public:
    bool ShowsWindows() const override { return true; }
    std::optional<std::string> ChooseFile(bool forSave, const std::vector<hsp::FileKind>& kinds) override
    {
        ++asked;
        askedToSave = forSave;
        askedKinds = Shown(kinds);
        return answer;
    }
    std::optional<std::string> answer;
    int asked = 0;
    bool askedToSave = false;
    std::string askedKinds;
};

struct ChooserCase {
    const char* name;
    const char* source;
    std::optional<std::string> answer;
    bool toSave;
    const char* kinds;
    const char* output;
};

void PrintTo(const ChooserCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileChooser : public testing::TestWithParam<ChooserCase> {};

TEST_P(FileChooser, GivesThePathChosenInRefstrAndStat)
{
    const auto& c = GetParam();
    hsp::Program program;
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    ASSERT_TRUE(compiler.CompileText(c.source, "test.hsp", std::filesystem::current_path(), program)) << compiler.MessageText();
    FakeFileChooser chooser;
    chooser.answer = c.answer;
    e3d::Scene scene;
    hsptest::CapturingHost host(scene, hsp::RuntimeHost::Platform{chooser}, nullptr);
    hsp::Interpreter vm(program, host);
    vm.Run();
    ASSERT_FALSE(vm.Failed()) << vm.ErrorText();
    EXPECT_EQ(chooser.asked, 1);
    EXPECT_EQ(chooser.askedToSave, c.toSave);
    EXPECT_EQ(chooser.askedKinds, c.kinds);
    EXPECT_EQ(host.output, c.output);
}

const ChooserCase kChoosers[] = {
    {"open_a_file", "dialog \"txt\", 16, \"テキスト\"\nmes stat\nmes refstr\nend", "/home/u/memo.txt", false, "テキスト:*.txt",
     "1\n/home/u/memo.txt\n"},
    {"save_a_file", "dialog \"bmp|png\", 17, \"画像|PNG\"\nmes stat\nmes refstr\nend", "/home/u/shot.png", true,
     "画像:*.bmp|PNG:*.png", "1\n/home/u/shot.png\n"},
    {"cancelled", "dialog \"txt\", 16\nmes stat\nmes \"[\" + refstr + \"]\"\nend", std::nullopt, false, ":*.txt", "0\n[]\n"},
    // The path comes back in the program's encoding: "表" is two bytes in a Shift_JIS program.
    {"path_in_the_programs_encoding", "dialog \"*\", 16\nmes strlen(refstr)\nend", "/tmp/表.txt", false, ":*", "11\n"},
    {"path_in_a_utf8_program", "#include \"hsp3utf.as\"\ndialog \"*\", 16\nmes strlen(refstr)\nend", "/tmp/表.txt", false, ":*",
     "12\n"},
};
INSTANTIATE_TEST_SUITE_P(Table, FileChooser, testing::ValuesIn(kChoosers), [](const auto& info) { return std::string(info.param.name); });

// Test mode has no one to choose: the program goes on as if the chooser was cancelled.
TEST(FileChooserInTestMode, LeavesStatZero)
{
    hsptest::RuntimeRun run("dialog \"txt\", 16, \"テキスト\"\nmes stat\ndialog \"txt\", 17\nmes stat");
    ASSERT_TRUE(run.compiled) << run.messages;
    run.InTestMode();
    ASSERT_FALSE(run.failed) << run.error;
    EXPECT_EQ(run.Output(), "0\n0\n");
}

} // namespace
