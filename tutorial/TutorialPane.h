#pragma once

#include "editor/ITutorialPane.h"

#include <QTextBrowser>

#include <functional>
#include <string>

class ScriptEditor;
class QMenu;
class QSoundEffect;

/// The tutorial pane: shows the pages that the dispatcher writes at the moment they are opened,
/// copies the step's code on a click and brings the programming pane along to every step.
class TutorialPane : public QTextBrowser, public ITutorialPane {
    Q_OBJECT

public:
    /// Status text shown after a click has copied the step's code.
    static constexpr char kCopiedStatus[] = "左のスクリプトをクリップボードにコピーしました";
    /// Message shown when the clipboard cannot take the code.
    static constexpr char kClipboardUnavailable[] = "クリップボードが開けません";
    /// Message shown, followed by the page file's full path, when a page cannot be written.
    static constexpr char kPageNotWritten[] = "ページを書き込めません: ";
    /// The only item of the pane's context menu.
    static constexpr char kMenuCopy[] = "コピー";

    /// Makes the pane; it shows nothing until restart.
    explicit TutorialPane(QWidget* parent = nullptr);
    ~TutorialPane() override;

    /// The folder the pages are written to and read from, ending with a separator.
    void setHtmlFolder(const std::string& folder);
    /// The folder set by setHtmlFolder (the program folder's MorsiloStudioHTML by default).
    const std::string& htmlFolder() const { return m_htmlFolder; }
    /// The programming pane that follows every step; without it no page is dispatched.
    void SetProgrammingView(ScriptEditor* view);
    /// Whether a page that cannot be written is reported (it is unless told otherwise); off
    /// once the learner has been told that no page can be written at all, so that every click
    /// does not say it again.
    void setReportsUnwrittenPages(bool reports);
    /// Replaces the click sound, for tests that count how often it starts.
    void setClickSound(std::function<void()> play);

    /// Starts the tutorial afresh: resets the model and goes to the home page.
    void restart();
    /// Loads a page file, dispatching it first like a link click would.
    void showPage(const std::string& path);
    /// Records the step of a page and writes it before it is loaded; then the after-dispatch steps.
    /// False when the page could not be written (the learner is told): the pane keeps its page.
    bool recordNavigation(const std::string& target);
    /// Copies the current step's code (CR LF kept) unless the learner has gone over to paste.
    bool copySnippetToClipboard();
    /// Copies the page's selected text (the context menu's and the Edit menu's copy).
    void copySelection();

    void setPasted(bool pasted) override;
    /// True once the learner clicked in the script with text on the clipboard.
    bool isPasted() const { return m_pasted; }
    /// The context menu, for tests that look at what it offers.
    QMenu* contextMenu() const { return m_contextMenu; }

signals:
    /// Asks the main frame to show a text in the status bar's message pane.
    void statusTextRequested(const QString& text);

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
    QVariant loadResource(int type, const QUrl& name) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool filterClicksAndKeys(QEvent* event);
    void showHomePage();
    void showContextMenu(const QPoint& globalPos);
    void playClickSound();

    bool m_pasted = false;
    bool m_reportsUnwrittenPages = true;
    bool m_reloading = false;
    bool m_swallowRelease = false;
    std::string m_htmlFolder;
    ScriptEditor* m_scriptEditor = nullptr;
    QMenu* m_contextMenu = nullptr;
    QSoundEffect* m_clickSound = nullptr;
    std::function<void()> m_playClickSound;
};
