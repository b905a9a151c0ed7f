#pragma once

#include <QString>

/// The desktop's knowledge of the ".mrsd" document type: a MIME package that names the type
/// and a desktop entry that opens it with this program, both under the user's data folder.
class CShellRegistration {
public:
    /// The MIME type of a MorsiloStudio document.
    static constexpr char kMimeType[] = "application/x-morsilostudio-document";

    /// Registration under dataHome (the user's $XDG_DATA_HOME) for the program at executable.
    CShellRegistration(QString dataHome, QString executable);

    /// Writes both files where their content differs; true when both are in place.
    bool Register() const;
    /// Deletes both files; true when neither is left.
    bool Unregister() const;

    /// Path of the MIME package.
    QString MimePackagePath() const;
    /// Path of the desktop entry.
    QString DesktopEntryPath() const;
    /// The desktop entry's text for the executable.
    QString DesktopEntryText() const;
    /// The MIME package's text.
    static QString MimePackageText();

private:
    void RefreshMimeDatabase() const;

    QString m_strDataHome;
    QString m_strExecutable;
};
