// The editor checks the learner's script against the model answer: the marks in the gutter,
// the words for the status bar, when the check runs, and a click on the arrows.

#include "editor/ArrowGutter.h"
#include "editor/EditorTexts.h"
#include "editor/ScriptChecker.h"
#include "editor/ScriptEditor.h"
#include "model/ScriptModel.h"
#include "model/StepKinds.h"
#include "tests/editor/ViewFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

#include <string>
#include <vector>

namespace {

using ScriptCheck::Outcome;

const QColor kGrey(200, 200, 200);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 160, 0);
const QColor kBlue(0, 0, 255);
const QColor kWarningYellow(255, 204, 0);

const std::vector<std::int32_t> kFirstObject{kKindIndex, kKindTemplate, kKindIndex, kKindAddCharacter};

class StepCheckTest : public ViewFixture {
protected:
    // Records steps as their pages do, object 0 where one is named.
    void RecordKinds(const std::vector<std::int32_t>& kinds)
    {
        for (const std::int32_t kind : kinds) {
            const StepKinds::Row* row = StepKinds::RowOf(kind);
            ASSERT_NE(row, nullptr);
            m_core.recordStepQuietly(row->takesObject ? 0 : -1, kind, row->mode, row->lineCount);
        }
    }

    QString AnswerBefore() const
    {
        QString text;
        for (int i = 0; i < m_model.Answer().LineCountBefore(); ++i)
            text += QString::fromStdString(std::string(m_model.Answer().LineBefore(i))) + u'\n';
        return text;
    }

    QString AnswerAfter() const { return QString::fromStdString(m_model.Answer().Text("\n")); }

    // Sets the script, checks it and shows the lines around the first object's block.
    void SetScript(const QString& text)
    {
        m_view->setPlainText(text);
        m_view->checker()->checkNow();
        Flush();
        ScrollTo(19);
        m_view->repaintGutter();
    }

    // The y of a line's band in the gutter.
    int BandTop(int line) const { return (line - m_view->firstVisibleLine()) * m_gutter->lineHeight(); }

    static int CountPixels(const QImage& image, int top, int height, const QColor& colour)
    {
        int count = 0;
        for (int y = std::max(top, 0); y < std::min(top + height, image.height()); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == colour ? 1 : 0;
        return count;
    }

    // A learner's session shown in a window with another field to hold the keyboard, as the
    // tutorial pane does.
    void ShowBesideAnotherField()
    {
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        m_field = new QLineEdit(m_window.get());
        layout->addWidget(m_field);
        layout->addWidget(m_view.get());
        m_window->resize(400, 360);
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        m_field->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_field->hasFocus(); }));
    }

    void TearDown() override
    {
        if (m_window != nullptr) {
            m_view->setParent(nullptr);
            m_window.reset();
        }
        ViewFixture::TearDown();
    }

    std::unique_ptr<QWidget> m_window;
    QLineEdit* m_field = nullptr;
};

