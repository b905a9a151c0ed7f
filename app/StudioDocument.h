#pragma once

#include <QObject>

#include <string>

/// The one document's frame: the Default folder as the current folder, and, when it goes, the
/// release of the compiler library. The learner's work is the studio core's, its files the
/// WorkDocument's.
class StudioDocument : public QObject {
    Q_OBJECT

public:
    /// A document whose new-document work makes defaultFolder the current directory.
    explicit StudioDocument(std::string defaultFolder, QObject* parent = nullptr);
    /// Releases the compiler library.
    ~StudioDocument() override;

    /// Makes the Default folder the current directory, where the build commands write their
    /// files and the sample files are found; a missing folder is ignored.
    void enterDefaultFolder();

private:
    std::string m_defaultFolder;
};
