#include "AssetFile.h"

#include "E3DMessages.h"
#include "FileSource.h"

#include <filesystem>

namespace e3d {

bool ReadAssetFile(const std::string& path, std::int64_t maxSize, std::string_view tooLarge, std::string& bytes,
                   std::string& name, std::string& error)
{
    std::string slashed = path;
    for (char& c : slashed)
        if (c == '\\')
            c = '/';
    name = std::filesystem::path(slashed).filename().string();
    switch (hsp::FileSource::Read(path, bytes, maxSize < 0 ? 0 : static_cast<std::uint64_t>(maxSize))) {
    case hsp::FileSource::Status::Ok: return true;
    case hsp::FileSource::Status::Missing: error = Messages::Fill(Messages::kFileMissing, {path}); break;
    case hsp::FileSource::Status::TooLarge: error = Messages::Fill(Messages::kInFile, {name, tooLarge}); break;
    case hsp::FileSource::Status::Unreadable: error = Messages::Fill(Messages::kFileUnreadable, {path}); break;
    }
    return false;
}

} // namespace e3d
