#pragma once

#include "studio/CompilerBinding.h"

#include <string>
#include <vector>

/// The compiler built into the browser's module, as the studio core reaches it: the script is
/// handed over as the desktop's compile command hands it (CR LF, CP932, the same file names),
/// compiled in the module's file system, and its mistakes read as the desktop reads them.
class WebCompiler : public CompilerBinding {
public:
    /// toolFolder holds the compiler's headers in common/, as the library's folder does.
    explicit WebCompiler(std::string toolFolder);

    CompileReport compile(const CompileRequest& request) override;

    /// The names the compiler and the runtime give the learner's script in their messages.
    static const std::vector<std::string>& ScriptNames();

    /// The object file of the last compile that succeeded; empty after one that failed.
    const std::string& objectBytes() const { return m_objectBytes; }

private:
    std::string m_toolFolder;
    std::string m_objectBytes;
};
