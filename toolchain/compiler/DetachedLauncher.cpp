#include "DetachedLauncher.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hsp {

std::vector<std::string> DetachedLauncher::Split(std::string_view commandLine)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < commandLine.size(); ++i) {
        const char c = commandLine[i];
        if (c == '\\') {
            // Backslashes are themselves unless a double quote follows them: then each pair is
            // one backslash, and an odd one left over makes the quote a plain character.
            std::size_t run = 1;
            while (i + run < commandLine.size() && commandLine[i + run] == '\\')
                ++run;
            const bool beforeQuote = i + run < commandLine.size() && commandLine[i + run] == '"';
            word.append(beforeQuote ? run / 2 : run, '\\');
            i += run - 1;
            inWord = true;
            if (beforeQuote && run % 2 == 1) {
                word += '"';
                ++i;
            }
            continue;
        }
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
            continue;
        }
        if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        word += c;
        inWord = true;
    }
    if (inWord)
        words.push_back(word);
    return words;
}

namespace {

bool IsExecutableFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

std::string DetachedLauncher::ResolveProgram(const std::string& word)
{
    if (IsExecutableFile(word))
        return word;
    constexpr std::string_view kExe = ".exe";
    if (word.size() > kExe.size()) {
        std::string tail = word.substr(word.size() - kExe.size());
        for (char& c : tail)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        if (tail == kExe) {
            const std::string bare = word.substr(0, word.size() - kExe.size());
            if (IsExecutableFile(bare))
                return bare;
        }
    }
    return {};
}

int DetachedLauncher::Start(std::string_view commandLine, long* startedPid)
{
    std::vector<std::string> words = Split(commandLine);
    if (words.empty())
        return 1;
    const std::string program = ResolveProgram(words[0]);
    if (program.empty())
        return 2;
    // Everything the children need is prepared before fork: after it only async-signal-safe
    // calls are allowed.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (std::size_t i = 1; i < words.size(); ++i)
        argv.push_back(words[i].data());
    argv.push_back(nullptr);

    // The program's own process is the grandchild: the child that forks it tells its id
    // through pidPipe before it ends, and the program tells through errorPipe why it did not
    // start (the pipe closes unwritten on a successful exec).
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0)
        return 3;
    int pidPipe[2];
    if (::pipe2(pidPipe, O_CLOEXEC) != 0) {
        ::close(errorPipe[0]);
        ::close(errorPipe[1]);
        return 3;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        for (const int fd : {errorPipe[0], errorPipe[1], pidPipe[0], pidPipe[1]})
            ::close(fd);
        return 3;
    }
    if (child == 0) {
        ::close(errorPipe[0]);
        ::close(pidPipe[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild != 0) {
            if (grandchild > 0) {
                ssize_t told = ::write(pidPipe[1], &grandchild, sizeof grandchild);
                (void)told;
            }
            ::_exit(grandchild < 0 ? 1 : 0);
        }
        ::close(pidPipe[1]);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        ::execv(program.c_str(), argv.data());
        const int error = errno;
        ssize_t ignored = ::write(errorPipe[1], &error, sizeof error);
        (void)ignored;
        ::_exit(127);
    }
    ::close(errorPipe[1]);
    ::close(pidPipe[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    pid_t grandchild = 0;
    ssize_t gotPid = 0;
    do {
        gotPid = ::read(pidPipe[0], &grandchild, sizeof grandchild);
    } while (gotPid < 0 && errno == EINTR);
    ::close(pidPipe[0]);
    int execError = 0;
    ssize_t got = 0;
    do {
        got = ::read(errorPipe[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    ::close(errorPipe[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 3;
    if (got == static_cast<ssize_t>(sizeof execError))
        return 4;
    if (startedPid != nullptr)
        *startedPid = gotPid == static_cast<ssize_t>(sizeof grandchild) ? static_cast<long>(grandchild) : 0;
    return 0;
}

} // namespace hsp
