#include "web/WebStudio.h"

#include "dispatch/DispatchPage.h"
#include "dispatch/StepPage.h"
#include "hsp/HspTexts.h"
#include "hsp/ScriptErrors.h"
#include "model/ScriptCheck.h"
#include "platform/Encoding.h"
#include "workfile/WorkFile.h"

#include "CompilerSession.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>

namespace {

// The names the desktop's compile command gives the script and the object, so that messages
// and objects come out as on the desktop.
constexpr const char* kSourceFile = "hsptmp";
constexpr const char* kReferenceName = "Default.hsp";
constexpr const char* kRunObject = "obj";
constexpr const char* kHomePage = "index.html";
// More mistakes than these make the box taller than a screen; the rest are counted.
constexpr std::size_t kMaxErrorsShown = 20;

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

int FirstLineNotInCp932(std::string_view text)
{
    int line = 1;
    std::size_t start = 0;
    std::string converted;
    while (true) {
        const std::size_t end = text.find(kCrLf, start);
        const std::string_view part = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!Encoding::Utf8ToCp932(part, converted) || end == std::string_view::npos)
            return line;
        start = end + kCrLf.size();
        ++line;
    }
}

} // namespace

WebStudio::WebStudio(std::string pageFolder, std::string workFolder, std::string toolFolder)
    : m_pageFolder(std::move(pageFolder))
    , m_workFolder(std::move(workFolder))
    , m_toolFolder(std::move(toolFolder))
{
    std::error_code ec;
    std::filesystem::create_directories(m_pageFolder, ec);
    std::filesystem::create_directories(m_workFolder, ec);
}

WebStudio::Navigation WebStudio::ShowPage(const std::string& pageName, bool written)
{
    Navigation navigation;
    navigation.followed = true;
    navigation.pageWritten = written;
    navigation.pageName = pageName;
    if (written) {
        if (std::optional<std::string> bytes = ReadWholeFile(m_pageFolder + pageName))
            navigation.pageBytes = std::move(*bytes);
        else
            navigation.pageWritten = false;
    }
    return navigation;
}

WebStudio::Navigation WebStudio::Navigate(const std::string& href)
{
    // Pages link only to pages beside them; the frame never leaves for the web.
    if (href.find("://") != std::string::npos || href.starts_with("//") || href.starts_with("mailto:")
        || href.starts_with("javascript:"))
        return {};
    const std::optional<std::string> name = ExtractPageName(href);
    if (!name)
        return {};
    const std::string pageName = *name + ".html";
    PageWrite write = PageWrite::None;
    if (!DispatchPage(m_model, m_pageFolder + pageName, &write))
        return {};
    // Only the code of an earlier step goes: the interlock opens for the new step's code.
    m_pasted = false;
    return ShowPage(pageName, write != PageWrite::Failed);
}

WebStudio::Navigation WebStudio::Restart()
{
    m_model.Reset();
    m_pasted = false;
    return Navigate(kHomePage);
}

std::string WebStudio::SnippetToCopy() const
{
    if (m_pasted)
        return {};
    return m_model.GetSnippet(false);
}

WebStudio::Arrows WebStudio::StepArrows() const
{
    Arrows arrows;
    if (m_model.StepCount() == 0 || m_model.IsMenuStep())
        return arrows;
    const RecordedStep& step = m_model.LastStep();
    if (step.mode != kModeAdd && step.mode != kModeModify && step.mode != kModeDelete)
        return arrows;
    arrows.shown = true;
    arrows.mode = step.mode;
    arrows.first = step.line;
    arrows.count = step.mode == kModeAdd ? 1 : step.lineCount;
    return arrows;
}

WebStudio::CheckResult WebStudio::Check(const std::string& script) const
{
    const ScriptCheck::Result result = ScriptCheck::Check(script, m_model.Answer());
    CheckResult check;
    check.line = result.line;
    switch (result.outcome) {
    case ScriptCheck::Outcome::Nothing: check.outcome = 0; break;
    case ScriptCheck::Outcome::Done: check.outcome = 1; break;
    case ScriptCheck::Outcome::Drift: check.outcome = 2; break;
    }
    return check;
}

WebStudio::Compilation WebStudio::Compile(const std::string& script)
{
    Compilation compilation;
    const std::string text = WithCrLf(script);
    std::string source;
    if (!Encoding::Utf8ToCp932(text, source)) {
        compilation.message = HspTexts::FillIn(HspTexts::kCharacterNotCp932, std::to_string(FirstLineNotInCp932(text)));
        return compilation;
    }
    const std::string sourcePath = m_workFolder + kSourceFile;
    const std::string objectPath = m_workFolder + kRunObject;
    if (!WriteWholeFile(sourcePath, source)) {
        compilation.message = std::string(HspTexts::kSourceNotSaved);
        return compilation;
    }
    // The compiler looks for its headers in common/ of its tool folder, as beside the library.
    hsp::CompilerSession session(m_toolFolder);
    session.SetSource(sourcePath);
    session.SetRefName(kReferenceName);
    session.SetObjectName(objectPath);
    int status = 1;
    try {
        status = session.Compile(true);
    } catch (...) {
        status = 1;
    }
    if (status == 0) {
        if (std::optional<std::string> object = ReadWholeFile(objectPath)) {
            compilation.ok = true;
            compilation.objectBytes = std::move(*object);
            return compilation;
        }
    }
    std::string messages(4096, '\0');
    const int length = session.CopyMessages(messages.data(), messages.size());
    if (length >= 0 && static_cast<std::size_t>(length) >= messages.size()) {
        messages.assign(static_cast<std::size_t>(length) + 1, '\0');
        session.CopyMessages(messages.data(), messages.size());
    }
    messages.resize(messages.find('\0') == std::string::npos ? messages.size() : messages.find('\0'));
    const std::vector<std::string> scriptNames{kReferenceName, kSourceFile};
    const std::vector<ScriptError> errors = ScriptErrors::ParseCompilerMessages(messages, scriptNames);
    compilation.title = std::string(HspTexts::kScriptErrorTitle);
    compilation.message = errors.empty() ? std::string(HspTexts::kCompileFailedWithoutReason)
                                         : ScriptErrors::DescribeAll(errors, kMaxErrorsShown);
    if (const std::optional<int> line = ScriptErrors::FirstScriptLine(errors))
        compilation.errorLine = *line - 1;
    return compilation;
}

std::string WebStudio::Save(const std::string& script) const
{
    return WorkFile::MakeBytes(script, m_model.History());
}

WebStudio::Opening WebStudio::Open(const std::string& bytes, const std::string& fileName)
{
    Opening opening;
    ScriptModel opened;
    WorkFile::Error error;
    if (!WorkFile::ParseBytes(bytes, opening.script, opened, error)) {
        opening.message = WorkFile::OpenFailureMessage(fileName, error);
        opening.script.clear();
        return opening;
    }
    opening.ok = true;
    m_model = std::move(opened);
    m_pasted = false;
    if (m_model.StepCount() == 0) {
        opening.page = Restart();
        return opening;
    }
    // The page is written as the dispatcher wrote it when the step was recorded, without
    // recording the step a second time.
    const std::string pageName = PageNameOfStep(m_model.LastStep()) + ".html";
    const PageWrite write = WritePageOfLastStep(m_model, m_pageFolder + pageName);
    opening.page = ShowPage(pageName, write != PageWrite::Failed);
    return opening;
}
