#include "SourceLoader.h"

#include "Encoding.h"  // platform/Encoding.h: the one iconv wrapper, shared with the program
#include "Messages.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>

namespace hsp {

namespace {

constexpr int kMaxIncludeDepth = 16;
constexpr std::size_t kMaxFiles = 256;

std::vector<std::string_view> SplitLines(std::string_view text)
{
    // A line ends at the first CR or LF; CR LF is one break. memchr finds them far faster
    // than a look at every byte.
    std::vector<std::string_view> lines;
    const char* const data = text.data();
    const std::size_t size = text.size();
    // Counted first, so that the list is made once at its size: grown by doubling, it would
    // leave behind blocks as large as half of it, and a long script's list is large.
    std::size_t breaks = 1;
    for (std::size_t at = 0; at < size; ++at) {
        const auto* lf = static_cast<const char*>(std::memchr(data + at, '\n', size - at));
        if (!lf)
            break;
        ++breaks;
        at = static_cast<std::size_t>(lf - data);
    }
    // A CR alone ends a line too.
    for (std::size_t at = 0; at < size; ++at) {
        const auto* cr = static_cast<const char*>(std::memchr(data + at, '\r', size - at));
        if (!cr)
            break;
        at = static_cast<std::size_t>(cr - data);
        if (at + 1 >= size || data[at + 1] != '\n')
            ++breaks;
    }
    lines.reserve(breaks);
    std::size_t start = 0;
    while (start < size) {
        const auto* lf = static_cast<const char*>(std::memchr(data + start, '\n', size - start));
        std::size_t end = lf ? static_cast<std::size_t>(lf - data) : size;
        if (const auto* cr = static_cast<const char*>(std::memchr(data + start, '\r', end - start)))
            end = static_cast<std::size_t>(cr - data);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        if (end < size && data[end] == '\r' && start < size && data[start] == '\n')
            ++start;
    }
    return lines;
}

bool IsText(const std::string& bytes)
{
    return bytes.find('\0') == std::string::npos;
}

std::string LowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// What ReadLogicalLine found beyond the line's tokens.
struct LogicalLine {
    /// The index of the last physical line read.
    std::size_t last = 0;
    bool ok = true;
    /// Set when the line was joined from several: its text, for the loader to keep.
    bool joined = false;
    std::string text;
    std::string error;
};

// Reads the line that starts at raw[k] into line: a line that ends in "\\" goes on with the next
// one, and a {"..."} text left open goes on, with line breaks, to the line that closes it.
// Every piece is read once. A line of one piece keeps viewing raw[k].
LogicalLine ReadLogicalLine(const std::vector<std::string_view>& raw, std::size_t k, Lexer& lexer, SourceLine& line,
                            std::vector<Token>& tokens)
{
    LogicalLine result;
    line.text = raw[k];
    std::string& text = result.text;
    auto join = [&] {
        if (!result.joined)
            text.assign(line.text);
        result.joined = true;
    };
    bool ok = lexer.Tokenize(raw[k], tokens, result.error);
    while (true) {
        if (ok && lexer.ContinuationColumn() >= 0) {
            if (k + 1 >= raw.size()) {
                ok = false;
                result.error = std::string(Messages::kContinuationAtEnd);
                break;
            }
            join();
            text.resize(static_cast<std::size_t>(lexer.ContinuationColumn()));
            const int base = static_cast<int>(text.size());
            text += raw[++k];
            ok = lexer.TokenizeMore(raw[k], base, tokens, result.error);
            continue;
        }
        if (!ok && lexer.InMultilineString()) {
            // The text runs on to the first line after this one that has its closing mark; the
            // piece from the text's opening mark on is read again with the lines between.
            std::size_t close = k + 1;
            while (close < raw.size() && raw[close].find("\"}") == std::string_view::npos)
                ++close;
            if (close >= raw.size())
                break;
            join();
            const int open = lexer.MultilineStringColumn();
            std::string piece = text.substr(static_cast<std::size_t>(open));
            for (std::size_t j = k + 1; j <= close; ++j) {
                piece += '\n';
                piece += raw[j];
            }
            text.resize(static_cast<std::size_t>(open));
            text += piece;
            k = close;
            ok = lexer.TokenizeMore(piece, open, tokens, result.error);
            continue;
        }
        break;
    }
    result.ok = ok;
    result.last = k;
    return result;
}


// How a line changes the nesting of #if: +1 for #if, #ifdef and #ifndef, -1 for #endif.
int ConditionStep(const std::vector<Token>& t)
{
    if (t.size() < 2 || !t[0].Is("#"))
        return 0;
    if (t[1].IsWord("if") || t[1].IsWord("ifdef") || t[1].IsWord("ifndef"))
        return 1;
    return t[1].IsWord("endif") ? -1 : 0;
}

// The bytes that NeedsReading looks at twice: the start of a text, a character constant or a
// comment mark, and every byte beyond ASCII.
constexpr auto kMayNeedReading = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : {'"', '\'', '/', '*', '{'})
        table[c] = true;
    for (std::size_t c = 0x80; c < 256; ++c)
        table[c] = true;
    return table;
}();

