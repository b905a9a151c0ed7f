#pragma once

#include "editor/ITutorialPane.h"

#include <QTextBrowser>

#include <functional>
#include <string>

class CProgrammingView;
class QMenu;
class QSoundEffect;

/// The tutorial pane: shows the pages that the dispatcher writes at the moment they are opened,
/// copies the step's code on a click and brings the programming pane along to every step.
class CMorsiloStudioView : public QTextBrowser, public ITutorialPane {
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

    /// Makes the pane; it shows nothing until OnInitialUpdate.
    explicit CMorsiloStudioView(QWidget* parent = nullptr);
    ~CMorsiloStudioView() override;

    /// The folder the pages are written to and read from, ending with a separator.
    void SetHtmlFolder(const std::string& folder);
    /// The folder set by SetHtmlFolder (the program folder's MorsiloStudioHTML by default).
    const std::string& GetHtmlFolder() const { return m_strHtmlFolder; }
    /// The programming pane that follows every step; without it no page is dispatched.
    void SetProgrammingView(CProgrammingView* view);
    /// Whether a page that cannot be written is reported (it is unless told otherwise); off
    /// once the learner has been told that no page can be written at all, so that every click
    /// does not say it again.
    void SetReportsUnwrittenPages(bool reports);
    /// Replaces the click sound, for tests that count how often it starts.
    void SetClickSound(std::function<void()> play);

    /// Starts the tutorial afresh: resets the model and goes to the home page.
    void OnInitialUpdate();
    /// Loads a page file, dispatching it first like a link click would.
    void Navigate2(const std::string& path);
    /// Records the step of a page and writes it before it is loaded; then the after-dispatch steps.
    /// False when the page could not be written (the learner is told): the pane keeps its page.
    bool OnBeforeNavigate2(const std::string& target);
    /// Copies the current step's code (CR LF kept) unless the learner has gone over to paste.
    bool CopySnippetToClipboard();
    /// Copies the page's selected text (the context menu's and the Edit menu's copy).
    void OnEditCopy();

    void SetPasted(bool pasted) override;
    /// True once the learner clicked in the script with text on the clipboard.
    bool IsPasted() const { return m_bPasted; }
    /// The context menu, for tests that look at what it offers.
    QMenu* GetContextMenu() const { return m_pContextMenu; }

signals:
    /// Asks the main frame to show a text in the status bar's message pane.
    void StatusTextRequested(const QString& text);

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
    QVariant loadResource(int type, const QUrl& name) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool PreTranslateMessage(QEvent* event);
    void NavigateHome();
    void ShowContextMenu(const QPoint& globalPos);
    void PlayClickSound();

    bool m_bPasted = false;
    bool m_bReportsUnwrittenPages = true;
    bool m_bReloading = false;
    bool m_bSwallowRelease = false;
    std::string m_strHtmlFolder;
    CProgrammingView* m_pProgrammingView = nullptr;
    QMenu* m_pContextMenu = nullptr;
    QSoundEffect* m_pClickSound = nullptr;
    std::function<void()> m_playClickSound;
};
