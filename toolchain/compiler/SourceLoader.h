#pragma once

#include "Diagnostic.h"
#include "Lexer.h"
#include "SourceLine.h"

#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hsp {

/// Reads the file of an #include that compiling reached, for the parser.
class IncludeReader {
public:
    virtual ~IncludeReader() = default;
    /// Reads the file that the line's include request names into lines. False, with the
    /// message in error, when it cannot.
    virtual bool ReadInclude(int request, std::vector<SourceLine>& lines, std::string& error) = 0;
};

/// Reads a source file and the files it includes into one list of tokenized lines. An #include
/// outside any #if is read at once, so that what it defines can be used above it; one inside
/// an #if is left as a request for the parser, which reads it only when the #if holds.
class SourceLoader : public IncludeReader {
public:
    /// Largest total of source bytes accepted, included files counted.
    static constexpr std::size_t kMaxTotalBytes = 16u * 1024u * 1024u;
    /// The standard header read before every main file, from the common folder.
    static constexpr std::string_view kPrelude = "hspdef.as";

    /// commonFolder is the program folder's "common" folder, searched after the source's own.
    explicit SourceLoader(std::filesystem::path commonFolder);

    /// Loads the main file, shown in messages as displayName. False when it cannot be read or
    /// is not text; Errors() then says why.
    bool Load(const std::filesystem::path& path, const std::string& displayName);
    /// Loads source text given in memory (for tests and the fuzzer), includes resolved from folder.
    void LoadText(const std::string& bytes, const std::string& displayName, const std::filesystem::path& folder);

    bool ReadInclude(int request, std::vector<SourceLine>& lines, std::string& error) override;

    std::vector<SourceLine>& Lines() { return m_lines; }
    /// Frees the lines, their texts and their tokens once nothing reads them; the file names
    /// and the errors stay.
    void ReleaseLines();
    const std::vector<std::string>& FileNames() const { return m_fileNames; }
    const std::vector<Diagnostic>& Errors() const { return m_errors; }

private:
    /// An #include met inside an #if.
    struct Request {
        std::string name;
        std::filesystem::path folder;
        int depth = 0;
        bool optional = false;
        /// Set when the directive itself is written wrong.
        std::string error;
    };

    void AddMainFile(std::string bytes, const std::string& displayName, const std::filesystem::path& folder);
    /// Adds a file's lines to out; fileIndex < 0 gives it the next file number. The loader
    /// keeps the bytes, as the lines' text.
    void AddFile(std::string bytes, const std::string& displayName, const std::filesystem::path& folder,
                 int depth, std::vector<SourceLine>& out, int fileIndex = -1);
    /// The file relative under folder, each part of its name matched without regard to case.
    static std::filesystem::path FindIgnoringCase(const std::filesystem::path& folder, const std::filesystem::path& relative);
    /// Reads the included file into out; an empty result, or the message of why not.
    std::string Include(const Request& r, std::vector<SourceLine>& out);
    /// What ReadFile's error says of a file that is not there; any other error is the message.
    static constexpr std::string_view kMissing = "missing";
    bool ReadFile(const std::filesystem::path& path, std::string& bytes, std::string& error);
    std::filesystem::path FindInclude(const std::string& name, const std::filesystem::path& folder) const;
    /// Holds text that lines view for as long as the loader lives; the reference stays valid.
    const std::string& Keep(std::string text);
    /// The same for what a line keeps beyond its text; the tokens are copied at their size,
    /// and the list they came from keeps its room for the next line.
    const KeptLine* Keep(const std::vector<Token>& tokens, std::string lexError, int include = -1);

    std::filesystem::path m_commonFolder;
    std::vector<SourceLine> m_lines;
    /// Every file's text, and the lines joined from several, that the lines view.
    std::deque<std::string> m_texts;
    /// What the lines that keep more than their text keep: directives and lines that could not be read.
    std::deque<KeptLine> m_keptLines;
    std::vector<std::string> m_fileNames;
    std::vector<Diagnostic> m_errors;
    std::vector<Request> m_requests;
    std::size_t m_totalBytes = 0;
    /// While an #include is read: how many lines of the files that include it come after it.
    std::size_t m_linesToFollow = 0;
};

} // namespace hsp
