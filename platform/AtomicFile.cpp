#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <memory>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace AtomicFile {
namespace {

constexpr int kNameAttempts = 100;

Failure CreateFailure(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return Failure::NoFolder;
    case EACCES:
    case EPERM:
    case EROFS:
        return Failure::NoPermission;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return Failure::DiskFull;
    default:
        return Failure::CannotCreate;
    }
}

Failure WriteFailure(int error)
{
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return Failure::DiskFull;
    default:
        return Failure::WriteFailed;
    }
}

// The new file's name beside the old one, so that the rename stays on one file system.
std::filesystem::path BesideName(const std::filesystem::path& path, std::mt19937_64& random)
{
    std::filesystem::path temporary = path;
    temporary += ".saving-" + std::to_string(random() % 1'000'000'000);
    return temporary;
}

#ifdef _WIN32

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

Failure WriteNew(const std::filesystem::path& temporary, std::string_view bytes, const Options&, bool& exists,
                 bool& created)
{
    // "x": never open a file that is already there, ours or anyone's.
    std::unique_ptr<std::FILE, FileCloser> file(_wfopen(temporary.c_str(), L"wbx"));
    if (!file) {
        exists = errno == EEXIST;
        return CreateFailure(errno);
    }
    created = true;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                         std::fflush(file.get()) == 0;
    const int error = errno;
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed)
        return WriteFailure(written ? errno : error);
    return Failure::None;
}

#else

// Every byte, however the system splits the write; the error of the first write that fails.
int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A write that takes nothing makes no progress: the disk has no room for it.
        if (written == 0)
            return ENOSPC;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

Failure WriteNew(const std::filesystem::path& temporary, std::string_view bytes, const Options& options,
                 const std::filesystem::path& path, bool& exists, bool& created)
{
    // O_EXCL: never open a file that is already there, ours or anyone's, nor follow a link.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          options.ownerOnly ? 0600 : 0666);
    if (fd < 0) {
        exists = errno == EEXIST;
        return CreateFailure(errno);
    }
    created = true;
    // The file that is replaced keeps its permissions; a link there is no file of ours to copy.
    struct stat old {};
    if (options.ownerOnly)
        ::fchmod(fd, 0600);
    else if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    int error = WriteAll(fd, bytes);
    if (error == 0 && options.durable && ::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP)
        error = errno;
    // Some file systems report a failed write only when the file is closed.
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    return error == 0 ? Failure::None : WriteFailure(error);
}

#endif

} // namespace

Failure Write(const std::filesystem::path& path, std::string_view bytes, const Options& options)
{
    // A folder at the path would take the new file inside it on some systems: it is refused
    // before anything is made.
    std::error_code code;
    const std::filesystem::file_status old = std::filesystem::symlink_status(path, code);
    if (std::filesystem::is_directory(old))
        return Failure::CannotReplace;
    // A file the learner made read-only stays as it is, as an editor that writes in place
    // would find it.
#ifndef _WIN32
    if (std::filesystem::is_regular_file(old) && ::access(path.c_str(), W_OK) != 0 && errno == EACCES)
        return Failure::ReadOnlyFile;
#endif
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::filesystem::path temporary = BesideName(path, random);
        bool exists = false;
        bool created = false;
#ifdef _WIN32
        const Failure failure = WriteNew(temporary, bytes, options, exists, created);
#else
        const Failure failure = WriteNew(temporary, bytes, options, path, exists, created);
#endif
        if (exists)
            continue;
        std::error_code ignored;
        if (failure != Failure::None) {
            if (created)
                std::filesystem::remove(temporary, ignored);
            return failure;
        }
        std::filesystem::rename(temporary, path, code);
        if (code) {
            std::filesystem::remove(temporary, ignored);
            return Failure::CannotReplace;
        }
        return Failure::None;
    }
    return Failure::CannotCreate;
}

} // namespace AtomicFile
