#include "app/DataFolders.h"

#include "platform/ProgramFolder.h"
#include "platform/qt/UserFolders.h"

#include <QCoreApplication>
#include <QDir>

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr char kHtmlFolderName[] = "MorsiloStudioHTML";
constexpr char kDefaultFolderName[] = "Default";

std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

// Copies every file of the installed folder that the user's copy lacks or has older. Files the
// program wrote itself (the pages) are never in the installed folder and stay as they are.
void RefreshCopy(const fs::path& installed, const fs::path& copy)
{
    std::error_code error;
    fs::create_directories(copy, error);
    if (!fs::is_directory(installed, error))
        return;
    for (auto it = fs::recursive_directory_iterator(installed, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const fs::path target = copy / fs::relative(it->path(), installed, error);
        if (it->is_directory(error)) {
            fs::create_directories(target, error);
            continue;
        }
        if (!it->is_regular_file(error))
            continue;
        std::error_code ignored;
        const bool present = fs::exists(target, ignored);
        if (present && fs::last_write_time(target, ignored) >= it->last_write_time(ignored))
            continue;
        fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ignored);
        // An installed file is read-only; the copy must stay replaceable on the next refresh.
        fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, ignored);
    }
}

bool IsWritableFolder(const std::string& folder)
{
#ifdef _WIN32
    return ::_access(folder.c_str(), 2) == 0;
#else
    return ::access(folder.c_str(), W_OK) == 0;
#endif
}

} // namespace

DataFolders::DataFolders(std::string htmlFolder, std::string defaultFolder)
    : m_htmlFolder(WithSeparator(std::move(htmlFolder)))
    , m_defaultFolder(std::move(defaultFolder))
{
}

bool DataFolders::canUseProgramFolder(const std::string& programFolder)
{
    // Pages are written into the HTML folder and the build files into Default: both must take
    // new files for the program folder to be used as it is.
    const bool writable = IsWritableFolder(programFolder + kHtmlFolderName)
        && IsWritableFolder(programFolder + kDefaultFolderName);
    // Qt reads file names as UTF-8: under a folder named with other bytes the tutorial pane
    // would find no page at all. Such a folder is used as an installed one is.
    const bool utf8 = QString::fromStdString(programFolder).toStdString() == programFolder;
    return writable && utf8;
}

DataFolders DataFolders::forProgram()
{
    const std::string programFolder = GetProgramFolder();
    const bool writable = canUseProgramFolder(programFolder);
    // The per-user copies live in the program's own folder of the user's data folder. Without
    // one (no home) there are none, and the program folder is all there is.
    std::string userFolder;
    if (!writable) {
        if (const std::optional<std::string> dataHome = UserFolders::DataHome()) {
            const QString below = QCoreApplication::organizationName() + u'/' + QCoreApplication::applicationName();
            userFolder = QDir(QString::fromStdString(*dataHome)).filePath(below).toStdString();
        }
    }
    return resolve(programFolder, userFolder, writable);
}

DataFolders DataFolders::resolve(const std::string& programFolder, const std::string& userFolder,
                                   bool programFolderWritable)
{
    const fs::path program(programFolder);
    if (programFolderWritable || userFolder.empty()) {
        return DataFolders((program / kHtmlFolderName).string(), (program / kDefaultFolderName).string());
    }
    const fs::path user(userFolder);
    RefreshCopy(program / kHtmlFolderName, user / kHtmlFolderName);
    RefreshCopy(program / kDefaultFolderName, user / kDefaultFolderName);
    return DataFolders((user / kHtmlFolderName).string(), (user / kDefaultFolderName).string());
}
