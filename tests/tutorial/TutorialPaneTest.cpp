#include "PaneTestSupport.h"
#include "support/FileSizeLimit.h"

#include "app/MainWindow.h"
#include "editor/ScriptEditor.h"
#include "model/StepKinds.h"
#include "model/ScriptModel.h"
#include "platform/qt/Clipboard.h"
#include "studio/StudioCore.h"
#include "tutorial/TutorialPane.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>
#include <vector>

namespace {

using PaneTest::AnchorPoint;
using PaneTest::kPlainPoint;

// Both panes side by side, the way the main window wires them, reading pages from a
// temporary HTML folder.
class TutorialPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PaneTest::SeedHtmlFolder(htmlFolder());
        m_splitter.resize(1000, 700);
        m_tutorial = new TutorialPane(m_core, &m_splitter);
        m_editor = new ScriptEditor(m_core, &m_splitter);
        MainWindow::connectPanes(m_tutorial, m_editor);
        m_tutorial->setClickSound([this] { ++m_sounds; });
        m_splitter.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_splitter));
        m_tutorial->restart();
    }

    std::filesystem::path htmlFolder() const { return m_folder.Path() / "MorsiloStudioHTML"; }
    std::string Page(const std::string& name) const { return (htmlFolder() / (name + ".html")).string(); }
    QString SourceName() const { return m_tutorial->source().fileName(); }

    void ClickPage(QPoint point) { QTest::mouseClick(m_tutorial->viewport(), Qt::LeftButton, {}, point); }
    void ClickLink(const QString& href)
    {
        const std::optional<QPoint> point = AnchorPoint(*m_tutorial, href);
        ASSERT_TRUE(point.has_value()) << "no link to " << href.toStdString();
        ClickPage(*point);
    }
    static std::string ClipboardText() { return QApplication::clipboard()->text().toStdString(); }

    PaneTest::TemporaryFolder m_folder;
    PaneTest::MessageCapture m_messages;
    StudioCore m_core{htmlFolder().string(), m_folder.Path().string()};
    const ScriptModel& m_model = m_core.model();
    QSplitter m_splitter;
    TutorialPane* m_tutorial = nullptr;
    ScriptEditor* m_editor = nullptr;
    int m_sounds = 0;
};

TEST_F(TutorialPaneTest, RestartWritesAndShowsTheHomePage)
{
    EXPECT_EQ(SourceName(), "index.html");
    EXPECT_TRUE(std::filesystem::exists(Page("index")));
    ASSERT_EQ(m_model.StepCount(), 1);
    EXPECT_EQ(m_model.LastStep().kind, kKindIndex);
    // The page is decoded from CP932: its Japanese link text is there.
    EXPECT_TRUE(m_tutorial->toPlainText().contains(QStringLiteral("テンプレートを書く")));
    EXPECT_FALSE(m_tutorial->isPasted());
}

TEST_F(TutorialPaneTest, RestartResetsTheModelAndTakesAwayOnlyTheCopiedCode)
{
    m_tutorial->showPage(Page("template"));
    ClickPage(kPlainPoint);
    m_tutorial->showPage(Page("add_character"));
    ClickPage(kPlainPoint);
    ASSERT_EQ(ClipboardText(), m_model.GetSnippet(false));

    m_tutorial->restart();

    EXPECT_EQ(m_model.StepCount(), 1);
    EXPECT_EQ(m_model.ObjectCount(), 0);
    EXPECT_EQ(SourceName(), "index.html");
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    EXPECT_FALSE(m_tutorial->isPasted());

    // A copy of the script that the learner keeps on the clipboard stays there.
    QApplication::clipboard()->setText(QStringLiteral("the learner's script"));
    m_core.editorClicked(true);
    m_tutorial->restart();
    EXPECT_EQ(ClipboardText(), "the learner's script");
    EXPECT_FALSE(m_tutorial->isPasted());
}

