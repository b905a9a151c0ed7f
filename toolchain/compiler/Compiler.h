#pragma once

#include "Diagnostic.h"
#include "Program.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace hsp {

/// Compiles an HSP3 script into a Program, collecting line-numbered error messages.
class Compiler {
public:
    /// commonFolder: where #include looks after the source's own folder (the program folder's
    /// "common"); may be empty.
    explicit Compiler(std::filesystem::path commonFolder);

    /// Compiles the file source, naming it refName in messages. False on any error.
    bool CompileFile(const std::filesystem::path& source, const std::string& refName, Program& out);
    /// Compiles source bytes held in memory; #include looks in folder first.
    bool CompileText(const std::string& bytes, const std::string& refName, const std::filesystem::path& folder,
                     Program& out);

    const std::vector<Diagnostic>& Errors() const { return m_errors; }
    /// The largest object a program may make: what a runtime reads, unless set smaller.
    void SetObjectLimit(std::size_t bytes) { m_objectLimit = bytes; }
    /// A compilation for running from the studio, where _debug is defined (not for a built game).
    void SetDebugMode(bool debug) { m_debug = debug; }
    /// Every message, one per line ("NAME(LINE) : error : ... : ...\n").
    std::string MessageText() const;

private:
    bool Finish(class SourceLoader& loader, Program& out);
    /// Runs compile, turning a failure to allocate memory into a compile error.
    bool Guarded(const std::string& refName, const std::function<bool()>& compile);

    std::filesystem::path m_commonFolder;
    std::vector<Diagnostic> m_errors;
    std::size_t m_objectLimit;
    bool m_debug = false;
};

} // namespace hsp
