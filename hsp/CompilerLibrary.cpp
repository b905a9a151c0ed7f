#include "hsp/CompilerLibrary.h"

#include "hsp/HspTexts.h"
#include "platform/qt/MessageBox.h"

#include <memory>
#include <utility>

#ifdef _WIN32
#include <filesystem>
#include <windows.h>
// windows.h names its own message box function by a macro that would rename our namespace.
#undef MessageBox
#else
#include <dlfcn.h>
#endif

namespace {

constexpr std::array<const char*, CompilerLibrary::FunctionCount> kFunctionNames{
    "hsc_ini",  "hsc_refname", "hsc_objname", "hsc_comp", "hsc_getmes",     "hsc_clrmes",
    "hsc_ver",  "hsc_bye",     "pack_ini",    "pack_make", "pack_exe",      "pack_opt",
    "pack_rt",  "hsc3_getsym", "hsc3_make",   "hsc3_getruntime", "hsc3_run",
};

// Loaded by full path only: the library beside the program is the one we mean, never one
// that a search path happens to offer. A path that is not absolute (the program's folder could
// not be found) would have the loader search, or look in the current folder, so it is not
// tried at all.
void* OpenLibrary(const std::string& path)
{
#ifdef _WIN32
    const std::filesystem::path wide(std::u8string(path.begin(), path.end()));
    if (!wide.is_absolute())
        return nullptr;
    return reinterpret_cast<void*>(LoadLibraryExW(wide.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
#else
    if (path.empty() || path.front() != '/')
        return nullptr;
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
}

CompilerLibrary::FunctionPointer FindFunction(void* library, const char* name)
{
#ifdef _WIN32
#ifdef _WIN64
    const std::string exported = name;
#else
    // __stdcall names carry the size of their arguments: four 32-bit words.
    const std::string exported = std::string("_") + name + "@16";
#endif
    return reinterpret_cast<CompilerLibrary::FunctionPointer>(
        GetProcAddress(reinterpret_cast<HMODULE>(library), exported.c_str()));
#else
    return reinterpret_cast<CompilerLibrary::FunctionPointer>(dlsym(library, name));
#endif
}

void CloseLibrary(void* library)
{
#ifdef _WIN32
    FreeLibrary(reinterpret_cast<HMODULE>(library));
#else
    dlclose(library);
#endif
}

} // namespace

std::string CompilerLibrary::libraryFileName()
{
#if defined(_WIN32)
    return "hspcmp.dll";
#elif defined(__APPLE__)
    return "libhspcmp.dylib";
#else
    return "libhspcmp.so";
#endif
}

const char* CompilerLibrary::functionName(Function function)
{
    return kFunctionNames[static_cast<std::size_t>(function)];
}

CompilerLibrary::CompilerLibrary(std::string libraryPath)
    : m_libraryPath(std::move(libraryPath))
{
    load();
}

CompilerLibrary::~CompilerLibrary()
{
    release();
}

std::string CompilerLibrary::notFoundMessage() const
{
    return HspTexts::FillIn(HspTexts::kLibraryNotFound, m_libraryPath);
}

bool CompilerLibrary::hasFunction(Function function) const
{
    return m_functions[static_cast<std::size_t>(function)] != nullptr;
}

int CompilerLibrary::call(Function function, std::intptr_t p1, std::intptr_t p2, std::intptr_t p3,
                       std::intptr_t p4) const
{
    return m_functions[static_cast<std::size_t>(function)](p1, p2, p3, p4);
}

void CompilerLibrary::release()
{
    const std::lock_guard lock(m_commandMutex);
    if (m_status == kUnloaded)
        return;
    if (m_status == kBound)
        call(HscBye);
    unload();
}

void CompilerLibrary::load()
{
    m_library = OpenLibrary(m_libraryPath);
    if (m_library != nullptr) {
        m_status = kBound;
        for (std::size_t i = 0; i < m_functions.size(); ++i) {
            m_functions[i] = FindFunction(m_library, kFunctionNames[i]);
            if (m_functions[i] == nullptr)
                m_status = kIncomplete;
        }
    }
    if (m_status == kBound)
        return;
    // The program runs on without the compiler; only the HSP commands need it.
    MessageBox::ShowWarning(nullptr, notFoundMessage());
    if (m_status != kUnloaded)
        unload();
}

void CompilerLibrary::unload()
{
    CloseLibrary(m_library);
    m_library = nullptr;
    m_status = kUnloaded;
    // The addresses point into a library that is gone; keeping them would only invite a call.
    m_functions.fill(nullptr);
}