// Not done yet: the red arrow filled, no warning. Done: the arrow as its outline only. A line
// of the learner's own: the warning beside it and the arrow filled again.
TEST_F(StepCheckTest, GutterShowsNeutralDoneAndDriftMarks)
{
    RecordKinds(kFirstObject);
    SetScript(AnswerBefore());
    const int h = m_gutter->lineHeight();
    const int arrowTop = BandTop(23);
    ASSERT_GT(arrowTop, 0);

    QImage image = GrabGutter();
    EXPECT_EQ(m_view->checkResult().outcome, Outcome::Nothing);
    EXPECT_EQ(image.pixelColor(12, arrowTop + h / 4), kRed) << "the outline";
    EXPECT_EQ(image.pixelColor(16, arrowTop + h / 2), kRed) << "filled";
    EXPECT_EQ(CountPixels(image, 0, image.height(), kWarningYellow), 0);

    SetScript(AnswerAfter());
    image = GrabGutter();
    ASSERT_EQ(m_view->checkResult().outcome, Outcome::Done);
    EXPECT_EQ(image.pixelColor(12, arrowTop + h / 4), kRed) << "the outline stays";
    EXPECT_EQ(image.pixelColor(27, arrowTop + h / 2), kRed) << "the tip stays";
    EXPECT_EQ(image.pixelColor(16, arrowTop + h / 2), kGrey) << "not filled";
    EXPECT_EQ(CountPixels(image, 0, image.height(), kWarningYellow), 0);

    // The learner's own line just below the arrow's line.
    QStringList lines = AnswerAfter().split(u'\n');
    lines.insert(25, QStringLiteral("; mine"));
    SetScript(lines.join(u'\n'));
    image = GrabGutter();
    ASSERT_EQ(m_view->checkResult(), (ScriptCheck::Result{Outcome::Drift, 25}));
    const int warningTop = BandTop(25);
    EXPECT_GT(CountPixels(image, warningTop, h, kWarningYellow), 20);
    EXPECT_EQ(CountPixels(image, 0, warningTop, kWarningYellow), 0) << "above the warned line";
    EXPECT_EQ(CountPixels(image, warningTop + h, image.height(), kWarningYellow), 0) << "below it";
    EXPECT_EQ(image.pixelColor(20, warningTop + h - 4), QColor(Qt::black)) << "the dot of its !";
    EXPECT_EQ(image.pixelColor(16, arrowTop + h / 2), kRed) << "a drift is no done step";
}

