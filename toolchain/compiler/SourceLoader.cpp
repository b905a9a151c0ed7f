#include "SourceLoader.h"

#include "Encoding.h"
#include "Messages.h"

#include <algorithm>
#include <fstream>
#include <string_view>
#include <system_error>

namespace hsp {

namespace {

constexpr int kMaxIncludeDepth = 16;
constexpr std::size_t kMaxFiles = 256;

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

bool IsText(const std::string& bytes)
{
    return bytes.find('\0') == std::string::npos;
}

// How a line changes the nesting of #if: +1 for #if, #ifdef and #ifndef, -1 for #endif.
int ConditionStep(const SourceLine& line)
{
    const auto& t = line.tokens;
    if (!line.lexError.empty() || t.size() < 2 || !t[0].Is("#"))
        return 0;
    if (t[1].IsWord("if") || t[1].IsWord("ifdef") || t[1].IsWord("ifndef"))
        return 1;
    return t[1].IsWord("endif") ? -1 : 0;
}

} // namespace

SourceLoader::SourceLoader(std::filesystem::path commonFolder)
    : m_commonFolder(std::move(commonFolder))
{
}

bool SourceLoader::ReadFile(const std::filesystem::path& path, std::string& bytes, std::string& error)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "missing";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "missing";
        return false;
    }
    // Read to the end rather than trusting the size the file system gives: files under /proc
    // say 0 and hold more.
    const std::size_t room = kMaxTotalBytes - m_nTotalBytes;
    bytes.clear();
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > room) {
            error = "large";
            return false;
        }
    }
    m_nTotalBytes += bytes.size();
    return true;
}

bool SourceLoader::Load(const std::filesystem::path& path, const std::string& displayName)
{
    std::string bytes;
    std::string error;
    if (!ReadFile(path, bytes, error)) {
        Diagnostic d;
        d.file = displayName;
        d.line = 0;
        d.message = error == "large" ? std::string(Messages::kSourceTooLarge)
                                     : Messages::Fill(Messages::kSourceMissing, {path.string()});
        m_errors.push_back(d);
        return false;
    }
    if (!IsText(bytes)) {
        m_fileNames.push_back(displayName);
        Diagnostic d;
        d.file = displayName;
        d.line = 1;
        d.message = std::string(Messages::kSourceNotText);
        m_errors.push_back(d);
        return true;
    }
    AddFile(bytes, displayName, path.parent_path(), 0, m_lines);
    return true;
}

void SourceLoader::LoadText(const std::string& bytes, const std::string& displayName,
                            const std::filesystem::path& folder)
{
    Diagnostic d;
    d.file = displayName;
    if (bytes.size() > kMaxTotalBytes) {
        d.message = std::string(Messages::kSourceTooLarge);
        m_errors.push_back(d);
        return;
    }
    m_nTotalBytes += bytes.size();
    if (!IsText(bytes)) {
        m_fileNames.push_back(displayName);
        d.line = 1;
        d.message = std::string(Messages::kSourceNotText);
        m_errors.push_back(d);
        return;
    }
    AddFile(bytes, displayName, folder, 0, m_lines);
}

std::filesystem::path SourceLoader::FindInclude(const std::string& name, const std::filesystem::path& folder) const
{
    std::string fixed = name;
    for (char& c : fixed)
        if (c == '\\')
            c = '/';
    const std::filesystem::path p(fixed);
    std::error_code ec;
    if (p.is_absolute())
        return std::filesystem::is_regular_file(p, ec) ? p : std::filesystem::path();
    const std::filesystem::path local = (folder.empty() ? std::filesystem::path(".") : folder) / p;
    if (std::filesystem::is_regular_file(local, ec))
        return local;
    if (!m_commonFolder.empty()) {
        const std::filesystem::path common = m_commonFolder / p;
        if (std::filesystem::is_regular_file(common, ec))
            return common;
    }
    return {};
}

