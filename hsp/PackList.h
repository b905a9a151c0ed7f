#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

/// The pack list of a build: the files of the working folder that the script names, which the
/// compiler library packs into the executable so that it runs without them beside it. No Qt.
namespace PackList {

/// The last part of the path of every string literal of the script (UTF-8), in the order they
/// first appear: "Jersey.sig" for dir_cur+"\\Jersey.sig". Comments and character literals
/// are skipped; a string left open at the end of its line names nothing.
std::vector<std::string> NamesInStrings(std::string_view script);

/// The files directly inside folder whose names are among names (letter case ignored, as the
/// script may have been written on Windows), as full paths in the order of names. The build's
/// own outputs are never packed.
std::vector<std::filesystem::path> FilesToPack(const std::vector<std::string>& names,
                                               const std::filesystem::path& folder);

/// Writes the list, one full path per line; false when the file cannot be written whole.
bool Write(const std::filesystem::path& listFile, const std::vector<std::filesystem::path>& files);

} // namespace PackList
