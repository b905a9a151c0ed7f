#pragma once

#include <QString>

/// The desktop's knowledge of the ".mrsd" document type: a MIME package that names the type
/// and a desktop entry that opens it with this program, both under the user's data folder.
class DesktopRegistration {
public:
    /// The MIME type of a MorsiloStudio document.
    static constexpr char kMimeType[] = "application/x-morsilostudio-document";

    /// Registration under dataHome (the user's $XDG_DATA_HOME) for the program at executable.
    DesktopRegistration(QString dataHome, QString executable);

    /// Writes both files where their content differs; true when both are in place.
    bool install() const;
    /// Deletes both files; true when neither is left.
    bool uninstall() const;

    /// Path of the MIME package.
    QString mimePackagePath() const;
    /// Path of the desktop entry.
    QString desktopEntryPath() const;
    /// The desktop entry's text for the executable.
    QString desktopEntryText() const;
    /// The MIME package's text.
    static QString mimePackageText();

private:
    void refreshMimeDatabase() const;

    QString m_dataHome;
    QString m_executable;
};
