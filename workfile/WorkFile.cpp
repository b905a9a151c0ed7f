#include "workfile/WorkFile.h"

#include "model/StepKinds.h"
#include "platform/AtomicFile.h"
#include "platform/Encoding.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>

namespace WorkFile {

namespace {

// magic, version, script length, step count.
constexpr std::size_t kHeaderBytes = kMagic.size() + 3 * 4;
constexpr std::size_t kStepBytes = 5 * 4;
constexpr std::size_t kChecksumBytes = 4;
// What follows the work file in a recovery file, after the path's own bytes.
constexpr std::string_view kPathMark{"MRSDPATH", 8};
constexpr std::size_t kPathTrailerBytes = 4 + kPathMark.size() + kChecksumBytes;
// Longer than any path a desktop makes; beyond it the bytes are no path of ours.
constexpr std::uint32_t kMaxPathBytes = 64U << 10;
constexpr std::uintmax_t kMaxFileBytes =
    kHeaderBytes + std::uintmax_t{kMaxScriptBytes} + std::uintmax_t{kMaxSteps} * kStepBytes + kChecksumBytes;

// The texts the learner reads, in one place.
constexpr std::string_view kNotWorkFileMessage = "MorsiloStudio の作業ファイルではありません: ";
constexpr std::string_view kCannotReadMessage = "ファイルを読み込めません: ";
constexpr std::string_view kCannotSaveMessage = "ファイルを保存できません: ";
constexpr std::string_view kReasonEmpty = "ファイルが空です";
constexpr std::string_view kReasonCutShort = "ファイルが途中で切れています";
constexpr std::string_view kReasonExtraBytes = "ファイルの終わりに余分なデータがあります";
constexpr std::string_view kReasonWrongChecksum = "チェックサムが合いません。ファイルが壊れています";
constexpr std::string_view kReasonBadVersion = "形式の番号が壊れています";
constexpr std::string_view kReasonNotFound = "ファイルが見つかりません";
constexpr std::string_view kReasonNotAFile = "ファイルではありません";
constexpr std::string_view kReasonNoPermission = "ファイルを開く権限がありません";
constexpr std::string_view kReasonReadFailed = "ファイルを読み出せません";
constexpr std::string_view kReasonTooLarge = "作業ファイルとしては大きすぎます";
constexpr std::string_view kReasonNoFolder = "保存先のフォルダがありません";
constexpr std::string_view kReasonReadOnlyFile = "このファイルは書き込み禁止です。元のファイルはそのまま残っています";
constexpr std::string_view kReasonCannotCreate = "ファイルを作れません";
constexpr std::string_view kReasonDiskFull = "ディスクの空きが足りません。元のファイルはそのまま残っています";
constexpr std::string_view kReasonWriteFailed = "書き込みに失敗しました。元のファイルはそのまま残っています";
constexpr std::string_view kReasonCannotReplace = "元のファイルを置き換えられません。元のファイルはそのまま残っています";

// The folder is named: the learner has to choose another one, or have this one opened up.
std::string ReasonNoFolderPermission(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::filesystem::path folder = std::filesystem::absolute(path, ignored).parent_path();
    const std::u8string shown = folder.make_preferred().u8string();
    return "フォルダ「" + std::string(shown.begin(), shown.end()) + "」に書き込む権限がありません";
}

std::string ReasonNewerVersion(std::uint32_t version)
{
    return "このバージョンより新しい形式（形式 " + std::to_string(version) + "）のファイルです";
}

std::string ReasonScriptTooLong(std::uint32_t bytes)
{
    return "スクリプトの長さ（" + std::to_string(bytes) + " バイト）がありえない値です";
}

std::string ReasonTooManySteps(std::uint32_t count)
{
    return "手順の数（" + std::to_string(count) + "）がありえない値です";
}

std::string ReasonBadUtf8(int line)
{
    return "スクリプトの " + std::to_string(line) + " 行目が UTF-8 ではありません";
}

std::string ReasonKind(std::size_t step, std::int32_t kind)
{
    return std::to_string(step + 1) + " 番目の手順の種類（" + std::to_string(kind) + "）がありません";
}

std::string ReasonMode(std::size_t step, std::int32_t mode)
{
    return std::to_string(step + 1) + " 番目の手順の編集モード（" + std::to_string(mode) + "）がありません";
}

std::string ReasonDisagree(std::size_t step)
{
    return std::to_string(step + 1) + " 番目の手順が、それまでの手順と食い違っています。ファイルが壊れています";
}

// A work file's steps are recorded by the clicks on the pages, which take the kind's mode and
// line count from its row, and an object from the page only where the kind takes one: the
// others are about the newest object. A step that holds anything else was changed after it
// was recorded, and its arrows and the model answer would no longer fit the script. (The line
// count of a camera step is the replay's, checked with the lines.)
std::optional<std::size_t> FirstStepNoClickRecords(std::span<const RecordedStep> steps)
{
    std::int32_t objects = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const RecordedStep& step = steps[i];
        const StepKinds::Row& row = *StepKinds::RowOf(step.kind);
        if (row.change == StepKinds::Change::NewObject)
            ++objects;
        // A page's number below zero names the newest object, as no page names one at all.
        const bool objectRecorded = row.takesObject ? step.object >= 0 || step.object == objects - 1
                                                    : step.object == objects - 1;
        const bool countRecorded = row.group == StepKinds::Group::Camera || step.lineCount == row.lineCount;
        if (!objectRecorded || !countRecorded || step.mode != row.mode)
            return i;
    }
    return std::nullopt;
}

bool Fail(Error& error, Problem problem, std::string_view reason)
{
    error.problem = problem;
    error.reason = std::string(reason);
    return false;
}

// A number past the table, or one the table has no row for (23), is no kind.
bool IsStepKind(std::int32_t kind)
{
    return StepKinds::RowOf(kind) != nullptr;
}

bool IsEditMode(std::int32_t mode)
{
    return mode >= kModeAdd && mode <= kModeDelete;
}

void PutU32(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFFU);
}