// The clipboard once was emptied at every navigation, so a copy that the learner kept there
// was gone the moment the program started. Only the code a click put there goes now.
TEST_F(TutorialPaneTest, ANavigationTakesAwayOnlyTheCodeThatAClickCopied)
{
    const QString kept = QStringLiteral("; the learner's own copy\r\nstop\r\n");
    struct Row {
        const char* name;
        std::function<void()> fill;
        bool takenAway;
    };
    const Row rows[] = {
        {"the step's code", [&] { ClickPage(kPlainPoint); }, true},
        {"a copy kept from before the step", [&] { QApplication::clipboard()->setText(kept); }, false},
        {"a copy made after the code was copied",
         [&] {
             ClickPage(kPlainPoint);
             QApplication::clipboard()->setText(kept);
         },
         false},
        {"the page's text copied from its menu",
         [&] {
             m_tutorial->selectAll();
             m_tutorial->copySelection();
         },
         false},
    };
    for (const Row& row : rows) {
        m_tutorial->showPage(Page("template"));
        row.fill();
        const std::string held = ClipboardText();
        ASSERT_FALSE(held.empty()) << row.name;
        m_tutorial->showPage(Page("add_character"));
        EXPECT_EQ(ClipboardText(), row.takenAway ? std::string() : held) << row.name;
        m_tutorial->restart();
    }
}

