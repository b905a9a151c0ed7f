#pragma once

#include <cstdint>

#include <string>
#include <string_view>

namespace e3d {

/// Reads a whole asset file (a model or a motion) of at most maxSize bytes, from the disk or,
/// when it is not there, from the files packed into a built game. On success, bytes
/// holds the content and name the file's name for messages; otherwise error says why, naming
/// the file, with tooLarge as the text for an oversized one.
bool ReadAssetFile(const std::string& path, std::int64_t maxSize, std::string_view tooLarge, std::string& bytes,
                   std::string& name, std::string& error);

} // namespace e3d
