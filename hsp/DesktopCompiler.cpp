#include "hsp/DesktopCompiler.h"

#include "hsp/HspCommands.h"

#include <optional>
#include <utility>

DesktopCompiler::DesktopCompiler(std::shared_ptr<CompilerLibrary> library, std::string programFolder)
    : m_library(std::move(library))
    , m_programFolder(std::move(programFolder))
{
}

CompileReport DesktopCompiler::compile(const CompileRequest& request)
{
    CompileReport refused;
    const std::optional<HspCommands::Job> job = HspCommands::Prepare(m_library.get(), m_programFolder, request, refused);
    if (!job)
        return refused;
    return HspCommands::Execute(*m_library, *job, request.isCancelled);
}
