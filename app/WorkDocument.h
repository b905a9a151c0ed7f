#pragma once

#include "app/RecoveryFile.h"
#include "studio/StudioListener.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QTimer;
class QWidget;
class StudioCore;
struct OpenedWork;

/// The files of the learner's work, which the studio core holds (the script, the steps, the
/// document's name and whether it changed): reads and writes the work file and the recovery
/// file that keeps the work while it is not saved, asks the learner before unsaved work goes
/// and says what went wrong with a file; it changes nothing when a file cannot be read.
class WorkDocument : public QObject, private StudioListener {
    Q_OBJECT

public:
    /// How long after a change the recovery file is written: a crash costs at most this.
    static constexpr int kRecoveryDelayMs = 3000;

    /// What the document needs of the window around it.
    struct Window {
        QWidget* parent = nullptr;            ///< the owner of the questions and the dialogs
        /// Gives the script the keyboard, where the learner goes on after opening a file.
        std::function<void()> focusScript;
        /// Shows a text in the status bar.
        std::function<void(const QString&)> showStatus;
    };

    /// Chooses a file for opening (save false) or saving (save true); filter is the chosen
    /// type's filter on return. Empty when the learner cancelled.
    using FileChooser = std::function<QString(bool save, QString& filter)>;

    /// The files of the core's work; its recovery files go into recoveryFolder (none when empty).
    WorkDocument(StudioCore& core, const QString& recoveryFolder, QObject* parent = nullptr);
    ~WorkDocument() override;

    /// Connects the document to its window; call once, before anything else.
    void attach(const Window& window);
    /// Replaces the file dialogs, for tests.
    void setFileChooser(FileChooser chooser);

    /// The work file of the document; empty for one that was never saved.
    QString filePath() const;
    /// The name the title bar shows: the file's name, or "無題".
    QString title() const;
    /// True when the script or the steps differ from what the document was last saved or opened
    /// with (an edit undone again leaves a step taken meanwhile unsaved all the same).
    bool isModified() const;
    /// True when there is work that would be lost: a modified document with a script.
    bool hasUnsavedWork() const;
    /// True when there is work a crash would lose: a modified document with a script or steps
    /// (pages clicked through before anything was pasted bring the learner back there).
    bool hasWorkToRecover() const;

    /// Asks before unsaved work goes: "保存" saves it (false when that fails or is cancelled),
    /// "破棄" lets it go, "キャンセル" keeps it. No question for an empty editor or an
    /// unchanged document.
    bool confirmDiscard();
    /// The work as it stands becomes an untitled document, unchanged (after the core began a
    /// new document): the status bar no longer speaks of a file.
    void becomeNew();
    /// Opens a work file: reads it first, so that a file that cannot be read changes nothing
    /// and asks nothing; then asks about unsaved work, then restores the script, the steps
    /// and the page. False when nothing was opened.
    bool openFile(const QString& path);
    /// The Open command: chooses a file, then opens it.
    bool openWithDialog();
    /// The Save command: saves to the document's file, or chooses one first.
    bool save();
    /// The Save As command: chooses a work file, or an HSP script that takes the script alone.
    bool saveAs();
    /// Saves the work file to the path; the document then is that file, unchanged.
    bool saveTo(const QString& path);
    /// Writes the script alone as an HSP script; the document stays as it was.
    bool exportHspScript(const QString& path);

    /// At start: offers the work of an instance that ended without saving it, newest first,
    /// until the learner restores one. はい restores it (a changed document of the file it
    /// belonged to), いいえ removes it; one that cannot be read is moved aside and the learner
    /// told where.
    void offerRecovery();
    /// Writes the recovery file now when there is unsaved work, else removes it (the program
    /// is asked to end). Never asks or tells anything.
    void writeRecoveryNow();
    /// A clean end: the recovery file goes, unless the end was forced (keepRecovery).
    void endSession(bool keepRecovery);
    /// This instance's recovery file.
    const RecoveryFile& recoveryFile() const { return *m_recovery; }

signals:
    /// The title or the changed mark is to be shown anew.
    void titleChanged();
    /// A work file was opened or saved: it belongs in the recent-file list.
    void fileUsed(const QString& path);
    /// A work file to be opened is not there (any more): it no longer belongs in the list.
    void fileMissing(const QString& path);

private:
    void stepsChanged() override;
    void textChanged(const TextChange& change) override;
    void documentChanged() override;
    void restore(OpenedWork&& work, const QString& path, bool unsaved);
    void scheduleRecovery();
    void writeRecoveryOnTimer();
    void showMessage(const QString& message);

    StudioCore& m_core;
    std::unique_ptr<RecoveryFile> m_recovery;
    Window m_window;
    FileChooser m_chooser;
    /// The learner was told once that the recovery file cannot be written.
    bool m_toldRecoveryProblem = false;
    QTimer* m_recoveryTimer = nullptr;
};