// A text that was on the clipboard before the step was offered does not mean that the learner
// came over to paste: the pane still copies the step's code on a click.
TEST_F(TutorialPaneTest, ACopyKeptFromBeforeTheStepKeepsTheLinksClosed)
{
    QApplication::clipboard()->setText(QStringLiteral("the learner's script"));
    m_tutorial->showPage(Page("template"));
    QTest::mouseClick(m_editor->viewport(), Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_FALSE(m_tutorial->isPasted());

    ClickPage(kPlainPoint);
    EXPECT_EQ(m_sounds, 1);
    EXPECT_EQ(ClipboardText(), m_model.GetSnippet(false));
    QTest::mouseClick(m_editor->viewport(), Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_TRUE(m_tutorial->isPasted());

    // Text the learner copies after the step was offered counts, as the code does.
    m_tutorial->showPage(Page("template"));
    QApplication::clipboard()->setText(QStringLiteral("copied just now"));
    QTest::mouseClick(m_editor->viewport(), Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_TRUE(m_tutorial->isPasted());
}

// The dispatcher must write the page before the pane reads it, also when the page asked for
// is the one on show (the pane would otherwise keep the old copy), and record it only once.
TEST_F(TutorialPaneTest, EveryNavigationRecordsOnceAndShowsThePageJustWritten)
{
    {
        std::ofstream stale(Page("index"), std::ios::binary | std::ios::trunc);
        stale << "<html><body>STALE</body></html>";
    }
    const int before = m_model.StepCount();
    m_tutorial->showPage(Page("index"));
    EXPECT_EQ(m_model.StepCount(), before + 1);
    EXPECT_FALSE(m_tutorial->toPlainText().contains(QStringLiteral("STALE")));
    EXPECT_FALSE(m_tutorial->toPlainText().trimmed().isEmpty());

    m_tutorial->showPage(Page("add_character"));
    EXPECT_EQ(m_model.StepCount(), before + 2);
    EXPECT_EQ(m_model.LastStep().kind, kKindAddCharacter);
    EXPECT_EQ(SourceName(), "add_character.html");
}

TEST_F(TutorialPaneTest, LinkClickIsDispatchedLikeShowPage)
{
    // The home step has no code, so the click reaches the link at once.
    ClickLink(QStringLiteral("template.html"));
    EXPECT_EQ(SourceName(), "template.html");
    EXPECT_EQ(m_model.LastStep().kind, kKindTemplate);
    EXPECT_EQ(m_sounds, 0);
}

TEST_F(TutorialPaneTest, ClickOnAPageWithCodeCopiesItWithCrLfAndIsWithheld)
{
    m_tutorial->showPage(Page("template"));
    QSignalSpy status(m_tutorial, &TutorialPane::statusTextRequested);

    // Even a click on the page's link copies and stays where it is.
    ClickLink(QStringLiteral("index.html"));

    EXPECT_EQ(SourceName(), "template.html");
    const std::string copied = ClipboardText();
    EXPECT_EQ(copied, m_model.GetSnippet(false));
    EXPECT_NE(copied.find("\r\n"), std::string::npos);
    EXPECT_EQ(copied.rfind("#include \"e3dhsp3.as\"", 0), 0U);
    EXPECT_EQ(m_sounds, 1);
    ASSERT_EQ(status.count(), 1);
    EXPECT_EQ(status.at(0).at(0).toString(), QStringLiteral("左のスクリプトをクリップボードにコピーしました"));
}

TEST_F(TutorialPaneTest, DoubleClickCopiesTwiceAndPlaysTwice)
{
    m_tutorial->showPage(Page("template"));
    // A double click arrives as a press and release, then a double-click and release.
    QTest::mouseClick(m_tutorial->viewport(), Qt::LeftButton, {}, kPlainPoint);
    QTest::mouseDClick(m_tutorial->viewport(), Qt::LeftButton, {}, kPlainPoint);
    EXPECT_EQ(m_sounds, 2);
    EXPECT_EQ(ClipboardText(), m_model.GetSnippet(false));
}

// The interlock: once the learner clicked in the script with text on the clipboard, clicks
// reach the page and its links; the next navigation closes it again.
TEST_F(TutorialPaneTest, ClickInTheEditorWithTextOnTheClipboardOpensTheLinks)
{
    m_tutorial->showPage(Page("template"));
    ClickPage(kPlainPoint);
    ASSERT_FALSE(QApplication::clipboard()->text().isEmpty());

    QTest::mouseClick(m_editor->viewport(), Qt::LeftButton, {}, QPoint(60, 10));
    ASSERT_TRUE(m_tutorial->isPasted());

    ClickLink(QStringLiteral("index.html"));
    EXPECT_EQ(SourceName(), "index.html");
    EXPECT_EQ(m_sounds, 1);
    EXPECT_FALSE(m_tutorial->isPasted());
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

TEST_F(TutorialPaneTest, ClickInTheEditorWithAnEmptyClipboardKeepsTheLinksClosed)
{
    m_tutorial->showPage(Page("template"));
    QTest::mouseClick(m_editor->viewport(), Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_FALSE(m_tutorial->isPasted());
    ClickLink(QStringLiteral("index.html"));
    EXPECT_EQ(SourceName(), "template.html");
}

TEST_F(TutorialPaneTest, ANavigationToAPageOfNoKeywordStillBringsTheEditorAlong)
{
    m_tutorial->showPage(Page("template"));
    ClickPage(kPlainPoint);
    m_core.editorClicked(true);
    const int steps = m_model.StepCount();

    m_tutorial->showPage(Page("nothing_of_ours"));

    EXPECT_EQ(m_model.StepCount(), steps);
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    EXPECT_FALSE(m_tutorial->isPasted());
}

TEST_F(TutorialPaneTest, WhereTheClipboardCannotBeUsedTheLearnerIsToldAndTheClickGoesOn)
{
    m_tutorial->showPage(Page("template"));
    Clipboard::SetClipboardAvailableForTesting(false);
    ClickLink(QStringLiteral("index.html"));
    Clipboard::SetClipboardAvailableForTesting(true);

    ASSERT_EQ(m_messages.Boxes().size(), 1U);
    EXPECT_EQ(m_messages.Boxes()[0].kind, "warning");
    EXPECT_EQ(m_messages.Boxes()[0].text, "クリップボードが開けません");
    EXPECT_EQ(m_sounds, 0);
    EXPECT_EQ(SourceName(), "index.html");
}

struct WebAddressCase {
    const char* name;
    const char* address;
};

class WebAddressTest : public TutorialPaneTest, public ::testing::WithParamInterface<WebAddressCase> {};

// Addresses of the web are never followed: nothing is recorded, written or loaded, and the
// pasted flag and the clipboard stay as they were.
TEST_P(WebAddressTest, IsLeftAlone)
{
    m_tutorial->showPage(Page("template"));
    ClickPage(kPlainPoint);
    m_core.editorClicked(true);
    const std::string clipboard = ClipboardText();
    const int steps = m_model.StepCount();
    const QString text = m_tutorial->toPlainText();

    m_tutorial->setSource(QUrl(QString::fromLatin1(GetParam().address)));

    EXPECT_EQ(SourceName(), "template.html");
    EXPECT_EQ(m_tutorial->toPlainText(), text);
    EXPECT_EQ(m_model.StepCount(), steps);
    EXPECT_EQ(ClipboardText(), clipboard);
    EXPECT_TRUE(m_tutorial->isPasted());
    EXPECT_FALSE(std::filesystem::exists(htmlFolder() / "add_character.html"));
}

INSTANTIATE_TEST_SUITE_P(Addresses, WebAddressTest,
                         ::testing::Values(WebAddressCase{"http", "http://example.com/add_character.html"},
                                           WebAddressCase{"https", "https://example.com/add_character.html"},
                                           WebAddressCase{"mailto", "mailto:someone@example.com"},
                                           WebAddressCase{"ftp", "ftp://example.com/add_character.html"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TutorialPaneTest, RightClickShowsTheCopyMenu)
{
    m_tutorial->showPage(Page("template"));
    QTest::mouseClick(m_tutorial->viewport(), Qt::RightButton, {}, kPlainPoint);

    QMenu* menu = m_tutorial->contextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("コピー"));
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("この手順のコードをコピー"));
    // The right click copies nothing, even though the step has code.
    EXPECT_EQ(m_sounds, 0);
    // No other menu (the browser's own) is up.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu*>(widget) != nullptr && widget != menu) {
            EXPECT_FALSE(widget->isVisible());
        }
    }
    menu->hide();
}

TEST_F(TutorialPaneTest, TheMenusCopyTakesThePagesSelectedText)
{
    m_tutorial->showPage(Page("template"));
    QTextCursor cursor(m_tutorial->document());
    cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    m_tutorial->setTextCursor(cursor);
    const QString selected = cursor.selectedText();
    ASSERT_FALSE(selected.isEmpty());

    m_tutorial->contextMenu()->actions().at(0)->trigger();

    EXPECT_EQ(QApplication::clipboard()->text(), selected);
}

// Once the learner has gone over to paste, a click on the page copies nothing; the menu's
// command still brings the step's code back, whatever went onto the clipboard meanwhile.
TEST_F(TutorialPaneTest, TheMenuCopiesTheStepsCodeAgainAfterTheLearnerWentOverToPaste)
{
    QSignalSpy status(m_tutorial, &TutorialPane::statusTextRequested);
    m_tutorial->showPage(Page("template"));
    ClickPage(kPlainPoint);
    const std::string snippet = m_model.GetSnippet(false);
    ASSERT_FALSE(snippet.empty());
    ASSERT_EQ(ClipboardText(), snippet);
    m_core.editorClicked(true);
    QApplication::clipboard()->setText(QStringLiteral("the whole answer"));
    const int sounds = m_sounds;

    ClickPage(kPlainPoint);
    EXPECT_EQ(ClipboardText(), "the whole answer");
    EXPECT_EQ(m_sounds, sounds);

    status.clear();
    m_tutorial->contextMenu()->actions().at(1)->trigger();
    EXPECT_EQ(ClipboardText(), snippet);
    EXPECT_EQ(m_sounds, sounds + 1);
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status.at(0).at(0).toString(), QString::fromUtf8(TutorialPane::kCopiedStatus));
    // The click on the page stays as it was: the learner is still over at the script.
    EXPECT_TRUE(m_tutorial->isPasted());
}

TEST_F(TutorialPaneTest, TheMenusStepCopySaysSoOnAPageWithoutCode)
{
    QSignalSpy status(m_tutorial, &TutorialPane::statusTextRequested);
    m_tutorial->restart();
    ASSERT_EQ(SourceName(), "index.html");
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    status.clear();

    EXPECT_FALSE(m_tutorial->copyStepCode());

    EXPECT_EQ(ClipboardText(), "kept");
    EXPECT_EQ(m_sounds, 0);
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status.at(0).at(0).toString(), QString::fromUtf8(TutorialPane::kNoStepCode));
}

struct FocusKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class FocusKeyTest : public TutorialPaneTest, public ::testing::WithParamInterface<FocusKeyCase> {};

TEST_P(FocusKeyTest, MovesTheFocusToTheProgrammingPane)
{
    // A shortcut of the window on the same key must not take it away from the page.
    QAction cut(&m_splitter);
    cut.setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    m_splitter.addAction(&cut);
    QSignalSpy cutTriggered(&cut, &QAction::triggered);

    m_tutorial->setFocus();
    QApplication::setActiveWindow(&m_splitter);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_tutorial->hasFocus(); }));
    QTest::keyClick(m_tutorial, GetParam().key, GetParam().modifiers);
    EXPECT_TRUE(m_editor->hasFocus());
    EXPECT_TRUE(m_editor->toPlainText().isEmpty());
    EXPECT_EQ(cutTriggered.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, FocusKeyTest,
                         ::testing::Values(FocusKeyCase{"Backspace", Qt::Key_Backspace, Qt::NoModifier},
                                           FocusKeyCase{"Delete", Qt::Key_Delete, Qt::NoModifier},
                                           FocusKeyCase{"ShiftDelete", Qt::Key_Delete, Qt::ShiftModifier}),
                         [](const auto& info) { return std::string(info.param.name); });

