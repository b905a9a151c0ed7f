#include "FileDialogKinds.h"

namespace hsp {

namespace {

std::vector<std::string_view> Split(std::string_view text, char mark)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(mark, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// "txt", ".txt" and "*.txt" all mean the pattern "*.txt"; "*", "*.*" and nothing mean every file.
std::string PatternOf(std::string_view extension)
{
    extension = Trimmed(extension);
    if (extension.starts_with("*"))
        extension.remove_prefix(1);
    if (extension.starts_with("."))
        extension.remove_prefix(1);
    if (extension.empty() || extension == "*")
        return "*";
    return "*." + std::string(extension);
}

} // namespace

std::vector<FileKind> FileDialogKinds::FromArguments(std::string_view extensions, std::string_view descriptions)
{
    const std::vector<std::string_view> written = Split(extensions, '|');
    const std::vector<std::string_view> told = Split(descriptions, '|');
    std::vector<FileKind> kinds;
    for (std::size_t k = 0; k < written.size(); ++k) {
        // "txt|" leaves an empty last kind: nothing was meant by it.
        if (Trimmed(written[k]).empty() && written.size() > 1)
            continue;
        FileKind kind;
        for (std::string_view one : Split(written[k], ';'))
            if (!Trimmed(one).empty() || kind.patterns.empty())
                kind.patterns.push_back(PatternOf(one));
        if (k < told.size())
            kind.description = std::string(Trimmed(told[k]));
        kinds.push_back(std::move(kind));
    }
    return kinds;
}

std::string FileDialogKinds::DefaultSuffix(const std::vector<FileKind>& kinds)
{
    if (kinds.empty() || kinds.front().patterns.empty() || kinds.front().patterns.front() == "*")
        return {};
    return kinds.front().patterns.front().substr(2);
}

} // namespace hsp
