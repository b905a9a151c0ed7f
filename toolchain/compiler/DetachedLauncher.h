#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hsp {

/// Starts a program from a command line without any shell, as a separate process in its own
/// session that nobody needs to wait for.
class DetachedLauncher {
public:
    /// The words of a command line, read as Windows programs read theirs: blanks separate,
    /// double quotes group (and are dropped), a backslash before a double quote makes it a
    /// plain character, and 2n backslashes before a double quote stand for n.
    static std::vector<std::string> Split(std::string_view commandLine);
    /// The file to run for the first word: the word itself when it is an executable file, else
    /// the same name without ".exe" (the system names the runtime as on Windows). Empty when
    /// neither is.
    static std::string ResolveProgram(const std::string& word);
    /// Splits, resolves and starts the program in the current directory. 0 when it started;
    /// non-zero when the line is empty, the program is missing or cannot be executed. When it
    /// started and startedPid is given, it receives the process id of the program.
    static int Start(std::string_view commandLine, long* startedPid = nullptr);
};

} // namespace hsp
