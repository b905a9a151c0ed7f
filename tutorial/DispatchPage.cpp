#include "tutorial/DispatchPage.h"

#include "model/EditKind.h"
#include "model/ScriptModel.h"
#include "pages/PageWriters.h"
#include "platform/Encoding.h"

#include <climits>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

// Captureless adapters give every row the same writer signature; pages that are not about
// one object ignore the number.
template <bool (*Write)(const std::string&)>
bool WithoutObject(const std::string& targetPath, int)
{
    return Write(targetPath);
}

constexpr bool kNumber = true;
constexpr bool kNone = false;

} // namespace

const std::array<KeywordRow, 46> kKeywordTable{{
    {"index", kNone, kKindIndex, kModeAdd, 0, WithoutObject<WriteIndexPage>},
    {"template", kNone, kKindTemplate, kModeAdd, 45, nullptr},
    {"add_character", kNone, kKindAddCharacter, kModeAdd, 8, WithoutObject<WriteAddCharacterPage>},
    {"disp_character", kNone, kKindDispCharacter, kModeAdd, 4, WithoutObject<WriteDispCharacterPage>},
    {"addition", kNumber, kKindAddition, kModeAdd, 0, WriteAdditionPage},
    {"deletion", kNumber, kKindDeletion, kModeAdd, 0, WriteDeletionPage},
    {"modification", kNumber, kKindModification, kModeAdd, 0, WriteModificationPage},
    {"sound", kNumber, kKindSound, kModeAdd, 0, WithoutObject<WriteSoundPage>},
    {"change_camera", kNone, kKindChangeCamera, kModeAdd, 0, WriteChangeCameraPage},
    {"modify_character_pos", kNumber, kKindModifyCharacterPos, kModeModify, 3, WriteModifyCharacterPosPage},
    {"modify_character_file", kNumber, kKindModifyCharacterFile, kModeModify, 1, WriteModifyCharacterFilePage},
    {"modify_qua_file", kNumber, kKindModifyQuaFile, kModeModify, 1, WriteModifyQuaFilePage},
    {"change_move_camera", kNumber, kKindChangeMoveCamera, kModeModify, 6, WriteChangeMoveCameraPage},
    {"change_normal_camera", kNumber, kKindChangeNormalCamera, kModeModify, 4, WriteChangeNormalCameraPage},
    {"modify_camera_pos", kNumber, kKindModifyCameraPos, kModeModify, 1, WriteModifyCameraPosPage},
    {"modify_camera_deg", kNumber, kKindModifyCameraDeg, kModeModify, 1, WriteModifyCameraDegPage},
    {"delete_character", kNumber, kKindDeleteCharacter, kModeDelete, 8, WriteDeleteCharacterPage},
    {"erase_character", kNumber, kKindEraseCharacter, kModeDelete, 4, WriteEraseCharacterPage},
    {"delete_animation", kNumber, kKindDeleteAnimation, kModeDelete, 6, WriteDeleteAnimationPage},
    {"delete_pose", kNumber, kKindDeletePose, kModeDelete, 2, WriteDeletePosePage},
    {"animation_character", kNumber, kKindAnimationCharacter, kModeAdd, 6, WriteAnimationCharacterPage},
    {"pose_character", kNumber, kKindPoseCharacter, kModeAdd, 2, WritePoseCharacterPage},
    {"progress_character", kNumber, kKindProgressCharacter, kModeModify, 1, WriteProgressCharacterPage},
    {"conflict_character", kNumber, kKindConflictCharacter, kModeAdd, 1, WriteConflictCharacterPage},
    {"operate_character", kNumber, kKindOperateCharacter, kModeAdd, 8, WriteOperateCharacterPage},
    {"delete_operate", kNumber, kKindDeleteOperate, kModeDelete, 8, WriteDeleteOperatePage},
    {"delete_conflict", kNumber, kKindDeleteConflict, kModeDelete, 18, WriteDeleteConflictPage},
    {"random_move", kNumber, kKindRandomMove, kModeAdd, 4, WriteRandomMovePage},
    {"delete_random_move", kNumber, kKindDeleteRandomMove, kModeDelete, 4, WriteDeleteRandomMovePage},
    {"play_sound_file", kNumber, kKindPlaySoundFile, kModeAdd, 4, WithoutObject<WritePlaySoundFilePage>},
    {"modify_sound_file", kNumber, kKindModifySoundFile, kModeModify, 4, WithoutObject<WriteModifySoundFilePage>},
    {"delete_sound_file", kNumber, kKindDeleteSoundFile, kModeDelete, 4, WithoutObject<WriteDeleteSoundFilePage>},
    {"modify_operate", kNumber, kKindModifyOperate, kModeModify, 8, WriteModifyOperatePage},
    {"ground", kNone, kKindGround, kModeAdd, 0, WithoutObject<WriteGroundPage>},
    {"add_ground", kNone, kKindAddGround, kModeAdd, 2, WithoutObject<WriteAddGroundPage>},
    {"disp_ground", kNone, kKindDispGround, kModeAdd, 4, WithoutObject<WriteDispCharacterPage>},
    {"intersect_ground", kNone, kKindIntersectGround, kModeAdd, 10, WithoutObject<WriteIntersectGroundPage>},
    {"modify_ground_file", kNone, kKindModifyGroundFile, kModeModify, 1, WithoutObject<WriteModifyGroundFilePage>},
    {"delete_disp_ground", kNone, kKindDeleteDispGround, kModeDelete, 4, WithoutObject<WriteDeleteDispGroundPage>},
    {"delete_ground", kNone, kKindDeleteGround, kModeDelete, 2, WithoutObject<WriteDeleteGroundPage>},
    {"delete_intersect_ground", kNone, kKindDeleteIntersectGround, kModeDelete, 10,
     WithoutObject<WriteDeleteIntersectGroundPage>},
    {"movable_range", kNone, kKindMovableRange, kModeAdd, 18, WithoutObject<WriteMovableRangePage>},
    {"delete_movable_range", kNone, kKindDeleteMovableRange, kModeDelete, 18,
     WithoutObject<WriteDeleteMovableRangePage>},
    {"modify_movable_range", kNone, kKindModifyMovableRange, kModeDelete, 18,
     WithoutObject<WriteDeleteMovableRangePage>},
    {"modify_conflict", kNumber, kKindModifyConflict, kModeModify, 18, WriteModifyConflictPage},
    {"modify_random_move", kNumber, kKindModifyRandomMove, kModeModify, 4, WriteModifyRandomMovePage},
}};

