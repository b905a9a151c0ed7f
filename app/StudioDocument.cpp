#include "app/StudioDocument.h"

#include "app/AppTexts.h"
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

void StudioDocument::enterDefaultFolder()
{
    // The build commands write their files by relative names, into this folder.
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::path(m_defaultFolder), ignored);
}
