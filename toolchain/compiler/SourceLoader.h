#pragma once

#include "Diagnostic.h"
#include "Lexer.h"
#include "SourceLine.h"

#include <filesystem>
#include <string>
#include <vector>

namespace hsp {

/// Reads a source file and the files it includes into one list of tokenized lines.
class SourceLoader {
public:
    /// Largest total of source bytes accepted, included files counted.
    static constexpr std::size_t kMaxTotalBytes = 16u * 1024u * 1024u;

    /// commonFolder is the program folder's "common" folder, searched after the source's own.
    explicit SourceLoader(std::filesystem::path commonFolder);

    /// Loads the main file, shown in messages as displayName. False when it cannot be read or
    /// is not text; Errors() then says why.
    bool Load(const std::filesystem::path& path, const std::string& displayName);
    /// Loads source text given in memory (for tests and the fuzzer), includes resolved from folder.
    void LoadText(const std::string& bytes, const std::string& displayName, const std::filesystem::path& folder);

    std::vector<SourceLine>& Lines() { return m_lines; }
    const std::vector<std::string>& FileNames() const { return m_fileNames; }
    const std::vector<Diagnostic>& Errors() const { return m_errors; }

private:
    void AddFile(const std::string& bytes, const std::string& displayName, const std::filesystem::path& folder,
                 int depth);
    bool ReadFile(const std::filesystem::path& path, std::string& bytes, std::string& error);
    std::filesystem::path FindInclude(const std::string& name, const std::filesystem::path& folder) const;

    std::filesystem::path m_commonFolder;
    std::vector<SourceLine> m_lines;
    std::vector<std::string> m_fileNames;
    std::vector<Diagnostic> m_errors;
    std::size_t m_nTotalBytes = 0;
};

} // namespace hsp
