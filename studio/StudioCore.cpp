#include "studio/StudioCore.h"

#include "dispatch/StepPage.h"
#include "studio/StudioTexts.h"

#include <algorithm>
#include <utility>

namespace {

std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

} // namespace

StudioCore::StudioCore(std::string htmlFolder, std::string workingFolder)
    : m_htmlFolder(WithSeparator(std::move(htmlFolder)))
    , m_workingFolder(std::move(workingFolder))
{
}

void StudioCore::addListener(StudioListener* listener)
{
    if (listener != nullptr && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void StudioCore::removeListener(StudioListener* listener)
{
    std::erase(m_listeners, listener);
}

template <typename Call>
void StudioCore::tell(Call call)
{
    // A listener may remove itself (or another) while it hears: the copy keeps the walk whole.
    const std::vector<StudioListener*> listeners = m_listeners;
    for (StudioListener* listener : listeners) {
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            call(*listener);
    }
}

std::optional<ArrowLines> StudioCore::arrowLines() const
{
    if (m_model.StepCount() == 0 || m_model.IsMenuStep())
        return std::nullopt;
    const RecordedStep& step = m_model.LastStep();
    if (step.mode != kModeAdd && step.mode != kModeModify && step.mode != kModeDelete)
        return std::nullopt;
    if (step.mode == kModeAdd)
        return ArrowLines{step.line, 1};
    const ModelAnswer::Change& change = m_model.Answer().LastChange();
    if (m_check.outcome == ScriptCheck::Outcome::Done && change.ChangesText()) {
        // Replaced lines are where the new ones now stand; deleted ones are gone, and the one
        // outline stands where they were.
        return ArrowLines{change.line, std::max(change.inserted, 1)};
    }
    return ArrowLines{step.line, step.lineCount};
}

std::optional<TextRange> StudioCore::stepSelection() const
{
    if (m_model.StepCount() == 0 || m_model.IsMenuStep())
        return std::nullopt;
    const RecordedStep& step = m_model.LastStep();
    const std::optional<TextPosition> start = m_text.lineStart(step.line);
    if (!start)
        return std::nullopt;
    TextPosition end = *start;
    if (step.mode != kModeAdd) {
        // Lines that reach the end of the text are selected to its end.
        const long long endLine = static_cast<long long>(step.line) + std::max(step.lineCount, 0);
        const int lines = m_text.lineCount();
        end = m_text.lineStart(static_cast<int>(std::min<long long>(endLine, lines))).value_or(m_text.length());
    }
    return TextRange{*start, end};
}

void StudioCore::newDocument()
{
    const TextChange change{0, m_text.length(), 0, false};
    m_text.assign(std::string());
    const bool hadErrors = !m_errors.empty() || m_errorLine >= 0;
    m_errors.clear();
    m_errorLine = -1;
    m_checkPending = false;
    m_model.Reset();
    m_documentPath.clear();
    m_textModified = false;
    m_pasted = false;
    showHomePage();
    // A new document starts on the home page: showing it changes nothing of the document.
    m_savedSteps = m_model.History();
    const bool checkChanged = updateCheck();
    tellReplaced(change, hadErrors, checkChanged);
}

void StudioCore::restartTutorial()
{
    const bool wasModified = isModified();
    m_model.Reset();
    m_pasted = false;
    showHomePage();
    const bool checkChanged = updateCheck();
    tell([](StudioListener& l) { l.stepsChanged(); });
    tell([](StudioListener& l) { l.pageChanged(); });
    if (checkChanged)
        tell([](StudioListener& l) { l.checkChanged(); });
    if (isModified() != wasModified)
        tell([](StudioListener& l) { l.documentChanged(); });
}

void StudioCore::tellReplaced(const TextChange& change, bool errorsChanged, bool checkChanged)
{
    tell([&change](StudioListener& l) { l.textChanged(change); });
    if (errorsChanged)
        tell([](StudioListener& l) { l.errorsChanged(); });
    tell([](StudioListener& l) { l.stepsChanged(); });
    tell([](StudioListener& l) { l.pageChanged(); });
    if (checkChanged)
        tell([](StudioListener& l) { l.checkChanged(); });
    tell([](StudioListener& l) { l.documentChanged(); });
}

void StudioCore::showHomePage()
{
    const std::string address = m_htmlFolder + StudioTexts::kHomePage;
    PageWrite write = PageWrite::None;
    DispatchPage(m_model, address, &write);
    m_page = ShownPage{address, write, false};
}

void StudioCore::showRestoredPage()
{
    if (m_model.StepCount() == 0) {
        showHomePage();
        return;
    }
    // The page is written as the dispatcher wrote it when the step was recorded, and shown
    // without dispatching it again, which would record the step a second time.
    const std::string address = m_htmlFolder + PageNameOfStep(m_model.LastStep()) + ".html";
    m_page = ShownPage{address, WritePageOfLastStep(m_model, address), true};
}

bool StudioCore::navigate(const std::string& address)
{
    const bool wasModified = isModified();
    PageWrite write = PageWrite::None;
    if (!DispatchPage(m_model, address, &write))
        return false;
    m_page = ShownPage{address, write, false};
    // The code of the step before cannot be pasted any more: a click on the page copies again.
    m_pasted = false;
    const bool checkChanged = updateCheck();

    tell([](StudioListener& l) { l.stepsChanged(); });
    tell([](StudioListener& l) { l.pageChanged(); });
    if (checkChanged)
        tell([](StudioListener& l) { l.checkChanged(); });
    if (isModified() != wasModified)
        tell([](StudioListener& l) { l.documentChanged(); });
    return true;
}

void StudioCore::recordStepQuietly(std::int32_t object, std::int32_t kind, std::int32_t mode, std::int32_t lineCount)
{
    m_model.RecordEdit(object, kind, mode, lineCount);
    m_pasted = false;
    m_checkPending = true;
}

bool StudioCore::replaceText(TextPosition from, TextPosition removed, std::string_view inserted)
{
    const TextPosition added = ScriptText::lengthOf(inserted);
    const TextPosition length = m_text.length();
    // A change that makes the text no longer is always taken, so that a script at the limit
    // can still be mended.
    if (added > removed && removed <= length && length - removed + added > kTextLimit)
        return false;
    // An editor that only recoloured a line reports it as that line replaced by itself:
    // no change of the text, so nothing to hear.
    if (removed == added && m_text.slice(from, removed) == inserted)
        return true;
    if (!m_text.replace(from, removed, inserted))
        return false;
    const bool wasModified = isModified();
    m_textModified = true;
    m_checkPending = true;
    const bool errorsCleared = clearErrorMark();

    const TextChange change{from, removed, added, true};
    tell([&change](StudioListener& l) { l.textChanged(change); });
    if (errorsCleared)
        tell([](StudioListener& l) { l.errorsChanged(); });
    if (isModified() != wasModified)
        tell([](StudioListener& l) { l.documentChanged(); });
    return true;
}

bool StudioCore::clearErrorMark()
{
    if (m_errorLine < 0)
        return false;
    m_errorLine = -1;
    return true;
}

void StudioCore::setTextModified(bool modified)
{
    if (m_textModified == modified)
        return;
    const bool wasModified = isModified();
    m_textModified = modified;
    if (isModified() != wasModified)
        tell([](StudioListener& l) { l.documentChanged(); });
}

bool StudioCore::updateCheck()
{
    m_checkPending = false;
    // Before the template the tutorial has asked for nothing: the text need not even be read.
    const ScriptCheck::Result result =
        m_model.Answer().IsKnown() ? ScriptCheck::Check(m_text.utf8(), m_model.Answer()) : ScriptCheck::Result{};
    if (result == m_check)
        return false;
    m_check = result;
    return true;
}

void StudioCore::checkScript()
{
    if (updateCheck())
        tell([](StudioListener& l) { l.checkChanged(); });
}

void StudioCore::editorClicked(bool clipboardHasText)
{
    // Only text that was not the page's own offer of the step before counts: the face knows.
    if (clipboardHasText)
        m_pasted = true;
}

std::optional<TextRange> StudioCore::gutterClicked(int line, bool clipboardHasText)
{
    std::optional<TextRange> selection;
    const std::optional<ArrowLines> arrows = arrowLines();
    if (arrows && line >= 0 && line < m_text.lineCount() && arrows->first <= line
        && static_cast<long long>(line) < static_cast<long long>(arrows->first) + arrows->count)
        selection = stepSelection();
    editorClicked(clipboardHasText);
    return selection;
}

std::optional<std::string> StudioCore::copyStepCode() const
{
    if (m_pasted)
        return std::nullopt;
    std::string snippet = m_model.GetSnippet(false);
    if (snippet.empty())
        return std::nullopt;
    return snippet;
}

CompileRequest StudioCore::compileRequest(CompileGoal goal) const
{
    return CompileRequest{goal, m_text.utf8(), m_workingFolder, {}, {}};
}

CompileReport StudioCore::compile(CompileGoal goal)
{
    if (m_compiler == nullptr)
        return CompileReport{};
    CompileReport report = m_compiler->compile(compileRequest(goal));
    compileEnded(report);
    return report;
}

void StudioCore::compileEnded(const CompileReport& report)
{
    // Both faces come here, so a compiler's mistakes become marks by one rule. Only mistakes
    // of the script are marked: the other outcomes leave the marks as they were, and the face
    // tells the learner about them.
    switch (report.outcome) {
    case CompileOutcome::CompileFailed: showErrors(report.errors); break;
    case CompileOutcome::Compiled:
    case CompileOutcome::Started:
    case CompileOutcome::Built:
    case CompileOutcome::Refused:
    case CompileOutcome::SourceNotSaved:
    case CompileOutcome::RuntimeMissing:
    case CompileOutcome::BuildFailed:
    case CompileOutcome::PackListNotWritten:
    case CompileOutcome::Cancelled: break;
    }
}

void StudioCore::showErrors(std::vector<ScriptError> errors)
{
    m_errors = std::move(errors);
    // A line the text no longer has (the learner shortened it since) is not marked.
    const std::optional<int> line = ScriptErrors::FirstScriptLine(m_errors);
    m_errorLine = line && *line >= 1 && *line <= m_text.lineCount() ? *line - 1 : -1;
    tell([](StudioListener& l) { l.errorsChanged(); });
}

std::string StudioCore::saveBytes() const
{
    return WorkFile::MakeBytes(m_text.utf8(), m_model.History());
}

void StudioCore::markSaved(std::string path)
{
    m_documentPath = std::move(path);
    m_textModified = false;
    m_savedSteps = m_model.History();
    tell([](StudioListener& l) { l.documentChanged(); });
}

bool StudioCore::openBytes(std::string_view bytes, std::string path, WorkFile::Error& error)
{
    std::optional<OpenedWork> work = readWork(bytes, error);
    if (!work)
        return false;
    adoptWork(std::move(*work), std::move(path), false);
    return true;
}

bool StudioCore::openRecoveryBytes(std::string_view bytes, WorkFile::Error& error)
{
    std::string documentPath;
    std::optional<OpenedWork> work = readWork(WorkFile::SplitDocumentPath(bytes, documentPath), error);
    if (!work)
        return false;
    adoptWork(std::move(*work), std::move(documentPath), true);
    return true;
}

std::optional<OpenedWork> StudioCore::readWork(std::string_view bytes, WorkFile::Error& error)
{
    OpenedWork work;
    if (!WorkFile::ParseBytes(bytes, work.script, work.model, error))
        return std::nullopt;
    // A file this program saved always fits; one made by hand may not, and a cut script
    // would no longer be the one the steps describe.
    if (ScriptText::lengthOf(work.script) > kTextLimit) {
        error = WorkFile::Error{WorkFile::Problem::AbsurdCount, StudioTexts::kOpenReasonTooLong};
        return std::nullopt;
    }
    return work;
}

void StudioCore::adoptWork(OpenedWork work, std::string path, bool unsaved)
{
    ScriptText text;
    // The work file's reader has refused any script that is not UTF-8.
    text.assign(std::move(work.script));
    const TextChange change{0, m_text.length(), text.length(), false};
    m_text = std::move(text);
    m_model = std::move(work.model);
    const bool hadErrors = !m_errors.empty() || m_errorLine >= 0;
    m_errors.clear();
    m_errorLine = -1;
    m_documentPath = std::move(path);
    // Recovered work is what no file holds yet: unsaved work, marked as such.
    m_textModified = unsaved;
    m_pasted = false;
    m_savedSteps = m_model.History();
    showRestoredPage();
    // The home page that a file without steps starts on changes nothing of the document.
    if (!unsaved)
        m_savedSteps = m_model.History();
    const bool checkChanged = updateCheck();
    tellReplaced(change, hadErrors, checkChanged);
}

std::optional<std::string> StudioCore::recoverySnapshot() const
{
    if (!hasWorkToRecover())
        return std::nullopt;
    return WorkFile::AppendDocumentPath(saveBytes(), m_documentPath);
}
