#pragma once

#include <QTextBrowser>

#include <functional>
#include <string>

class QMenu;
class ScriptModel;
class QSoundEffect;

/// The tutorial pane: records the step of every page it opens in the model, shows the page
/// that the dispatcher writes at that moment, and copies the step's code on a click. It asks
/// for the script pane through its signals; the main window wires them.
class TutorialPane : public QTextBrowser {
    Q_OBJECT

public:
    /// Status text shown after a click has copied the step's code.
    static constexpr char kCopiedStatus[] = "左のスクリプトをクリップボードにコピーしました";
    /// Message shown when the clipboard cannot take the code.
    static constexpr char kClipboardUnavailable[] = "クリップボードが開けません";
    /// Message shown, followed by the page file's full path, when a page cannot be written.
    static constexpr char kPageNotWritten[] = "ページを書き込めません: ";
    /// The context menu's item that copies the selected text of the page.
    static constexpr char kMenuCopy[] = "コピー";
    /// The context menu's item that copies the step's code at any time.
    static constexpr char kMenuCopyStepCode[] = "この手順のコードをコピー";
    /// Status text when the page shown has no code to copy.
    static constexpr char kNoStepCode[] = "このページにはコピーするコードがありません";

    /// Makes the pane over the model that it records the steps in; it shows nothing until restart.
    explicit TutorialPane(ScriptModel& model, QWidget* parent = nullptr);
    ~TutorialPane() override;

    /// The folder the pages are written to and read from, ending with a separator.
    void setHtmlFolder(const std::string& folder);
    /// The folder set by setHtmlFolder (the program folder's MorsiloStudioHTML by default).
    const std::string& htmlFolder() const { return m_htmlFolder; }
    /// Whether a page that cannot be written is reported (it is unless told otherwise); off
    /// once the learner has been told that no page can be written at all, so that every click
    /// does not say it again.
    void setReportsUnwrittenPages(bool reports);
    /// Replaces the click sound, for tests that count how often it starts.
    void setClickSound(std::function<void()> play);

    /// Starts the tutorial afresh: resets the model and goes to the home page.
    void restart();
    /// Shows the page of the model's newest step without recording a step, and has the script
    /// pane show that step: where a restored document continues. A model without steps starts
    /// afresh, as restart does.
    void showRestoredStep();
    /// Loads a page file, dispatching it first like a link click would.
    void showPage(const std::string& path);
    /// Records the step of a page and writes it before it is loaded; then the after-dispatch steps.
    /// False when the page could not be written (the learner is told): the pane keeps its page.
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

    /// Sets whether the learner has gone over to the script to paste: while set, a click on
    /// the page copies nothing.
    void setPasted(bool pasted);
    /// True once the learner clicked in the script with text on the clipboard.
    bool isPasted() const { return m_pasted; }
    /// The context menu, for tests that look at what it offers.
    QMenu* contextMenu() const { return m_contextMenu; }

signals:
    /// Asks the main window to show a text in the status bar's message pane.
    void statusTextRequested(const QString& text);
    /// A step has been recorded (or the home page shown): the script pane should mark the
    /// lines of the model's last step.
    void showStepRequested();
    /// A page recorded a step in the model.
    void stepRecorded();
    /// The learner pressed a key that edits text: it belongs to the script pane.
    void scriptFocusRequested();

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
    QVariant loadResource(int type, const QUrl& name) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool filterClicksAndKeys(QEvent* event);
    void showHomePage();
    void showContextMenu(const QPoint& globalPos);
    void playClickSound();
    bool putSnippetOnClipboard(const std::string& snippet);

    bool m_pasted = false;
    bool m_reportsUnwrittenPages = true;
    bool m_reloading = false;
    bool m_showingWithoutStep = false;
    bool m_swallowRelease = false;
    ScriptModel& m_model;
    std::string m_htmlFolder;
    QMenu* m_contextMenu = nullptr;
    QSoundEffect* m_clickSound = nullptr;
    std::function<void()> m_playClickSound;
};
