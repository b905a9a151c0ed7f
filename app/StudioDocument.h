#pragma once

#include <QObject>
#include <QString>

#include <string>

class MainWindow;

/// The one document. It stores nothing: the tutorial's state is the script model and the
/// script is the programming pane's text. It names the window and, when it goes, releases
/// the compiler library.
class StudioDocument : public QObject {
    Q_OBJECT

public:
    /// A document whose new-document work makes defaultFolder the current directory.
    explicit StudioDocument(std::string defaultFolder, QObject* parent = nullptr);
    /// Releases the compiler library.
    ~StudioDocument() override;

    /// Empties the script and resets the model (when there is a window), then makes the
    /// Default folder the current directory; a missing folder is ignored.
    bool makeNew(MainWindow* window);
    /// Takes a file's name; reads nothing and changes neither the script nor the directory.
    bool open(const QString& path);

    /// The name the title bar shows: the file's name, or "無題".
    QString title() const;
    /// The file the document was opened from; empty for a new document.
    const QString& pathName() const { return m_pathName; }

private:
    std::string m_defaultFolder;
    QString m_pathName;
};
