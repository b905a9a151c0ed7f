#pragma once

#include "studio/StudioListener.h"
#include "tutorial/ClickSound.h"
#include "tutorial/TutorialTexts.h"

#include <QTextBrowser>

#include <functional>
#include <memory>
#include <string>

class QMenu;
class StudioCore;

/// The tutorial pane: hands the studio core every page the learner opens, so that the core
/// records its step and writes it, then shows the page; shows the pages the core turns to by
/// itself (a new or an opened document); and copies the step's code on a click. It knows no
/// other pane.
class TutorialPane : public QTextBrowser, private StudioListener {
    Q_OBJECT

public:
    /// The pane's texts (see TutorialTexts).
    static constexpr const char* kCopiedStatus = TutorialTexts::kCopiedStatus;
    static constexpr const char* kClipboardUnavailable = TutorialTexts::kClipboardUnavailable;
    static constexpr const char* kPageNotWritten = TutorialTexts::kPageNotWritten;
    static constexpr const char* kMenuCopy = TutorialTexts::kMenuCopy;
    static constexpr const char* kMenuCopyStepCode = TutorialTexts::kMenuCopyStepCode;
    static constexpr const char* kNoStepCode = TutorialTexts::kNoStepCode;

    /// Makes the pane over the core whose pages it shows; it shows nothing until the core
    /// turns to a page.
    explicit TutorialPane(StudioCore& core, QWidget* parent = nullptr);
    ~TutorialPane() override;

    /// The folder the pages are written to and read from: the core's, ending with a separator.
    const std::string& htmlFolder() const;
    /// Whether a page that cannot be written is reported (it is unless told otherwise); off
    /// once the learner has been told that no page can be written at all, so that every click
    /// does not say it again.
    void setReportsUnwrittenPages(bool reports);
    /// Replaces the click sound, for tests that count how often it starts.
    void setClickSound(std::function<void()> play);

    /// Starts the tutorial afresh: the core forgets the steps and goes to the home page.
    void restart();
    /// Loads a page file, dispatching it first like a link click would.
    void showPage(const std::string& path);
    /// Has the core record the step of a page and write it before it is loaded. False when
    /// the page could not be written (the learner is told): the pane keeps its page.
    bool recordNavigation(const std::string& target);
    /// Copies the current step's code (CR LF kept) unless the learner has gone over to paste:
    /// what a click on the page does.
    bool copySnippetToClipboard();
    /// Copies the current step's code whether or not the learner has gone over to paste: the
    /// way back to the step's code after something else went onto the clipboard. Says so in
    /// the status bar, or that the page has no code.
    bool copyStepCode();
    /// Copies the page's selected text (the context menu's and the Edit menu's copy).
    void copySelection();

    /// True once the learner clicked in the script with text on the clipboard: a click on the
    /// page then copies nothing until the next step.
    bool isPasted() const;
    /// The context menu, for tests that look at what it offers.
    QMenu* contextMenu() const { return m_contextMenu; }

signals:
    /// Asks the main window to show a text in the status bar's message pane.
    void statusTextRequested(const QString& text);
    /// The learner pressed a key that edits text: it belongs to the script pane.
    void scriptFocusRequested();

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
    QVariant loadResource(int type, const QUrl& name) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stepsChanged() override;
    void pageChanged() override;
    bool filterClicksAndKeys(QEvent* event);
    void showContextMenu(const QPoint& globalPos);
    void playClickSound();
    bool putSnippetOnClipboard(const std::string& snippet);

    bool m_reportsUnwrittenPages = true;
    bool m_reloading = false;
    bool m_showingWithoutStep = false;
    bool m_navigating = false;
    bool m_swallowRelease = false;
    StudioCore& m_core;
    QMenu* m_contextMenu = nullptr;
    std::unique_ptr<ClickSound> m_clickSound;
    std::function<void()> m_playClickSound;
};
