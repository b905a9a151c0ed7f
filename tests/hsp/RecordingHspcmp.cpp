// A stand-in for the compiler library that records every call, one line per call, into the
// file named by HSPREC_LOG, and answers as the environment tells it:
//   HSPREC_COMP_RESULT, HSPREC_RUN_RESULT, HSPREC_MAKE_RESULT  what hsc_comp, hsc3_run and
//                                                              hsc3_make return (0 by default)
//   HSPREC_RUNTIME                                             the runtime hsc3_getruntime names
//   HSPREC_COMP_GATE                                           a file that hsc_comp waits for
//                                                              before it returns: a slow compile
//   HSPREC_COMP_THROW                                          set: hsc_comp runs out of memory
//                                                              and lets the exception out
//   HSPREC_MAKE_THROW                                          set: hsc3_make runs out of memory
//                                                              and lets the exception out
//   HSPREC_MESSAGES                                            what hsc_getmes hands out
// A successful hsc_comp copies the source file to the object file, so a test can see that both
// were rewritten. Built with HSPREC_WITHOUT_GETSYM it lacks hsc3_getsym.
//
// Plain C-style code on purpose: nothing here may keep the library from being unloaded.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#if defined(_WIN32)
#define HSPREC_EXPORT extern "C" __declspec(dllexport)
#if !defined(_WIN64)
#define HSPREC_CALL __stdcall
#else
#define HSPREC_CALL
#endif
#else
#define HSPREC_EXPORT extern "C" __attribute__((visibility("default")))
#define HSPREC_CALL
#endif

namespace {

using Arg = std::intptr_t;

constexpr std::size_t kNameSize = 4096;
constexpr std::size_t kRuntimeBufferSize = 256;

char g_source[kNameSize];
char g_object[kNameSize];

// How each argument is written into the log.
enum Kind { Number, Text, Pointer };

void Put(std::FILE* log, Kind kind, Arg value)
{
    if (kind == Number) {
        std::fprintf(log, "%lld", static_cast<long long>(value));
        return;
    }
    // Where an answer goes: the address itself differs from run to run.
    if (kind == Pointer) {
        std::fputs(value == 0 ? "0" : "&", log);
        return;
    }
    const char* text = reinterpret_cast<const char*>(value);
    if (text == nullptr)
        std::fputs("null", log);
    else
        std::fprintf(log, "\"%s\"", text);
}

void Record(const char* name, Kind k1, Arg p1, Kind k2, Arg p2, Arg p3, Arg p4)
{
    const char* path = std::getenv("HSPREC_LOG");
    if (path == nullptr)
        return;
    std::FILE* log = std::fopen(path, "a");
    if (log == nullptr)
        return;
    std::fprintf(log, "%s(", name);
    Put(log, k1, p1);
    std::fputc(',', log);
    Put(log, k2, p2);
    std::fprintf(log, ",%lld,%lld)\n", static_cast<long long>(p3), static_cast<long long>(p4));
    std::fclose(log);
}

int Result(const char* variable)
{
    const char* value = std::getenv(variable);
    return value == nullptr ? 0 : std::atoi(value);
}

void Remember(char* target, Arg text)
{
    const char* source = reinterpret_cast<const char*>(text);
    target[0] = '\0';
    if (source != nullptr)
        std::snprintf(target, kNameSize, "%s", source);
}

void CopyFile(const char* from, const char* to)
{
    std::FILE* in = std::fopen(from, "rb");
    if (in == nullptr)
        return;
    std::FILE* out = std::fopen(to, "wb");
    if (out != nullptr) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            std::fwrite(buffer, 1, n, out);
        std::fclose(out);
    }
    std::fclose(in);
}

} // namespace