// The browser's history would show pages without recording them.
TEST_F(TutorialPaneTest, AltLeftAndAltRightGoNowhere)
{
    m_tutorial->showPage(Page("template"));
    m_tutorial->showPage(Page("add_character"));
    const int steps = m_model.StepCount();
    QTest::keyClick(m_tutorial, Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(m_tutorial, Qt::Key_Right, Qt::AltModifier);
    m_tutorial->backward();
    EXPECT_EQ(SourceName(), "add_character.html");
    EXPECT_EQ(m_model.StepCount(), steps);
}

struct HistoryKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class HistoryKeyTest : public TutorialPaneTest, public ::testing::WithParamInterface<HistoryKeyCase> {};

// Keys of the browser's history and home page would show a page again, or record its step
// once more, without the learner following a link.
TEST_P(HistoryKeyTest, GoesNowhere)
{
    m_tutorial->showPage(Page("template"));
    m_tutorial->showPage(Page("add_character"));
    const int steps = m_model.StepCount();
    m_tutorial->setFocus();
    QTest::keyClick(m_tutorial, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(SourceName(), "add_character.html");
    EXPECT_EQ(m_model.StepCount(), steps);
    EXPECT_EQ(m_model.ObjectCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, HistoryKeyTest,
                         ::testing::Values(HistoryKeyCase{"AltUp", Qt::Key_Up, Qt::AltModifier},
                                           HistoryKeyCase{"AltLeft", Qt::Key_Left, Qt::AltModifier},
                                           HistoryKeyCase{"AltRight", Qt::Key_Right, Qt::AltModifier},
                                           HistoryKeyCase{"Back", Qt::Key_Back, Qt::NoModifier},
                                           HistoryKeyCase{"Forward", Qt::Key_Forward, Qt::NoModifier},
                                           HistoryKeyCase{"HomePage", Qt::Key_HomePage, Qt::NoModifier}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TutorialPaneTest, TheMouseHistoryButtonsGoNowhere)
{
    m_tutorial->showPage(Page("template"));
    m_tutorial->showPage(Page("add_character"));
    const int steps = m_model.StepCount();
    for (const Qt::MouseButton button : {Qt::BackButton, Qt::ForwardButton})
        QTest::mouseClick(m_tutorial->viewport(), button, {}, kPlainPoint);
    EXPECT_EQ(SourceName(), "add_character.html");
    EXPECT_EQ(m_model.StepCount(), steps);
}

TEST_F(TutorialPaneTest, TheStyleSheetColoursTheCodeBlocks)
{
    m_tutorial->showPage(Page("template"));
    m_tutorial->showPage(Page("add_character"));
    QApplication::processEvents();
    EXPECT_GT(PaneTest::CountPixels(m_tutorial->viewport()->grab().toImage(), PaneTest::IsRedText), 50);

    // A step that changes lines shows its code in the green block.
    for (const char* page : {"disp_character", "animation_character0", "progress_character0"})
        m_tutorial->showPage(Page(page));
    QApplication::processEvents();
    const QImage green = m_tutorial->viewport()->grab().toImage();
    EXPECT_GT(PaneTest::CountPixels(green, PaneTest::IsGreenText), 50);
}

// Ways for a page file to refuse its page; each leaves the HTML folder so that the next page
// written there fails.
struct UnwritableCase {
    const char* name;
    const char* page;  // the page followed while index.html shows
    std::function<void(const std::filesystem::path& folder, const std::string& target)> spoil;
};

// A page that cannot be written is reported with its path and not shown: the pane keeps the
// page it showed, while the step stays recorded.
TEST_F(TutorialPaneTest, APageThatCannotBeWrittenIsReportedAndThePaneKeepsItsPage)
{
    namespace fs = std::filesystem;
    const std::vector<UnwritableCase> cases{
        {"the folder was removed", "add_character",
         [](const fs::path& folder, const std::string&) { fs::remove_all(folder); }},
        {"a folder stands in the page's place", "add_character",
         [](const fs::path&, const std::string& target) { fs::create_directory(target); }},
        {"the page on show cannot be written again", "index",
         [](const fs::path&, const std::string& target) {
             fs::remove(target);
             fs::create_directory(target);
         }},
    };
    for (const UnwritableCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(htmlFolder());
        PaneTest::SeedHtmlFolder(htmlFolder());
        m_tutorial->restart();
        ASSERT_EQ(SourceName(), "index.html");
        const QString shown = m_tutorial->toPlainText();
        ASSERT_TRUE(shown.contains(QStringLiteral("テンプレートを書く")));
        m_messages.Clear();

        const std::string target = Page(c.page);
        c.spoil(htmlFolder(), target);
        const int steps = m_model.StepCount();
        m_tutorial->showPage(target);

        ASSERT_EQ(m_messages.Boxes().size(), 1U);
        EXPECT_EQ(m_messages.Boxes()[0].kind, "warning");
        EXPECT_EQ(m_messages.Boxes()[0].text, "ページを書き込めません: " + target);
        EXPECT_EQ(SourceName(), "index.html");
        EXPECT_EQ(m_tutorial->toPlainText(), shown);
        EXPECT_EQ(m_model.StepCount(), steps + 1);
        EXPECT_EQ(m_model.LastStep().kind,
                  std::string_view(c.page) == "index" ? kKindIndex : kKindAddCharacter);
        fs::remove(target);
    }
}

// On a full disk the page is begun and cannot be finished (here a file-size limit stands for
// the disk): reported as any page that cannot be written, and the pane keeps its page.
TEST_F(TutorialPaneTest, APageThatDoesNotFitOnTheDiskIsReportedAndThePaneKeepsItsPage)
{
    m_tutorial->restart();
    ASSERT_EQ(SourceName(), "index.html");
    const QString shown = m_tutorial->toPlainText();
    m_messages.Clear();
    const std::string target = Page("add_character");
    const bool reported = RunWithFileSizeLimit(64, [&] {
        m_tutorial->showPage(target);
        return m_messages.Boxes().size() == 1 && m_messages.Boxes()[0].text == "ページを書き込めません: " + target &&
               SourceName() == "index.html" && m_tutorial->toPlainText() == shown;
    });
    EXPECT_TRUE(reported);
    EXPECT_FALSE(std::filesystem::exists(target)) << "a cut page was left";
}

// A page the dispatcher never writes is shown as it stands, without a word.
TEST_F(TutorialPaneTest, AFixedPageIsShownWithoutAWord)
{
    m_tutorial->showPage(Page("template"));
    EXPECT_EQ(SourceName(), "template.html");
    EXPECT_TRUE(m_messages.Boxes().empty());
}

// The pane knows no other pane: alone, it has the core it was given record the steps, and
// whoever listens to that core hears of them.
TEST_F(TutorialPaneTest, AlonePaneRecordsIntoItsOwnCoreWhichTellsOfTheStep)
{
    StudioCore core(htmlFolder().string(), m_folder.Path().string());
    const ScriptModel& model = core.model();
    struct StepCounter : StudioListener {
        void stepsChanged() override { ++count; }
        int count = 0;
    } shows;
    core.addListener(&shows);
    TutorialPane alone(core);
    alone.restart();
    alone.showPage(Page("template"));
    alone.showPage(Page("index"));
    alone.showPage(Page("add_character"));
    EXPECT_EQ(alone.source().fileName(), "add_character.html");
    ASSERT_EQ(model.StepCount(), 4);
    EXPECT_EQ(model.LastStep().kind, kKindAddCharacter);
    EXPECT_TRUE(std::filesystem::exists(Page("add_character")));
    EXPECT_GE(shows.count, 4);
    EXPECT_EQ(m_model.StepCount(), 1) << "the panes of the fixture keep their own model";
    core.removeListener(&shows);
}

} // namespace
