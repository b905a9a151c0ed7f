// Long walks by a learner who does everything right, saved and opened again: the script, the
// steps, the page and the arrows come back, and a walk continued from its file goes on exactly
// as if it had never stopped.

#include "model/ScriptModel.h"
#include "dispatch/DispatchPage.h"
#include "dispatch/StepPage.h"
#include "workfile/WorkFile.h"

#include "LearnerWalk.h"
#include "ScriptSimulator.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWalkLength = 400;

std::string ReadAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The page a learner follows next from the page just written: mostly onwards, home now and then.
std::string NextPage(const fs::path& page, std::mt19937& random)
{
    std::vector<std::string> onward;
    bool homeOffered = false;
    for (const std::string& link : LinksOf(page)) {
        if (link == "index.html")
            homeOffered = true;
        else
            onward.push_back(link);
    }
    if (homeOffered && (onward.empty() || std::uniform_int_distribution<int>(0, 9)(random) == 0))
        return "index.html";
    if (onward.empty())
        return {};
    return onward[std::uniform_int_distribution<std::size_t>(0, onward.size() - 1)(random)];
}

// Dispatches one page as a click would and lets the learner do its step at the arrows.
void Follow(ScriptModel& model, const TemporaryFolder& folder, const std::string& page, ScriptSimulator& learner)
{
    ASSERT_TRUE(DispatchPage(model, folder.File(page))) << page;
    ASSERT_EQ(learner.Apply(model), "") << "at " << page;
}

// A walk of kWalkLength pages from home; gives the pages in order.
std::vector<std::string> WalkAtRandom(ScriptModel& model, unsigned seed, const TemporaryFolder& folder,
                                      ScriptSimulator& learner)
{
    std::mt19937 random(seed);
    std::vector<std::string> pages;
    std::string page = "index.html";
    for (int i = 0; i < kWalkLength && !page.empty(); ++i) {
        Follow(model, folder, page, learner);
        if (::testing::Test::HasFatalFailure())
            return pages;
        pages.push_back(page);
        page = NextPage(folder.File(page), random);
    }
    return pages;
}

// A link may leave out a page's object number where it is 0 ("sound.html"): the same page.
void ExpectSamePage(const std::string& restored, const std::string& followed)
{
    const StepKinds::Row* row = FindKeywordRow(followed);
    ASSERT_NE(row, nullptr) << followed;
    EXPECT_EQ(FindKeywordRow(restored), row) << restored << " for " << followed;
    EXPECT_EQ(MatchKeyword(restored, row->keyword), MatchKeyword(followed, row->keyword)) << restored;
}

// Some other work in the model, which opening a file must replace entirely.
void DoOtherWork(ScriptModel& model)
{
    TemporaryFolder elsewhere;
    model.Reset();
    for (const char* page : {"index.html", "add_character.html", "add_character.html", "addition1.html"})
        DispatchPage(model, elsewhere.File(page));
}

class WorkFileWalkTest : public ::testing::TestWithParam<unsigned> {
protected:
    ScriptModel m_model;
};

