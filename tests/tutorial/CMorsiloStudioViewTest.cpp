#include "PaneTestSupport.h"

#include "editor/CProgrammingView.h"
#include "model/EditKind.h"
#include "model/ScriptModel.h"
#include "platform/qt/Clipboard.h"
#include "tutorial/CMorsiloStudioView.h"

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
        PaneTest::SeedHtmlFolder(HtmlFolder());
        m_splitter.resize(1000, 700);
        m_pTutorial = new CMorsiloStudioView(&m_splitter);
        m_pEditor = new CProgrammingView(&m_splitter);
        m_pTutorial->SetHtmlFolder(HtmlFolder().string());
        m_pTutorial->SetProgrammingView(m_pEditor);
        m_pEditor->SetTutorialPane(m_pTutorial);
        m_pTutorial->SetClickSound([this] { ++m_nSounds; });
        m_splitter.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_splitter));
        m_pTutorial->OnInitialUpdate();
    }

    std::filesystem::path HtmlFolder() const { return m_folder.Path() / "MorsiloStudioHTML"; }
    std::string Page(const std::string& name) const { return (HtmlFolder() / (name + ".html")).string(); }
    QString SourceName() const { return m_pTutorial->source().fileName(); }

    void ClickPage(QPoint point) { QTest::mouseClick(m_pTutorial->viewport(), Qt::LeftButton, {}, point); }
    void ClickLink(const QString& href)
    {
        const std::optional<QPoint> point = AnchorPoint(*m_pTutorial, href);
        ASSERT_TRUE(point.has_value()) << "no link to " << href.toStdString();
        ClickPage(*point);
    }
    static std::string ClipboardText() { return QApplication::clipboard()->text().toStdString(); }

    PaneTest::TemporaryFolder m_folder;
    PaneTest::MessageCapture m_messages;
    QSplitter m_splitter;
    CMorsiloStudioView* m_pTutorial = nullptr;
    CProgrammingView* m_pEditor = nullptr;
    int m_nSounds = 0;
};

TEST_F(TutorialPaneTest, InitialUpdateWritesAndShowsTheHomePage)
{
    EXPECT_EQ(SourceName(), "index.html");
    EXPECT_TRUE(std::filesystem::exists(Page("index")));
    ASSERT_EQ(GetScriptModel().StepCount(), 1);
    EXPECT_EQ(GetScriptModel().LastStep().m_nKind, kKindIndex);
    // The page is decoded from CP932: its Japanese link text is there.
    EXPECT_TRUE(m_pTutorial->toPlainText().contains(QStringLiteral("テンプレートを書く")));
    EXPECT_FALSE(m_pTutorial->IsPasted());
}

TEST_F(TutorialPaneTest, InitialUpdateResetsTheModelAndTakesAwayOnlyTheCopiedCode)
{
    m_pTutorial->Navigate2(Page("template"));
    ClickPage(kPlainPoint);
    m_pTutorial->Navigate2(Page("add_character"));
    ClickPage(kPlainPoint);
    ASSERT_EQ(ClipboardText(), GetScriptModel().GetSnippet(false));

    m_pTutorial->OnInitialUpdate();

    EXPECT_EQ(GetScriptModel().StepCount(), 1);
    EXPECT_EQ(GetScriptModel().ObjectCount(), 0);
    EXPECT_EQ(SourceName(), "index.html");
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    EXPECT_FALSE(m_pTutorial->IsPasted());

    // A copy of the script that the learner keeps on the clipboard stays there.
    QApplication::clipboard()->setText(QStringLiteral("the learner's script"));
    m_pTutorial->SetPasted(true);
    m_pTutorial->OnInitialUpdate();
    EXPECT_EQ(ClipboardText(), "the learner's script");
    EXPECT_FALSE(m_pTutorial->IsPasted());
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
             m_pTutorial->selectAll();
             m_pTutorial->OnEditCopy();
         },
         false},
    };
    for (const Row& row : rows) {
        m_pTutorial->Navigate2(Page("template"));
        row.fill();
        const std::string held = ClipboardText();
        ASSERT_FALSE(held.empty()) << row.name;
        m_pTutorial->Navigate2(Page("add_character"));
        EXPECT_EQ(ClipboardText(), row.takenAway ? std::string() : held) << row.name;
        m_pTutorial->OnInitialUpdate();
    }
}

