#pragma once

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

/// Runs work in a child process of its own (so that what it changes of the process, a limit or
/// the user, goes with it). The result is what work returned; false also when the child could
/// not run or ended otherwise.
inline bool RunInChild(const std::function<bool()>& work)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
        ::_exit(work() ? 0 : 1);
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Runs work in a child process whose files cannot grow past limitBytes, as on a disk that is
/// nearly full: a write past the limit fails (SIGXFSZ is ignored, so it fails with EFBIG
/// instead of ending the child).
inline bool RunWithFileSizeLimit(rlim_t limitBytes, const std::function<bool()>& work)
{
    return RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{limitBytes, limitBytes};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 && work();
    });
}