// The arrow's pixels as the gutter shows them in a line's band.
std::vector<QPoint> PixelsOf(const QImage& image, int top, int height, const QColor& colour)
{
    std::vector<QPoint> pixels;
    for (int y = std::max(top, 0); y < std::min(top + height, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                pixels.emplace_back(x, y - top);
    return pixels;
}

// The warning and the red cross on the arrow's own line stand beside the arrow: every pixel
// of the arrow is still there, and the marks are drawn right of its tip.
TEST_F(StepCheckTest, MarksOnTheArrowsLineStandBesideIt)
{
    RecordKinds(kFirstObject);
    SetScript(AnswerBefore());
    const int h = m_gutter->lineHeight();
    const int arrowTop = BandTop(23);
    const std::vector<QPoint> arrow = PixelsOf(GrabGutter(), arrowTop, h, kRed);
    ASSERT_GT(arrow.size(), 50u);

    // A line of the learner's own at the arrow's line: the drift is named there.
    QStringList lines = AnswerBefore().split(u'\n');
    lines.insert(23, QStringLiteral("; mine"));
    lines.insert(23, QStringLiteral("; mine too"));
    SetScript(lines.join(u'\n'));
    ASSERT_EQ(m_view->checkResult().outcome, Outcome::Drift);
    const int driftTop = BandTop(m_view->checkResult().line);
    QImage image = GrabGutter();
    ASSERT_GT(CountPixels(image, driftTop, h, kWarningYellow), 10);
    EXPECT_EQ(CountPixels(image, driftTop, h, kRed) > 0, true) << "an arrow shares the warned line";
    for (int y = driftTop; y < driftTop + h; ++y)
        for (int x = 0; x < 28; ++x)
            ASSERT_NE(image.pixelColor(x, y), kWarningYellow) << "over the arrow or the number at " << x << ", " << y;

    // The cross of a mistake on the arrow's line: the arrow keeps every pixel.
    SetScript(AnswerBefore());
    ReportErrorAt(24);
    ScrollTo(19);
    m_view->repaintGutter();
    image = GrabGutter();
    EXPECT_EQ(PixelsOf(image, arrowTop, h, kRed), arrow);
    EXPECT_GT(CountPixels(image, arrowTop, h, QColor(220, 0, 0)), 4) << "the cross is there";
}

// A green step that replaces some lines with more: once done, its outline stands beside the
// lines the step put there, not beside as many as it replaced.
TEST_F(StepCheckTest, TheDoneOutlineFollowsTheLinesTheStepHoldsNow)
{
    RecordKinds({kKindIndex, kKindTemplate, kKindIndex, kKindAddCharacter, kKindDispCharacter, kKindIndex,
                 kKindChangeCamera, kKindChangeMoveCamera});
    const ModelAnswer::Change change = m_model.Answer().LastChange();
    ASSERT_NE(change.inserted, change.removed) << "the fixture must change the number of lines";
    m_view->resize(400, 60 * m_gutter->lineHeight());
    SetScript(AnswerAfter());
    ASSERT_EQ(m_view->checkResult().outcome, Outcome::Done);
    ScrollTo(change.line - 2);
    m_view->repaintGutter();
    const QImage image = GrabGutter();
    const int h = m_gutter->lineHeight();
    for (int line = change.line - 2; line < change.line + std::max(change.inserted, change.removed) + 2; ++line)
        EXPECT_EQ(image.pixelColor(12, BandTop(line) + h / 4) == kGreen,
                  change.line <= line && line < change.line + change.inserted)
            << "line " << line;
}

TEST_F(StepCheckTest, StatusWordsForEachOutcome)
{
    QSignalSpy said(m_view.get(), &ScriptEditor::checkStatusChanged);
    RecordKinds(kFirstObject);
    m_view->setPlainText(AnswerBefore());
    m_view->showLastStep();
    EXPECT_EQ(said.count(), 0) << "nothing to say, nothing said";

    m_view->setPlainText(AnswerAfter());
    m_view->checker()->checkNow();
    ASSERT_EQ(said.count(), 1);
    EXPECT_EQ(said.takeFirst().at(0).toString(), QStringLiteral("できました。左のページのリンクで次へ進みましょう。"));

    m_view->setPlainText(QStringLiteral("\n") + AnswerAfter());
    m_view->checker()->checkNow();
    ASSERT_EQ(said.count(), 1);
    EXPECT_EQ(said.takeFirst().at(0).toString(),
              QStringLiteral("1行目あたりがお手本とずれています。矢印の位置が合わなくなります。（HSP → お手本と比べる）"));

    // The next step: nothing done yet, and the words are taken back.
    RecordKinds({kKindDispCharacter});
    m_view->setPlainText(AnswerBefore());
    m_view->showLastStep();
    ASSERT_EQ(said.count(), 1);
    EXPECT_EQ(said.takeFirst().at(0).toString(), QString());
    EXPECT_EQ(m_view->checkResult().outcome, Outcome::Nothing);
}

// Typing is checked once it pauses; a paste at once. The check never touches the text.
TEST_F(StepCheckTest, TypingIsCheckedAfterAPauseAndAPasteAtOnce)
{
    RecordKinds(kFirstObject);
    m_view->setPlainText(AnswerBefore());
    m_view->showLastStep();
    ASSERT_EQ(m_view->checkResult().outcome, Outcome::Nothing);

    m_view->setFocus();
    QTest::keyClick(m_view.get(), Qt::Key_Return);
    EXPECT_TRUE(m_view->checker()->isWaiting());
    EXPECT_EQ(m_view->checkResult().outcome, Outcome::Nothing) << "not while typing";
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_view->checkResult().outcome == Outcome::Drift; }, 2000));
    EXPECT_FALSE(m_view->checker()->isWaiting());
    // The new empty line beside the arrow's empty line: the lower of the two is named.
    EXPECT_EQ(m_view->checkResult().line, 24);
    QTest::keyClick(m_view.get(), Qt::Key_Backspace);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_view->checkResult().outcome == Outcome::Nothing; }, 2000));

    const QString before = m_view->toPlainText();
    QGuiApplication::clipboard()->setText(QString::fromStdString(m_model.GetSnippet(false)));
    m_view->paste();
    EXPECT_EQ(m_view->checkResult().outcome, Outcome::Done) << "at once";
    EXPECT_FALSE(m_view->checker()->isWaiting());
    EXPECT_EQ(m_view->toPlainText().size(), before.size() + QString::fromStdString(m_model.GetSnippet(true)).size());
}

struct ClickCase {
    const char* name;
    std::vector<std::int32_t> kinds;
    QColor colour;
};

void PrintTo(const ClickCase& row, std::ostream* out)
{
    *out << row.name;
}

class ArrowClickTest : public StepCheckTest, public ::testing::WithParamInterface<ClickCase> {};

