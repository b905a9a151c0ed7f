#include "app/DocumentFile.h"

#include "app/AppTexts.h"
#include "editor/ScriptEditor.h"
#include "model/ScriptModel.h"
#include "platform/Encoding.h"
#include "workfile/WorkFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

// Why the new file could not be made beside the old one.
QString OpenReason(const QString& path, const QSaveFile& file)
{
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir())
        return QString::fromUtf8(kSaveReasonNoFolder);
    if (file.error() == QFileDevice::PermissionsError || !folder.isWritable())
        return QString::fromUtf8(kSaveReasonNoPermission);
    return QString::fromUtf8(kSaveReasonCannotCreate);
}

} // namespace

OpenResult openWorkFile(const QString& path, QString& script, ScriptModel& model, QString& message)
{
    std::string bytes;
    std::string text;
    ScriptModel restored;
    WorkFile::Error error;
    if (!WorkFile::ReadFileBytes(LocalPath(path), bytes, error) || !WorkFile::ParseBytes(bytes, text, restored, error)) {
        message = QString::fromStdString(WorkFile::OpenFailureMessage(Shown(path).toStdString(), error));
        return error.problem == WorkFile::Problem::NotWorkFile ? OpenResult::NotWorkFile : OpenResult::Damaged;
    }
    QString opened = QString::fromStdString(text);
    // A file this program saved always fits; one made by hand may not, and a cut script
    // would no longer be the one the steps describe.
    if (opened.size() > ScriptEditor::kTextLimit) {
        error = {WorkFile::Problem::AbsurdCount, kOpenReasonTooLong};
        message = QString::fromStdString(WorkFile::OpenFailureMessage(Shown(path).toStdString(), error));
        return OpenResult::Damaged;
    }
    script = std::move(opened);
    model = std::move(restored);
    return OpenResult::Opened;
}

std::string workFileBytes(const QString& script, const ScriptModel& model)
{
    return WorkFile::MakeBytes(script.toStdString(), model.History());
}

bool writeAtomically(const QString& path, const std::string& bytes, QString& message)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        message = SaveFailure(path, OpenReason(path, file));
        return false;
    }
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        message = SaveFailure(path, QString::fromUtf8(kSaveReasonWriteFailed));
        return false;
    }
    if (!file.commit()) {
        message = SaveFailure(path, QString::fromUtf8(file.error() == QFileDevice::WriteError ? kSaveReasonWriteFailed
                                                                                               : kSaveReasonCannotReplace));
        return false;
    }
    return true;
}

bool saveWorkFile(const QString& path, const QString& script, const ScriptModel& model, QString& message)
{
    return writeAtomically(path, workFileBytes(script, model), message);
}

bool scriptToHspBytes(const QString& script, std::string& bytes, int& badLine)
{
    // Line by line, so that a character Shift_JIS cannot hold is named by its line.
    QString normalised = script;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(u'\r', u'\n');
    const QStringList lines = normalised.split(u'\n');
    std::string out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        std::string line;
        if (!Encoding::Utf8ToCp932(lines.at(i).toStdString(), line)) {
            badLine = static_cast<int>(i) + 1;
            return false;
        }
        out += line;
        if (i + 1 < lines.size())
            out += "\r\n";
    }
    bytes = std::move(out);
    return true;
}

bool exportScript(const QString& path, const QString& script, QString& message)
{
    std::string bytes;
    int badLine = 0;
    if (!scriptToHspBytes(script, bytes, badLine)) {
        message = SaveFailure(path, QString::fromUtf8(kSaveReasonNotShiftJis).arg(badLine));
        return false;
    }
    return writeAtomically(path, bytes, message);
}

} // namespace DocumentFile
