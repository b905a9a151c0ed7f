// Every page that the dispatcher can write, driven through DispatchPage as the tutorial pane
// drives it: the file conventions hold for each one.

#include "PageTestSupport.h"

#include "pages/PageWriters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace StepKinds {
// Names a row by its keyword in test output.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.keyword;
}
} // namespace StepKinds

namespace {

using namespace PageTest;

// A model with two objects that have every feature, a ground with its standing code and
// range, and music, so that every menu offers most of its links.
void WalkToFullModel(ScriptModel& model, const TempFolder& folder)
{
    Walk(model, folder, {"index", "template", "index", "add_character", "disp_character", "add_character",
                  "disp_character", "animation_character1", "pose_character1", "progress_character1",
                  "operate_character1", "conflict_character1", "random_move1", "ground", "add_ground",
                  "disp_ground", "intersect_ground", "movable_range", "sound", "play_sound_file", "index"});
}

// The rows whose page the dispatcher writes, and among them those about one object.
std::vector<StepKinds::Row> RowsWithPage(bool aboutOneObjectOnly)
{
    std::vector<StepKinds::Row> rows;
    for (const StepKinds::Row& row : StepKinds::kRows) {
        if (!row.page.empty() && (row.takesObject || !aboutOneObjectOnly))
            rows.push_back(row);
    }
    return rows;
}

// The page name a row's own links use: object 1 where the row takes a number.
std::string PageNameOf(const StepKinds::Row& row)
{
    return std::string(row.keyword) + (row.takesObject ? "1" : "");
}

class EveryDispatchedPage : public ModelFixture, public ::testing::WithParamInterface<StepKinds::Row> {
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        WalkToFullModel(m_model, m_folder);
        m_target = m_folder.File(PageNameOf(GetParam()) + ".html");
    }

    std::string m_target;
};

TEST_P(EveryDispatchedPage, IsCp932WithCrLfOnly)
{
    ASSERT_TRUE(DispatchPage(m_model, m_target));
    const auto bytes = ReadBytes(m_target);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(HasOnlyCrLf(*bytes));
    EXPECT_FALSE(Encoding::IsValidUtf8(*bytes)) << "Japanese text left in UTF-8";
    std::string utf8;
    EXPECT_TRUE(Encoding::Cp932ToUtf8(*bytes, utf8));
}

TEST_P(EveryDispatchedPage, HasHeadTailAndNoMarkLeft)
{
    DispatchPage(m_model, m_target);
    const std::string text = ReadPage(m_target);
    EXPECT_EQ(text.rfind("<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n"
                         "<meta http-equiv=\"content-style-type\" content=\"text/css\" />\n"
                         "<link href=\"./style.css\" rel=\"stylesheet\" type=\"text/css\" />\n</head>\n<body>\n",
                         0),
              0u);
    EXPECT_TRUE(text.ends_with("\n\n</body>\n</html>\n"));
    EXPECT_EQ(text.find("%d"), std::string::npos);
}

// Links are bare file names of pages that the dispatcher writes, or the fixed template page.
TEST_P(EveryDispatchedPage, LinksLeadToPagesOfTheFolder)
{
    DispatchPage(m_model, m_target);
    const auto links = Links(ReadPage(m_target));
    EXPECT_FALSE(links.empty()) << "a page with no way on";
    for (const std::string& link : links) {
        EXPECT_TRUE(link.ends_with(".html")) << link;
        EXPECT_EQ(link.find_first_of("/\\"), std::string::npos) << link;
        const std::string name = ExtractPageName(link).value_or("");
        const StepKinds::Row* row = FindKeywordRow(name);
        ASSERT_NE(row, nullptr) << link;
        EXPECT_TRUE(PageWriterOf(*row) != nullptr || link == "template.html") << link;
    }
}

TEST_P(EveryDispatchedPage, OverwritesALongerOlderPageCompletely)
{
    {
        std::ofstream older(m_target, std::ios::binary);
        older << std::string(30000, '#') << "OLDER";
    }
    DispatchPage(m_model, m_target);
    const auto bytes = ReadBytes(m_target);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_LT(bytes->size(), 30000u);
    EXPECT_TRUE(bytes->ends_with("</html>\r\n"));
    EXPECT_EQ(bytes->find('#'), std::string::npos);
}

TEST_P(EveryDispatchedPage, UnwritableTargetRecordsTheStepAndWritesNothing)
{
    const int steps = m_model.StepCount();
    const std::string target = (m_folder.Path() / "missing" / (PageNameOf(GetParam()) + ".html")).string();
    EXPECT_TRUE(DispatchPage(m_model, target));
    EXPECT_EQ(m_model.StepCount(), steps + 1);
    EXPECT_EQ(m_model.LastStep().kind, GetParam().kind);
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "missing"));
}

INSTANTIATE_TEST_SUITE_P(Rows, EveryDispatchedPage, ::testing::ValuesIn(RowsWithPage(false)),
                         [](const auto& info) { return std::string(info.param.keyword); });

class FixedPage : public ModelFixture {};

TEST_F(FixedPage, TemplateIsRecordedButNeverWritten)
{
    const std::string target = m_folder.File("template.html");
    EXPECT_TRUE(DispatchPage(m_model, target));
    EXPECT_EQ(m_model.LastStep().kind, kKindTemplate);
    EXPECT_FALSE(std::filesystem::exists(target));
}

// Pages about a slot that names no object are still written whole, as for a deleted slot.
class MissingSlot : public ModelFixture, public ::testing::WithParamInterface<StepKinds::Row> {};

TEST_P(MissingSlot, PageIsWrittenWhole)
{
    Walk(m_model, m_folder, {"index", "template", "index", "add_character", "disp_character"});
    const std::string target = m_folder.File(std::string(GetParam().keyword) + "42.html");
    ASSERT_TRUE(DispatchPage(m_model, target));
    const std::string text = ReadPage(target);
    EXPECT_TRUE(text.ends_with("</html>\n"));
    EXPECT_EQ(text.find("%d"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Rows, MissingSlot, ::testing::ValuesIn(RowsWithPage(true)),
                         [](const auto& info) { return std::string(info.param.keyword); });

} // namespace
