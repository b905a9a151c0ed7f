// The work file's bytes, and a reader that refuses every damaged file without changing the
// script or the model it was given.

#include "model/StepKinds.h"
#include "model/ScriptModel.h"
#include "workfile/WorkFile.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using WorkFile::Problem;

struct Step {
    std::int32_t object;
    std::int32_t kind;
    std::int32_t mode;
    std::int32_t count;
};

// Home, the template, a figure drawn, then its animation and a camera that follows it: the
// steps a first session records, with a camera step whose line count the model sets itself.
ScriptModel SmallWalk()
{
    ScriptModel model;
    for (const Step& step : {Step{-1, kKindIndex, kModeAdd, 0}, Step{-1, kKindTemplate, kModeAdd, 45},
                             Step{-1, kKindIndex, kModeAdd, 0}, Step{-1, kKindAddCharacter, kModeAdd, 8},
                             Step{-1, kKindDispCharacter, kModeAdd, 4}, Step{0, kKindAddition, kModeAdd, 0},
                             Step{0, kKindAnimationCharacter, kModeAdd, 6}, Step{-1, kKindChangeCamera, kModeAdd, 0},
                             Step{0, kKindChangeMoveCamera, kModeModify, 6}})
        model.RecordEdit(step.object, step.kind, step.mode, step.count);
    return model;
}

const std::string kScript = "#include \"e3dhsp3.as\"\n\t// はじめての 3D\n";

std::string SmallFile()
{
    return WorkFile::MakeBytes(kScript, SmallWalk().History());
}

void PutU32At(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFFU);
}

// The checksum made right again after a change, as a file made by hand would have it.
void Reseal(std::string& bytes)
{
    const std::size_t at = bytes.size() - 4;
    PutU32At(bytes, at, WorkFile::Crc32(std::string_view(bytes).substr(0, at)));
}

constexpr std::size_t kVersionAt = 8;
constexpr std::size_t kScriptBytesAt = 12;
constexpr std::size_t kStepCountAt = 16;

// Reads the bytes into a script and a model that already hold other work, and checks that a
// refusal leaves both exactly as they were.
struct Outcome {
    bool read;
    WorkFile::Error error;
};

Outcome ReadOverOtherWork(std::string_view bytes)
{
    const std::string oldScript = "mes \"前の作業\"\n";
    ScriptModel oldModel;
    oldModel.RecordEdit(-1, kKindIndex, kModeAdd, 0);
    oldModel.RecordEdit(-1, kKindAddCharacter, kModeAdd, 8);

    std::string script = oldScript;
    ScriptModel model = oldModel;
    Outcome outcome{};
    outcome.read = WorkFile::ParseBytes(bytes, script, model, outcome.error);
    if (!outcome.read) {
        EXPECT_EQ(script, oldScript);
        EXPECT_EQ(model.History(), oldModel.History());
        EXPECT_EQ(model.ObjectCount(), oldModel.ObjectCount());
        EXPECT_NE(outcome.error.problem, Problem::None);
        if (outcome.error.problem != Problem::NotWorkFile) {
            EXPECT_FALSE(outcome.error.reason.empty());
        }
    }
    return outcome;
}

TEST(WorkFileTest, ChecksumIsTheCrc32OfZipAndPng)
{
    EXPECT_EQ(WorkFile::Crc32("123456789"), 0xCBF43926U);
    EXPECT_EQ(WorkFile::Crc32(""), 0U);
}

// The layout is a promise to every file already saved: pinned byte by byte.
TEST(WorkFileTest, BytesAreLaidOutAsDocumented)
{
    const std::vector<RecordedStep> steps{{kKindIndex, -1, kModeAdd, 0, 0}, {kKindAddCharacter, 0, kModeAdd, 23, 8}};
    const std::string bytes = WorkFile::MakeBytes("ab", steps);
    const std::string expectedBody{
        "MRSD\r\n\x1a\n"
        "\x01\x00\x00\x00"                                                                 // format version
        "\x02\x00\x00\x00"                                                                 // script bytes
        "\x02\x00\x00\x00"                                                                 // steps
        "ab"                                                                               // the script
        "\x00\x00\x00\x00\xff\xff\xff\xff\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00" // index
        "\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x17\x00\x00\x00\x08\x00\x00\x00", // add_character
        8 + 12 + 2 + 40};
    ASSERT_EQ(bytes.size(), expectedBody.size() + 4);
    EXPECT_EQ(bytes.substr(0, expectedBody.size()), expectedBody);
    const std::uint32_t crc = WorkFile::Crc32(expectedBody);
    std::string expectedCrc(4, '\0');
    PutU32At(expectedCrc, 0, crc);
    EXPECT_EQ(bytes.substr(expectedBody.size()), expectedCrc);
}

