#include "FileSource.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace hsp {

namespace {

std::vector<ExeTrailer::File>& PackedFiles()
{
    static std::vector<ExeTrailer::File> files;
    return files;
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::filesystem::path OnDisk(const std::string& path)
{
    std::string text = path;
    std::replace(text.begin(), text.end(), '\\', '/');
    return std::filesystem::path(text);
}

bool IsFileOnDisk(const std::filesystem::path& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

} // namespace

void FileSource::SetPacked(std::vector<ExeTrailer::File> files)
{
    PackedFiles() = std::move(files);
}

const ExeTrailer::File* FileSource::Packed(const std::string& path)
{
    const std::filesystem::path disk = OnDisk(path);
    if (PackedFiles().empty() || IsFileOnDisk(disk))
        return nullptr;
    const std::string name = disk.filename().string();
    if (name.empty())
        return nullptr;
    const auto& files = PackedFiles();
    // The exact name first: two packed names may differ only in case.
    auto found = std::find_if(files.begin(), files.end(), [&name](const ExeTrailer::File& f) { return f.name == name; });
    if (found == files.end())
        found = std::find_if(files.begin(), files.end(),
                             [&name](const ExeTrailer::File& f) { return SameName(f.name, name); });
    return found == files.end() ? nullptr : &*found;
}

bool FileSource::Exists(const std::string& path)
{
    return IsFileOnDisk(OnDisk(path)) || Packed(path) != nullptr;
}

std::int64_t FileSource::Size(const std::string& path)
{
    const std::filesystem::path disk = OnDisk(path);
    if (IsFileOnDisk(disk)) {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(disk, ec);
        return ec ? -1 : static_cast<std::int64_t>(size);
    }
    const ExeTrailer::File* packed = Packed(path);
    return packed == nullptr ? -1 : static_cast<std::int64_t>(packed->data.size());
}

FileSource::Status FileSource::Read(const std::string& path, std::string& bytes, std::uint64_t maxBytes)
{
    bytes.clear();
    const std::filesystem::path disk = OnDisk(path);
    if (!IsFileOnDisk(disk)) {
        const ExeTrailer::File* packed = Packed(path);
        if (packed == nullptr)
            return Status::Missing;
        if (packed->data.size() > maxBytes)
            return Status::TooLarge;
        bytes = packed->data;
        return Status::Ok;
    }
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(disk, ec);
    if (ec)
        return Status::Unreadable;
    if (size > maxBytes)
        return Status::TooLarge;
    std::ifstream in(disk, std::ios::binary);
    if (!in)
        return Status::Unreadable;
    // One read of the size the file has: a character at a time costs a call per byte, which
    // in the browser's build is most of a long script's compile.
    bytes.resize(static_cast<std::size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // A file that grew since its size was taken keeps what comes after, up to the limit.
    if (in && in.peek() != std::ifstream::traits_type::eof())
        bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad() || bytes.size() > maxBytes) {
        bytes.clear();
        return in.bad() ? Status::Unreadable : Status::TooLarge;
    }
    return Status::Ok;
}

} // namespace hsp