std::uint32_t GetU32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

std::int32_t GetI32(std::string_view bytes, std::size_t at)
{
    return static_cast<std::int32_t>(GetU32(bytes, at));
}

// The line (from 1) of the first byte that starts no well-formed UTF-8 character; 0 when all do.
int FirstBadUtf8Line(std::string_view text)
{
    int line = 1;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Encoding::Utf8CharLength(static_cast<unsigned char>(text[i]));
        if (length > text.size() - i || !Encoding::IsValidUtf8(text.substr(i, length)))
            return line;
        if (text[i] == '\n')
            ++line;
        i += length;
    }
    return 0;
}

// Paths are wide on Windows; fopen alone would take them in the ANSI code page.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode)
{
#ifdef _WIN32
    const std::string narrow(mode);
    return _wfopen(path.c_str(), std::wstring(narrow.begin(), narrow.end()).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

std::uint32_t Crc32(std::string_view bytes)
{
    static const auto table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < entries.size(); ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char c : bytes)
        crc = table[(crc ^ static_cast<unsigned char>(c)) & 0xFFU] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFU;
}

std::string MakeBytes(std::string_view script, std::span<const RecordedStep> steps)
{
    std::string out;
    out.reserve(kHeaderBytes + script.size() + steps.size() * kStepBytes + kChecksumBytes);
    out += kMagic;
    PutU32(out, kFormatVersion);
    PutU32(out, static_cast<std::uint32_t>(script.size()));
    PutU32(out, static_cast<std::uint32_t>(steps.size()));
    out += script;
    for (const RecordedStep& step : steps) {
        for (const std::int32_t field : {step.kind, step.object, step.mode, step.line, step.lineCount})
            PutU32(out, static_cast<std::uint32_t>(field));
    }
    PutU32(out, Crc32(out));
    return out;
}

std::string AppendDocumentPath(std::string workFileBytes, std::string_view documentPath)
{
    std::string trailer(documentPath);
    PutU32(trailer, static_cast<std::uint32_t>(documentPath.size()));
    trailer += kPathMark;
    PutU32(trailer, Crc32(trailer));
    return std::move(workFileBytes) + trailer;
}

std::string_view SplitDocumentPath(std::string_view bytes, std::string& documentPath)
{
    documentPath.clear();
    if (bytes.size() < kPathTrailerBytes)
        return bytes;
    const std::size_t markAt = bytes.size() - kChecksumBytes - kPathMark.size();
    if (bytes.substr(markAt, kPathMark.size()) != kPathMark)
        return bytes;
    const std::uint32_t pathBytes = GetU32(bytes, markAt - 4);
    if (pathBytes > kMaxPathBytes || pathBytes > bytes.size() - kPathTrailerBytes)
        return bytes;
    const std::size_t pathAt = markAt - 4 - pathBytes;
    const std::string_view trailer = bytes.substr(pathAt, bytes.size() - kChecksumBytes - pathAt);
    if (Crc32(trailer) != GetU32(bytes, bytes.size() - kChecksumBytes))
        return bytes;
    const std::string_view path = bytes.substr(pathAt, pathBytes);
    // A path that is not text is no path this program wrote; the work itself may still read.
    if (FirstBadUtf8Line(path) != 0)
        return bytes.substr(0, pathAt);
    documentPath.assign(path);
    return bytes.substr(0, pathAt);
}

bool RestoreModel(std::span<const RecordedStep> steps, ScriptModel& model, Error& error)
{
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (!IsStepKind(steps[i].kind))
            return Fail(error, Problem::KindOutOfRange, ReasonKind(i, steps[i].kind));
        if (!IsEditMode(steps[i].mode))
            return Fail(error, Problem::ModeOutOfRange, ReasonMode(i, steps[i].mode));
    }
    if (const std::optional<std::size_t> step = FirstStepNoClickRecords(steps))
        return Fail(error, Problem::StepsDisagree, ReasonDisagree(*step));
    // The model's state is what recording the steps leaves, and the lines are what the replay
    // gives them, so the steps are restored into a model of their own. A step whose object,
    // line or line count differ from what that gives was not recorded by this program.
    ScriptModel restored;
    restored.Restore(steps);
    const auto mismatch = std::mismatch(steps.begin(), steps.end(), restored.History().begin());
    if (mismatch.first != steps.end())
        return Fail(error, Problem::StepsDisagree,
                    ReasonDisagree(static_cast<std::size_t>(mismatch.first - steps.begin())));
    model = std::move(restored);
    error = {};
    return true;
}

