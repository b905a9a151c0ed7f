#pragma once

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

/// The studio's side of the game it started: the runtime runs as a process of its own that the
/// studio never waits for, and tells the studio through a report file how it ended.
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
    /// Stops listening; a game still running goes on and shows its own errors.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// The report file the runtime is given.
    const std::filesystem::path& reportFile() const { return m_reportFile; }

    /// Ends the game that holds the report file, if any, and waits until it has gone; then
    /// empties the report and listens for the next game. False when there is no report file to
    /// be had (then the game is started without one).
    bool prepareForGame();
    /// The game has been started on the report file: watch it.
    void gameStarted();
    /// No game was started after all.
    void gameNotStarted();
    /// Where the game stands; once it has ended, its report, once, and the session is idle.
    Status check();

    /// Ends the game that holds the report file now, whoever started it: asks it to end, and
    /// after a moment forces it. True when no game holds the file any more.
    bool endGame();
    /// The process id of the game that holds the report file, if one does.
    std::optional<long> runningGame();

private:
    bool openLocked();
    std::optional<long> lockHolderLocked() const;
    bool waitUntilFree(std::chrono::milliseconds patience) const;

    std::filesystem::path m_reportFile;
    mutable std::mutex m_mutex;
    // Every use of the file goes through this one descriptor: a lock of this process would go
    // with any descriptor of the file that it closes.
    int m_fd = -1;
    bool m_watching = false;
    std::chrono::steady_clock::time_point m_startedAt;
};
