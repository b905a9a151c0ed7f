#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// One mistake in the learner's script, as the compiler or the running game reported it.
struct ScriptError {
    /// The file the compiler or runtime named; empty when it named none.
    std::string file;
    /// The line, counted from 1 as the editor numbers them; 0 when none was given.
    int line = 0;
    /// What is wrong, in the reporter's own words.
    std::string message;
    /// True when the line is one of the learner's script (not of an included file).
    bool inScript = false;
};

/// Reading and wording the reports of the compiler library and of the runtime. No Qt.
namespace ScriptErrors {

/// The messages of hsc_getmes, one per line, "NAME(LINE) : error : MESSAGE : LINE TEXT", in the
/// order the compiler gave them. A message whose NAME is one of scriptNames is about the
/// learner's script. Text that is not valid UTF-8 is read as CP932, as the library of another
/// platform writes it. A line of another form is kept whole as a message without a line.
std::vector<ScriptError> ParseCompilerMessages(std::string_view text, const std::vector<std::string>& scriptNames);

/// The error lines of the runtime's report for the studio: "error", a tab, the file, a tab,
/// the line, a tab, the message. Other lines are not errors and are skipped.
std::vector<ScriptError> ParseRuntimeReport(std::string_view report, const std::vector<std::string>& scriptNames);

/// "N行目: MESSAGE" for a line of the script, "FILE N行目: MESSAGE" for a line of another file,
/// the message alone without a line.
std::string Describe(const ScriptError& error);

/// Every error described, one per line; past maxShown, one more line says how many are left.
std::string DescribeAll(const std::vector<ScriptError>& errors, std::size_t maxShown);

/// The first line of the script that an error names, if any.
std::optional<int> FirstScriptLine(const std::vector<ScriptError>& errors);

} // namespace ScriptErrors
