#include "app/CMorsiloStudioDoc.h"

#include "app/AppTexts.h"
#include "app/CMainFrame.h"
#include "editor/CProgrammingView.h"
#include "hsp/CHspCompiler.h"
#include "model/ScriptModel.h"

#include <QFileInfo>

#include <filesystem>
#include <system_error>

CMorsiloStudioDoc::CMorsiloStudioDoc(std::string defaultFolder, QObject* parent)
    : QObject(parent)
    , m_strDefaultFolder(std::move(defaultFolder))
{
}

CMorsiloStudioDoc::~CMorsiloStudioDoc()
{
    DestroyHspCompiler();
}

bool CMorsiloStudioDoc::OnNewDocument(CMainFrame* frame)
{
    m_strPathName.clear();
    if (frame != nullptr && frame->GetProgrammingView() != nullptr) {
        frame->GetProgrammingView()->setPlainText(QString());
        GetScriptModel().Reset();
    }
    // The build commands write their files by relative names, into this folder.
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::path(m_strDefaultFolder), ignored);
    return true;
}

bool CMorsiloStudioDoc::OnOpenDocument(const QString& path)
{
    m_strPathName = QFileInfo(path).absoluteFilePath();
    return true;
}

QString CMorsiloStudioDoc::GetTitle() const
{
    if (m_strPathName.isEmpty())
        return QString::fromUtf8(kUntitled);
    return QFileInfo(m_strPathName).fileName();
}
