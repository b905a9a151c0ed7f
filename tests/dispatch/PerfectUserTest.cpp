// Long random walks through the tutorial, following only links that the written pages offer,
// by a learner who pastes, replaces and deletes exactly at the arrows. Every arrow must point
// at the block its step names, and every paste must land inside its group.

#include "model/EditKind.h"
#include "model/ScriptModel.h"
#include "tutorial/DispatchPage.h"

#include "ScriptSimulator.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> LinksOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    static const std::regex anchor(R"re(<a href="([^"]+)")re");
    std::vector<std::string> links;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), anchor); it != std::sregex_iterator(); ++it)
        links.push_back((*it)[1]);
    return links;
}

class PerfectUserTest : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override { GetScriptModel().Reset(); }
    TemporaryFolder folder;
};

TEST_P(PerfectUserTest, ArrowsStayOnTheRightLines)
{
    std::mt19937 random(GetParam());
    ScriptSimulator script;
    std::ostringstream road;
    std::string page = "index.html";
    for (int step = 0; step < 400; ++step) {
        road << page << ' ';
        ASSERT_TRUE(DispatchPage(folder.File(page)));
        const std::string wrong = script.Apply(GetScriptModel());
        ASSERT_EQ(wrong, "") << "road: " << road.str();

        // The template page is a fixed file that leads back home.
        std::vector<std::string> links =
            page == "template.html" ? std::vector<std::string>{"index.html"} : LinksOf(folder.File(page));
        ASSERT_FALSE(links.empty()) << "a page with no way on: " << page;
        // Home leads everywhere; taking it less often makes the walks go deeper.
        std::vector<std::string> onward;
        bool homeOffered = false;
        for (const std::string& link : links) {
            if (link == "index.html")
                homeOffered = true;
            else
                onward.push_back(link);
        }
        const bool goHome =
            homeOffered && (onward.empty() || std::uniform_int_distribution<int>(0, 9)(random) == 0);
        page = goHome ? "index.html"
                      : onward[std::uniform_int_distribution<std::size_t>(0, onward.size() - 1)(random)];
    }
    EXPECT_GT(GetScriptModel().ObjectCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Walks, PerfectUserTest, ::testing::Range(1U, 41U));

} // namespace
