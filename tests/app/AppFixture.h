#pragma once

#include "../tutorial/PaneTestSupport.h"

#include "app/MainWindow.h"
#include "app/StudioApplication.h"
#include "app/WorkDocument.h"
#include "editor/ScriptEditor.h"
#include "platform/qt/Shell.h"
#include "tutorial/TutorialPane.h"

#include <QSettings>
#include <QStringList>
#include <QUrl>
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
        PaneTest::SeedHtmlFolder(htmlFolder());
        std::filesystem::create_directories(defaultFolder());
        QSettings().clear();
        // Nothing a test does may start the desktop's own programs.
        Shell::SetOpenerForTesting([this](const QUrl& url) {
            m_opened.append(url);
            return true;
        });
    }

    void TearDown() override
    {
        App().shutDown();
        Shell::SetOpenerForTesting(nullptr);
        std::error_code ignored;
        std::filesystem::current_path(m_startDirectory, ignored);
    }

    /// Starts the program with these arguments (after the program's name).
    void Start(const QStringList& arguments = {})
    {
        App().setDataFolders(DataFolders(htmlFolder().string(), defaultFolder().string()));
        if (!m_recoveryFolderSet)
            App().setRecoveryFolder(QString::fromStdString((Scratch() / "recovery").string()));
        ASSERT_TRUE(App().startUp(arguments));
        // No file dialog ever shows: the test chooses (an empty path cancels).
        App().workDocument()->setFileChooser([this](bool, QString& filter) {
            filter = m_chosenFilter;
            return m_chosenPath;
        });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
        Tutorial()->setClickSound([this] { ++m_sounds; });
        QApplication::setActiveWindow(Window());
        m_messages.Clear();
    }

    static StudioApplication& App() { return *static_cast<StudioApplication*>(QCoreApplication::instance()); }
    static MainWindow* Window() { return App().mainWindow(); }
    static TutorialPane* Tutorial() { return Window()->tutorialPane(); }
    static ScriptEditor* Editor() { return Window()->scriptEditor(); }
    static QString SourceName() { return Tutorial()->source().fileName(); }

    std::filesystem::path htmlFolder() const { return m_folder.Path() / "MorsiloStudioHTML"; }
    std::filesystem::path defaultFolder() const { return m_folder.Path() / "Default"; }
    std::filesystem::path Scratch() const { return m_folder.Path(); }

    /// Replaces the script as the learner's typing does (unlike setPlainText, which starts a
    /// new text that counts as unchanged).
    static void TypeScript(const QString& text)
    {
        Editor()->selectAll();
        Editor()->insertPlainText(text);
    }

    static void ClickLink(const QString& href)
    {
        const std::optional<QPoint> point = PaneTest::AnchorPoint(*Tutorial(), href);
        ASSERT_TRUE(point.has_value()) << "no link to " << href.toStdString();
        QTest::mouseClick(Tutorial()->viewport(), Qt::LeftButton, {}, *point);
    }

    PaneTest::TemporaryFolder m_folder;
    PaneTest::MessageCapture m_messages;
    std::filesystem::path m_startDirectory;
    int m_sounds = 0;
    bool m_recoveryFolderSet = false;  ///< a test chose the recovery folder itself
    QString m_chosenPath;              ///< what the file dialogs "choose"
    QString m_chosenFilter;
    /// What was handed to the desktop to open.
    QList<QUrl> m_opened;
};