TEST(WorkFileTest, ReadingGivesBackTheScriptTheStepsAndTheState)
{
    const ScriptModel walked = SmallWalk();
    std::string script;
    ScriptModel model;
    model.RecordEdit(-1, kKindIndex, kModeAdd, 0);
    WorkFile::Error error;
    ASSERT_TRUE(WorkFile::ParseBytes(SmallFile(), script, model, error)) << error.reason;
    EXPECT_EQ(error.problem, Problem::None);
    EXPECT_EQ(script, kScript);
    EXPECT_EQ(model.History(), walked.History());
    EXPECT_EQ(model.ObjectCount(), 1);
    EXPECT_TRUE(model.HasAnimation(0));
    EXPECT_EQ(model.CameraType(), kCameraFollow);
    EXPECT_EQ(model.LastStep().lineCount, 4) << "the camera step's line count is the old camera's";
}

TEST(WorkFileTest, AnEmptyWalkWithAnEmptyScriptIsAWorkFile)
{
    std::string script = "old";
    ScriptModel model = SmallWalk();
    WorkFile::Error error;
    ASSERT_TRUE(WorkFile::ParseBytes(WorkFile::MakeBytes("", {}), script, model, error)) << error.reason;
    EXPECT_EQ(script, "");
    EXPECT_EQ(model.StepCount(), 0);
    EXPECT_EQ(model.ObjectCount(), 0);
}

TEST(WorkFileTest, EveryCutPointIsRefused)
{
    const std::string bytes = SmallFile();
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE("cut after " + std::to_string(length) + " of " + std::to_string(bytes.size()) + " bytes");
        const Outcome outcome = ReadOverOtherWork(std::string_view(bytes).substr(0, length));
        EXPECT_FALSE(outcome.read);
        EXPECT_EQ(outcome.error.problem, length == 0 ? Problem::Empty : Problem::CutShort);
    }
}

TEST(WorkFileTest, EveryFlippedBitIsRefused)
{
    const std::string bytes = SmallFile();
    for (std::size_t bit = 0; bit < bytes.size() * 8; ++bit) {
        SCOPED_TRACE("bit " + std::to_string(bit % 8) + " of byte " + std::to_string(bit / 8));
        std::string damaged = bytes;
        damaged[bit / 8] = static_cast<char>(damaged[bit / 8] ^ (1 << (bit % 8)));
        EXPECT_FALSE(ReadOverOtherWork(damaged).read);
    }
}

struct DamageCase {
    const char* name;
    std::function<std::string()> make;
    Problem problem;
    std::string_view reasonHolds{}; ///< a part of the reason that names the fault's place
};

std::string WithField(std::size_t at, std::uint32_t value, bool reseal)
{
    std::string bytes = SmallFile();
    PutU32At(bytes, at, value);
    if (reseal)
        Reseal(bytes);
    return bytes;
}

std::string WithStep(std::size_t index, const std::function<void(RecordedStep&)>& change)
{
    std::vector<RecordedStep> steps = SmallWalk().History();
    change(steps[index]);
    return WorkFile::MakeBytes(kScript, steps);
}

