#include "web/WebCompiler.h"

#include "hsp/HspTexts.h"
#include "platform/Encoding.h"

#include "CompilerSession.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

namespace {

// The names the desktop's compile command gives the script and the object, so that messages
// and objects come out as on the desktop.
constexpr const char* kSourceFile = "hsptmp";
constexpr const char* kReferenceName = "Default.hsp";
constexpr const char* kRunObject = "obj";

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";      // U+2028
constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9"; // U+2029

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteWholeFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

// Every line break of the editor's text (LF, CR LF, a lone CR, U+2028, U+2029) becomes the
// CR LF that the compiler reads.
std::string WithCrLf(std::string_view script)
{
    std::string text;
    text.reserve(script.size() + script.size() / 16);
    std::size_t i = 0;
    while (i < script.size()) {
        const char c = script[i];
        if (c == '\r') {
            text += kCrLf;
            i += (i + 1 < script.size() && script[i + 1] == '\n') ? 2 : 1;
        } else if (c == '\n') {
            text += kCrLf;
            ++i;
        } else if (script.compare(i, kLineSeparator.size(), kLineSeparator) == 0
                   || script.compare(i, kParagraphSeparator.size(), kParagraphSeparator) == 0) {
            text += kCrLf;
            i += kParagraphSeparator.size();
        } else {
            text += c;
            ++i;
        }
    }
    return text;
}

ScriptError Failure(std::string message)
{
    ScriptError error;
    error.message = std::move(message);
    return error;
}

} // namespace

WebCompiler::WebCompiler(std::string toolFolder)
    : m_toolFolder(std::move(toolFolder))
{
}

int WebCompiler::FirstLineNotInCp932(const std::string& script)
{
    const std::string text = WithCrLf(script);
    int line = 1;
    std::size_t start = 0;
    std::string converted;
    while (true) {
        const std::size_t end = text.find(kCrLf, start);
        const std::string_view part = std::string_view(text).substr(start, end == std::string::npos ? end : end - start);
        if (!Encoding::Utf8ToCp932(part, converted))
            return line;
        if (end == std::string::npos)
            return 0;
        start = end + kCrLf.size();
        ++line;
    }
}

CompileReport WebCompiler::compile(const CompileRequest& request)
{
    m_objectBytes.clear();
    CompileReport report;
    std::string source;
    if (!Encoding::Utf8ToCp932(WithCrLf(request.script), source)) {
        report.errors.push_back(Failure(
            HspTexts::FillIn(HspTexts::kCharacterNotCp932, std::to_string(FirstLineNotInCp932(request.script)))));
        return report;
    }
    std::string folder = request.workingFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const std::string sourcePath = folder + kSourceFile;
    const std::string objectPath = folder + kRunObject;
    if (!WriteWholeFile(sourcePath, source)) {
        report.errors.push_back(Failure(std::string(HspTexts::kSourceNotSaved)));
        return report;
    }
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
        if (std::optional<std::string> object = ReadWholeFile(objectPath)) {
            m_objectBytes = std::move(*object);
            report.succeeded = true;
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
    report.errors = ScriptErrors::ParseCompilerMessages(messages, {kReferenceName, kSourceFile});
    return report;
}