// True when reading the line could change more than its own tokens: a directive, a text, a
// character constant, a comment mark, a {"..."} text or a "\\" at its end. Any other line the
// loader passes on unread, for the parser to read when it comes to it.
bool NeedsReading(std::string_view raw)
{
    std::size_t i = 0;
    while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t'))
        ++i;
    if (i < raw.size() && raw[i] == '#')
        return true;
    std::size_t last = raw.size();
    while (last > 0 && (raw[last - 1] == ' ' || raw[last - 1] == '\t' || raw[last - 1] == '\r'))
        --last;
    if (last > 0 && raw[last - 1] == '\\')
        return true;
    for (std::size_t k = i; k < raw.size(); ++k) {
        const char c = raw[k];
        if (!kMayNeedReading[static_cast<unsigned char>(c)])
            continue;
        const char next = k + 1 < raw.size() ? raw[k + 1] : '\0';
        if (c == '"') {
            // A text closed on its line changes nothing for the lines after it, whatever it
            // holds: it is skipped as the lexer reads it, a backslash taking the byte after it.
            // Seen from inside a ';' comment it is skipped just the same, which is harmless.
            for (++k; k < raw.size() && raw[k] != '"'; ++k)
                if (raw[k] == '\\' && k + 1 < raw.size())
                    ++k;
            if (k >= raw.size())
                return true;
            continue;
        }
        if (c == '\'' || (c == '/' && (next == '*' || next == '/')) || (c == '*' && next == '/') ||
            (c == '{' && next == '"'))
            return true;
        // Bytes beyond ASCII may be a wide space or text the lexer must judge.
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

} // namespace

SourceLoader::SourceLoader(std::filesystem::path commonFolder)
    : m_commonFolder(std::move(commonFolder))
{
}

const std::string& SourceLoader::Keep(std::string text)
{
    // A deque never moves what it holds, so the views into it stay valid as it grows.
    return m_texts.emplace_back(std::move(text));
}

const KeptLine* SourceLoader::Keep(const std::vector<Token>& tokens, std::string lexError, int include)
{
    KeptLine& kept = m_keptLines.emplace_back();
    kept.tokens.assign(tokens.begin(), tokens.end());
    kept.lexError = std::move(lexError);
    kept.include = include;
    return &kept;
}

void SourceLoader::ReleaseLines()
{
    std::vector<SourceLine>().swap(m_lines);
    std::deque<std::string>().swap(m_texts);
    std::deque<KeptLine>().swap(m_keptLines);
}

bool SourceLoader::ReadFile(const std::filesystem::path& path, std::string& bytes, std::string& error)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = kMissing;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = kMissing;
        return false;
    }
    // Read to the end rather than trusting the size the file system gives: files under /proc
    // say 0 and hold more.
    const std::size_t room = kMaxTotalBytes - m_totalBytes;
    // The size the file system gives is only a hint for the room to make at once; the bytes
    // are read straight into the text, a byte more than the hint so that the end is seen.
    std::size_t step = 65536;
    std::uintmax_t sizeHint = 0;
    if (const auto hint = std::filesystem::file_size(path, ec); !ec) {
        sizeHint = hint;
        step = static_cast<std::size_t>(std::min<std::uintmax_t>(hint, room)) + 1;
    }
    bytes.clear();
    std::size_t got = 0;
    while (in) {
        bytes.resize(got + step);
        in.read(bytes.data() + got, static_cast<std::streamsize>(step));
        got += static_cast<std::size_t>(in.gcount());
        if (got > room) {
            // Named with its size, as the file list shows it: the learner sees which file it is.
            error = Messages::Fill(Messages::kSourceTooLarge,
                                   {path.filename().string(), std::to_string(std::max<std::uintmax_t>(sizeHint, got)),
                                    std::to_string(kMaxTotalBytes)});
            return false;
        }
        step = std::max<std::size_t>(65536, got);
    }
    bytes.resize(got);
    m_totalBytes += bytes.size();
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
        d.message = error == kMissing ? Messages::Fill(Messages::kSourceMissing, {path.string()}) : error;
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
    AddMainFile(std::move(bytes), displayName, path.parent_path());
    return true;
}