TEST_P(WorkFileWalkTest, ScriptStepsPageAndArrowsComeBack)
{
    TemporaryFolder folder;
    ScriptSimulator learner;
    const std::vector<std::string> pages = WalkAtRandom(m_model, GetParam(), folder, learner);
    ASSERT_FALSE(HasFatalFailure());
    const ScriptModel walked = m_model;
    const std::string lastPage = pages.back();
    const std::string pageAsShown = ReadAll(folder.File(lastPage));
    const std::string bytes = WorkFile::MakeBytes(learner.Text(), walked.History());

    DoOtherWork(m_model);
    std::string script = "other work";
    WorkFile::Error error;
    ASSERT_TRUE(WorkFile::ParseBytes(bytes, script, m_model, error)) << error.reason;
    const ScriptModel& model = m_model;

    EXPECT_EQ(script, learner.Text());
    // The steps with the lines the replay gave them: the arrows are drawn from these.
    EXPECT_EQ(model.History(), walked.History());
    EXPECT_EQ(model.IsMenuStep(), walked.IsMenuStep());
    EXPECT_EQ(model.GetSnippet(false), walked.GetSnippet(false));
    ASSERT_EQ(model.ObjectCount(), walked.ObjectCount());
    for (int object = 0; object < model.ObjectCount(); ++object) {
        EXPECT_EQ(model.ObjectExists(object), walked.ObjectExists(object)) << object;
        EXPECT_EQ(model.HasAnimation(object), walked.HasAnimation(object)) << object;
        EXPECT_EQ(model.HasOperate(object), walked.HasOperate(object)) << object;
        EXPECT_EQ(model.HasConflict(object), walked.HasConflict(object)) << object;
        EXPECT_EQ(model.HasRandomMove(object), walked.HasRandomMove(object)) << object;
    }
    EXPECT_EQ(model.CurrentObject(), walked.CurrentObject());
    EXPECT_EQ(model.CameraType(), walked.CameraType());
    EXPECT_EQ(model.SoundState(), walked.SoundState());
    EXPECT_EQ(model.HasGround(), walked.HasGround());
    EXPECT_EQ(model.HasIntersectGround(), walked.HasIntersectGround());
    EXPECT_EQ(model.HasMovableRange(), walked.HasMovableRange());

    // The tutorial's place: the page of the last step, written again as it was, and no step more.
    ExpectSamePage(PageNameOfStep(model.LastStep()), lastPage.substr(0, lastPage.size() - 5));
    fs::remove(folder.File(lastPage));
    const PageWrite written = WritePageOfLastStep(model, folder.File(lastPage));
    EXPECT_EQ(model.StepCount(), walked.StepCount());
    if (lastPage == "template.html") {
        EXPECT_EQ(written, PageWrite::None);
    } else {
        EXPECT_EQ(written, PageWrite::Written);
        EXPECT_EQ(ReadAll(folder.File(lastPage)), pageAsShown);
    }
}

TEST_P(WorkFileWalkTest, AWalkSavedHalfWayAndContinuedIsTheSameWalk)
{
    TemporaryFolder folder;
    std::vector<std::string> pages;
    ScriptModel whole;
    {
        ScriptSimulator learner;
        pages = WalkAtRandom(m_model, GetParam(), folder, learner);
        ASSERT_FALSE(HasFatalFailure());
        whole = m_model;
    }

    for (const std::size_t half : {std::size_t{1}, pages.size() / 3, pages.size() / 2, pages.size() - 1}) {
        SCOPED_TRACE("saved after " + std::to_string(half) + " pages");
        m_model.Reset();
        // The learner's editor keeps the script across the save: the file brings it back whole,
        // and every arrow after the opening must still meet it at the right lines.
        ScriptSimulator learner;
        for (std::size_t i = 0; i < half; ++i)
            Follow(m_model, folder, pages[i], learner);
        ASSERT_FALSE(HasFatalFailure());
        const std::string bytes = WorkFile::MakeBytes(learner.Text(), m_model.History());

        DoOtherWork(m_model);
        std::string script;
        WorkFile::Error error;
        ASSERT_TRUE(WorkFile::ParseBytes(bytes, script, m_model, error)) << error.reason;
        ASSERT_EQ(script, learner.Text());
        for (std::size_t i = half; i < pages.size(); ++i)
            Follow(m_model, folder, pages[i], learner);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(m_model.History(), whole.History());
    }
}

INSTANTIATE_TEST_SUITE_P(Walks, WorkFileWalkTest, ::testing::Range(1U, 9U));

// The roads that end with a running game, saved at their end: each opens to its last page.
TEST(WorkFileRoadTest, EveryLearnerRoadOpensWhereItEnded)
{
    for (const Road& road : LearnerRoads()) {
        SCOPED_TRACE(road.name);
        TemporaryFolder folder;
        const WalkOutcome outcome = WalkRoad(road, folder.Path());
        ASSERT_EQ(outcome.wrong, "");
        const std::vector<RecordedStep>& steps = outcome.steps;
        const std::string bytes = WorkFile::MakeBytes(outcome.script, steps);

        ScriptModel model;
        DoOtherWork(model);
        std::string script;
        WorkFile::Error error;
        ASSERT_TRUE(WorkFile::ParseBytes(bytes, script, model, error)) << error.reason;
        EXPECT_EQ(script, outcome.script);
        EXPECT_EQ(model.History(), steps);
        ExpectSamePage(PageNameOfStep(model.LastStep()), road.pages.back());
    }
}

} // namespace