std::optional<std::string> ExtractPageName(std::string_view address)
{
    if (address.empty())
        return std::nullopt;

    // Character boundaries can only be found from the front in a double-byte encoding, so
    // walk forwards and keep where the last separator and the last dot after it were.
    // Addresses are UTF-8 inside the program; anything that is not UTF-8 is read as CP932.
    const bool utf8 = Encoding::IsValidUtf8(address);
    std::size_t nameStart = 0;
    std::optional<std::size_t> lastDot;
    for (std::size_t i = 0; i < address.size();) {
        const auto byte = static_cast<unsigned char>(address[i]);
        const std::size_t length = utf8 ? Encoding::Utf8CharLength(byte) : Encoding::Cp932CharLength(byte);
        if (length == 1) {
            if (byte == '\\' || byte == '/') {
                nameStart = i + 1;
                lastDot.reset();
            } else if (byte == '.') {
                lastDot = i;
            }
        }
        i += length;
    }
    const std::size_t nameEnd = lastDot.value_or(address.size());
    if (nameEnd <= nameStart)
        return std::nullopt;
    return std::string(address.substr(nameStart, nameEnd - nameStart));
}

std::optional<std::int32_t> MatchKeyword(std::string_view pageName, std::string_view keyword)
{
    if (!pageName.starts_with(keyword))
        return std::nullopt;
    std::string_view rest = pageName.substr(keyword.size());

    // strtol's reading: white space, an optional sign, then digits up to the first other
    // character; clamped to the 32-bit range as a 32-bit long would be.
    std::size_t i = 0;
    while (i < rest.size() && (rest[i] == ' ' || (rest[i] >= '\t' && rest[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) {
        negative = rest[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i) {
        value = value * 10 + (rest[i] - '0');
        if (value > static_cast<long long>(INT32_MAX) + 1)
            value = static_cast<long long>(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        value = INT32_MAX;
    return static_cast<std::int32_t>(value);
}

namespace {

// The first row whose keyword the page name begins with, and the number after the keyword.
std::optional<std::pair<const KeywordRow*, std::int32_t>> MatchRow(std::string_view pageName)
{
    for (const KeywordRow& row : kKeywordTable) {
        if (const std::optional<std::int32_t> number = MatchKeyword(pageName, row.keyword))
            return std::pair{&row, *number};
    }
    return std::nullopt;
}

} // namespace

const KeywordRow* FindKeywordRow(std::string_view pageName)
{
    const auto match = MatchRow(pageName);
    return match ? match->first : nullptr;
}

bool DispatchPage(const std::string& targetAddress, PageWrite* pageWrite)
{
    if (pageWrite != nullptr)
        *pageWrite = PageWrite::None;
    if (targetAddress.find("http://") != std::string::npos)
        return false;

    const std::string pageName = ExtractPageName(targetAddress).value_or(std::string());
    const auto match = pageName.empty() ? std::nullopt : MatchRow(pageName);
    if (!match)
        return true;

    const auto [row, number] = *match;
    const std::int32_t object = row->takesObject ? number : -1;
    ScriptModel& model = GetScriptModel();
    model.RecordEdit(object, row->kind, row->mode, row->lineCount);
    if (row->writer != nullptr) {
        const bool written = row->writer(targetAddress, row->takesObject ? number : model.CurrentObject());
        if (pageWrite != nullptr)
            *pageWrite = written ? PageWrite::Written : PageWrite::Failed;
    }
    return true;
}
