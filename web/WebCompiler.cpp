#include "web/WebCompiler.h"

#include "hsp/HspTexts.h"
#include "studio/CompilerSource.h"

#include "CompilerSession.h"
#include "FileSource.h"

#include <algorithm>
#include <fstream>
#include <string_view>

namespace {

// The names the desktop's compile command gives the script and the object, so that messages
// and objects come out as on the desktop.
constexpr const char* kSourceFile = "hsptmp";
constexpr const char* kReferenceName = "Default.hsp";
constexpr const char* kRunObject = "obj";

bool WriteWholeFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

} // namespace

WebCompiler::WebCompiler(std::string toolFolder)
    : m_toolFolder(std::move(toolFolder))
{
}

const std::vector<std::string>& WebCompiler::ScriptNames()
{
    static const std::vector<std::string> names = {kReferenceName, kSourceFile};
    return names;
}

CompileReport WebCompiler::compile(const CompileRequest& request)
{
    m_objectBytes.clear();
    CompileReport report;
    std::string source;
    int badLine = 0;
    // A character that Shift_JIS lacks would be garbled on the way to the compiler: nothing is
    // compiled or marked, and the learner is told which line holds it.
    if (!ToCompilerSource(request.script, source, badLine)) {
        report.outcome = CompileOutcome::Refused;
        report.reason = HspTexts::FillIn(HspTexts::kCharacterNotCp932, std::to_string(badLine));
        return report;
    }
    std::string folder = request.workingFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const std::string sourcePath = folder + kSourceFile;
    const std::string objectPath = folder + kRunObject;
    if (!WriteWholeFile(sourcePath, source))
        return CompileReport{CompileOutcome::SourceNotSaved};
    hsp::CompilerSession session(m_toolFolder);
    session.SetSource(sourcePath);
    session.SetRefName(kReferenceName);
    session.SetObjectName(objectPath);
    int status = 1;
    try {
        status = session.Compile(true);
    } catch (...) {
        // A compiler that runs out of memory has failed to compile; the studio goes on.
        status = 1;
    }
    if (status == 0) {
        if (hsp::FileSource::Read(objectPath, m_objectBytes) == hsp::FileSource::Status::Ok) {
            report.outcome = CompileOutcome::Compiled;
            return report;
        }
    }
    std::string messages(4096, '\0');
    const int length = session.CopyMessages(messages.data(), messages.size());
    if (length >= 0 && static_cast<std::size_t>(length) >= messages.size()) {
        messages.assign(static_cast<std::size_t>(length) + 1, '\0');
        session.CopyMessages(messages.data(), messages.size());
    }
    messages.resize(messages.find('\0') == std::string::npos ? messages.size() : messages.find('\0'));
    report.errors = ScriptErrors::ParseCompilerMessages(messages, ScriptNames());
    return report;
}