#define HSPREC_NUMBERS(name)                                                                  \
    HSPREC_EXPORT int HSPREC_CALL name(Arg p1, Arg p2, Arg p3, Arg p4)                        \
    {                                                                                         \
        Record(#name, Number, p1, Number, p2, p3, p4);                                        \
        return 0;                                                                             \
    }

HSPREC_EXPORT int HSPREC_CALL hsc_ini(Arg p1, Arg p2, Arg p3, Arg p4)
{
    Record("hsc_ini", Number, p1, Text, p2, p3, p4);
    Remember(g_source, p2);
    return 0;
}

HSPREC_EXPORT int HSPREC_CALL hsc_refname(Arg p1, Arg p2, Arg p3, Arg p4)
{
    Record("hsc_refname", Number, p1, Text, p2, p3, p4);
    return 0;
}

HSPREC_EXPORT int HSPREC_CALL hsc_objname(Arg p1, Arg p2, Arg p3, Arg p4)
{
    Record("hsc_objname", Number, p1, Text, p2, p3, p4);
    Remember(g_object, p2);
    return 0;
}

namespace {

// Stands for a compile that takes as long as the test wants: returns once the gate file exists.
// It gives up after a while, so that a window that waits for the compile on its own thread
// makes its test fail instead of hanging it.
void WaitAtGate()
{
    const char* gate = std::getenv("HSPREC_COMP_GATE");
    if (gate == nullptr)
        return;
    const std::timespec pause{0, 5 * 1000 * 1000};
    for (int waited = 0; waited < 2000; ++waited) {
        if (std::FILE* file = std::fopen(gate, "rb")) {
            std::fclose(file);
            return;
        }
        nanosleep(&pause, nullptr);
    }
}

} // namespace

HSPREC_EXPORT int HSPREC_CALL hsc_comp(Arg p1, Arg p2, Arg p3, Arg p4)
{
    Record("hsc_comp", Number, p1, Number, p2, p3, p4);
    WaitAtGate();
    if (std::getenv("HSPREC_COMP_THROW") != nullptr)
        throw std::bad_alloc();
    const int result = Result("HSPREC_COMP_RESULT");
    if (result == 0 && g_source[0] != '\0' && g_object[0] != '\0')
        CopyFile(g_source, g_object);
    return result;
}

// The buffer is logged by what it holds when the call comes, as hsc3_getruntime's is.
HSPREC_EXPORT int HSPREC_CALL hsc_getmes(Arg p1, Arg p2, Arg p3, Arg p4)
{
    Record("hsc_getmes", Text, p1, Number, p2, p3, p4);
    const char* messages = std::getenv("HSPREC_MESSAGES");
    char* buffer = reinterpret_cast<char*>(p1);
    if (messages == nullptr || buffer == nullptr || p2 <= 0)
        return 0;
    std::snprintf(buffer, static_cast<std::size_t>(p2), "%s", messages);
    return static_cast<int>(std::strlen(messages));
}

HSPREC_NUMBERS(hsc_clrmes)
HSPREC_NUMBERS(hsc_ver)
HSPREC_NUMBERS(hsc_bye)
HSPREC_NUMBERS(pack_ini)
HSPREC_NUMBERS(pack_make)
HSPREC_NUMBERS(pack_exe)
HSPREC_NUMBERS(pack_opt)
HSPREC_NUMBERS(pack_rt)
#ifndef HSPREC_WITHOUT_GETSYM
HSPREC_NUMBERS(hsc3_getsym)
#endif

HSPREC_EXPORT int HSPREC_CALL hsc3_make(Arg p1, Arg p2, Arg p3, Arg p4)
{
    Record("hsc3_make", Number, p1, Text, p2, p3, p4);
    if (std::getenv("HSPREC_MAKE_THROW") != nullptr)
        throw std::bad_alloc();
    return Result("HSPREC_MAKE_RESULT");
}

HSPREC_EXPORT int HSPREC_CALL hsc3_getruntime(Arg p1, Arg p2, Arg p3, Arg p4)
{
    Record("hsc3_getruntime", Text, p1, Text, p2, p3, p4);
    const char* runtime = std::getenv("HSPREC_RUNTIME");
    char* buffer = reinterpret_cast<char*>(p1);
    if (runtime != nullptr && buffer != nullptr)
        std::snprintf(buffer, kRuntimeBufferSize, "%s", runtime);
    return 0;
}

HSPREC_EXPORT int HSPREC_CALL hsc3_run(Arg p1, Arg p2, Arg p3, Arg p4)
{
    // p2 receives the started game's process id; nothing is started here.
    Record("hsc3_run", Text, p1, Pointer, p2, p3, p4);
    return Result("HSPREC_RUN_RESULT");
}
