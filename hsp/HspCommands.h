#pragma once

#include <string>

class QWidget;

/// The HSP menu's commands on the learner's script (UTF-8 text of the programming pane).
namespace HspCommands {

/// Saves the script as "hsptmp", compiles it to "obj" and starts the runtime on it.
void CompileRun(const std::string& script, QWidget* parent);

/// Saves the script as "hsptmp", compiles it to "start.ax" and builds "hsptmp.exe".
void MakeExecutable(const std::string& script, QWidget* parent);

} // namespace HspCommands
