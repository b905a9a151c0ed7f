#pragma once

#include <QObject>

#include <string>

class MainWindow;

/// The one document's frame: a new document's empty script and reset model, the Default
/// folder as the current folder, and, when it goes, the release of the compiler library. The
/// learner's work and its file are the WorkDocument's.
class StudioDocument : public QObject {
    Q_OBJECT

public:
    /// A document whose new-document work makes defaultFolder the current directory.
    explicit StudioDocument(std::string defaultFolder, QObject* parent = nullptr);
    /// Releases the compiler library.
    ~StudioDocument() override;

    /// Empties the script and resets the model (when there is a window), then makes the
    /// Default folder the current directory.
    void makeNew(MainWindow* window);
    /// Makes the Default folder the current directory, where the build commands write their
    /// files and the sample files are found; a missing folder is ignored.
    void enterDefaultFolder();

private:
    std::string m_defaultFolder;
};
