#pragma once

#include "model/ScriptModel.h"

#include <cstdint>
#include <string>
#include <vector>

/// The learner's work in the browser: the model, the copy interlock and the compiler, behind
/// verbs that the page calls with plain data. The page's file system is the module's own
/// (pages are written into pageFolder, the compiler works in workFolder).
class WebStudio {
public:
    WebStudio(std::string pageFolder, std::string workFolder, std::string toolFolder);

    /// What following a link did.
    struct Navigation {
        bool followed = false;    ///< false for an address of the web, which is never loaded
        bool pageWritten = true;  ///< false when the page should have been written and was not
        std::string pageName;     ///< the page's file name in the page folder
        std::string pageBytes;    ///< the page's file as the desktop writes it (CP932, CR LF)
    };
    /// Records the step that the linked page stands for and writes the page; the interlock
    /// opens again for the new step's code.
    Navigation Navigate(const std::string& href);
    /// The home page of a new, empty work.
    Navigation Restart();

    /// The newest step's code for the clipboard, or empty when nothing is to be copied: the
    /// step brings none, or the learner has pasted it already (then a click on the page
    /// follows its link instead).
    std::string SnippetToCopy() const;
    /// The learner came over to the script with something on the clipboard.
    void NotePasted() { m_pasted = true; }

    /// Where the gutter draws the newest step's arrows.
    struct Arrows {
        bool shown = false;
        int mode = 0;  ///< the step's edit mode (0 add, 1 modify, 2 delete)
        int first = 0; ///< 0-based first line
        int count = 0; ///< lines that carry an arrow
    };
    Arrows StepArrows() const;

    /// The script against the model answer: 0 nothing, 1 done, 2 drift (at line, 0-based).
    struct CheckResult {
        int outcome = 0;
        int line = -1;
    };
    CheckResult Check(const std::string& script) const;

    /// A compilation of the script as the desktop's 実行 compiles it.
    struct Compilation {
        bool ok = false;
        std::string title;       ///< the error box's title, empty with no box
        std::string message;     ///< the box's text
        int errorLine = -1;      ///< 0-based line of the script that the first error names
        std::string objectBytes; ///< the object file, when it compiled
    };
    Compilation Compile(const std::string& script);

    /// The work file's bytes of the script and the steps.
    std::string Save(const std::string& script) const;
    /// What opening a work file did.
    struct Opening {
        bool ok = false;
        std::string message; ///< why it was not opened
        std::string script;
        Navigation page;     ///< the page the steps continue from
    };
    Opening Open(const std::string& bytes, const std::string& fileName);

    int StepCount() const { return m_model.StepCount(); }
    /// The script of a learner who did every step so far exactly at its arrows, LF line ends.
    std::string ModelAnswerText() const { return m_model.Answer().Text("\n"); }

private:
    Navigation ShowPage(const std::string& pageName, bool written);

    ScriptModel m_model;
    bool m_pasted = false;
    std::string m_pageFolder;
    std::string m_workFolder;
    std::string m_toolFolder;
};
