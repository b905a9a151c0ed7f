#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

/// The studio's side of the game it started: the runtime runs as a process of its own that the
/// studio never waits for, and tells the studio through a report file how it ended. Only the
/// game this session started, by its process id, is ever ended: another studio's game, or any
/// other process that holds a lock on the file, is left alone.
///
/// The report file is the runtime's argument "--report FILE". While the game runs it holds a
/// write lock on the file's first byte; its first line is "started", and an error adds a line
/// "error", tab, file, tab, line, tab, message. While the studio listens it holds a lock on the
/// second byte, so that a game whose studio has gone shows its error in its own box. The locks
/// go with the processes that hold them, however they end.
///
/// Safe to use from the window's thread and a command's thread at once. No Qt.
class GameSession {
public:
    /// What became of the game last started.
    enum class State {
        Idle,     ///< no game is watched
        Starting, ///< started, but it has not taken the report file yet
        Running,  ///< the game runs
        Ended,    ///< the game has ended; its report is in Check's result
    };
    struct Status {
        State state = State::Idle;
        std::string report;
    };

    /// How long a started game may take to take its report file before it is given up on.
    static constexpr std::chrono::seconds kStartPatience{15};

    /// The session reports through this file, which it creates when it first needs it.
    explicit GameSession(std::filesystem::path reportFile);
    /// A session of its own: its report file lies in a new folder that only this user can
    /// enter (0700), under $XDG_RUNTIME_DIR or the temporary folder, so that no other studio
    /// shares it. The folder goes with the session. Without such a folder the session has no
    /// report file, and games start without one.
    static std::shared_ptr<GameSession> InPrivateFolder();
    /// Stops listening; a game still running goes on and shows its own errors.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// The report file the runtime is given.
    const std::filesystem::path& reportFile() const { return m_reportFile; }

    /// Ends the game this session started, if it still holds the report file, and waits until
    /// it has gone; then empties the report and listens for the next game. False when there is
    /// no report file to be had, or another process holds it (then the game is started without
    /// one).
    bool prepareForGame();
    /// The game with this process id has been started on the report file: watch it. A game
    /// whose id is not known (0) is watched but never ended.
    void gameStarted(long pid = 0);
    /// No game was started after all.
    void gameNotStarted();
    /// Where the game stands; once it has ended, its report, once, and the session is idle.
    Status check();

    /// Ends the game that this session started, when it is the process that holds the report
    /// file now: asks it to end, and after a moment forces it. True when no game of this
    /// session holds the file any more.
    bool endGame();
    /// The process id of the game that holds the report file, if one does.
    std::optional<long> runningGame();

private:
    bool openLocked();
    std::optional<long> lockHolderLocked() const;
    bool waitUntilFree(std::chrono::milliseconds patience) const;

    std::filesystem::path m_reportFile;
    // The folder made for this session alone, removed with it; empty for a file given from outside.
    std::filesystem::path m_privateFolder;
    // The process id of the game this session started last; 0 when none is known.
    long m_gamePid = 0;
    mutable std::mutex m_mutex;
    // Every use of the file goes through this one descriptor: a lock of this process would go
    // with any descriptor of the file that it closes.
    int m_fd = -1;
    bool m_watching = false;
    std::chrono::steady_clock::time_point m_startedAt;
};
