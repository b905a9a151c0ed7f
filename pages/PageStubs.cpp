#include "pages/PageWriters.h"

// Placeholders until the pages are written: the step is recorded, no file is written.

bool WriteIndexPage(const std::string&)
{
    return true;
}

bool WriteAdditionPage(const std::string&, int)
{
    return true;
}

bool WriteModificationPage(const std::string&, int)
{
    return true;
}

bool WriteDeletionPage(const std::string&, int)
{
    return true;
}

bool WriteChangeCameraPage(const std::string&, int)
{
    return true;
}

bool WriteGroundPage(const std::string&)
{
    return true;
}

bool WriteSoundPage(const std::string&)
{
    return true;
}

bool WriteAddCharacterPage(const std::string&)
{
    return true;
}

bool WriteDispCharacterPage(const std::string&)
{
    return true;
}

bool WriteAnimationCharacterPage(const std::string&, int)
{
    return true;
}

bool WritePoseCharacterPage(const std::string&, int)
{
    return true;
}

bool WriteOperateCharacterPage(const std::string&, int)
{
    return true;
}

bool WriteRandomMovePage(const std::string&, int)
{
    return true;
}

bool WriteConflictCharacterPage(const std::string&, int)
{
    return true;
}

bool WriteModifyCharacterPosPage(const std::string&, int)
{
    return true;
}

bool WriteModifyCharacterFilePage(const std::string&, int)
{
    return true;
}

bool WriteModifyQuaFilePage(const std::string&, int)
{
    return true;
}

bool WriteProgressCharacterPage(const std::string&, int)
{
    return true;
}

bool WriteModifyOperatePage(const std::string&, int)
{
    return true;
}

bool WriteModifyConflictPage(const std::string&, int)
{
    return true;
}

bool WriteModifyRandomMovePage(const std::string&, int)
{
    return true;
}

bool WriteDeleteCharacterPage(const std::string&, int)
{
    return true;
}

bool WriteEraseCharacterPage(const std::string&, int)
{
    return true;
}

bool WriteDeleteAnimationPage(const std::string&, int)
{
    return true;
}

bool WriteDeletePosePage(const std::string&, int)
{
    return true;
}

bool WriteDeleteOperatePage(const std::string&, int)
{
    return true;
}

bool WriteDeleteConflictPage(const std::string&, int)
{
    return true;
}

bool WriteDeleteRandomMovePage(const std::string&, int)
{
    return true;
}

bool WriteChangeMoveCameraPage(const std::string&, int)
{
    return true;
}

bool WriteChangeNormalCameraPage(const std::string&, int)
{
    return true;
}

bool WriteModifyCameraPosPage(const std::string&, int)
{
    return true;
}

bool WriteModifyCameraDegPage(const std::string&, int)
{
    return true;
}

bool WriteAddGroundPage(const std::string&)
{
    return true;
}

bool WriteIntersectGroundPage(const std::string&)
{
    return true;
}

bool WriteModifyGroundFilePage(const std::string&)
{
    return true;
}

bool WriteDeleteDispGroundPage(const std::string&)
{
    return true;
}

bool WriteDeleteGroundPage(const std::string&)
{
    return true;
}

bool WriteDeleteIntersectGroundPage(const std::string&)
{
    return true;
}

bool WriteMovableRangePage(const std::string&)
{
    return true;
}

bool WriteDeleteMovableRangePage(const std::string&)
{
    return true;
}

bool WritePlaySoundFilePage(const std::string&)
{
    return true;
}

bool WriteModifySoundFilePage(const std::string&)
{
    return true;
}

bool WriteDeleteSoundFilePage(const std::string&)
{
    return true;
}
