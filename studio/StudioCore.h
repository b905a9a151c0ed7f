#pragma once

#include "dispatch/DispatchPage.h"
#include "hsp/ScriptErrors.h"
#include "model/ScriptCheck.h"
#include "model/ScriptModel.h"
#include "studio/CompilerBinding.h"
#include "studio/ScriptText.h"
#include "studio/StudioListener.h"
#include "workfile/WorkFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The tutorial page that the faces are to show, as the core wrote it.
struct ShownPage {
    /// The page file's address, as the dispatcher received it; empty before the first page.
    std::string address;
    /// What became of the page file.
    PageWrite write = PageWrite::None;
    /// True when the page belongs to a step recorded before (an opened or recovered
    /// document), so that showing it must record nothing.
    bool restored = false;
};

/// A work file read but not yet taken over: its script (UTF-8) and the model of its steps.
struct OpenedWork {
    std::string script;
    ScriptModel model;
};

/// The lines beside which the newest step's arrows stand.
struct ArrowLines {
    int first = 0; ///< 0-based
    int count = 0; ///< one for an add step's single arrow

    friend bool operator==(const ArrowLines&, const ArrowLines&) = default;
};

/// The learner's work in one object that every face drives: the model of the steps, the
/// script's text, the model answer's check, the mistakes marked, the page on show, the copy
/// interlock, the document's name and whether it changed since it was saved, and the snapshot
/// for recovery. Its verbs are what a face does; its listeners hear what changed. Only the
/// core changes the model. No Qt, no files but the pages it writes: the face reads and writes
/// the work files and hands the bytes over.
class StudioCore {
public:
    /// Most UTF-16 units the script can hold: what the desktop's editor has always taken.
    static constexpr TextPosition kTextLimit = 1048575;

    /// A core whose pages are written into htmlFolder and whose compiles and games work in
    /// workingFolder. It starts with no step and no page: call newDocument to begin.
    StudioCore(std::string htmlFolder, std::string workingFolder);

    StudioCore(const StudioCore&) = delete;
    StudioCore& operator=(const StudioCore&) = delete;

    /// Listeners hear of every change until they are removed; the core does not own them.
    void addListener(StudioListener* listener);
    void removeListener(StudioListener* listener);
    /// The compiler that compile goes through; null for none. The core does not own it.
    void setCompiler(CompilerBinding* compiler) { m_compiler = compiler; }

    // What the core holds.

    const ScriptModel& model() const { return m_model; }
    const ScriptText& text() const { return m_text; }
    /// What the last check found.
    const ScriptCheck::Result& check() const { return m_check; }
    /// True when the text changed since the last check: a face checks once typing pauses.
    bool isCheckPending() const { return m_checkPending; }
    /// The mistakes last reported.
    const std::vector<ScriptError>& errors() const { return m_errors; }
    /// The line (0-based) marked as wrong, -1 for none; a change of the text clears it.
    int errorLine() const { return m_errorLine; }
    const ShownPage& page() const { return m_page; }
    /// True once the learner went over to the script to paste: a click on the page then
    /// copies nothing until the next step.
    bool isPasted() const { return m_pasted; }
    /// The work file of the document (UTF-8); empty for one never saved or opened.
    const std::string& documentPath() const { return m_documentPath; }
    /// True when the script or the steps differ from what the document was saved or opened
    /// with. Every step counts, a menu's too (the file brings the learner back to the page
    /// they were on), and undoing the typing leaves a step taken meanwhile unsaved.
    bool isModified() const { return m_textModified || m_model.History() != m_savedSteps; }
    /// True when the script's text changed since the document was saved or opened.
    bool isTextModified() const { return m_textModified; }
    /// True when there is work that would be lost: a modified document with a script.
    bool hasUnsavedWork() const { return isModified() && !m_text.isEmpty(); }
    /// True when there is work worth keeping for recovery: a modified document with a script
    /// or with steps (pages clicked through alone are work too).
    bool hasWorkToRecover() const { return isModified() && (!m_text.isEmpty() || m_model.StepCount() > 0); }
    const std::string& htmlFolder() const { return m_htmlFolder; }
    const std::string& workingFolder() const { return m_workingFolder; }

    /// The lines of the newest step's arrows; none after the home page and the menus. A step
    /// done shows its outline beside the lines it holds now, which for a replace can be more
    /// or fewer than it replaced.
    std::optional<ArrowLines> arrowLines() const;
    /// The newest step's lines as an editor selects them to paste over or delete (an add
    /// step's is empty, at its line); none when the step has no lines in the text.
    std::optional<TextRange> stepSelection() const;

    // Verbs.

