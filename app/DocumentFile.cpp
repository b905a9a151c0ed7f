#include "app/DocumentFile.h"

#include "app/AppTexts.h"
#include "model/ScriptModel.h"
#include "studio/CompilerSource.h"
#include "studio/StudioCore.h"
#include "workfile/WorkFile.h"
#include "platform/qt/FilledText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace DocumentFile {
namespace {

std::filesystem::path LocalPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString SaveFailure(const QString& path, const QString& reason)
{
    return QString::fromStdString(WorkFile::SaveFailureMessage(Shown(path).toStdString(), reason.toStdString()));
}

// Reads the work in bytes (a work file's), or says why not.
bool ReadWork(std::string_view bytes, OpenedWork& work, WorkFile::Error& error)
{
    std::optional<OpenedWork> opened = StudioCore::readWork(bytes, error);
    if (!opened)
        return false;
    work = std::move(*opened);
    return true;
}

} // namespace

OpenResult openWorkFile(const QString& path, OpenedWork& work, QString& message)
{
    std::string bytes;
    WorkFile::Error error;
    if (!WorkFile::ReadFileBytes(LocalPath(path), bytes, error) || !ReadWork(bytes, work, error)) {
        message = QString::fromStdString(WorkFile::OpenFailureMessage(Shown(path).toStdString(), error));
        if (error.problem == WorkFile::Problem::NotWorkFile)
            return OpenResult::NotWorkFile;
        const bool missing = error.problem == WorkFile::Problem::CannotOpen && !QFileInfo::exists(path);
        return missing ? OpenResult::Missing : OpenResult::Damaged;
    }
    return OpenResult::Opened;
}

OpenResult openWorkFile(const QString& path, QString& script, ScriptModel& model, QString& message)
{
    OpenedWork work;
    const OpenResult result = openWorkFile(path, work, message);
    if (result == OpenResult::Opened) {
        script = QString::fromStdString(work.script);
        model = std::move(work.model);
    }
    return result;
}

bool openRecoveryFile(const QString& path, OpenedWork& work, QString& documentPath, QString& reason)
{
    std::string bytes;
    WorkFile::Error error;
    std::string kept;
    if (!WorkFile::ReadFileBytes(LocalPath(path), bytes, error) ||
        !ReadWork(WorkFile::SplitDocumentPath(bytes, kept), work, error)) {
        // A file that is no work file at all has no reason of its own to give.
        reason = QString::fromStdString(error.problem == WorkFile::Problem::NotWorkFile ? std::string(kRecoveryReasonNotWorkFile)
                                                                                        : error.reason);
        return false;
    }
    documentPath = QString::fromStdString(kept);
    return true;
}

bool openRecoveryFile(const QString& path, QString& script, ScriptModel& model, QString& documentPath,
                      QString& reason)
{
    OpenedWork work;
    if (!openRecoveryFile(path, work, documentPath, reason))
        return false;
    script = QString::fromStdString(work.script);
    model = std::move(work.model);
    return true;
}

std::string recoveryFileBytes(const QString& script, const ScriptModel& model, const QString& documentPath)
{
    return WorkFile::AppendDocumentPath(workFileBytes(script, model), documentPath.toStdString());
}

std::string workFileBytes(const QString& script, const ScriptModel& model)
{
    return WorkFile::MakeBytes(script.toStdString(), model.History());
}

bool writeAtomically(const QString& path, const std::string& bytes, QString& message)
{
    std::string reason;
    if (WorkFile::WriteFileBytes(LocalPath(path), bytes, reason))
        return true;
    message = SaveFailure(path, QString::fromStdString(reason));
    return false;
}

bool saveWorkFile(const QString& path, const QString& script, const ScriptModel& model, QString& message)
{
    return writeAtomically(path, workFileBytes(script, model), message);
}

bool scriptToHspBytes(const QString& script, std::string& bytes, int& badLine)
{
    // An HSP script is what the compiler reads: the same bytes, the same line that is named.
    return ToCompilerSource(script.toStdString(), bytes, badLine);
}

bool exportScript(const QString& path, const QString& script, QString& message)
{
    std::string bytes;
    int badLine = 0;
    if (!scriptToHspBytes(script, bytes, badLine)) {
        message = SaveFailure(path, FilledText(kSaveReasonNotShiftJis, {QString::number(badLine)}));
        return false;
    }
    return writeAtomically(path, bytes, message);
}

} // namespace DocumentFile
