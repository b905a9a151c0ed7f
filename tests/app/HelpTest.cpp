#include "AppFixture.h"

#include "app/CommandTable.h"
#include "app/HelpWindow.h"
#include "platform/qt/Shell.h"

#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QTextDocument>
#include <QScrollBar>
#include <QTextBrowser>

#include <vector>

namespace {

// Stands in for the desktop while it lives: records what it was asked to open and answers
// whether it could.
class FakeDesktop {
public:
    explicit FakeDesktop(bool opens)
    {
        Shell::SetOpenerForTesting([this, opens](const QUrl& url) {
            m_asked.push_back(url);
            return opens;
        });
    }
    ~FakeDesktop() { Shell::SetOpenerForTesting(nullptr); }
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    const std::vector<QUrl>& Asked() const { return m_asked; }

private:
    std::vector<QUrl> m_asked;
};

class HelpTest : public AppFixture {
protected:
    static QString InstalledHelp() { return QStringLiteral(MORSILO_ASSETS_DIR "/MorsiloStudio.html"); }
};

TEST_F(HelpTest, TheContentsCommandHandsTheHelpBesideTheProgramToTheDesktop)
{
    Start();
    const FakeDesktop desktop(true);
    Window()->commandAction(MenuCommand::HelpContents)->trigger();
    ASSERT_EQ(desktop.Asked().size(), 1U);
    EXPECT_EQ(desktop.Asked()[0], QUrl::fromLocalFile(StudioApplication::helpFilePath()));
    EXPECT_EQ(App().helpWindow(), nullptr) << "the desktop opened it: no window of our own";
}

// Without a browser the desktop opens nothing; the help then opens in a window of the
// program, read-only, where the contents lead to their sections.
TEST_F(HelpTest, WhenTheDesktopCannotOpenTheHelpItOpensInTheProgramsOwnWindow)
{
    Start();
    const FakeDesktop desktop(false);
    App().openHelp(InstalledHelp());
    ASSERT_EQ(desktop.Asked().size(), 1U);

    HelpWindow* window = App().helpWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(window->isWindow());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("MorsiloStudio for HSP の使い方"));
    QTextBrowser* browser = window->browser();
    EXPECT_TRUE(browser->isReadOnly());
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("矢印の意味")));

    // A link of the contents scrolls to its section, in the same window.
    const std::optional<QPoint> link = PaneTest::AnchorPoint(*browser, QStringLiteral("#keys"));
    ASSERT_TRUE(link.has_value());
    ASSERT_EQ(browser->verticalScrollBar()->value(), 0);
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, *link);
    EXPECT_EQ(browser->source().fragment(), QStringLiteral("keys"));
    EXPECT_GT(browser->verticalScrollBar()->value(), 0);
    EXPECT_EQ(desktop.Asked().size(), 1U) << "a link inside the help never goes to the desktop";

    // Asked again, the one window comes back with the page from its top.
    window->hide();
    App().openHelp(InstalledHelp());
    EXPECT_EQ(App().helpWindow(), window);
    EXPECT_TRUE(window->isVisible());
}

// The help describes the program as it is: every key of the window's commands is in its key
// table, and it tells how work is saved.
TEST(HelpPageTest, TheKeyTableHasEveryCommandKeyAndTheSavingIsDescribed)
{
    QFile file(QStringLiteral(MORSILO_ASSETS_DIR "/MorsiloStudio.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QTextDocument page;
    page.setHtml(QString::fromUtf8(file.readAll()));
    const QString text = page.toPlainText();
    const qsizetype keys = text.lastIndexOf(QStringLiteral("キー操作"));
    ASSERT_GE(keys, 0);
    const QString keyTable = text.mid(keys);
    for (const CommandRow& row : kCommandTable) {
        // Rows without a prompt only keep their keys from the panes.
        if (row.prompt[0] == '\0' || row.keys[0][0] == '\0')
            continue;
        const QString key = QKeySequence::fromString(QString::fromLatin1(row.keys[0]), QKeySequence::PortableText)
                                .toString(QKeySequence::PortableText);
        EXPECT_TRUE(keyTable.contains(key)) << key.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("保存しません")));
    EXPECT_TRUE(text.contains(QStringLiteral("上書き保存")));
    EXPECT_TRUE(text.contains(QStringLiteral("この手順のコードをコピー")));
}

TEST_F(HelpTest, AMissingHelpPageIsNotReported)
{
    Start();
    const FakeDesktop desktop(false);
    App().openHelp(QString::fromStdString((Scratch() / "no-help.html").string()));
    EXPECT_EQ(desktop.Asked().size(), 1U);
    EXPECT_EQ(App().helpWindow(), nullptr);
    EXPECT_TRUE(m_messages.Boxes().empty());
}

} // namespace