    /// A new document: no script, no steps, the home page, untitled and unchanged.
    void newDocument();
    /// The tutorial afresh on its home page, with no steps; the script stays as it is.
    void restartTutorial();
    /// The learner followed a link to the page at the address: its step is recorded and the
    /// page written. False for an address of the web, which is neither recorded nor written.
    bool navigate(const std::string& address);
    /// Records a step as a page would, without writing a page and without a word to the
    /// listeners: for tests and walks that place arrows where they want them and then have
    /// their views show the step. The check waits (isCheckPending) until it is asked for.
    void recordStepQuietly(std::int32_t object, std::int32_t kind, std::int32_t mode, std::int32_t lineCount);
    /// A face changed the script: from on, removed units were replaced by inserted (UTF-8).
    /// False, and nothing changes, for a range the text does not have, text that is not UTF-8,
    /// or a change that would make the script longer than kTextLimit.
    bool replaceText(TextPosition from, TextPosition removed, std::string_view inserted);
    /// The whole text replaced by a face (as a paste over everything would).
    bool setText(std::string_view text) { return replaceText(0, m_text.length(), text); }
    /// The face's editor went back to (or away from) the text as it was saved, by undo or redo.
    void setTextModified(bool modified);
    /// Checks the script against the model answer now.
    void checkScript();
    /// The learner clicked in the script; clipboardHasText when the clipboard holds text to paste.
    void editorClicked(bool clipboardHasText);
    /// The learner clicked the gutter beside a line (0-based). On the arrows' lines, the step's
    /// lines to select; the click counts as an editor click as well.
    std::optional<TextRange> gutterClicked(int line, bool clipboardHasText);
    /// The step's code to put on the clipboard (CR LF line ends), unless the learner has gone
    /// over to paste or the step brings none.
    std::optional<std::string> copyStepCode() const;
    /// Compiles the script through the compiler set, where the core stands; its mistakes are
    /// marked. A core without a compiler reports a failure without mistakes.
    CompileReport compile(CompileGoal goal);
    /// What a compile needs of the core, for a face that compiles on a thread of its own.
    CompileRequest compileRequest(CompileGoal goal) const;
    /// What a compile of compileRequest came to, from a face that ran it itself (on a thread of
    /// its own, say): the mistakes of a compile that failed are marked as compile marks them;
    /// any other outcome changes nothing.
    void compileEnded(const CompileReport& report);
    /// Mistakes reported for the script (a compile, a game that stopped): the first line of
    /// the script among them is marked while the text has it.
    void showErrors(std::vector<ScriptError> errors);

    /// The work file's bytes of the script and the steps.
    std::string saveBytes() const;
    /// The face wrote saveBytes to path: the document is that file now, unchanged.
    void markSaved(std::string path);
    /// Replaces the work with a work file's bytes, read from path; the document is that file,
    /// unchanged. On any fault nothing changes, nobody hears anything, and the error says why.
    bool openBytes(std::string_view bytes, std::string path, WorkFile::Error& error);
    /// Replaces the work with a recovery snapshot's bytes: the work of the document's file it
    /// belonged to (or an untitled one), marked as changed, since no file holds it yet.
    bool openRecoveryBytes(std::string_view bytes, WorkFile::Error& error);
    /// The first half of openBytes, which changes nothing: the work a file holds, or none
    /// with the reason (a script longer than kTextLimit included).
    static std::optional<OpenedWork> readWork(std::string_view bytes, WorkFile::Error& error);
    /// The second half: the work replaces the core's, as the document of path (empty for
    /// none); unsaved marks it as changed (recovered work).
    void adoptWork(OpenedWork work, std::string path, bool unsaved);
    /// The bytes to keep for recovery (the work file and the document's path) while there is
    /// work to recover; none when nothing would be lost.
    std::optional<std::string> recoverySnapshot() const;

private:
    template <typename Call>
    void tell(Call call);
    /// Tells every listener that the whole work was replaced (a new or an opened document).
    void tellReplaced(const TextChange& change, bool errorsChanged, bool checkChanged);
    void showHomePage();
    void showRestoredPage();
    bool updateCheck();
    bool clearErrorMark();

    std::string m_htmlFolder;
    std::string m_workingFolder;
    std::vector<StudioListener*> m_listeners;
    CompilerBinding* m_compiler = nullptr;
    ScriptModel m_model;
    ScriptText m_text;
    ScriptCheck::Result m_check;
    bool m_checkPending = false;
    std::vector<ScriptError> m_errors;
    int m_errorLine = -1;
    ShownPage m_page;
    bool m_pasted = false;
    std::string m_documentPath;
    bool m_textModified = false;
    /// The steps as the document's file holds them (none for a new document).
    std::vector<RecordedStep> m_savedSteps;
};