void SourceLoader::LoadText(const std::string& bytes, const std::string& displayName,
                            const std::filesystem::path& folder)
{
    Diagnostic d;
    d.file = displayName;
    if (bytes.size() > kMaxTotalBytes) {
        d.message = Messages::Fill(Messages::kSourceTooLarge,
                                   {displayName, std::to_string(bytes.size()), std::to_string(kMaxTotalBytes)});
        m_errors.push_back(d);
        return;
    }
    m_totalBytes += bytes.size();
    if (!IsText(bytes)) {
        m_fileNames.push_back(displayName);
        d.line = 1;
        d.message = std::string(Messages::kSourceNotText);
        m_errors.push_back(d);
        return;
    }
    AddMainFile(bytes, displayName, folder);
}

void SourceLoader::AddMainFile(std::string bytes, const std::string& displayName,
                               const std::filesystem::path& folder)
{
    // The standard header's lines come before the script's own; the script keeps the first file
    // number, so that messages without a line name it.
    m_fileNames.push_back(displayName);
    const std::filesystem::path prelude = m_commonFolder.empty() ? std::filesystem::path() : m_commonFolder / kPrelude;
    std::string preludeBytes;
    std::string error;
    std::error_code ec;
    if (!prelude.empty() && std::filesystem::is_regular_file(prelude, ec) && ReadFile(prelude, preludeBytes, error) &&
        IsText(preludeBytes))
        AddFile(std::move(preludeBytes), std::string(kPrelude), m_commonFolder, 1, m_lines);
    AddFile(std::move(bytes), displayName, folder, 0, m_lines, 0);
}

std::filesystem::path SourceLoader::FindIgnoringCase(const std::filesystem::path& folder, const std::filesystem::path& relative)
{
    std::filesystem::path at = folder;
    std::error_code ec;
    for (const auto& part : relative) {
        const std::string wanted = LowerAscii(part.string());
        if (part == "." || part == "..") {
            at /= part;
            continue;
        }
        if (std::filesystem::exists(at / part, ec)) {
            at /= part;
            continue;
        }
        std::filesystem::path match;
        for (std::filesystem::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec)) {
            if (LowerAscii(it->path().filename().string()) == wanted) {
                match = it->path();
                break;
            }
        }
        if (match.empty())
            return {};
        at = match;
    }
    return std::filesystem::is_regular_file(at, ec) ? at : std::filesystem::path();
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
    // Scripts written on Windows name their files in any letter case.
    const std::filesystem::path here = folder.empty() ? std::filesystem::path(".") : folder;
    if (auto local = FindIgnoringCase(here, p); !local.empty())
        return local;
    if (!m_commonFolder.empty())
        if (auto common = FindIgnoringCase(m_commonFolder, p); !common.empty())
            return common;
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
        if (!readError.empty() && readError != kMissing)
            return readError;
        return r.optional ? std::string() : Messages::Fill(Messages::kIncludeMissing, {r.name});
    }
    // Told at the #include, which the learner wrote; the file's own lines mean nothing here.
    if (!IsText(included))
        return Messages::Fill(Messages::kIncludeNotScript, {r.name});
    AddFile(std::move(included), found.filename().string(), found.parent_path(), r.depth, out);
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

