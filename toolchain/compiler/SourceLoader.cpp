#include "SourceLoader.h"

#include "Encoding.h"
#include "Messages.h"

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
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "missing";
        return false;
    }
    if (size > kMaxTotalBytes || m_nTotalBytes + size > kMaxTotalBytes) {
        error = "large";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "missing";
        return false;
    }
    bytes.assign(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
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
    AddFile(bytes, displayName, path.parent_path(), 0);
    return true;
}

void SourceLoader::LoadText(const std::string& bytes, const std::string& displayName,
                            const std::filesystem::path& folder)
{
    if (bytes.size() > kMaxTotalBytes) {
        Diagnostic d;
        d.file = displayName;
        d.message = std::string(Messages::kSourceTooLarge);
        m_errors.push_back(d);
        return;
    }
    m_nTotalBytes += bytes.size();
    AddFile(bytes, displayName, folder, 0);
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

void SourceLoader::AddFile(const std::string& bytes, const std::string& displayName,
                           const std::filesystem::path& folder, int depth)
{
    const int fileIndex = static_cast<int>(m_fileNames.size());
    m_fileNames.push_back(displayName);
    if (bytes.find('\0') != std::string::npos) {
        Diagnostic d;
        d.file = displayName;
        d.line = 1;
        d.message = std::string(Messages::kSourceNotText);
        m_errors.push_back(d);
        return;
    }
    const std::string text = Encoding::SourceToUtf8(bytes);
    Lexer lexer;
    int lineNo = 0;
    for (std::string_view raw : SplitLines(text)) {
        ++lineNo;
        SourceLine line;
        line.file = fileIndex;
        line.line = lineNo;
        line.text = std::string(raw);
        std::string error;
        if (!lexer.Tokenize(raw, line.tokens, error))
            line.lexError = error;
        const auto& t = line.tokens;
        const bool isInclude = line.lexError.empty() && t.size() >= 3 && t[0].Is("#") &&
                               (t[1].IsWord("include") || t[1].IsWord("addition"));
        if (!isInclude) {
            m_lines.push_back(std::move(line));
            continue;
        }
        const bool optional = t[1].IsWord("addition");
        auto report = [&](std::string message) {
            Diagnostic d;
            d.file = displayName;
            d.line = lineNo;
            d.message = std::move(message);
            d.lineText = Lexer::TrimForMessage(raw);
            m_errors.push_back(std::move(d));
        };
        std::string name = t[2].kind == Token::Kind::String ? t[2].text : std::string();
        // The directive itself compiles to nothing.
        SourceLine placeholder;
        placeholder.file = fileIndex;
        placeholder.line = lineNo;
        placeholder.text = line.text;
        placeholder.tokens.push_back(Token{});
        m_lines.push_back(std::move(placeholder));
        if (name.empty() || t[3].kind != Token::Kind::End) {
            report(Messages::Fill(Messages::kBadDirective, {t[1].text}));
            continue;
        }
        if (depth + 1 > kMaxIncludeDepth || m_fileNames.size() >= kMaxFiles) {
            report(std::string(Messages::kIncludeTooDeep));
            continue;
        }
        const std::filesystem::path found = FindInclude(name, folder);
        std::string included;
        std::string readError;
        if (found.empty() || !ReadFile(found, included, readError)) {
            if (readError == "large")
                report(std::string(Messages::kSourceTooLarge));
            else if (!optional)
                report(Messages::Fill(Messages::kIncludeMissing, {name}));
            continue;
        }
        AddFile(included, found.filename().string(), found.parent_path(), depth + 1);
    }
}

} // namespace hsp
