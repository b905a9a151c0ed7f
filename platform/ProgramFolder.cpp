#include "platform/ProgramFolder.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

std::string GetProgramFolder()
{
#ifdef _WIN32
    std::wstring buffer(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    buffer.resize(length);
    const std::filesystem::path exe(buffer);
#else
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
#endif
#ifdef _WIN32
    const std::u8string wide = exe.parent_path().u8string();
    std::string folder(wide.begin(), wide.end());
#else
    std::string folder = exe.parent_path().string();
#endif
    folder += static_cast<char>(std::filesystem::path::preferred_separator);
    return folder;
}