// A beginner clicks the arrows and then pastes or deletes: the click gives the editor the
// keyboard with exactly the step's lines selected, and the step is then done.
TEST_P(ArrowClickTest, ClickOnTheArrowsThenPasteOrDeleteDoesTheStep)
{
    const ClickCase& row = GetParam();
    RecordKinds(row.kinds);
    ShowBesideAnotherField();
    m_view->setPlainText(AnswerBefore());
    Flush();
    m_view->showLastStep();
    const RecordedStep step = m_model.LastStep();
    const std::string snippet = m_model.GetSnippet(false);
    // A delete step brings no code; whatever the learner copied before is still there.
    QGuiApplication::clipboard()->setText(snippet.empty() ? QStringLiteral("copied before") : QString::fromStdString(snippet));
    // The learner clicked into the text first: the step's selection is gone.
    m_view->setTextCursor(QTextCursor(m_view->document()->findBlockByNumber(m_view->firstVisibleLine() + 1)));
    ASSERT_GT(m_view->firstVisibleLine(), 0);
    m_field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_field->hasFocus(); }));

    const int h = m_gutter->lineHeight();
    const int lastArrowLine = step.mode == kModeAdd ? step.line : step.line + step.lineCount - 1;
    ASSERT_EQ(GrabGutter().pixelColor(21, BandTop(lastArrowLine) + h / 2), row.colour);
    QTest::mouseClick(m_gutter, Qt::LeftButton, {}, QPoint(20, BandTop(lastArrowLine) + h / 2));

    EXPECT_TRUE(m_view->hasFocus());
    EXPECT_FALSE(m_gutter->hasFocus());
    EXPECT_TRUE(m_pane.m_pasted) << "the click still tells the tutorial pane";
    const QTextCursor selection = m_view->textCursor();
    EXPECT_EQ(selection.selectionStart(), LineStart(step.line));
    const int endLine = step.mode == kModeAdd ? step.line : step.line + step.lineCount;
    EXPECT_EQ(selection.selectionEnd(), LineStart(endLine));

    if (step.mode == kModeDelete) {
        QTest::keyClick(m_view.get(), Qt::Key_Delete);
        EXPECT_TRUE(QTest::qWaitFor([this] { return m_view->checkResult().outcome == Outcome::Done; }, 2000));
    } else {
        QTest::keyClick(m_view.get(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(m_view->checkResult().outcome, Outcome::Done) << "a paste is checked at once";
    }
    EXPECT_EQ(m_view->toPlainText(), AnswerAfter());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ArrowClickTest,
    ::testing::Values(
        ClickCase{"red", {kKindIndex, kKindTemplate, kKindIndex, kKindAddCharacter}, kRed},
        ClickCase{"green_camera",
                  {kKindIndex, kKindTemplate, kKindIndex, kKindAddCharacter, kKindDispCharacter, kKindIndex,
                   kKindChangeCamera, kKindChangeMoveCamera},
                  kGreen},
        ClickCase{"blue_draw_block",
                  {kKindIndex, kKindTemplate, kKindIndex, kKindAddCharacter, kKindDispCharacter, kKindIndex,
                   kKindDeletion, kKindEraseCharacter},
                  kBlue}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST_F(StepCheckTest, AClickBesideTheArrowsLeavesTheSelection)
{
    RecordKinds({kKindIndex, kKindTemplate, kKindIndex, kKindAddCharacter, kKindDispCharacter, kKindIndex,
                 kKindDeletion, kKindEraseCharacter});
    m_view->setPlainText(AnswerBefore());
    Flush();
    m_view->showLastStep();
    m_view->setTextCursor(QTextCursor(m_view->document()->findBlockByNumber(40)));
    const int caret = m_view->textCursor().position();
    QTest::mouseClick(m_gutter, Qt::LeftButton, {}, QPoint(20, BandTop(42) + 2));
    QTest::mouseClick(m_gutter, Qt::RightButton, {}, QPoint(20, BandTop(44) + 2));
    EXPECT_EQ(m_view->textCursor().position(), caret);
    EXPECT_FALSE(m_view->textCursor().hasSelection());
}

} // namespace
