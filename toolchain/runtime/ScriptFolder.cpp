#include "ScriptFolder.h"

#include "FileSource.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace hsp {

namespace {

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

bool MatchFrom(std::string_view mask, std::size_t m, std::string_view name, std::size_t n)
{
    while (m < mask.size()) {
        const char c = mask[m];
        if (c == '*') {
            for (std::size_t k = n; k <= name.size(); ++k)
                if (MatchFrom(mask, m + 1, name, k))
                    return true;
            return false;
        }
        if (n >= name.size() || (c != '?' && Lower(c) != Lower(name[n])))
            return false;
        ++m;
        ++n;
    }
    return n == name.size();
}

bool IsHidden(const std::string& name)
{
    return !name.empty() && name[0] == '.';
}

} // namespace

std::filesystem::path ScriptFolder::Resolve(std::string_view name)
{
    std::string text(name);
    std::replace(text.begin(), text.end(), '\\', '/');
    const std::filesystem::path path(text);
    std::error_code ec;
    if (text.empty() || std::filesystem::exists(path, ec))
        return path;
    // Look each missing part up again without regard to case.
    std::filesystem::path found = path.is_absolute() ? path.root_path() : std::filesystem::path();
    for (const auto& part : path.relative_path()) {
        const std::filesystem::path exact = found / part;
        if (std::filesystem::exists(exact, ec) || part == "." || part == "..") {
            found = exact;
            continue;
        }
        bool matched = false;
        const std::filesystem::path folder = found.empty() ? std::filesystem::path(".") : found;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            const std::string candidate = entry.path().filename().string();
            if (SameIgnoringCase(candidate, part.string())) {
                found /= candidate;
                matched = true;
                break;
            }
        }
        if (!matched)
            return path;
    }
    return found;
}

bool ScriptFolder::Read(std::string_view name, std::int64_t offset, std::int64_t maxBytes, std::string& bytes)
{
    const std::filesystem::path path = Resolve(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        // Not on the disk: a built game reads the file packed into it.
        const ExeTrailer::File* packed = FileSource::Packed(path.string());
        if (packed == nullptr)
            return false;
        const auto size = static_cast<std::int64_t>(packed->data.size());
        const std::int64_t start = std::clamp<std::int64_t>(offset < 0 ? 0 : offset, 0, size);
        const std::int64_t count = maxBytes >= 0 ? std::min(size - start, maxBytes) : size - start;
        bytes.assign(packed->data, static_cast<std::size_t>(start), static_cast<std::size_t>(count));
        return true;
    }
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path, ec));
    if (ec)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::int64_t start = std::clamp<std::int64_t>(offset < 0 ? 0 : offset, 0, size);
    std::int64_t count = size - start;
    if (maxBytes >= 0)
        count = std::min(count, maxBytes);
    bytes.assign(static_cast<std::size_t>(count), '\0');
    in.seekg(start);
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

bool ScriptFolder::Write(std::string_view name, std::string_view bytes, std::int64_t offset)
{
    const std::filesystem::path path = Resolve(name);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return false;
    if (offset >= 0 && std::filesystem::is_regular_file(path, ec)) {
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        if (!out)
            return false;
        out.seekp(offset);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    if (offset > 0)
        out.seekp(offset);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool ScriptFolder::Matches(std::string_view mask, std::string_view name)
{
    if (mask == "*.*" || mask.empty())
        return true;
    return MatchFrom(mask, 0, name, 0);
}

std::vector<std::string> ScriptFolder::List(std::string_view mask, int mode)
{
    std::string text(mask);
    std::replace(text.begin(), text.end(), '\\', '/');
    // A mask may name a folder in front of its pattern.
    std::filesystem::path folder(".");
    std::string pattern = text;
    if (const std::size_t slash = text.rfind('/'); slash != std::string::npos) {
        folder = slash == 0 ? std::filesystem::path("/") : Resolve(text.substr(0, slash));
        pattern = text.substr(slash + 1);
    }
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!Matches(pattern, name))
            continue;
        const bool isFolder = entry.is_directory(ec);
        const bool hidden = IsHidden(name);
        bool wanted = true;
        switch (mode) {
        case 1: wanted = !isFolder; break;
        case 2: wanted = !hidden; break;
        case 3: wanted = !isFolder && !hidden; break;
        case 5: wanted = isFolder; break;
        case 6: wanted = hidden; break;
        case 7: wanted = isFolder || hidden; break;
        default: break;
        }
        if (wanted)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i)
            if (Lower(a[i]) != Lower(b[i]))
                return Lower(a[i]) < Lower(b[i]);
        return a.size() < b.size();
    });
    return names;
}

bool ScriptFolder::ChangeTo(std::string_view name)
{
    std::error_code ec;
    std::filesystem::current_path(Resolve(name), ec);
    return !ec;
}

bool ScriptFolder::MakeFolder(std::string_view name)
{
    std::error_code ec;
    return std::filesystem::create_directory(Resolve(name), ec) && !ec;
}

bool ScriptFolder::DeleteFile(std::string_view name)
{
    const std::filesystem::path path = Resolve(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) && !std::filesystem::is_symlink(path, ec))
        return false;
    return std::filesystem::remove(path, ec) && !ec;
}

bool ScriptFolder::CopyFile(std::string_view from, std::string_view to)
{
    const std::filesystem::path source = Resolve(from);
    std::error_code ec;
    std::string target(to);
    std::replace(target.begin(), target.end(), '\\', '/');
    if (!std::filesystem::is_regular_file(source, ec)) {
        // A file packed into a built game is copied out of it.
        const ExeTrailer::File* packed = FileSource::Packed(source.string());
        return packed != nullptr && Write(target, packed->data, -1);
    }
    std::filesystem::copy_file(source, Resolve(target), std::filesystem::copy_options::overwrite_existing, ec);
    return !ec;
}

} // namespace hsp
