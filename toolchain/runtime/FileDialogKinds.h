#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hsp {

/// One kind of file a file chooser offers: what the user reads and the name patterns it shows.
struct FileKind {
    std::string description;
    /// "*.txt", "*.log", or "*" for every file.
    std::vector<std::string> patterns;
};

/// The kinds of file that dialog types 16 and 17 offer, read from dialog's arguments: the
/// extensions ("txt", "*.txt", "txt;log" for one kind of two, "txt|bmp" for two kinds, "*" for
/// every file) and their descriptions in the same order ("テキスト|画像").
class FileDialogKinds {
public:
    static std::vector<FileKind> FromArguments(std::string_view extensions, std::string_view descriptions);
    /// The extension a name typed without one gets in the save chooser: the first kind's first
    /// ("txt"), or empty when that kind is every file.
    static std::string DefaultSuffix(const std::vector<FileKind>& kinds);
};

} // namespace hsp
