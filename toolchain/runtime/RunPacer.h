#pragma once

#include <chrono>

namespace hsp {

class Interpreter;

/// How the runtime waits on a platform that must not be blocked: a browser page gets its
/// events, timers and painting only once the program has handed control back to it. The host
/// asks the pacer instead of sleeping; the pacer pauses the run (Interpreter::RequestPause) and
/// resumes it from the platform's own timer or input. Desktop windows have none and sleep.
class RunPacer {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~RunPacer() = default;
    /// await, wait, E3DWaitbyFPS: the program goes on at until (or at an interrupt before).
    virtual void WaitUntil(Clock::time_point until, Interpreter& vm) = 0;
    /// stop: the program goes on only for an interrupt (a key, a click, a button).
    virtual void WaitForInput(Interpreter& vm) = 0;
    /// The interpreter's look at the host between waits: a program that keeps control too long
    /// is stopped here with a runtime error (the page would freeze).
    virtual void Polled(Interpreter& vm) = 0;
};

} // namespace hsp
