#include "hsp/CHspCompiler.h"
#include "hsp/HspCommands.h"

// Placeholders until the compiler binding is in: the commands do nothing.

void CreateHspCompiler() {}

void DestroyHspCompiler() {}

namespace HspCommands {

void CompileRun(const std::string&, QWidget*) {}

void MakeExecutable(const std::string&, QWidget*) {}

} // namespace HspCommands
