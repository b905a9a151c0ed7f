#pragma once

#include "../tutorial/PaneTestSupport.h"

#include "app/CMainFrame.h"
#include "app/CMorsiloStudioApp.h"
#include "editor/CProgrammingView.h"
#include "tutorial/CMorsiloStudioView.h"

#include <QSettings>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

/// The real application started on a program folder of its own (an HTML folder seeded with
/// the installed files and a Default folder), with message boxes captured.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_startDirectory = std::filesystem::current_path();
        PaneTest::SeedHtmlFolder(HtmlFolder());
        std::filesystem::create_directories(DefaultFolder());
        QSettings().clear();
    }

    void TearDown() override
    {
        App().ExitInstance();
        std::error_code ignored;
        std::filesystem::current_path(m_startDirectory, ignored);
    }

    /// Starts the program with these arguments (after the program's name).
    void Start(const QStringList& arguments = {})
    {
        App().SetDataFolders(CDataFolders(HtmlFolder().string(), DefaultFolder().string()));
        ASSERT_TRUE(App().InitInstance(arguments));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
        Tutorial()->SetClickSound([this] { ++m_nSounds; });
        QApplication::setActiveWindow(Frame());
        m_messages.Clear();
    }

    static CMorsiloStudioApp& App() { return *static_cast<CMorsiloStudioApp*>(QCoreApplication::instance()); }
    static CMainFrame* Frame() { return App().GetMainFrame(); }
    static CMorsiloStudioView* Tutorial() { return Frame()->GetTutorialView(); }
    static CProgrammingView* Editor() { return Frame()->GetProgrammingView(); }
    static QString SourceName() { return Tutorial()->source().fileName(); }

    std::filesystem::path HtmlFolder() const { return m_folder.Path() / "MorsiloStudioHTML"; }
    std::filesystem::path DefaultFolder() const { return m_folder.Path() / "Default"; }
    std::filesystem::path Scratch() const { return m_folder.Path(); }

    static void ClickLink(const QString& href)
    {
        const std::optional<QPoint> point = PaneTest::AnchorPoint(*Tutorial(), href);
        ASSERT_TRUE(point.has_value()) << "no link to " << href.toStdString();
        QTest::mouseClick(Tutorial()->viewport(), Qt::LeftButton, {}, *point);
    }

    PaneTest::TemporaryFolder m_folder;
    PaneTest::MessageCapture m_messages;
    std::filesystem::path m_startDirectory;
    int m_nSounds = 0;
};
