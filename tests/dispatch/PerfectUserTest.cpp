// Long random walks through the tutorial, following only links that the written pages offer,
// by a learner who pastes, replaces and deletes exactly at the arrows. Every arrow must point
// at the block its step names, and every paste must land inside its group.

#include "model/StepKinds.h"
#include "model/ScriptCheck.h"
#include "model/ScriptModel.h"
#include "dispatch/DispatchPage.h"

#include "LearnerWalk.h"
#include "ScriptSimulator.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

class PerfectUserTest : public ::testing::TestWithParam<unsigned> {
protected:
    ScriptModel m_model;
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
        ASSERT_TRUE(DispatchPage(m_model, folder.File(page)));
        // Before the learner does the step the check has nothing to say; once it is done, a step
        // that changes the script is done, and no step is ever a drift.
        const ScriptCheck::Result beforeStep = ScriptCheck::Check(script.Text(), m_model.Answer());
        ASSERT_EQ(beforeStep, ScriptCheck::Result{}) << "road: " << road.str();
        const std::string wrong = script.Apply(m_model);
        ASSERT_EQ(wrong, "") << "road: " << road.str();
        // The model answer is kept step by step; it must be this learner's script throughout.
        ASSERT_EQ(m_model.Answer().Text(), script.Text()) << "road: " << road.str();
        const ScriptCheck::Result afterStep = ScriptCheck::Check(script.Text(), m_model.Answer());
        const bool changes = m_model.Answer().LastChange().ChangesText();
        ASSERT_EQ(afterStep.outcome, changes ? ScriptCheck::Outcome::Done : ScriptCheck::Outcome::Nothing)
            << "road: " << road.str();

        std::vector<std::string> links = LinksOf(folder.File(page));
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
    EXPECT_GT(m_model.ObjectCount(), 0);
    // A work file opened again restores the steps at once; its answer must be the one the walk built.
    ScriptModel restored;
    restored.Restore(m_model.History());
    EXPECT_EQ(restored.Answer().Text(), m_model.Answer().Text());
    EXPECT_EQ(restored.Answer().LastChange(), m_model.Answer().LastChange());
}

INSTANTIATE_TEST_SUITE_P(Walks, PerfectUserTest, ::testing::Range(1U, 41U));

} // namespace

namespace {

// The roads that the toolchain's suites compile and run must be roads a learner can take,
// done right at every arrow.
TEST(LearnerRoadsTest, EveryRoadIsOneALearnerCanTake)
{
    for (const Road& road : LearnerRoads()) {
        TemporaryFolder folder;
        const WalkOutcome outcome = WalkRoad(road, folder.Path());
        EXPECT_EQ(outcome.wrong, "") << road.name;
        EXPECT_FALSE(outcome.script.empty()) << road.name;
    }
}

TEST(LearnerRoadsTest, AStepOffTheLinksIsCaught)
{
    TemporaryFolder folder;
    const Road offRoad{"straight to a feature", {"index", "template", "index", "addition0"}};
    EXPECT_NE(WalkRoad(offRoad, folder.Path()).wrong.find("no link leads here from index"), std::string::npos);
    const Road elsewhere{"not from home", {"template"}};
    EXPECT_NE(WalkRoad(elsewhere, folder.Path()).wrong, "");
}

} // namespace
