#include "app/StudioDocument.h"

#include "app/AppTexts.h"
#include "app/MainWindow.h"
#include "hsp/CompilerLibrary.h"

#include <QFileInfo>

#include <filesystem>
#include <system_error>

StudioDocument::StudioDocument(std::string defaultFolder, QObject* parent)
    : QObject(parent)
    , m_defaultFolder(std::move(defaultFolder))
{
}

StudioDocument::~StudioDocument()
{
    DestroyCompilerLibrary();
}

bool StudioDocument::makeNew(MainWindow* window)
{
    m_pathName.clear();
    if (window != nullptr)
        window->clearScript();
    // The build commands write their files by relative names, into this folder.
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::path(m_defaultFolder), ignored);
    return true;
}

bool StudioDocument::open(const QString& path)
{
    m_pathName = QFileInfo(path).absoluteFilePath();
    return true;
}

QString StudioDocument::title() const
{
    if (m_pathName.isEmpty())
        return QString::fromUtf8(kUntitled);
    return QFileInfo(m_pathName).fileName();
}
