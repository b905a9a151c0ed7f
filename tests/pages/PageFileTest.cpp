// The conventions every page shares: numbers, line breaks, encoding, and the file itself.

#include "PageTestSupport.h"
#include "support/FileSizeLimit.h"

#include "pages/PageFile.h"
#include "pages/PageWriters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace {

using namespace PageTest;
using namespace Pages;

struct NumberCase {
    const char* name;
    std::string_view format;
    int number;
    std::string expected;
};

void PrintTo(const NumberCase& c, std::ostream* out)
{
    *out << c.name;
}

const NumberCase kNumberCases[] = {
    {"NoMark", "<h3>ホーム</h3>\n", 4, "<h3>ホーム</h3>\n"},
    {"OneMark", "オブジェクト%d", 3, "オブジェクト3"},
    {"TwoMarksSameNumber", "<a href=\"addition%d.html\">オブジェクト%d</a>", 12, "<a href=\"addition12.html\">オブジェクト12</a>"},
    {"Negative", "deletion%d", -1, "deletion-1"},
    {"MarkAtBothEnds", "%d-%d", 0, "0-0"},
    {"LonePercentKept", "100%です%d", 5, "100%です5"},
};

class NumberedLines : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberedLines, EveryMarkTakesTheNumber)
{
    EXPECT_EQ(Numbered(GetParam().format, GetParam().number), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Pages, NumberedLines, ::testing::ValuesIn(kNumberCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NumberedLines, TwoNumbersFillFirstMarkThenTheRest)
{
    EXPECT_EQ(Numbered("<h1>オブジェクト%dのアニメーション%dを削除します。</h1>", 7, 1),
              "<h1>オブジェクト7のアニメーション1を削除します。</h1>");
}

TEST(PageBodyNumbers, CodeKeepsItsMarks)
{
    PageBody body(3, {"<h1>%d</h1>", Piece::Verbatim("<pre>mes \"%d\"\n</pre>\n")});
    body.Add("<p>%d</p>\n");
    EXPECT_EQ(body.Text(), "<h1>3</h1><pre>mes \"%d\"\n</pre>\n<p>3</p>\n");
}

struct LineBreakCase {
    const char* name;
    std::string_view text;
    std::string fileBytes;
};

void PrintTo(const LineBreakCase& c, std::ostream* out)
{
    *out << c.name;
}

const LineBreakCase kLineBreakCases[] = {
    {"LfBecomesCrLf", "a\nb\n", "a\r\nb\r\n"},
    {"CrLfStaysSingle", "a\r\nb\r\n", "a\r\nb\r\n"},
    {"LoneCrDropped", "a\rb\n", "ab\r\n"},
    {"DoubledCrDropped", "a\r\r\nb", "a\r\nb"},
    {"EmptyLinesKept", "\n\n", "\r\n\r\n"},
    {"JapaneseInCp932", "ホーム～\n", "\x83\x7a\x81\x5b\x83\x80\x81\x60\r\n"},
};

class PageEncoding : public ::testing::TestWithParam<LineBreakCase> {};

TEST_P(PageEncoding, FileBytes)
{
    std::string bytes;
    ASSERT_TRUE(EncodePage(GetParam().text, bytes));
    EXPECT_EQ(bytes, GetParam().fileBytes);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageEncoding, ::testing::ValuesIn(kLineBreakCases),
                         [](const auto& info) { return std::string(info.param.name); });

class PageFile : public ModelFixture {};

TEST_F(PageFile, TextWithoutCp932FormWritesNothing)
{
    const std::string target = m_folder.File("emoji.html");
    EXPECT_FALSE(WritePage(target, {"<p>\xF0\x9F\x98\x80</p>\n"}));
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(PageFile, ShorterPageLeavesNothingOfALongerOne)
{
    const std::string target = m_folder.File("index.html");
    {
        std::ofstream older(target, std::ios::binary);
        older << std::string(20000, 'x') << "OLDER PAGE";
    }
    ASSERT_TRUE(WritePage(target, {"<h1>a</h1>\n"}));
    EXPECT_EQ(ReadBytes(target), std::string("<html>\r\n<head>\r\n"
                                             "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\r\n"
                                             "<meta http-equiv=\"content-style-type\" content=\"text/css\" />\r\n"
                                             "<link href=\"./style.css\" rel=\"stylesheet\" type=\"text/css\" />\r\n"
                                             "</head>\r\n<body>\r\n<h1>a</h1>\r\n\r\n</body>\r\n</html>\r\n"));
}

// A page that does not fit on the disk is not written, and the one there stays whole: a cut page
// would show as if it were all of it.
TEST_F(PageFile, APageThatDoesNotFitLeavesTheOldPageWhole)
{
    const std::string target = m_folder.File("index.html");
    const std::string older = "<html>OLDER PAGE</html>";
    std::ofstream(target, std::ios::binary) << older;
    const bool refused = RunWithFileSizeLimit(static_cast<rlim_t>(older.size()), [&] {
        return !WritePage(target, {"<h1>ホーム</h1>\n", "<p>a longer page than the one there</p>\n"});
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(ReadBytes(target), older);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
        ++files;
    EXPECT_EQ(files, 1U) << "something was left beside the page";
}

TEST_F(PageFile, EmptySnippetGivesEmptyBlock)
{
    Walk(m_model, m_folder, {"index"});
    EXPECT_EQ(RedBlock(m_model).Text(), "<pre></pre>\n");
    EXPECT_EQ(GreenBlock(m_model).Text(), "<pre class=\"green\"></pre>\n");
}

TEST_F(PageFile, SnippetBlockHoldsNoCr)
{
    Walk(m_model, m_folder, {"index", "template", "index", "add_character"});
    const std::string block = RedBlock(m_model).Text();
    EXPECT_EQ(block.find('\r'), std::string::npos);
    EXPECT_EQ(block.rfind("<pre>\n\tpathbuf.0 = ", 0), 0u) << block;
    EXPECT_TRUE(RedBlock(m_model).IsVerbatim());
}

// Where the file cannot be created, nothing is written anywhere. A missing parent or a
// parent that is a file stops even root, whom permissions do not stop.
struct UnwritableCase {
    const char* name;
    const char* relativeTarget;
};

void PrintTo(const UnwritableCase& c, std::ostream* out)
{
    *out << c.name;
}

const UnwritableCase kUnwritableCases[] = {
    {"ParentMissing", "missing/index.html"},
    {"ParentIsAFile", "plain.txt/index.html"},
    {"TargetIsAFolder", "index.html"},
};

class UnwritableTarget : public ModelFixture, public ::testing::WithParamInterface<UnwritableCase> {
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        std::ofstream(m_folder.Path() / "plain.txt") << "not a folder";
        std::filesystem::create_directory(m_folder.Path() / "index.html");
    }

    std::string Target() const { return m_folder.File(GetParam().relativeTarget); }
};

TEST_P(UnwritableTarget, WriterReturnsFalseAndWritesNothing)
{
    Walk(m_model, m_folder, {"index"});
    EXPECT_FALSE(WriteIndexPage(m_model, Target()));
    EXPECT_FALSE(std::filesystem::is_regular_file(Target()));
    EXPECT_EQ(ReadBytes(m_folder.Path() / "plain.txt"), std::string("not a folder"));
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path() / "index.html"));
}

TEST_P(UnwritableTarget, DispatchKeepsTheStepRecorded)
{
    Walk(m_model, m_folder, {"index", "template", "index"});
    EXPECT_TRUE(DispatchPage(m_model, Target()));
    EXPECT_EQ(m_model.StepCount(), 4);
    EXPECT_EQ(m_model.LastStep().kind, kKindIndex);
    EXPECT_FALSE(std::filesystem::is_regular_file(Target()));
}

INSTANTIATE_TEST_SUITE_P(Pages, UnwritableTarget, ::testing::ValuesIn(kUnwritableCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
