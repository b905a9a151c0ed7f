#pragma once

#include <cstdio>
#include <string>
#include <string_view>

class CHspCompiler;
class QWidget;

/// The HSP menu's commands on the learner's script (UTF-8 text of the programming pane).
namespace HspCommands {

/// Saves the script as "hsptmp", compiles it to "obj" and starts the runtime on it.
void CompileRun(const std::string& script, QWidget* parent);

/// Saves the script as "hsptmp", compiles it to "start.ax" and builds "hsptmp.exe".
void MakeExecutable(const std::string& script, QWidget* parent);

/// CompileRun through the given binding, with the runtime and pack list taken from
/// programFolder (which ends with a separator); a null compiler counts as not loaded.
void CompileRun(CHspCompiler* compiler, const std::string& programFolder, const std::string& script,
                QWidget* parent);

/// MakeExecutable through the given binding and program folder, as CompileRun above.
void MakeExecutable(CHspCompiler* compiler, const std::string& programFolder, const std::string& script,
                    QWidget* parent);

/// The bytes the compiler reads for a script: CP932, every line break CR LF. False, with
/// badLine set to the 1-based line of the first character that CP932 lacks, when there is one.
bool ToCompilerSource(std::string_view script, std::string& bytes, int& badLine);

/// Writes the bytes to an open file and closes the file in every case; true when every byte
/// reached it.
bool SaveSourceFile(std::FILE* file, std::string_view bytes);

} // namespace HspCommands
