#include "Compiler.h"

#include "ObjectFile.h"
#include "Parser.h"
#include "SourceLoader.h"

#include "Messages.h"

namespace hsp {

Compiler::Compiler(std::filesystem::path commonFolder)
    : m_commonFolder(std::move(commonFolder))
    , m_objectLimit(ObjectFile::kMaxBytes)
{
}

bool Compiler::CompileFile(const std::filesystem::path& source, const std::string& refName, Program& out)
{
    m_errors.clear();
    return Guarded(refName, [&] {
        SourceLoader loader(m_commonFolder);
        if (!loader.Load(source, refName)) {
            m_errors = loader.Errors();
            return false;
        }
        return Finish(loader, out);
    });
}

bool Compiler::CompileText(const std::string& bytes, const std::string& refName, const std::filesystem::path& folder,
                           Program& out)
{
    m_errors.clear();
    return Guarded(refName, [&] {
        SourceLoader loader(m_commonFolder);
        loader.LoadText(bytes, refName, folder);
        return Finish(loader, out);
    });
}

bool Compiler::Guarded(const std::string& refName, const std::function<bool()>& compile)
{
    try {
        return compile();
    } catch (const std::bad_alloc&) {
        // Out of memory outside any one line (reading the files, checking the result): what
        // was read is gone with the stack, and the learner's script is untouched.
        m_errors.clear();
        Diagnostic d;
        d.file = refName;
        d.message = std::string(Messages::kOutOfMemory);
        m_errors.push_back(std::move(d));
        return false;
    }
}

bool Compiler::Finish(SourceLoader& loader, Program& out)
{
    m_errors = loader.Errors();
    const bool loadFailed = !m_errors.empty() && m_errors.front().line == 0;
    if (loadFailed)
        return false;
    Program program;
    {
        Parser parser(loader.Lines(), loader.FileNames(), program, &loader);
        parser.SetObjectLimit(m_objectLimit);
        parser.SetDebugMode(m_debug);
        parser.Run();
        for (const auto& d : parser.Errors())
            m_errors.push_back(d);
    }
    if (!m_errors.empty())
        return false;
    // The parser's tables and the source's lines are done with: what checking the code needs
    // next takes their room in the heap, rather than pages of its own.
    loader.ReleaseLines();
    // The parser keeps to the rules that a runtime checks; this catches any slip, and names
    // the line, before a runtime would refuse the file.
    std::int32_t faultPc = 0;
    const bool sound = ObjectFile::Verify(program, &faultPc);
    if (!sound || ObjectFile::SizeOf(program) > m_objectLimit) {
        const LineInfo* at = program.LineAt(sound ? static_cast<std::int32_t>(program.code.size()) : faultPc);
        Diagnostic d;
        d.file = loader.FileNames().empty() ? std::string() : loader.FileNames().front();
        d.line = 1;
        if (at) {
            d.file = program.files[static_cast<std::size_t>(at->file)];
            d.line = at->line;
            d.lineText = std::string(program.lineTexts[static_cast<std::size_t>(at->text)]);
        }
        d.message = std::string(sound ? Messages::kProgramTooLarge : Messages::kTooComplex);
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