void SourceLoader::AddFile(std::string bytes, const std::string& displayName,
                           const std::filesystem::path& folder, int depth, std::vector<SourceLine>& out, int fileIndex)
{
    if (fileIndex < 0) {
        fileIndex = static_cast<int>(m_fileNames.size());
        m_fileNames.push_back(displayName);
    }
    const std::string& text = Keep(Encoding::SourceToUtf8(std::move(bytes)));
    Lexer lexer;
    int lineNo = 0;
    int conditions = 0;
    int commentLine = 0;
    std::string commentText;
    const std::vector<std::string_view> rawLines = SplitLines(text);
    // The tokens of the line being read; the few lines that keep theirs move them out.
    std::vector<Token> tokens;
    // Room for this file's lines and for those of the files that include it still to come, so
    // that an #include near the top does not make the whole list move once it is long. Room
    // grows at least twofold, so that many small includes do not move it each time.
    const std::size_t needed = out.size() + rawLines.size() + m_linesToFollow;
    if (needed > out.capacity())
        out.reserve(std::max(needed, 2 * out.capacity()));
    for (std::size_t k = 0; k < rawLines.size(); ++k) {
        ++lineNo;
        SourceLine line;
        line.file = static_cast<std::uint16_t>(fileIndex);
        line.line = lineNo;
        if (!lexer.InBlockComment() && !NeedsReading(rawLines[k])) {
            line.text = rawLines[k];
            line.lexLater = true;
            out.push_back(std::move(line));
            continue;
        }
        const bool commentAtStart = lexer.InBlockComment();
        LogicalLine read = ReadLogicalLine(rawLines, k, lexer, line, tokens);
        if (read.joined)
            line.text = Keep(std::move(read.text));
        const bool lexFailed = !read.ok && !read.error.empty();
        lineNo += static_cast<int>(read.last - k);
        k = read.last;
        const std::string_view raw = line.text;
        if (lexer.InBlockComment() && lexer.OpenedComment()) {
            commentLine = lineNo;
            commentText = Lexer::TrimForMessage(raw);
        }
        conditions = std::max(0, conditions + (lexFailed ? 0 : ConditionStep(tokens)));
        const auto& t = tokens;
        const bool isInclude = !lexFailed && t.size() >= 3 && t[0].Is("#") &&
                               (t[1].IsWord("include") || t[1].IsWord("addition"));
        if (!isInclude) {
            if (!lexFailed && !(!t.empty() && t[0].Is("#"))) {
                line.lexLater = true;
                line.commentAtStart = commentAtStart;
            } else {
                line.kept = Keep(tokens, lexFailed ? std::move(read.error) : std::string());
            }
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
        placeholder.file = static_cast<std::uint16_t>(fileIndex);
        placeholder.line = lineNo;
        placeholder.text = line.text;
        const bool later = conditions > 0;
        placeholder.kept = Keep(std::vector<Token>(1), std::string(), later ? static_cast<int>(m_requests.size()) : -1);
        if (later) {
            m_requests.push_back(std::move(r));
            out.push_back(std::move(placeholder));
            continue;
        }
        out.push_back(std::move(placeholder));
        const std::size_t following = m_linesToFollow;
        m_linesToFollow += rawLines.size() - (k + 1);
        const std::string problem = Include(r, out);
        m_linesToFollow = following;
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
