// Every page the dispatcher writes, text for text: two roads through the tutorial that
// between them visit every page, each page read back right after its visit. The golden file
// holds the page bodies decoded (UTF-8, LF) so that a change reads as a plain diff; the
// encoding and the line breaks of the files are pinned by the other suites.

#include "PageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace PageTest;

constexpr std::string_view kRoadMark = "# road: ";

struct Road {
    std::string line;               ///< the road's line in the golden file
    std::vector<std::string> pages; ///< page names in the order visited
};

std::vector<Road> RoadsOf(const std::string& golden)
{
    std::vector<Road> roads;
    std::istringstream in(golden);
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with(kRoadMark))
            continue;
        Road road{line, {}};
        std::istringstream names(line.substr(kRoadMark.size()));
        for (std::string name; names >> name;)
            road.pages.push_back(name);
        roads.push_back(road);
    }
    return roads;
}

// The sections of a text: its road lines and its pages, so that a mismatch names the page.
std::vector<std::string> Sections(const std::string& text)
{
    std::vector<std::string> sections;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(kRoadMark) || (line.starts_with("== ") && line != "== end =="))
            sections.emplace_back();
        if (sections.empty())
            sections.emplace_back();
        sections.back() += line + "\n";
    }
    return sections;
}

class RoadPages : public ModelFixture {};

TEST_F(RoadPages, EveryPageOfTheRoadsEqualsTheGoldenText)
{
    const auto golden = ReadBytes(std::filesystem::path(MORSILO_PAGES_GOLDEN_DIR) / "roads.txt");
    ASSERT_TRUE(golden.has_value());
    const std::vector<Road> roads = RoadsOf(*golden);
    ASSERT_EQ(roads.size(), 2u);

    std::string written;
    for (const Road& road : roads) {
        m_model.Reset();
        written += road.line + "\n";
        for (const std::string& page : road.pages) {
            const std::string target = m_folder.File(page + ".html");
            DispatchPage(m_model, target);
            if (page == "template")
                continue;
            written += "== " + page + " ==\n" + Body(ReadPage(target)) + "== end ==\n";
        }
    }

    const std::vector<std::string> expected = Sections(*golden);
    const std::vector<std::string> actual = Sections(written);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "section " << i;
}

// Between them the roads visit every page that the dispatcher writes.
TEST_F(RoadPages, RoadsVisitEveryWrittenPage)
{
    const auto golden = ReadBytes(std::filesystem::path(MORSILO_PAGES_GOLDEN_DIR) / "roads.txt");
    ASSERT_TRUE(golden.has_value());
    std::vector<std::string> visited;
    for (const Road& road : RoadsOf(*golden)) {
        for (const std::string& page : road.pages) {
            if (const StepKinds::Row* row = FindKeywordRow(page))
                visited.emplace_back(row->keyword);
        }
    }
    for (const StepKinds::Row& row : StepKinds::kRows) {
        if (row.page.empty())
            continue;
        EXPECT_NE(std::find(visited.begin(), visited.end(), row.keyword), visited.end()) << row.keyword;
    }
}

} // namespace