std::string SourceLoader::Include(const Request& r, std::vector<SourceLine>& out)
{
    if (!r.error.empty())
        return r.error;
    if (r.depth > kMaxIncludeDepth || m_fileNames.size() >= kMaxFiles)
        return std::string(Messages::kIncludeTooDeep);
    const std::filesystem::path found = FindInclude(r.name, r.folder);
    std::string included;
    std::string readError;
    if (found.empty() || !ReadFile(found, included, readError)) {
        if (readError == "large")
            return std::string(Messages::kSourceTooLarge);
        return r.optional ? std::string() : Messages::Fill(Messages::kIncludeMissing, {r.name});
    }
    // Told at the #include, which the learner wrote; the file's own lines mean nothing here.
    if (!IsText(included))
        return Messages::Fill(Messages::kIncludeNotScript, {r.name});
    AddFile(included, found.filename().string(), found.parent_path(), r.depth, out);
    return {};
}

bool SourceLoader::ReadInclude(int request, std::vector<SourceLine>& lines, std::string& error)
{
    if (request < 0 || static_cast<std::size_t>(request) >= m_requests.size()) {
        error = std::string(Messages::kSyntax);
        return false;
    }
    const Request r = m_requests[static_cast<std::size_t>(request)];
    error = Include(r, lines);
    return error.empty();
}

void SourceLoader::AddFile(const std::string& bytes, const std::string& displayName,
                           const std::filesystem::path& folder, int depth, std::vector<SourceLine>& out)
{
    const int fileIndex = static_cast<int>(m_fileNames.size());
    m_fileNames.push_back(displayName);
    const std::string text = Encoding::SourceToUtf8(bytes);
    Lexer lexer;
    int lineNo = 0;
    int conditions = 0;
    int commentLine = 0;
    std::string commentText;
    for (std::string_view raw : SplitLines(text)) {
        ++lineNo;
        SourceLine line;
        line.file = fileIndex;
        line.line = lineNo;
        line.text = std::string(raw);
        std::string error;
        if (!lexer.Tokenize(raw, line.tokens, error))
            line.lexError = error;
        if (lexer.InBlockComment() && lexer.OpenedComment()) {
            commentLine = lineNo;
            commentText = Lexer::TrimForMessage(raw);
        }
        conditions = std::max(0, conditions + ConditionStep(line));
        const auto& t = line.tokens;
        const bool isInclude = line.lexError.empty() && t.size() >= 3 && t[0].Is("#") &&
                               (t[1].IsWord("include") || t[1].IsWord("addition"));
        if (!isInclude) {
            out.push_back(std::move(line));
            continue;
        }
        Request r;
        r.name = t[2].kind == Token::Kind::String ? t[2].text : std::string();
        r.folder = folder;
        r.depth = depth + 1;
        r.optional = t[1].IsWord("addition");
        if (r.name.empty() || t[3].kind != Token::Kind::End)
            r.error = Messages::Fill(Messages::kBadDirective, {t[1].text});
        // The directive itself compiles to nothing.
        SourceLine placeholder;
        placeholder.file = fileIndex;
        placeholder.line = lineNo;
        placeholder.text = line.text;
        placeholder.tokens.push_back(Token{});
        if (conditions > 0) {
            placeholder.include = static_cast<int>(m_requests.size());
            m_requests.push_back(std::move(r));
            out.push_back(std::move(placeholder));
            continue;
        }
        out.push_back(std::move(placeholder));
        const std::string problem = Include(r, out);
        if (!problem.empty()) {
            Diagnostic d;
            d.file = displayName;
            d.line = lineNo;
            d.message = problem;
            d.lineText = Lexer::TrimForMessage(raw);
            m_errors.push_back(std::move(d));
        }
    }
    if (lexer.InBlockComment()) {
        Diagnostic d;
        d.file = displayName;
        d.line = commentLine;
        d.message = std::string(Messages::kUnclosedComment);
        d.lineText = commentText;
        m_errors.push_back(std::move(d));
    }
}

} // namespace hsp
