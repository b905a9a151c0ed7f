// What the step-kind table promises, row by row. The dispatcher, the replay, the snippet
// catalogue and the pages library all take the table's word for these.

#include "model/ScriptModel.h"
#include "model/SnippetCatalogue.h"
#include "model/StepKinds.h"
#include "pages/PageWriters.h"
#include "dispatch/DispatchPage.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace StepKinds {
// Names a row by its keyword in test output.
void PrintTo(const Row* row, std::ostream* out)
{
    *out << row->keyword;
}
} // namespace StepKinds

namespace {

using StepKinds::Anchor;
using StepKinds::Blocks;
using StepKinds::Fill;
using StepKinds::Group;
using StepKinds::Row;

std::vector<const Row*> RowsWhere(const std::function<bool(const Row&)>& wanted)
{
    std::vector<const Row*> rows;
    for (const Row& row : StepKinds::kRows) {
        if (wanted(row))
            rows.push_back(&row);
    }
    return rows;
}

std::string NameOf(const ::testing::TestParamInfo<const Row*>& info)
{
    return std::string(info.param->keyword);
}

int CountLines(const std::string& text)
{
    int count = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++count;
    return count;
}

// The lines of the block that an add step of the kind pastes: its snippet's.
int BlockLines(std::int32_t kind)
{
    return CountLines(SnippetCatalogue::SnippetFor(kind, 0));
}

TEST(StepKindTable, RowsAreInKindOrderAndEachKindFindsItsRow)
{
    for (std::size_t i = 0; i < StepKinds::kRows.size(); ++i) {
        const Row& row = StepKinds::kRows[i];
        if (i > 0) {
            EXPECT_LT(StepKinds::kRows[i - 1].kind, row.kind) << row.keyword;
        }
        EXPECT_EQ(StepKinds::RowOf(row.kind), &row) << row.keyword;
    }
    for (const std::int32_t noKind : {-1, 23, static_cast<std::int32_t>(StepKinds::kKindSlots), 1000}) {
        EXPECT_EQ(StepKinds::RowOf(noKind), nullptr) << noKind;
    }
}

// The replay lays the groups out in table order and takes each group's blocks kind by kind,
// so a group with blocks of two kinds only works where one block stands for all of them.
TEST(StepKindTable, EveryGroupOfTheLayoutHasItsKinds)
{
    for (const StepKinds::LayoutGroup& group : StepKinds::kLayout) {
        const auto kinds = RowsWhere([&](const Row& row) { return row.group == group.group; });
        EXPECT_FALSE(kinds.empty()) << "group " << StepKinds::PlaceOf(group.group) << " has no kind";
        if (group.blocks != Blocks::Replaced) {
            EXPECT_LE(kinds.size(), 1U) << "group " << StepKinds::PlaceOf(group.group);
        }
    }
}

class EveryRow : public ::testing::TestWithParam<const Row*> {
protected:
    ScriptModel m_model;
    TemporaryFolder m_folder;
};

TEST_P(EveryRow, KeywordDispatchesToItsRow)
{
    const Row& row = *GetParam();
    ScriptModel& model = m_model;
    model.RecordEdit(-1, kKindAddCharacter, kModeAdd, 8);
    model.RecordEdit(-1, kKindAddCharacter, kModeAdd, 8);
    const std::int32_t objectsBefore = model.ObjectCount();

    // Object 0 is not the newest object, so a row that ignores the number shows.
    const std::string pageName = std::string(row.keyword) + (row.takesObject ? "0" : "");
    EXPECT_EQ(FindKeywordRow(pageName), &row);
    const std::string target = m_folder.File(pageName + ".html");
    ASSERT_TRUE(DispatchPage(m_model, target));

    const RecordedStep& step = model.LastStep();
    EXPECT_EQ(step.kind, row.kind);
    EXPECT_EQ(step.mode, row.mode);
    EXPECT_EQ(step.object, row.takesObject ? 0 : model.ObjectCount() - 1);
    EXPECT_EQ(model.ObjectCount(), objectsBefore + (row.change == StepKinds::Change::NewObject ? 1 : 0));
    // A camera step replaces the camera block that was there: the template's fixed camera.
    EXPECT_EQ(step.lineCount, row.group == Group::Camera ? BlockLines(kCameraFixed) : row.lineCount);
    EXPECT_EQ(model.IsMenuStep(), row.isMenu);
    EXPECT_EQ(std::filesystem::exists(target), !row.page.empty()) << "page \"" << row.page << "\"";
    EXPECT_EQ(PageWriterOf(row) != nullptr, !row.page.empty());
}

TEST_P(EveryRow, BuildsItsSnippetOrNone)
{
    const Row& row = *GetParam();
    const std::string snippet = SnippetCatalogue::SnippetFor(row.kind, 3);
    if (row.snippet.text == StepKinds::Text::None) {
        EXPECT_EQ(snippet, "");
        // A block is as long as its snippet: a kind whose blocks are laid out must bring one.
        EXPECT_EQ(row.group, Group::None);
        return;
    }
    EXPECT_TRUE(snippet.ends_with("\r\n"));
    EXPECT_EQ(snippet.find("#c#"), std::string::npos);
    EXPECT_EQ(snippet.find("#f#"), std::string::npos);
    const bool namesTheObject = row.snippet.fill == Fill::Object || row.snippet.fill == Fill::ObjectAndFrame;
    EXPECT_EQ(snippet.find("hsid(3)") != std::string::npos, namesTheObject);
    EXPECT_EQ(snippet.find("frameno3") != std::string::npos, row.snippet.fill == Fill::ObjectAndFrame);
    if (row.snippet.fill == Fill::Ground) {
        EXPECT_NE(snippet.find("ghsid(0)"), std::string::npos);
    }
}

// An add step records the lines its snippet brings, or its row says why it records another
// count; a reason on a row whose count is right would hide the next real difference.
TEST_P(EveryRow, AnAddStepRecordsItsSnippetsLinesOrItsRowSaysWhy)
{
    const Row& row = *GetParam();
    if (row.mode != kModeAdd || row.snippet.text == StepKinds::Text::None) {
        EXPECT_TRUE(row.lineCountReason.empty()) << "only an add step that brings code can differ";
        return;
    }
    const int snippetLines = SnippetCatalogue::LineCount(row.snippet.text);
    if (row.lineCountReason.empty())
        EXPECT_EQ(row.lineCount, snippetLines);
    else
        EXPECT_NE(row.lineCount, snippetLines) << "a reason for a count that needs none";
}

INSTANTIATE_TEST_SUITE_P(Rows, EveryRow,
                         ::testing::ValuesIn(RowsWhere([](const Row& row) { return !row.keyword.empty(); })),
                         NameOf);

class EveryReference : public ::testing::TestWithParam<const Row*> {};

// A modify or delete step points at a block that an add step of an existing kind placed, in
// the way that kind's group keeps its blocks, and stays inside that block.
TEST_P(EveryReference, NamesAKindThatExistsAndStaysInsideItsBlock)
{
    const Row& row = *GetParam();
    const StepKinds::Reference& reference = row.reference;
    EXPECT_NE(row.mode, kModeAdd);
    if (reference.anchor == Anchor::CameraEnd) {
        // Both camera blocks end with their position and direction lines.
        const int shortest = std::min(BlockLines(kCameraFixed), BlockLines(kCameraFollow));
        EXPECT_LE(-reference.offset, shortest);
        EXPECT_LE(reference.offset + row.lineCount, 0);
        return;
    }
    const Row* target = StepKinds::RowOf(reference.kind);
    ASSERT_NE(target, nullptr) << "kind " << reference.kind;
    const StepKinds::LayoutGroup* group = StepKinds::LayoutOf(target->group);
    ASSERT_NE(group, nullptr) << target->keyword << " places no block";
    if (reference.anchor == Anchor::FirstOfObject) {
        EXPECT_TRUE(group->blocks == Blocks::EveryEntry || group->blocks == Blocks::NewestOfEachObject ||
                    group->blocks == Blocks::NewestOfEachObjectOnTop)
            << target->keyword << " has no block per object";
    } else {
        EXPECT_EQ(group->blocks, Blocks::MostRecent) << target->keyword << " has a block per object";
    }
    EXPECT_GE(reference.offset, 0);
    EXPECT_LE(reference.offset + row.lineCount, BlockLines(target->kind)) << "beyond the end of " << target->keyword;
}

INSTANTIATE_TEST_SUITE_P(Rows, EveryReference,
                         ::testing::ValuesIn(RowsWhere([](const Row& row) {
                             return row.reference.anchor != Anchor::None;
                         })),
                         NameOf);

} // namespace
