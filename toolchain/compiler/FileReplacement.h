#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace hsp {

/// A file written under a new, unique name beside its target and then renamed over it. The
/// rename replaces whatever has the target's name, a symbolic link included, so nothing is
/// ever written through a link and the old file stays whole until the new one is complete.
/// Shared by the compiler library and the studio (header only: the studio does not link the
/// compiler). Not for a file that must keep its links or its inode.
class FileReplacement {
public:
    /// Creates the new file beside target; IsOpen says whether that worked.
    explicit FileReplacement(std::filesystem::path target)
        : m_target(std::move(target))
    {
#ifndef _WIN32
        std::string pattern = m_target.string() + ".XXXXXX";
        // mkostemp creates the name exclusively (O_EXCL): a link prepared under a guessed name
        // makes it pick another, never write through.
        m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (m_fd >= 0)
            m_temp = pattern;
#else
        m_temp = m_target.string() + ".tmp";
        m_file = std::fopen(m_temp.string().c_str(), "wb");
        if (m_file == nullptr)
            m_temp.clear();
#endif
    }
    /// Removes the new file when it was not committed: the target stays as it was.
    ~FileReplacement()
    {
        CloseFile();
        if (!m_temp.empty() && !m_committed) {
            std::error_code ec;
            std::filesystem::remove(m_temp, ec);
        }
    }
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool IsOpen() const { return !m_temp.empty(); }
    /// The new file's own name, for a writer that opens it by name (it is a regular file of ours).
    const std::filesystem::path& TempPath() const { return m_temp; }

    /// Appends bytes to the new file; false when not all of them reached it.
    bool Write(std::string_view bytes)
    {
        if (!IsOpen() || m_failed)
            return false;
#ifndef _WIN32
        while (!bytes.empty()) {
            const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_failed = true;
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
#else
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size())
            m_failed = true;
#endif
        return !m_failed;
    }

    /// Gives the new file its mode and puts it in the target's place. False, with the target
    /// untouched, when anything written or the file itself failed.
    bool Commit(unsigned mode = 0644)
    {
        if (!IsOpen() || m_failed)
            return false;
#ifndef _WIN32
        if (::fchmod(m_fd, static_cast<mode_t>(mode)) != 0)
            return false;
#else
        static_cast<void>(mode);
#endif
        // Errors of delayed writes (a full disk) come at close.
        if (!CloseFile())
            return false;
        std::error_code ec;
        std::filesystem::rename(m_temp, m_target, ec);
        if (ec)
            return false;
        m_committed = true;
        return true;
    }

private:
    bool CloseFile()
    {
        bool closed = true;
#ifndef _WIN32
        if (m_fd >= 0)
            closed = ::close(m_fd) == 0;
        m_fd = -1;
#else
        if (m_file != nullptr)
            closed = std::fclose(m_file) == 0;
        m_file = nullptr;
#endif
        return closed;
    }

    std::filesystem::path m_target;
    std::filesystem::path m_temp;
#ifndef _WIN32
    int m_fd = -1;
#else
    std::FILE* m_file = nullptr;
#endif
    bool m_failed = false;
    bool m_committed = false;
};

} // namespace hsp
