#pragma once

#include "editor/ArrowGutter.h"
#include "editor/ScriptEditor.h"
#include "model/ScriptModel.h"
#include "studio/StudioCore.h"
#include "support/TemporaryFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

/// One RecordEdit call: object, edit kind, edit mode, line count.
struct Edit {
    std::int32_t object;
    std::int32_t kind;
    std::int32_t mode;
    std::int32_t lineCount;
};

/// What the programming pane said to the tutorial pane through its signal.
struct FakeTutorialPane {
    bool m_pasted = false;
    int m_calls = 0;
};

/// A shown programming pane of 400 x 300 pixels over a fresh studio core, an empty clipboard
/// and a fake tutorial pane on its signal.
class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Records the steps in the core, oldest first.
    void Record(const std::vector<Edit>& edits);
    /// Reports a mistake on a line of the script (counted from 1), as a compile does.
    void ReportErrorAt(int line);
    /// "line 0" to "line <count - 1>", no line break after the last.
    static QString NumberedLines(int count);

    /// Character index of the start of a line.
    int LineStart(int line) const;
    /// Makes a line the first visible one (as far as the scroll bar goes).
    void ScrollTo(int line);
    /// Sends all posted events, pending paints included.
    static void Flush();
    /// The gutter as it is painted now.
    QImage GrabGutter() const;

    TemporaryFolder m_pages;
    StudioCore m_core{m_pages.Path().string(), m_pages.Path().string()};
    const ScriptModel& m_model = m_core.model();
    std::unique_ptr<ScriptEditor> m_view;
    ArrowGutter* m_gutter = nullptr;
    FakeTutorialPane m_pane;
};
