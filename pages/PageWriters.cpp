#include "pages/PageWriters.h"

#include <array>
#include <cstddef>

namespace {

// Captureless adapters give every page the same writer signature.
template <bool (*Write)(const ScriptModel&, const std::string&)>
bool WithoutObject(const ScriptModel& model, const std::string& targetPath, int)
{
    return Write(model, targetPath);
}

struct NamedPage {
    std::string_view name;
    PageWriter writer;
};

// The pages by the names that the step kinds give them.
constexpr std::array kPages{
    NamedPage{"index", WithoutObject<WriteIndexPage>},
    NamedPage{"addition", WriteAdditionPage},
    NamedPage{"modification", WriteModificationPage},
    NamedPage{"deletion", WriteDeletionPage},
    NamedPage{"change_camera", WriteChangeCameraPage},
    NamedPage{"ground", WithoutObject<WriteGroundPage>},
    NamedPage{"sound", WithoutObject<WriteSoundPage>},

    NamedPage{"add_character", WithoutObject<WriteAddCharacterPage>},
    NamedPage{"disp_character", WithoutObject<WriteDispCharacterPage>},
    NamedPage{"animation_character", WriteAnimationCharacterPage},
    NamedPage{"pose_character", WritePoseCharacterPage},
    NamedPage{"operate_character", WriteOperateCharacterPage},
    NamedPage{"random_move", WriteRandomMovePage},
    NamedPage{"conflict_character", WriteConflictCharacterPage},

    NamedPage{"modify_character_pos", WriteModifyCharacterPosPage},
    NamedPage{"modify_character_file", WriteModifyCharacterFilePage},
    NamedPage{"modify_qua_file", WriteModifyQuaFilePage},
    NamedPage{"progress_character", WriteProgressCharacterPage},
    NamedPage{"modify_operate", WriteModifyOperatePage},
    NamedPage{"modify_conflict", WriteModifyConflictPage},
    NamedPage{"modify_random_move", WriteModifyRandomMovePage},

    NamedPage{"delete_character", WriteDeleteCharacterPage},
    NamedPage{"erase_character", WriteEraseCharacterPage},
    NamedPage{"delete_animation", WriteDeleteAnimationPage},
    NamedPage{"delete_pose", WriteDeletePosePage},
    NamedPage{"delete_operate", WriteDeleteOperatePage},
    NamedPage{"delete_conflict", WriteDeleteConflictPage},
    NamedPage{"delete_random_move", WriteDeleteRandomMovePage},

    NamedPage{"change_move_camera", WriteChangeMoveCameraPage},
    NamedPage{"change_normal_camera", WriteChangeNormalCameraPage},
    NamedPage{"modify_camera_pos", WriteModifyCameraPosPage},
    NamedPage{"modify_camera_deg", WriteModifyCameraDegPage},

    NamedPage{"add_ground", WithoutObject<WriteAddGroundPage>},
    NamedPage{"intersect_ground", WithoutObject<WriteIntersectGroundPage>},
    NamedPage{"modify_ground_file", WithoutObject<WriteModifyGroundFilePage>},
    NamedPage{"delete_disp_ground", WithoutObject<WriteDeleteDispGroundPage>},
    NamedPage{"delete_ground", WithoutObject<WriteDeleteGroundPage>},
    NamedPage{"delete_intersect_ground", WithoutObject<WriteDeleteIntersectGroundPage>},
    NamedPage{"movable_range", WithoutObject<WriteMovableRangePage>},
    NamedPage{"delete_movable_range", WithoutObject<WriteDeleteMovableRangePage>},

    NamedPage{"play_sound_file", WithoutObject<WritePlaySoundFilePage>},
    NamedPage{"modify_sound_file", WithoutObject<WriteModifySoundFilePage>},
    NamedPage{"delete_sound_file", WithoutObject<WriteDeleteSoundFilePage>},
};

} // namespace

PageWriter FindPageWriter(std::string_view pageName)
{
    if (pageName.empty())
        return nullptr;
    for (const NamedPage& page : kPages) {
        if (page.name == pageName)
            return page.writer;
    }
    return nullptr;
}

PageWriter PageWriterOf(const StepKinds::Row& row)
{
    // Every click looks its page up: resolve the table's names once, by kind.
    static const auto writers = [] {
        std::array<PageWriter, StepKinds::kKindSlots> byKind{};
        for (const StepKinds::Row& kind : StepKinds::kRows)
            byKind[static_cast<std::size_t>(kind.kind)] = FindPageWriter(kind.page);
        return byKind;
    }();
    if (StepKinds::RowOf(row.kind) != &row)
        return FindPageWriter(row.page);
    return writers[static_cast<std::size_t>(row.kind)];
}
