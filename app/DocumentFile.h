#pragma once

#include <QString>

#include <string>

class ScriptModel;
struct OpenedWork;

/// Reading and writing the learner's work in files: the work file (the script and the steps)
/// and, for use outside the program, the script alone as HSP writes it. Every failure comes
/// back as the message the learner reads, naming the file; nothing changes on a failure.
namespace DocumentFile {

/// What opening found.
enum class OpenResult {
    Opened,
    NotWorkFile,  ///< not in the work-file format at all
    Damaged,      ///< a work file that cannot be read (or no file that can be read)
    Missing,      ///< no file at the path
};

/// Reads a work file into the script and the model. Both change only when it is Opened;
/// otherwise message says why ("MorsiloStudio の作業ファイルではありません: <path>" or
/// "ファイルを読み込めません: <path>（<reason>）").
OpenResult openWorkFile(const QString& path, QString& script, ScriptModel& model, QString& message);
/// Reads a work file into the work it holds, for the studio core to adopt; see above.
OpenResult openWorkFile(const QString& path, OpenedWork& work, QString& message);

/// The bytes of a work file of the script and the model's steps.
std::string workFileBytes(const QString& script, const ScriptModel& model);

/// The bytes of a recovery file: the work file, and the path of the document's file (empty for
/// one never saved), so that restored work is saved where it belongs.
std::string recoveryFileBytes(const QString& script, const ScriptModel& model, const QString& documentPath);

/// Reads a recovery file (or a bare work file, as older recovery files are) into the script,
/// the model and the document's path. On a failure nothing changes and reason says why, for
/// a message of the caller's own.
bool openRecoveryFile(const QString& path, QString& script, ScriptModel& model, QString& documentPath,
                      QString& reason);
/// Reads a recovery file into the work it holds and the document's path; see above.
bool openRecoveryFile(const QString& path, OpenedWork& work, QString& documentPath, QString& reason);

/// Writes bytes to the path atomically: the file is whole, either the new one or the one that
/// was there. False with the learner's message ("ファイルを保存できません: <path>（<reason>）").
bool writeAtomically(const QString& path, const std::string& bytes, QString& message);

/// Saves a work file of the script and the model's steps (see writeAtomically).
bool saveWorkFile(const QString& path, const QString& script, const ScriptModel& model, QString& message);

/// Writes the script alone, in Shift_JIS (CP932) with CR LF line ends, as HSP reads a script.
/// A character with no Shift_JIS form is refused, naming its line, and nothing is written.
bool exportScript(const QString& path, const QString& script, QString& message);

/// The script as an HSP file holds it: CP932 and CR LF. False, with the line (from 1) of the
/// first character that has no CP932 form, when there is one.
bool scriptToHspBytes(const QString& script, std::string& bytes, int& badLine);

} // namespace DocumentFile