// A text that was on the clipboard before the step was offered does not mean that the learner
// came over to paste: the pane still copies the step's code on a click.
TEST_F(TutorialPaneTest, ACopyKeptFromBeforeTheStepKeepsTheLinksClosed)
{
    QApplication::clipboard()->setText(QStringLiteral("the learner's script"));
    m_pTutorial->Navigate2(Page("template"));
    QTest::mouseClick(m_pEditor->viewport(), Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_FALSE(m_pTutorial->IsPasted());

    ClickPage(kPlainPoint);
    EXPECT_EQ(m_nSounds, 1);
    EXPECT_EQ(ClipboardText(), GetScriptModel().GetSnippet(false));
    QTest::mouseClick(m_pEditor->viewport(), Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_TRUE(m_pTutorial->IsPasted());

    // Text the learner copies after the step was offered counts, as the code does.
    m_pTutorial->Navigate2(Page("template"));
    QApplication::clipboard()->setText(QStringLiteral("copied just now"));
    QTest::mouseClick(m_pEditor->viewport(), Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_TRUE(m_pTutorial->IsPasted());
}

// The dispatcher must write the page before the view reads it, also when the page asked for
// is the one on show (the view would otherwise keep the old copy), and record it only once.
TEST_F(TutorialPaneTest, EveryNavigationRecordsOnceAndShowsThePageJustWritten)
{
    {
        std::ofstream stale(Page("index"), std::ios::binary | std::ios::trunc);
        stale << "<html><body>STALE</body></html>";
    }
    const int before = GetScriptModel().StepCount();
    m_pTutorial->Navigate2(Page("index"));
    EXPECT_EQ(GetScriptModel().StepCount(), before + 1);
    EXPECT_FALSE(m_pTutorial->toPlainText().contains(QStringLiteral("STALE")));
    EXPECT_FALSE(m_pTutorial->toPlainText().trimmed().isEmpty());

    m_pTutorial->Navigate2(Page("add_character"));
    EXPECT_EQ(GetScriptModel().StepCount(), before + 2);
    EXPECT_EQ(GetScriptModel().LastStep().m_nKind, kKindAddCharacter);
    EXPECT_EQ(SourceName(), "add_character.html");
}

TEST_F(TutorialPaneTest, LinkClickIsDispatchedLikeNavigate2)
{
    // The home step has no code, so the click reaches the link at once.
    ClickLink(QStringLiteral("template.html"));
    EXPECT_EQ(SourceName(), "template.html");
    EXPECT_EQ(GetScriptModel().LastStep().m_nKind, kKindTemplate);
    EXPECT_EQ(m_nSounds, 0);
}

TEST_F(TutorialPaneTest, ClickOnAPageWithCodeCopiesItWithCrLfAndIsWithheld)
{
    m_pTutorial->Navigate2(Page("template"));
    QSignalSpy status(m_pTutorial, &CMorsiloStudioView::StatusTextRequested);

    // Even a click on the page's link copies and stays where it is.
    ClickLink(QStringLiteral("index.html"));

    EXPECT_EQ(SourceName(), "template.html");
    const std::string copied = ClipboardText();
    EXPECT_EQ(copied, GetScriptModel().GetSnippet(false));
    EXPECT_NE(copied.find("\r\n"), std::string::npos);
    EXPECT_EQ(copied.rfind("#include \"e3dhsp3.as\"", 0), 0U);
    EXPECT_EQ(m_nSounds, 1);
    ASSERT_EQ(status.count(), 1);
    EXPECT_EQ(status.at(0).at(0).toString(), QStringLiteral("左のスクリプトをクリップボードにコピーしました"));
}

TEST_F(TutorialPaneTest, DoubleClickCopiesTwiceAndPlaysTwice)
{
    m_pTutorial->Navigate2(Page("template"));
    // A double click arrives as a press and release, then a double-click and release.
    QTest::mouseClick(m_pTutorial->viewport(), Qt::LeftButton, {}, kPlainPoint);
    QTest::mouseDClick(m_pTutorial->viewport(), Qt::LeftButton, {}, kPlainPoint);
    EXPECT_EQ(m_nSounds, 2);
    EXPECT_EQ(ClipboardText(), GetScriptModel().GetSnippet(false));
}

// The interlock: once the learner clicked in the script with text on the clipboard, clicks
// reach the page and its links; the next navigation closes it again.
TEST_F(TutorialPaneTest, ClickInTheEditorWithTextOnTheClipboardOpensTheLinks)
{
    m_pTutorial->Navigate2(Page("template"));
    ClickPage(kPlainPoint);
    ASSERT_FALSE(QApplication::clipboard()->text().isEmpty());

    QTest::mouseClick(m_pEditor->viewport(), Qt::LeftButton, {}, QPoint(60, 10));
    ASSERT_TRUE(m_pTutorial->IsPasted());

    ClickLink(QStringLiteral("index.html"));
    EXPECT_EQ(SourceName(), "index.html");
    EXPECT_EQ(m_nSounds, 1);
    EXPECT_FALSE(m_pTutorial->IsPasted());
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

TEST_F(TutorialPaneTest, ClickInTheEditorWithAnEmptyClipboardKeepsTheLinksClosed)
{
    m_pTutorial->Navigate2(Page("template"));
    QTest::mouseClick(m_pEditor->viewport(), Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_FALSE(m_pTutorial->IsPasted());
    ClickLink(QStringLiteral("index.html"));
    EXPECT_EQ(SourceName(), "template.html");
}

TEST_F(TutorialPaneTest, ANavigationToAPageOfNoKeywordStillBringsTheEditorAlong)
{
    m_pTutorial->Navigate2(Page("template"));
    ClickPage(kPlainPoint);
    m_pTutorial->SetPasted(true);
    const int steps = GetScriptModel().StepCount();

    m_pTutorial->Navigate2(Page("nothing_of_ours"));

    EXPECT_EQ(GetScriptModel().StepCount(), steps);
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    EXPECT_FALSE(m_pTutorial->IsPasted());
}

TEST_F(TutorialPaneTest, WhereTheClipboardCannotBeUsedTheLearnerIsToldAndTheClickGoesOn)
{
    m_pTutorial->Navigate2(Page("template"));
    Clipboard::SetClipboardAvailableForTesting(false);
    ClickLink(QStringLiteral("index.html"));
    Clipboard::SetClipboardAvailableForTesting(true);

    ASSERT_EQ(m_messages.Boxes().size(), 1U);
    EXPECT_EQ(m_messages.Boxes()[0].kind, "warning");
    EXPECT_EQ(m_messages.Boxes()[0].text, "クリップボードが開けません");
    EXPECT_EQ(m_nSounds, 0);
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
    m_pTutorial->Navigate2(Page("template"));
    ClickPage(kPlainPoint);
    m_pTutorial->SetPasted(true);
    const std::string clipboard = ClipboardText();
    const int steps = GetScriptModel().StepCount();
    const QString text = m_pTutorial->toPlainText();

    m_pTutorial->setSource(QUrl(QString::fromLatin1(GetParam().address)));

    EXPECT_EQ(SourceName(), "template.html");
    EXPECT_EQ(m_pTutorial->toPlainText(), text);
    EXPECT_EQ(GetScriptModel().StepCount(), steps);
    EXPECT_EQ(ClipboardText(), clipboard);
    EXPECT_TRUE(m_pTutorial->IsPasted());
    EXPECT_FALSE(std::filesystem::exists(HtmlFolder() / "add_character.html"));
}

INSTANTIATE_TEST_SUITE_P(Addresses, WebAddressTest,
                         ::testing::Values(WebAddressCase{"http", "http://example.com/add_character.html"},
                                           WebAddressCase{"https", "https://example.com/add_character.html"},
                                           WebAddressCase{"mailto", "mailto:someone@example.com"},
                                           WebAddressCase{"ftp", "ftp://example.com/add_character.html"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TutorialPaneTest, RightClickShowsOnlyTheOneItemCopyMenu)
{
    m_pTutorial->Navigate2(Page("template"));
    QTest::mouseClick(m_pTutorial->viewport(), Qt::RightButton, {}, kPlainPoint);

    QMenu* menu = m_pTutorial->GetContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("コピー"));
    // The right click copies nothing, even though the step has code.
    EXPECT_EQ(m_nSounds, 0);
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
    m_pTutorial->Navigate2(Page("template"));
    QTextCursor cursor(m_pTutorial->document());
    cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    m_pTutorial->setTextCursor(cursor);
    const QString selected = cursor.selectedText();
    ASSERT_FALSE(selected.isEmpty());

    m_pTutorial->GetContextMenu()->actions().at(0)->trigger();

    EXPECT_EQ(QApplication::clipboard()->text(), selected);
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

    m_pTutorial->setFocus();
    QApplication::setActiveWindow(&m_splitter);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_pTutorial->hasFocus(); }));
    QTest::keyClick(m_pTutorial, GetParam().key, GetParam().modifiers);
    EXPECT_TRUE(m_pEditor->hasFocus());
    EXPECT_TRUE(m_pEditor->toPlainText().isEmpty());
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
    m_pTutorial->Navigate2(Page("template"));
    m_pTutorial->Navigate2(Page("add_character"));
    const int steps = GetScriptModel().StepCount();
    QTest::keyClick(m_pTutorial, Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(m_pTutorial, Qt::Key_Right, Qt::AltModifier);
    m_pTutorial->backward();
    EXPECT_EQ(SourceName(), "add_character.html");
    EXPECT_EQ(GetScriptModel().StepCount(), steps);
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
    m_pTutorial->Navigate2(Page("template"));
    m_pTutorial->Navigate2(Page("add_character"));
    const int steps = GetScriptModel().StepCount();
    m_pTutorial->setFocus();
    QTest::keyClick(m_pTutorial, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(SourceName(), "add_character.html");
    EXPECT_EQ(GetScriptModel().StepCount(), steps);
    EXPECT_EQ(GetScriptModel().ObjectCount(), 1);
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
    m_pTutorial->Navigate2(Page("template"));
    m_pTutorial->Navigate2(Page("add_character"));
    const int steps = GetScriptModel().StepCount();
    for (const Qt::MouseButton button : {Qt::BackButton, Qt::ForwardButton})
        QTest::mouseClick(m_pTutorial->viewport(), button, {}, kPlainPoint);
    EXPECT_EQ(SourceName(), "add_character.html");
    EXPECT_EQ(GetScriptModel().StepCount(), steps);
}

TEST_F(TutorialPaneTest, TheStyleSheetColoursTheCodeBlocks)
{
    m_pTutorial->Navigate2(Page("template"));
    m_pTutorial->Navigate2(Page("add_character"));
    QApplication::processEvents();
    EXPECT_GT(PaneTest::CountPixels(m_pTutorial->viewport()->grab().toImage(), PaneTest::IsRedText), 50);

    // A step that changes lines shows its code in the green block.
    for (const char* page : {"disp_character", "animation_character0", "progress_character0"})
        m_pTutorial->Navigate2(Page(page));
    QApplication::processEvents();
    const QImage green = m_pTutorial->viewport()->grab().toImage();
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
        // Opening succeeds and the writing fails half way, as on a full disk.
        {"the disk is full", "add_character",
         [](const fs::path&, const std::string& target) { fs::create_symlink("/dev/full", target); }},
        {"the page on show cannot be written again", "index",
         [](const fs::path&, const std::string& target) {
             fs::remove(target);
             fs::create_directory(target);
         }},
    };
    for (const UnwritableCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(HtmlFolder());
        PaneTest::SeedHtmlFolder(HtmlFolder());
        m_pTutorial->OnInitialUpdate();
        ASSERT_EQ(SourceName(), "index.html");
        const QString shown = m_pTutorial->toPlainText();
        ASSERT_TRUE(shown.contains(QStringLiteral("テンプレートを書く")));
        m_messages.Clear();

        const std::string target = Page(c.page);
        c.spoil(HtmlFolder(), target);
        const int steps = GetScriptModel().StepCount();
        m_pTutorial->Navigate2(target);

        ASSERT_EQ(m_messages.Boxes().size(), 1U);
        EXPECT_EQ(m_messages.Boxes()[0].kind, "warning");
        EXPECT_EQ(m_messages.Boxes()[0].text, "ページを書き込めません: " + target);
        EXPECT_EQ(SourceName(), "index.html");
        EXPECT_EQ(m_pTutorial->toPlainText(), shown);
        EXPECT_EQ(GetScriptModel().StepCount(), steps + 1);
        EXPECT_EQ(GetScriptModel().LastStep().m_nKind,
                  std::string_view(c.page) == "index" ? kKindIndex : kKindAddCharacter);
        fs::remove(target);
    }
}

// A page the dispatcher never writes is shown as it stands, without a word.
TEST_F(TutorialPaneTest, AFixedPageIsShownWithoutAWord)
{
    m_pTutorial->Navigate2(Page("template"));
    EXPECT_EQ(SourceName(), "template.html");
    EXPECT_TRUE(m_messages.Boxes().empty());
}

TEST_F(TutorialPaneTest, WithoutAProgrammingPaneNothingIsDispatched)
{
    CMorsiloStudioView alone;
    alone.SetHtmlFolder(HtmlFolder().string());
    alone.OnInitialUpdate();
    EXPECT_TRUE(alone.source().isEmpty());
    alone.Navigate2(Page("add_character"));
    EXPECT_EQ(GetScriptModel().StepCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(Page("add_character")));
}

} // namespace
