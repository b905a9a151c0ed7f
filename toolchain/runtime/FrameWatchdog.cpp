#include "FrameWatchdog.h"

#include <utility>

namespace hsp {

namespace {

constexpr int kWatching = 0;
constexpr int kStopped = 1;
constexpr int kFired = 2;

} // namespace

FrameWatchdog::FrameWatchdog(Clock::duration limit, Clock::duration grace, std::function<void()> expire)
    : m_limit(limit)
    , m_grace(grace)
    , m_expire(std::move(expire))
    , m_frameStart(Clock::now().time_since_epoch().count())
    , m_thread(&FrameWatchdog::Watch, this)
{
}

FrameWatchdog::~FrameWatchdog()
{
    Stop();
    if (m_thread.joinable())
        m_thread.join();
}

void FrameWatchdog::FrameEnded()
{
    m_frameStart.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
}

bool FrameWatchdog::Stop()
{
    int expected = kWatching;
    const bool stopped = m_state.compare_exchange_strong(expected, kStopped) || expected == kStopped;
    {
        // Taken so that the thread is either before its check of the state or already
        // waiting when it is woken: the wake-up cannot fall between the two.
        const std::lock_guard lock(m_mutex);
    }
    m_wake.notify_all();
    return stopped;
}

void FrameWatchdog::Watch()
{
    std::unique_lock lock(m_mutex);
    while (m_state.load() == kWatching) {
        const Clock::time_point frameStart{Clock::duration(m_frameStart.load(std::memory_order_relaxed))};
        const Clock::time_point deadline = frameStart + m_limit + m_grace;
        if (Clock::now() < deadline) {
            // Woken early by Stop; a frame that ended meanwhile moves the deadline on.
            m_wake.wait_until(lock, deadline, [this] { return m_state.load() != kWatching; });
            continue;
        }
        int expected = kWatching;
        if (!m_state.compare_exchange_strong(expected, kFired))
            return;
        lock.unlock();
        m_expire();
        return;
    }
}

} // namespace hsp