const std::vector<DamageCase>& DamageCases()
{
    static const std::vector<DamageCase> cases{
        {"not a work file: an HSP script", [] { return std::string(kScript); }, Problem::NotWorkFile},
        {"not a work file: line ends changed on the way",
         [] {
             std::string bytes = SmallFile();
             return bytes.replace(4, 2, "\n");
         },
         Problem::NotWorkFile},
        {"one byte too many", [] { return SmallFile() + '\0'; }, Problem::ExtraBytes},
        {"two files one after the other", [] { return SmallFile() + SmallFile(); }, Problem::ExtraBytes},
        {"wrong checksum", [] { return WithField(SmallFile().size() - 4, 0x12345678U, false); },
         Problem::WrongChecksum},
        {"a step count of 4,294,967,295", [] { return WithField(kStepCountAt, 0xFFFFFFFFU, false); },
         Problem::AbsurdCount, "4294967295"},
        {"one step more than the limit", [] { return WithField(kStepCountAt, WorkFile::kMaxSteps + 1, true); },
         Problem::AbsurdCount},
        {"a step count within the limit that the file does not hold",
         [] { return WithField(kStepCountAt, 1000, true); }, Problem::CutShort},
        {"a script of 4 GiB", [] { return WithField(kScriptBytesAt, 0xFFFFFFFFU, false); }, Problem::AbsurdCount},
        {"a script length longer than the file", [] { return WithField(kScriptBytesAt, 4000, true); },
         Problem::CutShort},
        {"a newer format", [] { return WithField(kVersionAt, 2, true); }, Problem::NewerVersion, "形式 2"},
        {"format version 0", [] { return WithField(kVersionAt, 0, true); }, Problem::BadVersion},
        {"a step kind past the table",
         [] { return WithStep(3, [](RecordedStep& s) { s.kind = static_cast<std::int32_t>(StepKinds::kKindSlots); }); },
         Problem::KindOutOfRange, "4 番目"},
        {"the kind that no page records", [] { return WithStep(3, [](RecordedStep& s) { s.kind = 23; }); },
         Problem::KindOutOfRange},
        {"a negative step kind", [] { return WithStep(0, [](RecordedStep& s) { s.kind = -1; }); },
         Problem::KindOutOfRange, "1 番目"},
        {"an edit mode past delete", [] { return WithStep(4, [](RecordedStep& s) { s.mode = 3; }); },
         Problem::ModeOutOfRange, "5 番目"},
        {"a line that the replay does not give", [] { return WithStep(4, [](RecordedStep& s) { s.line += 1; }); },
         Problem::StepsDisagree, "5 番目"},
        {"an object that recording resolves otherwise",
         [] { return WithStep(3, [](RecordedStep& s) { s.object = -1; }); }, Problem::StepsDisagree, "4 番目"},
        // What a click records: the row's line count and mode, and an object of the page only
        // where the kind takes one.
        {"a line count the page never gives", [] { return WithStep(3, [](RecordedStep& s) { s.lineCount = 0; }); },
         Problem::StepsDisagree, "4 番目"},
        {"an object on a kind that takes none", [] { return WithStep(4, [](RecordedStep& s) { s.object = 1; }); },
         Problem::StepsDisagree, "5 番目"},
        {"a mode the page never gives", [] { return WithStep(4, [](RecordedStep& s) { s.mode = kModeDelete; }); },
         Problem::StepsDisagree, "5 番目"},
        {"a page's object below zero", [] { return WithStep(5, [](RecordedStep& s) { s.object = -2; }); },
         Problem::StepsDisagree, "6 番目"},
        {"a delete step that deletes no lines",
         [] {
             ScriptModel model = SmallWalk();
             model.RecordEdit(0, kKindDeleteCharacter, kModeDelete, 8);
             std::vector<RecordedStep> steps = model.History();
             steps.back().lineCount = 0;
             return WorkFile::MakeBytes(kScript, steps);
         },
         Problem::StepsDisagree, "10 番目の手順が、それまでの手順と食い違っています。ファイルが壊れています"},
        {"a camera step with a line count the model never records",
         [] { return WithStep(8, [](RecordedStep& s) { s.lineCount = 6; }); }, Problem::StepsDisagree, "9 番目"},
        {"a script that is not UTF-8", [] { return WorkFile::MakeBytes("a\nb\n\x82\xa0\n", SmallWalk().History()); },
         Problem::BadUtf8, "3 行目"},
        {"a script cut inside a character",
         [] { return WorkFile::MakeBytes("あ\n\xe3\x81", SmallWalk().History()); }, Problem::BadUtf8, "2 行目"},
        {"a script with a UTF-16 surrogate", [] { return WorkFile::MakeBytes("\xed\xa0\x80", {}); },
         Problem::BadUtf8, "1 行目"},
    };
    return cases;
}

TEST(WorkFileTest, DamagedFilesAreRefusedWithTheirReason)
{
    for (const DamageCase& damage : DamageCases()) {
        SCOPED_TRACE(damage.name);
        const Outcome outcome = ReadOverOtherWork(damage.make());
        EXPECT_FALSE(outcome.read);
        EXPECT_EQ(outcome.error.problem, damage.problem) << outcome.error.reason;
        EXPECT_NE(outcome.error.reason.find(damage.reasonHolds), std::string::npos) << outcome.error.reason;
    }
}

