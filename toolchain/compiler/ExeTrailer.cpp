#include "ExeTrailer.h"

#include "Crc32.h"
#include "FileReplacement.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <fstream>
#include <system_error>
#include <fcntl.h>
#include <sys/stat.h>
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

// Bytes are copied in pieces of this size: a large runtime or model is never held whole.
constexpr std::size_t kCopyPiece = 1 << 20;

// A file opened for reading without following a link in its place; closed with the object.
class InputFile {
public:
    /// A link in path's place is followed only when followLink says so.
    InputFile(const std::filesystem::path& path, bool followLink)
    {
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
        struct stat st {};
        if (m_fd >= 0 && ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode)) {
            m_regular = true;
            m_size = static_cast<std::uint64_t>(st.st_size);
        }
    }
    ~InputFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool IsRegular() const { return m_regular; }
    std::uint64_t Size() const { return m_size; }
    /// Reads exactly bytes.size() bytes at offset; false when the file has fewer.
    bool ReadAt(std::uint64_t offset, std::string& bytes) const
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::pread(m_fd, bytes.data() + done, bytes.size() - done,
                                      static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    /// Copies length bytes from offset to out, adding them to crc when given.
    bool CopyTo(FileReplacement& out, std::uint64_t offset, std::uint64_t length, std::uint32_t* crc) const
    {
        std::string piece;
        while (length > 0) {
            piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(length, kCopyPiece)));
            if (!ReadAt(offset, piece) || !out.Write(piece))
                return false;
            if (crc != nullptr)
                *crc = Crc32::Of(piece, *crc);
            offset += piece.size();
            length -= piece.size();
        }
        return true;
    }

private:
    int m_fd = -1;
    bool m_regular = false;
    std::uint64_t m_size = 0;
};

// Where the runtime's own bytes end: before the trailer and payload it may already carry.
std::uint64_t OwnLength(const InputFile& runtime)
{
    const std::uint64_t size = runtime.Size();
    if (size < ExeTrailer::kTrailerSize)
        return size;
    const std::uint64_t t = size - ExeTrailer::kTrailerSize;
    std::string trailer(ExeTrailer::kTrailerSize, '\0');
    if (!runtime.ReadAt(t, trailer) || std::memcmp(trailer.data(), kMagic, 8) != 0)
        return size;
    const std::uint64_t offset = GetU(trailer, 8, 8);
    return offset <= t ? offset : size;
}

// The header of one attached file: its name, then the length of its bytes.
std::string PartHeader(const std::string& name, std::uint64_t length)
{
    std::string header;
    PutU(header, name.size(), 4);
    header += name;
    PutU(header, length, 8);
    return header;
}

std::string Megabytes(std::uint64_t bytes)
{
    return std::to_string((bytes + (1u << 20) - 1) >> 20);
}

} // namespace

bool ExeTrailer::Build(const std::filesystem::path& runtime, const std::vector<File>& files,
                       const std::filesystem::path& out, std::string& error)
{
    return Build(runtime, files, {}, out, error);
}

bool ExeTrailer::Build(const std::filesystem::path& runtime, const std::vector<File>& files,
                       const std::vector<std::filesystem::path>& packed, const std::filesystem::path& out,
                       std::string& error)
{
    // The runtime is the program's own and may be installed as a link; packed files are the
    // learner's and may not.
    const InputFile own(runtime, true);
    if (!own.IsRegular()) {
        error = "runtime missing: " + runtime.string();
        return false;
    }
    // Every packed file is opened and measured before anything is written: a file that cannot
    // go in stops the build with its name, and the old executable stays.
    std::vector<std::unique_ptr<InputFile>> inputs;
    for (const std::filesystem::path& path : packed) {
        auto input = std::make_unique<InputFile>(path, false);
        if (!input->IsRegular()) {
            error = path.string() + " は通常のファイルではないため、詰め込めません";
            return false;
        }
        if (input->Size() > kMaxAttachedFileBytes) {
            error = path.string() + " は大きすぎるため、詰め込めません（" + Megabytes(input->Size()) + " MB。"
                + Megabytes(kMaxAttachedFileBytes) + " MB までです）";
            return false;
        }
        inputs.push_back(std::move(input));
    }

    FileReplacement replacement(out);
    const auto cannotWrite = [&error, &out] {
        error = "cannot write " + out.string();
        return false;
    };
    if (!replacement.IsOpen())
        return cannotWrite();
    const std::uint64_t offset = OwnLength(own);
    if (!own.CopyTo(replacement, 0, offset, nullptr)) {
        error = "runtime missing: " + runtime.string();
        return false;
    }
    std::uint64_t payloadSize = 0;
    std::uint32_t crc = 0;
    const auto put = [&](std::string_view bytes) {
        crc = Crc32::Of(bytes, crc);
        payloadSize += bytes.size();
        return replacement.Write(bytes);
    };
    for (const File& f : files) {
        if (!put(PartHeader(f.name, f.data.size())) || !put(f.data))
            return cannotWrite();
    }
    for (std::size_t i = 0; i < packed.size(); ++i) {
        const InputFile& input = *inputs[i];
        if (!put(PartHeader(packed[i].filename().string(), input.Size())))
            return cannotWrite();
        // A file that shrinks while it is read leaves a hole: that build is refused.
        if (!input.CopyTo(replacement, 0, input.Size(), &crc)) {
            error = packed[i].string() + " を読み込めません";
            return false;
        }
        payloadSize += input.Size();
    }
    std::string trailer(kMagic, 8);
    PutU(trailer, offset, 8);
    PutU(trailer, payloadSize, 8);
    PutU(trailer, crc, 4);
    PutU(trailer, files.size() + packed.size(), 4);
    if (!replacement.Write(trailer) || !replacement.Commit(0755))
        return cannotWrite();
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
