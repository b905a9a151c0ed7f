#include "hsp/GameSession.h"

#include "StudioReportBytes.h"

#include <thread>
#include <utility>

#ifndef _WIN32
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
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
std::shared_ptr<GameSession> GameSession::InPrivateFolder() { return std::make_shared<GameSession>(std::filesystem::path()); }
bool GameSession::prepareForGame() { return false; }
void GameSession::gameStarted(long) {}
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

// The report file's name inside a session's private folder.
constexpr const char* kPrivateReportName = "game.report";

} // namespace

GameSession::~GameSession()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // A game still running keeps its open file; it sees no studio listening and shows its own
    // errors.
    if (!m_privateFolder.empty()) {
        std::error_code ec;
        std::filesystem::remove(m_reportFile, ec);
        std::filesystem::remove(m_privateFolder, ec);
    }
}

std::shared_ptr<GameSession> GameSession::InPrivateFolder()
{
    std::error_code ec;
    std::filesystem::path base;
    // The desktop session's own folder is the user's alone and goes at logout; the temporary
    // folder is the fallback.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
        struct stat st {};
        if (::lstat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
            base = runtime;
    }
    if (base.empty())
        base = std::filesystem::temp_directory_path(ec);
    if (base.empty())
        return std::make_shared<GameSession>(std::filesystem::path());
    std::string pattern = (base / "morsilo-game-XXXXXX").string();
    // mkdtemp makes the folder with mode 0700, under a name nobody could have prepared.
    if (::mkdtemp(pattern.data()) == nullptr)
        return std::make_shared<GameSession>(std::filesystem::path());
    const std::filesystem::path folder(pattern);
    auto session = std::make_shared<GameSession>(folder / kPrivateReportName);
    session->m_privateFolder = folder;
    return session;
}

bool GameSession::openLocked()
{
    if (m_fd >= 0)
        return true;
    if (m_reportFile.empty())
        return false;
    // Never inherited: a game started from this process must not keep the studio's file open.
    // A link in its place is not followed: the studio writes only its own file.
    m_fd = ::open(m_reportFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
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
        // A process other than the game this session started is not ours to end, whatever
        // lock it holds; a holder in another process namespace shows as 0.
        if (!holder || *holder <= 0 || *holder != m_gamePid)
            return !holder;
        // The game about to be ended has nothing to report.
        m_watching = false;
    }
    const auto pid = static_cast<pid_t>(*holder);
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
    // A process that is not our game still holds the file: its report is left as it is, and
    // the next game goes without one rather than end it.
    if (lockHolderLocked())
        return false;
    m_gamePid = 0;
    // The last game's report is read or given up: the next game's starts empty.
    return ::ftruncate(m_fd, 0) == 0;
}

void GameSession::gameStarted(long pid)
{
    const std::lock_guard lock(m_mutex);
    m_gamePid = pid;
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
