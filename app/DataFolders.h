#pragma once

#include <string>

/// Where the program writes its pages and keeps its working folder: beside the program when
/// that folder can be written, otherwise in per-user copies seeded from the installed files.
class DataFolders {
public:
    /// The folders of the program as it is installed on this machine.
    static DataFolders forProgram();
    /// The folders for a program folder; with programFolderWritable false, per-user copies
    /// under userFolder are seeded and refreshed from the installed ones.
    static DataFolders resolve(const std::string& programFolder, const std::string& userFolder,
                                bool programFolderWritable);
    /// True when the program folder's own HTML and Default folders can be used as they are:
    /// both take new files, and the folder's name is UTF-8, which the tutorial pane's file
    /// names must be (a name of other bytes gets the per-user copies instead).
    static bool canUseProgramFolder(const std::string& programFolder);
    /// Both folders given as they are, for tests and callers that chose them already.
    DataFolders(std::string htmlFolder, std::string defaultFolder);

    /// The folder of the tutorial pages, ending with a separator.
    const std::string& htmlFolder() const { return m_htmlFolder; }
    /// The working folder of the compile commands ("Default"), without a trailing separator.
    const std::string& defaultFolder() const { return m_defaultFolder; }

private:
    std::string m_htmlFolder;
    std::string m_defaultFolder;
};
