#include "ToolFolder.h"

#include <dlfcn.h>

#include <system_error>

namespace hsp {

std::filesystem::path ToolFolder::OfAddress(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) != 0 && info.dli_fname && info.dli_fname[0] != '\0') {
        std::error_code ec;
        std::filesystem::path p = std::filesystem::canonical(info.dli_fname, ec);
        if (!ec)
            return p.parent_path();
    }
    return OfExecutable();
}

std::filesystem::path ToolFolder::Executable()
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p;
}

std::filesystem::path ToolFolder::OfExecutable()
{
    return Executable().parent_path();
}

} // namespace hsp
