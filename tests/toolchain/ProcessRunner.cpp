#include "ProcessRunner.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace hsptest {

namespace {

// A file under /tmp that takes one output stream of the child; removed by the destructor.
class CaptureFile {
public:
    CaptureFile() : m_fd(::mkstemp(m_name)) {}
    ~CaptureFile()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            ::unlink(m_name);
        }
    }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;
    int Fd() const { return m_fd; }
    std::string Content() const { return ReadFile(m_name); }

private:
    char m_name[32] = "/tmp/hsptest-out-XXXXXX";
    int m_fd;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The environment entry that caps the memory of a program built as this one is under
// AddressSanitizer: its shadow memory needs terabytes of address space, so it cannot even start
// under an address-space cap, and the sanitizer's own resident-memory limit stands in for it.
// A capped run is one whose memory is measured: the sanitizer's hold on freed blocks (256 MB by
// default) is kept small so that it does not pass for memory the program keeps.
std::string SanitizerMemoryCap(std::size_t bytes)
{
    const char* given = std::getenv("ASAN_OPTIONS");
    const std::string options = given ? given : "";
    return "ASAN_OPTIONS=" + options + (options.empty() ? "" : ":") +
           "hard_rss_limit_mb=" + std::to_string(bytes / (1024 * 1024)) + ":quarantine_size_mb=16";
}

struct Exit {
    int status;           // -1 when it did not exit normally or was killed at the deadline
    long peakMemoryKb;
};

// Runs the program with its standard output on outFd and its standard error on errFd, its
// address space capped at addressSpaceLimit bytes when that is not 0.
Exit Spawn(const std::filesystem::path& program, const std::vector<std::string>& args,
           const std::filesystem::path& cwd, int timeoutSeconds, const std::vector<std::string>& environment,
           int outFd, int errFd, std::size_t addressSpaceLimit)
{
    std::vector<std::string> env = environment;
    if (addressSpaceLimit && kAddressSanitizer)
        env.push_back(SanitizerMemoryCap(addressSpaceLimit));
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string dir = cwd.string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0)
            ::_exit(126);
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        for (auto& e : env)
            ::putenv(e.data());
        if (addressSpaceLimit && !kAddressSanitizer) {
            const rlimit cap{addressSpaceLimit, addressSpaceLimit};
            ::setrlimit(RLIMIT_AS, &cap);
        }
        ::execv(words[0].c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (true) {
        const pid_t r = ::wait4(pid, &status, WNOHANG, &usage);
        if (r == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

} // namespace

ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& cwd, int timeoutSeconds,
                         const std::vector<std::string>& environment, std::size_t addressSpaceLimit)
{
    ProcessResult result;
    const CaptureFile out;
    if (out.Fd() < 0)
        return result;
    const Exit exit = Spawn(program, args, cwd, timeoutSeconds, environment, out.Fd(), out.Fd(), addressSpaceLimit);
    result.status = exit.status;
    result.peakMemoryKb = exit.peakMemoryKb;
    result.output = out.Content();
    return result;
}

SplitProcessResult RunProcessSplit(const std::filesystem::path& program, const std::vector<std::string>& args,
                                   const std::filesystem::path& cwd, int timeoutSeconds)
{
    SplitProcessResult result;
    const CaptureFile out;
    const CaptureFile err;
    if (out.Fd() < 0 || err.Fd() < 0)
        return result;
    result.status = Spawn(program, args, cwd, timeoutSeconds, {}, out.Fd(), err.Fd(), 0).status;
    result.output = out.Content();
    result.errorOutput = err.Content();
    return result;
}

TempFolder::TempFolder()
{
    char name[] = "/tmp/hsptest-XXXXXX";
    if (::mkdtemp(name))
        m_path = name;
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ec);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace hsptest
