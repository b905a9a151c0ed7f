#pragma once

#include "model/RecordedStep.h"
#include "model/ScriptModel.h"
#include "platform/AtomicFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

/// The learner's work file (".mrsd"): the script and the steps taken, from which the model,
/// the arrows and the tutorial's place are restored. All numbers are little-endian:
///
///     magic "MRSD\r\n\x1a\n" | version u32 | script bytes u32 | steps u32 |
///     script (UTF-8) | steps × (kind, object, mode, line, line count: i32 each) |
///     CRC-32 u32 of every byte before it
namespace WorkFile {

/// The first bytes of every work file. The line ends and the end-of-text byte show a copy that
/// changed line ends on the way.
inline constexpr std::string_view kMagic{"MRSD\r\n\x1a\n", 8};
/// The format this program writes, and the newest one it reads.
inline constexpr std::uint32_t kFormatVersion = 1;
/// More than any script the editor can hold (1,048,575 UTF-16 units, at most 3 bytes each).
inline constexpr std::uint32_t kMaxScriptBytes = 4U << 20;
/// Far more steps than one script takes (a walk through every page of the tutorial is a few
/// hundred); beyond it a count is damage. Every step is a page the learner opened, so the
/// limit is more than half a year of opening a page a second without a pause: no history this
/// program records reaches it, and every file it saves opens again. Opening is linear in the
/// steps, so even a file at the limit opens in a few seconds.
inline constexpr std::uint32_t kMaxSteps = 1U << 24;

/// Why a file was not read.
enum class Problem {
    None,
    NotWorkFile,      ///< the file does not begin with the magic text
    CannotOpen,       ///< missing, a folder, no permission, or a read error
    TooLarge,         ///< larger than any work file can be
    Empty,
    CutShort,
    ExtraBytes,       ///< more bytes follow the checksum
    NewerVersion,
    BadVersion,       ///< a format version that was never written
    WrongChecksum,
    AbsurdCount,      ///< a script length or a step count beyond any real work file
    BadUtf8,
    KindOutOfRange,
    ModeOutOfRange,
    StepsDisagree,    ///< a step is not what the model records for the steps before it
};

/// What went wrong, with a reason that a learner can read (empty for NotWorkFile).
struct Error {
    Problem problem = Problem::None;
    std::string reason;
};

/// The bytes of the work file of a script and its steps (oldest first).
std::string MakeBytes(std::string_view script, std::span<const RecordedStep> steps);

/// The bytes of a recovery file: the work file's bytes, then the path of the document the work
/// belongs to (UTF-8, empty for one never saved), so that restored work keeps its file:
///
///     work file | path | path bytes u32 | "MRSDPATH" | CRC-32 u32 of path, count and mark
///
/// A recovery file written before the path was kept is a bare work file, and still reads.
std::string AppendDocumentPath(std::string workFileBytes, std::string_view documentPath);

/// Splits a recovery file's bytes: the work file's bytes, and in documentPath the path they
/// end with (empty when they end with none, as an older recovery file does).
std::string_view SplitDocumentPath(std::string_view bytes, std::string& documentPath);

/// Reads a work file's bytes. On success the script and the model are replaced (the model holds
/// exactly the file's steps and the state they leave); on any fault neither changes.
bool ParseBytes(std::string_view bytes, std::string& script, ScriptModel& model, Error& error);

/// Rebuilds the model from recorded steps without adding a step: replaces the model when every
/// step is one a click on its page records (in range; its kind's mode and line count; an object
/// of the page only where the kind takes one, the newest object otherwise; and, for a block
/// still in the script, the line that recording the steps before it gives); otherwise leaves
/// it as it was. The line of a block since deleted or superseded is where the last
/// replay to place it left it, which only the file itself still knows.
bool RestoreModel(std::span<const RecordedStep> steps, ScriptModel& model, Error& error);

/// Reads a whole file, refusing one larger than any work file before reading it.
bool ReadFileBytes(const std::filesystem::path& path, std::string& bytes, Error& error);

/// Writes the bytes into a new file beside the path and renames it over the path, so that an
/// interrupted save leaves the previous file whole. False with a reason when it fails.
bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes, std::string& reason);

/// Why a write of path failed, as the learner reads it in SaveFailureMessage (a folder that
/// takes no file is named); empty for no failure.
std::string SaveReason(const std::filesystem::path& path, AtomicFile::Failure failure);

/// ReadFileBytes then ParseBytes.
bool Open(const std::filesystem::path& path, std::string& script, ScriptModel& model, Error& error);

/// The message for a file that could not be opened: "MorsiloStudio の作業ファイルではありません:
/// <path>" or "ファイルを読み込めません: <path>（<reason>）". The path is UTF-8, as it is shown.
std::string OpenFailureMessage(std::string_view path, const Error& error);

/// The message for a save that failed: "ファイルを保存できません: <path>（<reason>）".
std::string SaveFailureMessage(std::string_view path, std::string_view reason);

/// CRC-32 as zip and PNG compute it (polynomial 0xEDB88320, reflected, inverted).
std::uint32_t Crc32(std::string_view bytes);

} // namespace WorkFile
