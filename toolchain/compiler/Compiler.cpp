#include "Compiler.h"

#include "ObjectFile.h"
#include "Parser.h"
#include "SourceLoader.h"

#include "Messages.h"

namespace hsp {

Compiler::Compiler(std::filesystem::path commonFolder)
    : m_commonFolder(std::move(commonFolder))
{
}

bool Compiler::CompileFile(const std::filesystem::path& source, const std::string& refName, Program& out)
{
    m_errors.clear();
    SourceLoader loader(m_commonFolder);
    if (!loader.Load(source, refName)) {
        m_errors = loader.Errors();
        return false;
    }
    return Finish(loader, out);
}

bool Compiler::CompileText(const std::string& bytes, const std::string& refName, const std::filesystem::path& folder,
                           Program& out)
{
    m_errors.clear();
    SourceLoader loader(m_commonFolder);
    loader.LoadText(bytes, refName, folder);
    return Finish(loader, out);
}

bool Compiler::Finish(SourceLoader& loader, Program& out)
{
    m_errors = loader.Errors();
    const bool loadFailed = !m_errors.empty() && m_errors.front().line == 0;
    if (loadFailed)
        return false;
    Program program;
    Parser parser(loader.Lines(), loader.FileNames(), program);
    parser.Run();
    for (const auto& d : parser.Errors())
        m_errors.push_back(d);
    if (!m_errors.empty())
        return false;
    // The parser keeps to the rules the object format checks; this catches any slip before
    // a runtime would refuse the file.
    if (!ObjectFile::Verify(program)) {
        Diagnostic d;
        d.file = loader.FileNames().empty() ? std::string() : loader.FileNames().front();
        d.line = 1;
        d.message = std::string(Messages::kTooComplex);
        m_errors.push_back(d);
        return false;
    }
    out = std::move(program);
    return true;
}

std::string Compiler::MessageText() const
{
    std::string text;
    for (const auto& d : m_errors)
        text += d.Format() + "\n";
    return text;
}

} // namespace hsp