bool ParseBytes(std::string_view bytes, std::string& script, ScriptModel& model, Error& error)
{
    if (bytes.empty())
        return Fail(error, Problem::Empty, kReasonEmpty);
    const std::size_t magicPart = std::min(bytes.size(), kMagic.size());
    if (bytes.substr(0, magicPart) != kMagic.substr(0, magicPart))
        return Fail(error, Problem::NotWorkFile, {});
    if (bytes.size() < kHeaderBytes)
        return Fail(error, Problem::CutShort, kReasonCutShort);

    const std::uint32_t version = GetU32(bytes, kMagic.size());
    const std::uint32_t scriptBytes = GetU32(bytes, kMagic.size() + 4);
    const std::uint32_t stepCount = GetU32(bytes, kMagic.size() + 8);
    // A newer program may lay out the rest otherwise, so nothing after the version is judged.
    if (version > kFormatVersion)
        return Fail(error, Problem::NewerVersion, ReasonNewerVersion(version));
    if (version == 0)
        return Fail(error, Problem::BadVersion, kReasonBadVersion);
    // Checked before any length is used, so that no count can make the reader allocate much.
    if (scriptBytes > kMaxScriptBytes)
        return Fail(error, Problem::AbsurdCount, ReasonScriptTooLong(scriptBytes));
    if (stepCount > kMaxSteps)
        return Fail(error, Problem::AbsurdCount, ReasonTooManySteps(stepCount));
    const std::size_t stepsAt = kHeaderBytes + scriptBytes;
    const std::size_t checksumAt = stepsAt + std::size_t{stepCount} * kStepBytes;
    if (bytes.size() < checksumAt + kChecksumBytes)
        return Fail(error, Problem::CutShort, kReasonCutShort);
    if (bytes.size() > checksumAt + kChecksumBytes)
        return Fail(error, Problem::ExtraBytes, kReasonExtraBytes);
    if (Crc32(bytes.substr(0, checksumAt)) != GetU32(bytes, checksumAt))
        return Fail(error, Problem::WrongChecksum, kReasonWrongChecksum);
    const std::string_view text = bytes.substr(kHeaderBytes, scriptBytes);
    if (const int line = FirstBadUtf8Line(text); line != 0)
        return Fail(error, Problem::BadUtf8, ReasonBadUtf8(line));

    std::vector<RecordedStep> steps(stepCount);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::size_t at = stepsAt + i * kStepBytes;
        steps[i] = RecordedStep{GetI32(bytes, at), GetI32(bytes, at + 4), GetI32(bytes, at + 8), GetI32(bytes, at + 12),
                            GetI32(bytes, at + 16)};
    }
    ScriptModel restored;
    if (!RestoreModel(steps, restored, error))
        return false;
    script.assign(text);
    model = std::move(restored);
    return true;
}

