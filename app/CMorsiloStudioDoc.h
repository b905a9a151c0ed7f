#pragma once

#include <QObject>
#include <QString>

#include <string>

class CMainFrame;

/// The one document. It stores nothing: the tutorial's state is the script model and the
/// script is the programming pane's text. It names the window and, when it goes, releases
/// the compiler library.
class CMorsiloStudioDoc : public QObject {
    Q_OBJECT

public:
    /// A document whose new-document work makes defaultFolder the current directory.
    explicit CMorsiloStudioDoc(std::string defaultFolder, QObject* parent = nullptr);
    /// Releases the compiler library.
    ~CMorsiloStudioDoc() override;

    /// Empties the script and resets the model (when there is a frame), then makes the
    /// Default folder the current directory; a missing folder is ignored.
    bool OnNewDocument(CMainFrame* frame);
    /// Takes a file's name; reads nothing and changes neither the script nor the directory.
    bool OnOpenDocument(const QString& path);

    /// The name the title bar shows: the file's name, or "無題".
    QString GetTitle() const;
    /// The file the document was opened from; empty for a new document.
    const QString& GetPathName() const { return m_strPathName; }

private:
    std::string m_strDefaultFolder;
    QString m_strPathName;
};
