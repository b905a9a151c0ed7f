#pragma once

#include "model/StepKinds.h"

#include <string>
#include <string_view>

class ScriptModel;

/// Writes a step's page at the address being loaded; false when the file cannot be created.
/// Pages that are not about one object ignore the number.
using PageWriter = bool (*)(const ScriptModel& model, const std::string& targetPath, int object);

/// The writer of the page with that name (a step kind's page), or null when there is none.
PageWriter FindPageWriter(std::string_view pageName);
/// The writer of a step kind's page, or null for a kind whose page is fixed and never written.
PageWriter PageWriterOf(const StepKinds::Row& row);

// Every tutorial page has one writer. It reads the model it is given, never changes it, and
// writes the page for the model's newest step at targetPath (created or truncated); it returns
// false, writing nothing, when the file cannot be created. Pages about one object take its number.

// Home page and menus.
bool WriteIndexPage(const ScriptModel& model, const std::string& targetPath);
bool WriteAdditionPage(const ScriptModel& model, const std::string& targetPath, int object);
bool WriteModificationPage(const ScriptModel& model, const std::string& targetPath, int object);
bool WriteDeletionPage(const ScriptModel& model, const std::string& targetPath, int object);
bool WriteChangeCameraPage(const ScriptModel& model, const std::string& targetPath, int object);
bool WriteGroundPage(const ScriptModel& model, const std::string& targetPath);
bool WriteSoundPage(const ScriptModel& model, const std::string& targetPath);

// Object pages.
bool WriteAddCharacterPage(const ScriptModel& model, const std::string& targetPath);
bool WriteDispCharacterPage(const ScriptModel& model, const std::string& targetPath);
bool WriteAnimationCharacterPage(const ScriptModel& model, const std::string& targetPath, int object);
bool WritePoseCharacterPage(const ScriptModel& model, const std::string& targetPath, int object);
bool WriteOperateCharacterPage(const ScriptModel& model, const std::string& targetPath, int object);
bool WriteRandomMovePage(const ScriptModel& model, const std::string& targetPath, int object);
bool WriteConflictCharacterPage(const ScriptModel& model, const std::string& targetPath, int object);

// Modification pages.
bool WriteModifyCharacterPosPage(const ScriptModel& model, const std::string& targetPath, int object);
bool WriteModifyCharacterFilePage(const ScriptModel& model, const std::string& targetPath, int object);
bool WriteModifyQuaFilePage(const ScriptModel& model, const std::string& targetPath, int object);
bool WriteProgressCharacterPage(const ScriptModel& model, const std::string& targetPath, int object);
bool WriteModifyOperatePage(const ScriptModel& model, const std::string& targetPath, int object);
bool WriteModifyConflictPage(const ScriptModel& model, const std::string& targetPath, int object);
bool WriteModifyRandomMovePage(const ScriptModel& model, const std::string& targetPath, int object);

// Deletion pages.
bool WriteDeleteCharacterPage(const ScriptModel& model, const std::string& targetPath, int object);
bool WriteEraseCharacterPage(const ScriptModel& model, const std::string& targetPath, int object);
bool WriteDeleteAnimationPage(const ScriptModel& model, const std::string& targetPath, int object);
bool WriteDeletePosePage(const ScriptModel& model, const std::string& targetPath, int object);
bool WriteDeleteOperatePage(const ScriptModel& model, const std::string& targetPath, int object);
bool WriteDeleteConflictPage(const ScriptModel& model, const std::string& targetPath, int object);
bool WriteDeleteRandomMovePage(const ScriptModel& model, const std::string& targetPath, int object);

// Camera pages.
bool WriteChangeMoveCameraPage(const ScriptModel& model, const std::string& targetPath, int object);
bool WriteChangeNormalCameraPage(const ScriptModel& model, const std::string& targetPath, int object);
bool WriteModifyCameraPosPage(const ScriptModel& model, const std::string& targetPath, int object);
bool WriteModifyCameraDegPage(const ScriptModel& model, const std::string& targetPath, int object);

// Ground pages.
bool WriteAddGroundPage(const ScriptModel& model, const std::string& targetPath);
bool WriteIntersectGroundPage(const ScriptModel& model, const std::string& targetPath);
bool WriteModifyGroundFilePage(const ScriptModel& model, const std::string& targetPath);
bool WriteDeleteDispGroundPage(const ScriptModel& model, const std::string& targetPath);
bool WriteDeleteGroundPage(const ScriptModel& model, const std::string& targetPath);
bool WriteDeleteIntersectGroundPage(const ScriptModel& model, const std::string& targetPath);
bool WriteMovableRangePage(const ScriptModel& model, const std::string& targetPath);
bool WriteDeleteMovableRangePage(const ScriptModel& model, const std::string& targetPath);

// Sound pages.
bool WritePlaySoundFilePage(const ScriptModel& model, const std::string& targetPath);
bool WriteModifySoundFilePage(const ScriptModel& model, const std::string& targetPath);
bool WriteDeleteSoundFilePage(const ScriptModel& model, const std::string& targetPath);
