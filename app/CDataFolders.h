#pragma once

#include <string>

/// Where the program writes its pages and keeps its working folder: beside the program when
/// that folder can be written, otherwise in per-user copies seeded from the installed files.
class CDataFolders {
public:
    /// The folders of the program as it is installed on this machine.
    static CDataFolders ForProgram();
    /// The folders for a program folder; with programFolderWritable false, per-user copies
    /// under userFolder are seeded and refreshed from the installed ones.
    static CDataFolders Resolve(const std::string& programFolder, const std::string& userFolder,
                                bool programFolderWritable);
    /// Both folders given as they are, for tests and callers that chose them already.
    CDataFolders(std::string htmlFolder, std::string defaultFolder);

    /// The folder of the tutorial pages, ending with a separator.
    const std::string& HtmlFolder() const { return m_strHtmlFolder; }
    /// The working folder of the compile commands ("Default"), without a trailing separator.
    const std::string& DefaultFolder() const { return m_strDefaultFolder; }

private:
    std::string m_strHtmlFolder;
    std::string m_strDefaultFolder;
};
