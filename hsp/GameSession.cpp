#include "hsp/GameSession.h"

#include "StudioReportBytes.h"

#include <thread>
#include <utility>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

GameSession::GameSession(std::filesystem::path reportFile)
    : m_reportFile(std::move(reportFile))
{
}

#ifdef _WIN32

// Without the locks there is nothing to watch: games start as they always could, without a
// report, and each shows its own errors.
GameSession::~GameSession() = default;
bool GameSession::prepareForGame() { return false; }
void GameSession::gameStarted() {}
void GameSession::gameNotStarted() {}
GameSession::Status GameSession::check() { return {}; }
bool GameSession::endGame() { return true; }
std::optional<long> GameSession::runningGame() { return std::nullopt; }
bool GameSession::openLocked() { return false; }
std::optional<long> GameSession::lockHolderLocked() const { return std::nullopt; }
bool GameSession::waitUntilFree(std::chrono::milliseconds) const { return true; }

#else

namespace {

constexpr off_t kGameByte = hsp::kReportGameByte;
constexpr off_t kStudioByte = hsp::kReportStudioByte;

// A report longer than this is no report of ours; only its start is read.
constexpr std::size_t kMaxReportBytes = 64 * 1024;

// How long a game asked to end may take before it is made to, and how long that may take.
constexpr std::chrono::milliseconds kEndPatience{2000};
constexpr std::chrono::milliseconds kKillPatience{1000};
constexpr std::chrono::milliseconds kLockPollInterval{10};

} // namespace

GameSession::~GameSession()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool GameSession::openLocked()
{
    if (m_fd >= 0)
        return true;
    // Never inherited: a game started from this process must not keep the studio's file open.
    m_fd = ::open(m_reportFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0)
        return false;
    // A shared lock, so that two studios on one folder both count as listening.
    struct flock listening = hsp::ReportByteLock(F_RDLCK, kStudioByte);
    ::fcntl(m_fd, F_SETLK, &listening);
    return true;
}

std::optional<long> GameSession::lockHolderLocked() const
{
    if (m_fd < 0)
        return std::nullopt;
    struct flock probe = hsp::ReportByteLock(F_WRLCK, kGameByte);
    if (::fcntl(m_fd, F_GETLK, &probe) != 0 || probe.l_type == F_UNLCK)
        return std::nullopt;
    return static_cast<long>(probe.l_pid);
}

std::optional<long> GameSession::runningGame()
{
    const std::lock_guard lock(m_mutex);
    if (!openLocked())
        return std::nullopt;
    return lockHolderLocked();
}

bool GameSession::waitUntilFree(std::chrono::milliseconds patience) const
{
    const auto until = std::chrono::steady_clock::now() + patience;
    while (true) {
        {
            const std::lock_guard lock(m_mutex);
            if (!lockHolderLocked())
                return true;
        }
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(kLockPollInterval);
    }
}

bool GameSession::endGame()
{
    std::optional<long> holder;
    {
        const std::lock_guard lock(m_mutex);
        if (!openLocked())
            return true;
        holder = lockHolderLocked();
        // The game about to be ended has nothing to report.
        m_watching = false;
    }
    if (!holder)
        return true;
    // Only a process that the kernel names as the holder of the game's lock is signalled; a
    // holder in another process namespace shows as 0, and kill(0) would hit the whole group.
    const auto pid = static_cast<pid_t>(*holder);
    if (pid <= 0)
        return waitUntilFree(kEndPatience);
    ::kill(pid, SIGTERM);
    if (waitUntilFree(kEndPatience))
        return true;
    ::kill(pid, SIGKILL);
    return waitUntilFree(kKillPatience);
}

bool GameSession::prepareForGame()
{
    endGame();
    const std::lock_guard lock(m_mutex);
    if (!openLocked())
        return false;
    m_watching = false;
    // The last game's report is read or given up: the next game's starts empty.
    return ::ftruncate(m_fd, 0) == 0;
}

void GameSession::gameStarted()
{
    const std::lock_guard lock(m_mutex);
    m_watching = m_fd >= 0;
    m_startedAt = std::chrono::steady_clock::now();
}

void GameSession::gameNotStarted()
{
    const std::lock_guard lock(m_mutex);
    m_watching = false;
}

GameSession::Status GameSession::check()
{
    const std::lock_guard lock(m_mutex);
    if (!m_watching || m_fd < 0)
        return {};
    if (lockHolderLocked())
        return {State::Running, {}};
    std::string report(kMaxReportBytes, '\0');
    const ssize_t read = ::pread(m_fd, report.data(), report.size(), 0);
    report.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
    if (report.empty()) {
        // A runtime that never takes the file (not ours, or one that could not start) is not
        // waited for forever.
        if (std::chrono::steady_clock::now() - m_startedAt > kStartPatience)
            m_watching = false;
        return {m_watching ? State::Starting : State::Idle, {}};
    }
    m_watching = false;
    return {State::Ended, std::move(report)};
}

#endif
