#pragma once

#include "studio/StudioCore.h"
#include "web/WebCompiler.h"

#include <optional>
#include <string>
#include <vector>

/// The browser face's side of the studio core: the core and the compiler built into the module,
/// behind verbs that the page calls with plain data. The page's files are the module's own
/// (pages are written into pageFolder, the compiler works in workFolder).
class WebStudio {
public:
    WebStudio(std::string pageFolder, std::string workFolder, std::string toolFolder);

    /// The page the core shows now.
    struct Page {
        bool shown = false;       ///< false before the first page
        bool pageWritten = true;  ///< false when the page should have been written and was not
        std::string pageName;     ///< the page's file name in the page folder
        std::string pageBytes;    ///< the page's file as the desktop writes it (CP932, CR LF)
    };
    Page CurrentPage() const;

    /// A new document: no script, no steps, the home page.
    Page NewDocument();
    /// The learner followed a link; false for a link to the web, which is neither recorded nor
    /// followed.
    bool Navigate(const std::string& href);

    /// The page's editor changed the script: from on (UTF-16 units), removed units went and
    /// inserted came.
    bool ReplaceText(std::size_t from, std::size_t removed, const std::string& inserted);
    bool SetText(const std::string& text) { return m_core.setText(text); }
    const std::string& Text() const { return m_core.text().utf8(); }
    /// Checks the script against the model answer (once typing pauses).
    void CheckScript() { m_core.checkScript(); }

    /// The step's code for the clipboard, or empty when nothing is to be copied.
    std::string CopyStepCode() const { return m_core.copyStepCode().value_or(std::string()); }
    void EditorClicked(bool clipboardHasText) { m_core.editorClicked(clipboardHasText); }
    /// A click on the gutter's line; the step's lines to select when it was on the arrows.
    std::optional<TextRange> GutterClicked(int line, bool clipboardHasText)
    {
        return m_core.gutterClicked(line, clipboardHasText);
    }

    /// What a paste at the newest step's arrows does, for a device without a keyboard: the
    /// step's lines as a click on the arrows selects them (UTF-16 units) give way to text, the
    /// step's code with LF line ends (empty for a blue step, whose lines only go).
    struct StepEdit {
        bool shown = false;   ///< false when the step has no lines in the text
        bool deletes = false; ///< a blue step
        double from = 0;
        double to = 0;
        std::string text;
    };
    StepEdit StepPaste() const;

    /// What the gutter shows.
    struct Marks {
        bool arrows = false;
        int mode = 0;        ///< the step's edit mode (0 add, 1 modify, 2 delete)
        int first = 0;       ///< 0-based first line of the arrows
        int count = 0;
        int outcome = 0;     ///< the check: 0 nothing, 1 done, 2 drift
        int driftLine = -1;
        int errorLine = -1;
    };
    Marks GutterMarks() const;

    /// A compilation of the script as the desktop's 実行 compiles it.
    struct Compilation {
        bool ok = false;
        std::string title;       ///< the error box's title, empty for a plain message
        std::string message;     ///< the box's text
        std::string objectBytes; ///< the object file, when it compiled
    };
    Compilation Compile();
    /// The game stopped on the errors of a runtime report ("error", tab, file, tab, line, tab,
    /// message): they are marked as a compile's are, and the box's title and text come back.
    Compilation GameFailed(const std::string& report);

    /// A file of the working folder that a written-out game carries with it.
    struct PackedFile {
        std::string name;  ///< its name in the working folder, as the game opens it
        std::string bytes;
    };
    /// The files of the working folder that the script names, as the desktop's build packs
    /// them into its program: in the order the script first names them.
    std::vector<PackedFile> PackedFiles() const;

    std::string SaveBytes() const { return m_core.saveBytes(); }
    void MarkSaved(const std::string& name) { m_core.markSaved(name); }
    /// Opens a work file's bytes; the reason when it was not opened, empty when it was.
    std::string Open(const std::string& bytes, const std::string& fileName);
    /// The bytes to keep for recovery, empty when nothing would be lost.
    std::string RecoverySnapshot() const { return m_core.recoverySnapshot().value_or(std::string()); }
    /// Brings back kept work; the reason when it could not, empty when it did.
    std::string OpenRecovery(const std::string& bytes);

    bool IsModified() const { return m_core.isModified(); }
    const std::string& DocumentName() const { return m_core.documentPath(); }
    int StepCount() const { return m_core.model().StepCount(); }
    /// The script of a learner who did every step so far exactly at its arrows, LF line ends.
    std::string ModelAnswerText() const { return m_core.model().Answer().Text("\n"); }
    /// The newest step's code, whether or not it was pasted (the menu copies it again); empty
    /// when the step has none.
    std::string StepCode() const { return m_core.model().GetSnippet(true); }
    /// The model answer after the newest step.
    const ModelAnswer& Answer() const { return m_core.model().Answer(); }

private:
    std::string m_pageFolder;
    WebCompiler m_compiler;
    StudioCore m_core;
};