TEST(WorkFileTest, RestoringRefusedStepsLeavesTheModel)
{
    ScriptModel model = SmallWalk();
    const std::vector<RecordedStep> before = model.History();
    std::vector<RecordedStep> steps = before;
    steps.push_back({kKindDeleteCharacter, 0, kModeDelete, 99, 8});
    WorkFile::Error error;
    EXPECT_FALSE(WorkFile::RestoreModel(steps, model, error));
    EXPECT_EQ(error.problem, Problem::StepsDisagree);
    EXPECT_EQ(model.History(), before);

    steps.pop_back();
    ScriptModel other;
    ASSERT_TRUE(WorkFile::RestoreModel(steps, other, error)) << error.reason;
    EXPECT_EQ(other.History(), before);
}

TEST(WorkFileTest, MessagesNameTheFileAndTheReason)
{
    WorkFile::Error notOurs{Problem::NotWorkFile, {}};
    EXPECT_EQ(WorkFile::OpenFailureMessage("/home/学習者/game.mrsd", notOurs),
              "MorsiloStudio の作業ファイルではありません: /home/学習者/game.mrsd");
    WorkFile::Error damaged{Problem::CutShort, "ファイルが途中で切れています"};
    EXPECT_EQ(WorkFile::OpenFailureMessage("a.mrsd", damaged),
              "ファイルを読み込めません: a.mrsd（ファイルが途中で切れています）");
    EXPECT_EQ(WorkFile::SaveFailureMessage("a.mrsd", "書き込みに失敗しました"),
              "ファイルを保存できません: a.mrsd（書き込みに失敗しました）");
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST(WorkFileFilesTest, SavedFileOpensAgainAndReplacesTheOldOneWhole)
{
    TemporaryFolder folder;
    const fs::path path = folder.Path() / "ゲーム.mrsd";
    std::string reason;
    ASSERT_TRUE(WorkFile::WriteFileBytes(path, WorkFile::MakeBytes("old", {}), reason)) << reason;
    ASSERT_TRUE(WorkFile::WriteFileBytes(path, SmallFile(), reason)) << reason;
    EXPECT_EQ(ReadAll(path), SmallFile());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1)
        << "no file of the save is left beside it";

    std::string script;
    ScriptModel model;
    WorkFile::Error error;
    ASSERT_TRUE(WorkFile::Open(path, script, model, error)) << error.reason;
    EXPECT_EQ(script, kScript);
    EXPECT_EQ(model.History(), SmallWalk().History());
}

TEST(WorkFileFilesTest, AFailedSaveSaysWhyAndLeavesWhatWasThere)
{
    TemporaryFolder folder;
    // A folder where the file should go cannot be replaced by a file.
    const fs::path occupied = folder.Path() / "taken.mrsd";
    fs::create_directory(occupied);
    std::ofstream(occupied / "inside.txt") << "kept";
    std::string reason;
    EXPECT_FALSE(WorkFile::WriteFileBytes(occupied, SmallFile(), reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(ReadAll(occupied / "inside.txt"), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1)
        << "the unfinished file is removed";

    reason.clear();
    EXPECT_FALSE(WorkFile::WriteFileBytes(folder.Path() / "no-such-folder" / "a.mrsd", SmallFile(), reason));
    EXPECT_FALSE(reason.empty());
}

TEST(WorkFileFilesTest, FilesThatCannotBeReadAreRefusedBeforeReading)
{
    TemporaryFolder folder;
    const fs::path huge = folder.Path() / "huge.mrsd";
    {
        std::ofstream file(huge, std::ios::binary);
        file << SmallFile();
    }
    // Sparse: no disk is spent, but the size is one byte more than the largest work file's
    // (header, the longest script, the most steps, checksum).
    fs::resize_file(huge, 20 + std::uintmax_t{WorkFile::kMaxScriptBytes} + std::uintmax_t{WorkFile::kMaxSteps} * 20 + 4 + 1);

    const struct {
        const char* name;
        fs::path path;
        Problem problem;
    } cases[] = {
        {"missing", folder.Path() / "missing.mrsd", Problem::CannotOpen},
        {"a folder", folder.Path(), Problem::CannotOpen},
        {"larger than any work file", huge, Problem::TooLarge},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::string script = "kept";
        ScriptModel model = SmallWalk();
        WorkFile::Error error;
        EXPECT_FALSE(WorkFile::Open(row.path, script, model, error));
        EXPECT_EQ(error.problem, row.problem);
        EXPECT_FALSE(error.reason.empty());
        EXPECT_EQ(script, "kept");
        EXPECT_EQ(model.History(), SmallWalk().History());
    }
}

} // namespace
