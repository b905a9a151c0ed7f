#include "StudioReport.h"

#include "StudioReportBytes.h"

#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace hsp {

namespace {

// One field of a report line: its separators, tab and line break, would split it.
std::string Field(std::string_view text)
{
    std::string field(text);
    for (char& c : field)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return field;
}

} // namespace

std::string StudioReport::ErrorRecord(std::string_view file, int line, std::string_view message)
{
    return "error\t" + Field(file) + "\t" + std::to_string(line < 0 ? 0 : line) + "\t" + Field(message) + "\n";
}

#ifdef _WIN32

StudioReport::~StudioReport() = default;
bool StudioReport::Open(const std::string&) { return false; }
bool StudioReport::IsStudioListening() const { return false; }
void StudioReport::AddError(std::string_view, int, std::string_view) {}

#else

namespace {

constexpr off_t kGameByte = hsp::kReportGameByte;
constexpr off_t kStudioByte = hsp::kReportStudioByte;

} // namespace

StudioReport::~StudioReport()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool StudioReport::Open(const std::string& path)
{
    // Never handed on to a program the script might start; a link in the file's place is not
    // followed, so the game writes nowhere but the studio's own file.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // The lock says "the game runs" for as long as this process lives, however it ends; it is
    // taken before anything is written, so that a report with text and no lock is a finished one.
    struct flock running = ReportByteLock(F_WRLCK, kGameByte);
    // Emptied only once the lock is ours: a game that still runs keeps its report.
    constexpr std::string_view kStarted = "started\n";
    if (::fcntl(fd, F_SETLK, &running) != 0 || ::ftruncate(fd, 0) != 0
        || ::write(fd, kStarted.data(), kStarted.size()) != static_cast<ssize_t>(kStarted.size())) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool StudioReport::IsStudioListening() const
{
    if (m_fd < 0)
        return false;
    struct flock probe = ReportByteLock(F_WRLCK, kStudioByte);
    return ::fcntl(m_fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

void StudioReport::AddError(std::string_view file, int line, std::string_view message)
{
    if (m_fd < 0)
        return;
    const std::string record = ErrorRecord(file, line, message);
    ::lseek(m_fd, 0, SEEK_END);
    const ssize_t written = ::write(m_fd, record.data(), record.size());
    // Nothing more can be done about a report that does not reach its file.
    static_cast<void>(written);
}

#endif

} // namespace hsp
