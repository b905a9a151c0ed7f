#include "hsp/PackList.h"

#include "platform/AtomicFile.h"

#include <algorithm>
#include <system_error>

namespace {

// What the build itself writes into the working folder: packing them would pack a build into
// the next one.
constexpr std::string_view kBuildOutputs[] = {"hsptmp.exe", "start.ax", "hsptmp.dpm"};

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// The part after the last folder separator, either kind.
std::string LastPart(const std::string& path)
{
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A string literal's text, read from just after its opening quote up to and past its closing
// one. False when the line ends first.
bool ReadString(std::string_view script, std::size_t& pos, std::string& text)
{
    text.clear();
    while (pos < script.size()) {
        const char c = script[pos++];
        if (c == '"')
            return true;
        if (c == '\n' || c == '\r')
            return false;
        if (c == '\\' && pos < script.size() && script[pos] != '\n' && script[pos] != '\r') {
            const char escaped = script[pos++];
            // Only the escapes that stand for themselves matter in a file name.
            text += escaped == 'n' || escaped == 't' || escaped == 'r' ? ' ' : escaped;
            continue;
        }
        text += c;
    }
    return false;
}

} // namespace

namespace PackList {

std::vector<std::string> NamesInStrings(std::string_view script)
{
    std::vector<std::string> names;
    std::size_t pos = 0;
    std::string text;
    while (pos < script.size()) {
        const char c = script[pos];
        if (c == ';' || script.compare(pos, 2, "//") == 0) {
            pos = std::min(script.find('\n', pos), script.size());
        } else if (script.compare(pos, 2, "/*") == 0) {
            const std::size_t end = script.find("*/", pos + 2);
            pos = end == std::string_view::npos ? script.size() : end + 2;
        } else if (c == '\'') {
            // A character literal such as '"' holds no name, and its quote opens no string.
            ++pos;
            if (pos < script.size() && script[pos] == '\\')
                ++pos;
            if (pos < script.size())
                ++pos;
            if (pos < script.size() && script[pos] == '\'')
                ++pos;
        } else if (c == '"') {
            ++pos;
            if (!ReadString(script, pos, text))
                continue;
            std::string name = LastPart(text);
            const bool known = std::any_of(names.begin(), names.end(),
                                           [&name](const std::string& n) { return SameName(n, name); });
            if (!name.empty() && !known)
                names.push_back(std::move(name));
        } else {
            ++pos;
        }
    }
    return names;
}

std::vector<std::filesystem::path> FilesToPack(const std::vector<std::string>& names, const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> entries;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        // Only a file that lives in the folder: a link may point anywhere (ln -s /etc/shadow),
        // and what it points at is not the learner's to give away.
        std::error_code typeError;
        if (!entry.is_symlink(typeError) && entry.is_regular_file(typeError))
            entries.push_back(entry.path());
    }
    // The same files in the same order however the folder lists them.
    std::sort(entries.begin(), entries.end());

    std::vector<std::filesystem::path> files;
    for (const std::string& name : names) {
        const bool output = std::any_of(std::begin(kBuildOutputs), std::end(kBuildOutputs),
                                        [&name](std::string_view o) { return SameName(name, o); });
        if (output)
            continue;
        // An exact match first: a folder may hold two names that differ only in case.
        auto found = std::find_if(entries.begin(), entries.end(),
                                  [&name](const std::filesystem::path& p) { return p.filename().string() == name; });
        if (found == entries.end()) {
            found = std::find_if(entries.begin(), entries.end(), [&name](const std::filesystem::path& p) {
                return SameName(p.filename().string(), name);
            });
        }
        if (found != entries.end() && std::find(files.begin(), files.end(), *found) == files.end())
            files.push_back(*found);
    }
    return files;
}

bool Write(const std::filesystem::path& listFile, const std::vector<std::filesystem::path>& files)
{
    std::string lines;
    for (const std::filesystem::path& file : files)
        lines += file.string() + '\n';
    // Replaced whole: a list cut short would build a program that lacks files without a word.
    return AtomicFile::Write(listFile, lines) == AtomicFile::Failure::None;
}

} // namespace PackList
