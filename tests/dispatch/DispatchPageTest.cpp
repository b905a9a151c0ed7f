#include "model/StepKinds.h"
#include "model/ScriptModel.h"
#include "dispatch/DispatchPage.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

class DispatchPageTest : public ::testing::Test {
protected:
    bool Dispatch(const std::string& file) { return DispatchPage(m_model, folder.File(file)); }
    bool Written(const std::string& file) const { return std::filesystem::exists(folder.File(file)); }
    const ScriptModel& Model() const { return m_model; }

    ScriptModel m_model;
    TemporaryFolder folder;
};

TEST_F(DispatchPageTest, HomePageRecordsTheHomeStepAndIsWrittenBeforeItIsLoaded)
{
    EXPECT_TRUE(Dispatch("index.html"));
    ASSERT_EQ(Model().StepCount(), 1);
    EXPECT_EQ(Model().LastStep(), (RecordedStep{kKindIndex, -1, kModeAdd, 0, 0}));
    EXPECT_TRUE(Written("index.html"));
}

TEST_F(DispatchPageTest, ObjectMenusTakeTheNumberAfterTheKeyword)
{
    m_model.RecordEdit(-1, kKindAddCharacter, kModeAdd, 8);
    m_model.RecordEdit(-1, kKindAddCharacter, kModeAdd, 8);
    EXPECT_TRUE(Dispatch("addition3.html"));
    EXPECT_EQ(Model().LastStep().kind, kKindAddition);
    EXPECT_EQ(Model().LastStep().object, 3);
    EXPECT_TRUE(Written("addition3.html"));

    EXPECT_TRUE(Dispatch("addition.html"));
    EXPECT_EQ(Model().LastStep().object, 0);

    EXPECT_TRUE(Dispatch("addition-1.html"));
    EXPECT_EQ(Model().LastStep().object, 1) << "-1 names the newest object";
}

TEST_F(DispatchPageTest, RowsWithoutANumberRecordTheNewestObject)
{
    m_model.RecordEdit(-1, kKindAddCharacter, kModeAdd, 8);
    m_model.RecordEdit(-1, kKindAddCharacter, kModeAdd, 8);
    EXPECT_TRUE(Dispatch("disp_character7.html"));
    EXPECT_EQ(Model().LastStep(), (RecordedStep{kKindDispCharacter, 1, kModeAdd, 51, 4}));
}

TEST_F(DispatchPageTest, MusicRowsWithoutANumberRecordObjectZero)
{
    m_model.RecordEdit(-1, kKindAddCharacter, kModeAdd, 8);
    m_model.RecordEdit(-1, kKindAddCharacter, kModeAdd, 8);
    EXPECT_TRUE(Dispatch("play_sound_file.html"));
    EXPECT_EQ(Model().LastStep().object, 0);
    EXPECT_EQ(Model().CurrentObject(), 0);
}

TEST_F(DispatchPageTest, TemplateIsRecordedButNeverWritten)
{
    EXPECT_TRUE(Dispatch("template.html"));
    EXPECT_EQ(Model().LastStep(), (RecordedStep{kKindTemplate, -1, kModeAdd, 0, 45}));
    EXPECT_FALSE(Written("template.html"));
}

TEST_F(DispatchPageTest, ModifyingTheRangeShowsTheDeletePage)
{
    EXPECT_TRUE(Dispatch("modify_movable_range.html"));
    EXPECT_EQ(Model().LastStep().kind, kKindModifyMovableRange);
    EXPECT_EQ(Model().LastStep().mode, kModeDelete);
    EXPECT_EQ(Model().LastStep().lineCount, 18);
    EXPECT_TRUE(Written("modify_movable_range.html"));
}

TEST_F(DispatchPageTest, KeywordIsAPrefixMatchAndCaseMatters)
{
    EXPECT_TRUE(Dispatch("Index.html"));
    EXPECT_EQ(Model().StepCount(), 0);
    EXPECT_FALSE(Written("Index.html"));

    EXPECT_TRUE(Dispatch("indexes.html"));
    EXPECT_EQ(Model().LastStep().kind, kKindIndex);
    EXPECT_TRUE(Written("indexes.html"));
}

TEST_F(DispatchPageTest, NamesThatMatchNothingAreStillDispatched)
{
    for (const char* file : {"unknown.html", ".html", "", "style.css"}) {
        EXPECT_TRUE(Dispatch(file)) << file;
    }
    EXPECT_TRUE(DispatchPage(m_model, ""));
    EXPECT_EQ(Model().StepCount(), 0);
}

TEST_F(DispatchPageTest, AddressesOfTheWebAreLeftAlone)
{
    for (const std::string& address : std::vector<std::string>{
             "http://example.com/index.html", "file:///x/index.html?from=http://example.com",
          folder.File("index.html") + "#http://x"}) {
        EXPECT_FALSE(DispatchPage(m_model, address)) << address;
    }
    EXPECT_EQ(Model().StepCount(), 0);
    EXPECT_FALSE(Written("index.html"));
}

TEST_F(DispatchPageTest, SecureWebAddressesAreDispatchedLikeLocalPages)
{
    EXPECT_TRUE(DispatchPage(m_model, "https://example.com/unknown.html"));
    EXPECT_TRUE(DispatchPage(m_model, "HTTP://example.com/unknown.html")) << "the web check is case-sensitive";
    EXPECT_EQ(Model().StepCount(), 0);
}

TEST_F(DispatchPageTest, AnUnwritableTargetStillRecordsTheStep)
{
    EXPECT_TRUE(DispatchPage(m_model, folder.File("missing-folder/index.html")));
    EXPECT_EQ(Model().StepCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing-folder"));
}

// The pane must know whether the page it is about to load is the one just recorded.
TEST_F(DispatchPageTest, ThePageWriteSaysWhetherThePageWasWritten)
{
    struct Case {
        const char* name;
        std::string address;
        bool dispatched;
        PageWrite write;
        int steps;
    };
    const std::vector<Case> cases{
        {"a written page", folder.File("index.html"), true, PageWrite::Written, 1},
        {"a page in a missing folder", folder.File("missing-folder/index.html"), true, PageWrite::Failed, 1},
        {"a fixed page, never written", folder.File("missing-folder/template.html"), true, PageWrite::None, 1},
        {"a name that matches no row", folder.File("missing-folder/nothing.html"), true, PageWrite::None, 0},
        {"an address of the web", "http://example.com/index.html", false, PageWrite::None, 0},
    };
    for (const Case& c : cases) {
        m_model.Reset();
        PageWrite write = PageWrite::Written;
        EXPECT_EQ(DispatchPage(m_model, c.address, &write), c.dispatched) << c.name;
        EXPECT_EQ(write, c.write) << c.name;
        EXPECT_EQ(Model().StepCount(), c.steps) << c.name;
    }
}

} // namespace
