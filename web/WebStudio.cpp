#include "web/WebStudio.h"

#include "hsp/HspTexts.h"
#include "hsp/PackList.h"
#include "workfile/WorkFile.h"

#include "FileSource.h"

#include <filesystem>
#include <algorithm>
#include <string_view>

namespace {

// More mistakes than these make the box taller than a screen; the rest are counted.
constexpr std::size_t kMaxErrorsShown = 20;

std::string EnsureFolder(std::string folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

WebStudio::WebStudio(std::string pageFolder, std::string workFolder, std::string toolFolder)
    : m_pageFolder(EnsureFolder(std::move(pageFolder)))
    , m_compiler(std::move(toolFolder))
    , m_core(m_pageFolder, EnsureFolder(std::move(workFolder)))
{
    m_core.setCompiler(&m_compiler);
}

WebStudio::Page WebStudio::CurrentPage() const
{
    Page page;
    const ShownPage& shown = m_core.page();
    if (shown.address.empty())
        return page;
    page.shown = true;
    page.pageName = std::filesystem::path(shown.address).filename().string();
    page.pageWritten = shown.write != PageWrite::Failed;
    if (page.pageWritten) {
        // A fixed page (the template) is one of the module's own files beside the written ones.
        if (hsp::FileSource::Read(shown.address, page.pageBytes) != hsp::FileSource::Status::Ok)
            page.pageWritten = false;
    }
    return page;
}

WebStudio::Page WebStudio::NewDocument()
{
    m_core.newDocument();
    return CurrentPage();
}

bool WebStudio::Navigate(const std::string& href)
{
    // Pages link only to pages beside them; the frame never leaves for the web.
    if (href.find("://") != std::string::npos || href.starts_with("//") || href.starts_with("mailto:")
        || href.starts_with("javascript:"))
        return false;
    const std::optional<std::string> name = ExtractPageName(href);
    if (!name)
        return false;
    return m_core.navigate(m_pageFolder + *name + ".html");
}

bool WebStudio::ReplaceText(std::size_t from, std::size_t removed, const std::string& inserted)
{
    return m_core.replaceText(from, removed, inserted);
}

WebStudio::StepEdit WebStudio::StepPaste() const
{
    StepEdit edit;
    const std::optional<TextRange> range = m_core.stepSelection();
    if (!range)
        return edit;
    edit.shown = true;
    edit.from = static_cast<double>(range->from);
    edit.to = static_cast<double>(range->to);
    edit.deletes = m_core.model().LastStep().mode == kModeDelete;
    if (!edit.deletes)
        edit.text = m_core.model().GetSnippet(true);
    return edit;
}

WebStudio::Marks WebStudio::GutterMarks() const
{
    Marks marks;
    if (const std::optional<ArrowLines> arrows = m_core.arrowLines()) {
        marks.arrows = true;
        marks.mode = m_core.model().LastStep().mode;
        marks.first = arrows->first;
        marks.count = arrows->count;
    }
    const ScriptCheck::Result& check = m_core.check();
    switch (check.outcome) {
    case ScriptCheck::Outcome::Nothing: marks.outcome = 0; break;
    case ScriptCheck::Outcome::Done: marks.outcome = 1; break;
    case ScriptCheck::Outcome::Drift: marks.outcome = 2; break;
    }
    marks.driftLine = check.line;
    marks.errorLine = m_core.errorLine();
    return marks;
}

WebStudio::Compilation WebStudio::Compile()
{
    Compilation compilation;
    const CompileReport report = m_core.compile(CompileGoal::CompileRun);
    switch (report.outcome) {
    case CompileOutcome::Compiled:
    case CompileOutcome::Started:
    case CompileOutcome::Built:
        compilation.ok = true;
        compilation.objectBytes = m_compiler.objectBytes();
        return compilation;
    // Nothing was compiled or marked: a plain message says why, as on the desktop.
    case CompileOutcome::Refused: compilation.message = report.reason; return compilation;
    case CompileOutcome::SourceNotSaved: compilation.message = std::string(HspTexts::kSourceNotSaved); return compilation;
    case CompileOutcome::CompileFailed:
    case CompileOutcome::RuntimeMissing:
    case CompileOutcome::BuildFailed:
    case CompileOutcome::PackListNotWritten:
    case CompileOutcome::Cancelled: break;
    }
    compilation.title = std::string(HspTexts::kScriptErrorTitle);
    compilation.message = report.errors.empty() ? std::string(HspTexts::kCompileFailedWithoutReason)
                                                : ScriptErrors::DescribeAll(report.errors, kMaxErrorsShown);
    return compilation;
}

WebStudio::Compilation WebStudio::GameFailed(const std::string& report)
{
    std::vector<ScriptError> errors = ScriptErrors::ParseRuntimeReport(report, WebCompiler::ScriptNames());
    Compilation box;
    box.title = std::string(HspTexts::kScriptErrorTitle);
    box.message = errors.empty() ? std::string(HspTexts::kCompileFailedWithoutReason)
                                 : ScriptErrors::DescribeAll(errors, kMaxErrorsShown);
    m_core.showErrors(std::move(errors));
    return box;
}

std::string WebStudio::Open(const std::string& bytes, const std::string& fileName)
{
    WorkFile::Error error;
    if (m_core.openBytes(bytes, fileName, error))
        return {};
    return WorkFile::OpenFailureMessage(fileName, error);
}

std::string WebStudio::OpenRecovery(const std::string& bytes)
{
    WorkFile::Error error;
    if (m_core.openRecoveryBytes(bytes, error))
        return {};
    return WorkFile::OpenFailureMessage("", error);
}

std::vector<WebStudio::PackedFile> WebStudio::PackedFiles() const
{
    std::vector<PackedFile> packed;
    const std::vector<std::string> names = PackList::NamesInStrings(m_core.text().utf8());
    for (const std::filesystem::path& file : PackList::FilesToPack(names, m_core.workingFolder())) {
        // A file that went between the listing and the reading is not there to pack.
        std::string bytes;
        if (hsp::FileSource::Read(file.string(), bytes) == hsp::FileSource::Status::Ok)
            packed.push_back({file.filename().string(), std::move(bytes)});
    }
    return packed;
}
