#pragma once

#include "studio/CompilerBinding.h"

#include <memory>
#include <string>

class CompilerLibrary;

/// The desktop's compiler as the studio core reaches it: the HSP3 compiler library loaded
/// beside the program, and the runtime of the program folder that a run starts. A compile
/// writes the source into the request's working folder, compiles it there, and then starts the
/// game or builds the executable. Safe to call from any thread: compiles take the library's
/// command lock one at a time, and the binding itself changes nothing once made.
class DesktopCompiler : public CompilerBinding {
public:
    /// Compiles with the library (null: none could be loaded) and starts or builds on the
    /// runtime in programFolder (which ends with a separator).
    DesktopCompiler(std::shared_ptr<CompilerLibrary> library, std::string programFolder);

    CompileReport compile(const CompileRequest& request) override;

private:
    const std::shared_ptr<CompilerLibrary> m_library;
    const std::string m_programFolder;
};
