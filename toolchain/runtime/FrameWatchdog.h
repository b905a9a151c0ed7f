#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace hsp {

/// A time limit for each frame of test mode that holds whatever the program does. The
/// interpreter checks the limit between commands and names the line; a single command that
/// takes long (a large buffer, gzoom, a model loaded in a loop) never lets it look. This thread
/// does: once a frame has gone on past the limit and a grace for the interpreter's own check,
/// it calls expire, which must end the process.
class FrameWatchdog {
public:
    using Clock = std::chrono::steady_clock;

    /// Starts watching; the first frame starts now. expire runs on the watchdog's own thread.
    FrameWatchdog(Clock::duration limit, Clock::duration grace, std::function<void()> expire);
    /// Stops watching (without firing).
    ~FrameWatchdog();
    FrameWatchdog(const FrameWatchdog&) = delete;
    FrameWatchdog& operator=(const FrameWatchdog&) = delete;

    /// A frame has ended: the next one has the whole limit again.
    void FrameEnded();
    /// The program has ended: the watchdog never fires from now on. False when it has fired
    /// already, so that the caller leaves the ending of the process to it.
    bool Stop();

private:
    void Watch();

    const Clock::duration m_limit;
    const Clock::duration m_grace;
    std::function<void()> m_expire;
    std::atomic<Clock::rep> m_frameStart;
    // 0 watching, 1 stopped, 2 fired: whichever of Stop and the thread comes first wins.
    std::atomic<int> m_state{0};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
};

} // namespace hsp
