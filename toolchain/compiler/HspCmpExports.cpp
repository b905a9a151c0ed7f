// The seventeen functions of the compiler library, with C linkage. Each takes four
// pointer-sized arguments and returns an int, as the program that loads us expects.

#include "CompilerSession.h"
#include "DetachedLauncher.h"
#include "ToolFolder.h"

#include <cstdint>
#include <cstring>
#include <string>

#if defined(_WIN32)
#if !defined(_WIN64)
#define HSPCMP_CALL __stdcall
#else
#define HSPCMP_CALL
#endif
#define HSPCMP_EXPORT extern "C" __declspec(dllexport)
#else
#define HSPCMP_CALL
#define HSPCMP_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

constexpr const char* kVersion = "MorsiloStudio HSP3 compiler 0.5 (hspcmp substitute)";

int Anchor = 0;

hsp::CompilerSession& Session()
{
    static hsp::CompilerSession session(hsp::ToolFolder::OfAddress(&Anchor));
    return session;
}

std::string Text(std::intptr_t p)
{
    const char* s = reinterpret_cast<const char*>(p);
    return s ? std::string(s) : std::string();
}

void CopyOut(std::intptr_t buffer, std::intptr_t size, const std::string& text)
{
    char* out = reinterpret_cast<char*>(buffer);
    if (!out || size <= 0)
        return;
    const std::size_t n = std::min(static_cast<std::size_t>(size) - 1, text.size());
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

} // namespace

HSPCMP_EXPORT int HSPCMP_CALL hsc_ini(std::intptr_t, std::intptr_t source, std::intptr_t, std::intptr_t)
{
    auto& s = Session();
    std::lock_guard lock(s.Mutex());
    s.Reset();
    s.SetSource(Text(source));
    return 0;
}

HSPCMP_EXPORT int HSPCMP_CALL hsc_refname(std::intptr_t, std::intptr_t name, std::intptr_t, std::intptr_t)
{
    auto& s = Session();
    std::lock_guard lock(s.Mutex());
    s.SetRefName(Text(name));
    return 0;
}

HSPCMP_EXPORT int HSPCMP_CALL hsc_objname(std::intptr_t, std::intptr_t name, std::intptr_t, std::intptr_t)
{
    auto& s = Session();
    std::lock_guard lock(s.Mutex());
    s.SetObjectName(Text(name));
    return 0;
}

HSPCMP_EXPORT int HSPCMP_CALL hsc_comp(std::intptr_t mode, std::intptr_t, std::intptr_t, std::intptr_t)
{
    auto& s = Session();
    std::lock_guard lock(s.Mutex());
    // Bit 0 of the first argument asks for a compilation with debug information: a run from
    // the editor, as opposed to a built game.
    return s.Compile((mode & 1) != 0);
}

HSPCMP_EXPORT int HSPCMP_CALL hsc_getmes(std::intptr_t buffer, std::intptr_t size, std::intptr_t, std::intptr_t)
{
    auto& s = Session();
    std::lock_guard lock(s.Mutex());
    return s.CopyMessages(reinterpret_cast<char*>(buffer), size > 0 ? static_cast<std::size_t>(size) : 0);
}

HSPCMP_EXPORT int HSPCMP_CALL hsc_clrmes(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t)
{
    auto& s = Session();
    std::lock_guard lock(s.Mutex());
    s.ClearMessages();
    return 0;
}

HSPCMP_EXPORT int HSPCMP_CALL hsc_ver(std::intptr_t buffer, std::intptr_t size, std::intptr_t, std::intptr_t)
{
    CopyOut(buffer, size, kVersion);
    return 0;
}

HSPCMP_EXPORT int HSPCMP_CALL hsc_bye(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t)
{
    auto& s = Session();
    std::lock_guard lock(s.Mutex());
    s.Reset();
    return 0;
}

HSPCMP_EXPORT int HSPCMP_CALL pack_ini(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t)
{
    return 0;
}

HSPCMP_EXPORT int HSPCMP_CALL pack_make(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t)
{
    return 0;
}

HSPCMP_EXPORT int HSPCMP_CALL pack_exe(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t)
{
    return 0;
}

HSPCMP_EXPORT int HSPCMP_CALL pack_opt(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t)
{
    return 0;
}

HSPCMP_EXPORT int HSPCMP_CALL pack_rt(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t)
{
    return 0;
}

#ifndef HSPCMP_WITHOUT_GETSYM
HSPCMP_EXPORT int HSPCMP_CALL hsc3_getsym(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t)
{
    return 0;
}
#endif

HSPCMP_EXPORT int HSPCMP_CALL hsc3_make(std::intptr_t, std::intptr_t packList, std::intptr_t, std::intptr_t)
{
    auto& s = Session();
    std::lock_guard lock(s.Mutex());
    return s.MakeExecutable(reinterpret_cast<const char*>(packList));
}

HSPCMP_EXPORT int HSPCMP_CALL hsc3_getruntime(std::intptr_t buffer, std::intptr_t object, std::intptr_t, std::intptr_t)
{
    auto& s = Session();
    std::lock_guard lock(s.Mutex());
    const std::string runtime = s.RuntimeOf(Text(object));
    // The caller's buffer holds 256 bytes; an empty result leaves it untouched.
    if (!runtime.empty())
        CopyOut(buffer, 256, runtime);
    return 0;
}

// The second argument, when not 0, points at an intptr_t that receives the started program's
// process id: the studio ends only a game it can prove it started.
HSPCMP_EXPORT int HSPCMP_CALL hsc3_run(std::intptr_t commandLine, std::intptr_t startedPid, std::intptr_t, std::intptr_t)
{
    const char* line = reinterpret_cast<const char*>(commandLine);
    if (!line)
        return 1;
    long pid = 0;
    const int result = hsp::DetachedLauncher::Start(line, &pid);
    if (result == 0 && startedPid != 0)
        *reinterpret_cast<std::intptr_t*>(startedPid) = static_cast<std::intptr_t>(pid);
    return result;
}
