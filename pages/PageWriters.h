#pragma once

#include "model/StepKinds.h"

#include <string>
#include <string_view>

/// Writes a step's page at the address being loaded; false when the file cannot be created.
/// Pages that are not about one object ignore the number.
using PageWriter = bool (*)(const std::string& targetPath, int object);

/// The writer of the page with that name (a step kind's page), or null when there is none.
PageWriter FindPageWriter(std::string_view pageName);
/// The writer of a step kind's page, or null for a kind whose page is fixed and never written.
PageWriter PageWriterOf(const StepKinds::Row& row);

// Every tutorial page has one writer. It writes the page for the model's newest step at
// targetPath (created or truncated) and returns false, writing nothing, when the file cannot
// be created. Pages about one object take its number.

// Home page and menus.
bool WriteIndexPage(const std::string& targetPath);
bool WriteAdditionPage(const std::string& targetPath, int object);
bool WriteModificationPage(const std::string& targetPath, int object);
bool WriteDeletionPage(const std::string& targetPath, int object);
bool WriteChangeCameraPage(const std::string& targetPath, int object);
bool WriteGroundPage(const std::string& targetPath);
bool WriteSoundPage(const std::string& targetPath);

// Object pages.
bool WriteAddCharacterPage(const std::string& targetPath);
bool WriteDispCharacterPage(const std::string& targetPath);
bool WriteAnimationCharacterPage(const std::string& targetPath, int object);
bool WritePoseCharacterPage(const std::string& targetPath, int object);
bool WriteOperateCharacterPage(const std::string& targetPath, int object);
bool WriteRandomMovePage(const std::string& targetPath, int object);
bool WriteConflictCharacterPage(const std::string& targetPath, int object);

// Modification pages.
bool WriteModifyCharacterPosPage(const std::string& targetPath, int object);
bool WriteModifyCharacterFilePage(const std::string& targetPath, int object);
bool WriteModifyQuaFilePage(const std::string& targetPath, int object);
bool WriteProgressCharacterPage(const std::string& targetPath, int object);
bool WriteModifyOperatePage(const std::string& targetPath, int object);
bool WriteModifyConflictPage(const std::string& targetPath, int object);
bool WriteModifyRandomMovePage(const std::string& targetPath, int object);

// Deletion pages.
bool WriteDeleteCharacterPage(const std::string& targetPath, int object);
bool WriteEraseCharacterPage(const std::string& targetPath, int object);
bool WriteDeleteAnimationPage(const std::string& targetPath, int object);
bool WriteDeletePosePage(const std::string& targetPath, int object);
bool WriteDeleteOperatePage(const std::string& targetPath, int object);
bool WriteDeleteConflictPage(const std::string& targetPath, int object);
bool WriteDeleteRandomMovePage(const std::string& targetPath, int object);

// Camera pages.
bool WriteChangeMoveCameraPage(const std::string& targetPath, int object);
bool WriteChangeNormalCameraPage(const std::string& targetPath, int object);
bool WriteModifyCameraPosPage(const std::string& targetPath, int object);
bool WriteModifyCameraDegPage(const std::string& targetPath, int object);

// Ground pages.
bool WriteAddGroundPage(const std::string& targetPath);
bool WriteIntersectGroundPage(const std::string& targetPath);
bool WriteModifyGroundFilePage(const std::string& targetPath);
bool WriteDeleteDispGroundPage(const std::string& targetPath);
bool WriteDeleteGroundPage(const std::string& targetPath);
bool WriteDeleteIntersectGroundPage(const std::string& targetPath);
bool WriteMovableRangePage(const std::string& targetPath);
bool WriteDeleteMovableRangePage(const std::string& targetPath);

// Sound pages.
bool WritePlaySoundFilePage(const std::string& targetPath);
bool WriteModifySoundFilePage(const std::string& targetPath);
bool WriteDeleteSoundFilePage(const std::string& targetPath);