bool ReadFileBytes(const std::filesystem::path& path, std::string& bytes, Error& error)
{
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::status(path, code);
    if (!std::filesystem::exists(status))
        return Fail(error, Problem::CannotOpen, kReasonNotFound);
    if (!std::filesystem::is_regular_file(status))
        return Fail(error, Problem::CannotOpen, kReasonNotAFile);
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code)
        return Fail(error, Problem::CannotOpen, kReasonReadFailed);
    if (size > kMaxFileBytes)
        return Fail(error, Problem::TooLarge, kReasonTooLarge);

    const File file(OpenFile(path, "rb"));
    if (!file)
        return Fail(error, Problem::CannotOpen, errno == EACCES ? kReasonNoPermission : kReasonReadFailed);
    // The size is read again from the file itself: it may have changed since it was asked.
    std::string read;
    std::array<char, 64 * 1024> chunk{};
    for (;;) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get());
        read.append(chunk.data(), got);
        if (read.size() > kMaxFileBytes)
            return Fail(error, Problem::TooLarge, kReasonTooLarge);
        if (got < chunk.size())
            break;
    }
    if (std::ferror(file.get()))
        return Fail(error, Problem::CannotOpen, kReasonReadFailed);
    bytes = std::move(read);
    error = {};
    return true;
}

bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes, std::string& reason)
{
    const AtomicFile::Failure failure = AtomicFile::Write(path, bytes, {.durable = true});
    if (failure == AtomicFile::Failure::None)
        return true;
    reason = SaveReason(path, failure);
    return false;
}

std::string SaveReason(const std::filesystem::path& path, AtomicFile::Failure failure)
{
    switch (failure) {
    case AtomicFile::Failure::None:
        return {};
    case AtomicFile::Failure::NoFolder:
        return std::string(kReasonNoFolder);
    case AtomicFile::Failure::NoPermission:
        return ReasonNoFolderPermission(path);
    case AtomicFile::Failure::ReadOnlyFile:
        return std::string(kReasonReadOnlyFile);
    case AtomicFile::Failure::CannotCreate:
        return std::string(kReasonCannotCreate);
    case AtomicFile::Failure::DiskFull:
        return std::string(kReasonDiskFull);
    case AtomicFile::Failure::WriteFailed:
        return std::string(kReasonWriteFailed);
    case AtomicFile::Failure::CannotReplace:
        return std::string(kReasonCannotReplace);
    }
    return std::string(kReasonWriteFailed);
}

bool Open(const std::filesystem::path& path, std::string& script, ScriptModel& model, Error& error)
{
    std::string bytes;
    return ReadFileBytes(path, bytes, error) && ParseBytes(bytes, script, model, error);
}

std::string OpenFailureMessage(std::string_view path, const Error& error)
{
    if (error.problem == Problem::NotWorkFile)
        return std::string(kNotWorkFileMessage) + std::string(path);
    return std::string(kCannotReadMessage) + std::string(path) + "（" + error.reason + "）";
}

std::string SaveFailureMessage(std::string_view path, std::string_view reason)
{
    return std::string(kCannotSaveMessage) + std::string(path) + "（" + std::string(reason) + "）";
}

} // namespace WorkFile
