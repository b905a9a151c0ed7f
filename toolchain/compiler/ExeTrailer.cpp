#include "ExeTrailer.h"

#include "Crc32.h"

#include <cstring>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace hsp {

namespace {

constexpr char kMagic[8] = {'M', 'S', 'X', 'P', 'A', 'C', 'K', '1'};

void PutU(std::string& out, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFFu);
}

std::uint64_t GetU(std::string_view in, std::size_t at, int bytes)
{
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)])) << (8 * i);
    return v;
}

bool ReadWhole(const std::filesystem::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    if (size < 0)
        return false;
    in.seekg(0);
    bytes.assign(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), size);
    return static_cast<std::streamoff>(in.gcount()) == static_cast<std::streamoff>(size);
}

// Where the runtime's own bytes end: before the trailer and payload it may already carry.
std::size_t OwnLength(const std::string& bytes)
{
    if (bytes.size() < ExeTrailer::kTrailerSize)
        return bytes.size();
    const std::size_t t = bytes.size() - ExeTrailer::kTrailerSize;
    if (std::memcmp(bytes.data() + t, kMagic, 8) != 0)
        return bytes.size();
    const std::uint64_t offset = GetU(bytes, t + 8, 8);
    return offset <= t ? static_cast<std::size_t>(offset) : bytes.size();
}

} // namespace

bool ExeTrailer::Build(const std::filesystem::path& runtime, const std::vector<File>& files,
                       const std::filesystem::path& out, std::string& error)
{
    std::string bytes;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(runtime, ec) || !ReadWhole(runtime, bytes)) {
        error = "runtime missing: " + runtime.string();
        return false;
    }
    bytes.resize(OwnLength(bytes));
    std::string payload;
    for (const auto& f : files) {
        PutU(payload, f.name.size(), 4);
        payload += f.name;
        PutU(payload, f.data.size(), 8);
        payload += f.data;
    }
    const std::size_t offset = bytes.size();
    bytes += payload;
    bytes.append(kMagic, 8);
    PutU(bytes, offset, 8);
    PutU(bytes, payload.size(), 8);
    PutU(bytes, Crc32::Of(payload), 4);
    PutU(bytes, files.size(), 4);

    std::filesystem::path temp = out;
    temp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream o(temp, std::ios::binary | std::ios::trunc);
        if (!o) {
            error = "cannot write " + temp.string();
            return false;
        }
        o.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed here rather than by the destructor: some file systems report a failed write
        // only at the close.
        o.close();
        if (!o) {
            std::filesystem::remove(temp, ec);
            error = "cannot write " + temp.string();
            return false;
        }
    }
    std::filesystem::permissions(temp,
                                 std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                     std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                     std::filesystem::perms::others_exec,
                                 ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        error = "cannot mark executable";
        return false;
    }
    std::filesystem::rename(temp, out, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        error = "cannot write " + out.string();
        return false;
    }
    return true;
}

bool ExeTrailer::Read(const std::filesystem::path& exe, std::vector<File>& files, bool& present)
{
    present = false;
    files.clear();
    std::ifstream in(exe, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const auto endPos = in.tellg();
    if (endPos < static_cast<std::streamoff>(kTrailerSize))
        return true;
    const auto total = static_cast<std::uint64_t>(endPos);
    std::string trailer(kTrailerSize, '\0');
    in.seekg(endPos - static_cast<std::streamoff>(kTrailerSize));
    in.read(trailer.data(), static_cast<std::streamsize>(kTrailerSize));
    if (!in || std::memcmp(trailer.data(), kMagic, 8) != 0)
        return true;
    present = true;
    const std::uint64_t offset = GetU(trailer, 8, 8);
    const std::uint64_t size = GetU(trailer, 16, 8);
    const auto crc = static_cast<std::uint32_t>(GetU(trailer, 24, 4));
    const std::uint64_t count = GetU(trailer, 28, 4);
    if (offset > total || size > total - kTrailerSize - offset || offset + size != total - kTrailerSize)
        return false;
    std::string payload(static_cast<std::size_t>(size), '\0');
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(payload.data(), static_cast<std::streamsize>(size));
    if (!in || Crc32::Of(payload) != crc)
        return false;
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (payload.size() - at < 4)
            return false;
        const std::uint64_t nameLen = GetU(payload, at, 4);
        at += 4;
        if (payload.size() - at < nameLen + 8)
            return false;
        File f;
        f.name = payload.substr(at, static_cast<std::size_t>(nameLen));
        at += static_cast<std::size_t>(nameLen);
        const std::uint64_t dataLen = GetU(payload, at, 8);
        at += 8;
        if (payload.size() - at < dataLen)
            return false;
        f.data = payload.substr(at, static_cast<std::size_t>(dataLen));
        at += static_cast<std::size_t>(dataLen);
        files.push_back(std::move(f));
    }
    return at == payload.size();
}

} // namespace hsp
