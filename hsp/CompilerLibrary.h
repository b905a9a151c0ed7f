#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// The compiler library's functions are __stdcall on 32-bit Windows (hence its decorated
// names there) and use the platform's C convention everywhere else.
#if defined(_WIN32) && !defined(_WIN64)
#define MORSILO_HSPCMP_CALL __stdcall
#else
#define MORSILO_HSPCMP_CALL
#endif

/// The HSP3 compiler library loaded from a full path, with its seventeen functions bound.
class CompilerLibrary {
public:
    /// The library's functions in binding order.
    enum Function : int {
        HscIni,
        HscRefname,
        HscObjname,
        HscComp,
        HscGetmes,
        HscClrmes,
        HscVer,
        HscBye,
        PackIni,
        PackMake,
        PackExe,
        PackOpt,
        PackRt,
        Hsc3Getsym,
        Hsc3Make,
        Hsc3Getruntime,
        Hsc3Run,
        FunctionCount
    };

    /// Every function takes four pointer-sized arguments and returns an int.
    using FunctionPointer = int(MORSILO_HSPCMP_CALL*)(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t);

    /// Binding status: every function bound.
    static constexpr int kBound = 1;
    /// Binding status: the library loaded but lacked a function (only seen while loading).
    static constexpr int kIncomplete = -1;
    /// Binding status: not loaded, or released.
    static constexpr int kUnloaded = 0;

    /// The library's file name on this platform ("libhspcmp.so", "hspcmp.dll").
    static std::string libraryFileName();
    /// The plain exported name of a function ("hsc_ini").
    static const char* functionName(Function function);

    /// Loads the library from this full path and binds it; shows "%s not found." when it is
    /// missing or lacks a function, and then keeps nothing loaded.
    explicit CompilerLibrary(std::string libraryPath);
    /// Releases the library.
    ~CompilerLibrary();
    CompilerLibrary(const CompilerLibrary&) = delete;
    CompilerLibrary& operator=(const CompilerLibrary&) = delete;

    /// kBound, kIncomplete or kUnloaded.
    int status() const { return m_status; }
    /// True while every function is bound and may be called.
    bool isBound() const { return m_status == kBound; }
    /// The full path the library was loaded from.
    const std::string& libraryPath() const { return m_libraryPath; }
    /// "%s not found." filled with the library path.
    std::string notFoundMessage() const;

    /// True when the function's address is known.
    bool hasFunction(Function function) const;
    /// Calls a bound function; only valid while hasFunction(function).
    int call(Function function, std::intptr_t p1 = 0, std::intptr_t p2 = 0, std::intptr_t p3 = 0,
             std::intptr_t p4 = 0) const;

    /// Calls hsc_bye when bound, unloads the library and forgets its functions; waits for a
    /// command that holds the library.
    void release();

    /// Held for the whole of one command (source, compile, run or build): the library keeps its
    /// state from one call to the next, so two commands must never mix their calls.
    std::mutex& commandMutex() const { return m_commandMutex; }

private:
    void load();
    void unload();

    std::string m_libraryPath;
    void* m_library = nullptr;
    int m_status = kUnloaded;
    std::array<FunctionPointer, FunctionCount> m_functions{};
    mutable std::mutex m_commandMutex;
};
