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
class CHspCompiler {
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
    static std::string LibraryFileName();
    /// The plain exported name of a function ("hsc_ini").
    static const char* FunctionName(Function function);

    /// Loads the library from this full path and binds it; shows "%s not found." when it is
    /// missing or lacks a function, and then keeps nothing loaded.
    explicit CHspCompiler(std::string libraryPath);
    /// Releases the library.
    ~CHspCompiler();
    CHspCompiler(const CHspCompiler&) = delete;
    CHspCompiler& operator=(const CHspCompiler&) = delete;

    /// kBound, kIncomplete or kUnloaded.
    int GetStatus() const { return m_nStatus; }
    /// True while every function is bound and may be called.
    bool IsBound() const { return m_nStatus == kBound; }
    /// The full path the library was loaded from.
    const std::string& GetLibraryPath() const { return m_strLibraryPath; }
    /// "%s not found." filled with the library path.
    std::string NotFoundMessage() const;

    /// True when the function's address is known.
    bool HasFunction(Function function) const;
    /// Calls a bound function; only valid while HasFunction(function).
    int Call(Function function, std::intptr_t p1 = 0, std::intptr_t p2 = 0, std::intptr_t p3 = 0,
             std::intptr_t p4 = 0) const;

    /// Calls hsc_bye when bound, unloads the library and forgets its functions; waits for a
    /// command that holds the library.
    void Release();

    /// Held for the whole of one command (source, compile, run or build): the library keeps its
    /// state from one call to the next, so two commands must never mix their calls.
    std::mutex& CommandMutex() const { return m_commandMutex; }

private:
    void Load();
    void Unload();

    std::string m_strLibraryPath;
    void* m_pLibrary = nullptr;
    int m_nStatus = kUnloaded;
    std::array<FunctionPointer, FunctionCount> m_functions{};
    mutable std::mutex m_commandMutex;
};

/// Loads the HSP3 compiler library from the program folder and binds its functions; shows
/// "%s not found." when it is missing or incomplete. Called once at start-up, before the
/// script model is made and before the main window shows.
void CreateHspCompiler();

/// Releases the compiler library; called when the document is destroyed at exit. A command
/// still working with it on its own thread keeps it: then it stays loaded until the process ends.
void DestroyHspCompiler();

/// The process-wide compiler binding; null before CreateHspCompiler and after DestroyHspCompiler.
CHspCompiler* GetHspCompiler();
/// The process-wide compiler binding, shared with a command that works on a thread of its own.
std::shared_ptr<CHspCompiler> ShareHspCompiler();
/// True while a command left running at DestroyHspCompiler still works with the library: the
/// process must then end without tearing the library down under it.
bool IsHspCompilerInUse();
