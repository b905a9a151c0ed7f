#include "app/DesktopRegistration.h"

#include "platform/AtomicFile.h"

#include "app/AppTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

constexpr char kMimePackage[] = "mime/packages/morsilostudio-document.xml";
constexpr char kDesktopEntry[] = "applications/morsilostudio-document.desktop";
constexpr char kMimeDatabaseTool[] = "update-mime-database";

// Quotes an argument of a desktop entry's Exec key: inside double quotes, the characters
// " ` $ \ are escaped with a backslash, and a literal % is doubled for the field codes.
QString QuoteExecArgument(const QString& argument)
{
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

// Writes the file only when its content differs, so that a start with everything in place
// touches nothing and starts no tool. Returns whether the file was changed.
bool WriteIfDifferent(const QString& path, const QByteArray& content, bool& ok)
{
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == content) {
        ok = true;
        return false;
    }
    current.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Replaced whole: a cut entry on a full disk would be read by the desktop as it stands.
    ok = AtomicFile::Write(QFile::encodeName(path).toStdString(),
                           std::string_view(content.constData(), static_cast<std::size_t>(content.size()))) ==
         AtomicFile::Failure::None;
    return ok;
}

} // namespace

DesktopRegistration::DesktopRegistration(QString dataHome, QString executable)
    : m_dataHome(std::move(dataHome))
    , m_executable(std::move(executable))
{
}

QString DesktopRegistration::mimePackagePath() const
{
    return QDir(m_dataHome).filePath(QString::fromLatin1(kMimePackage));
}

QString DesktopRegistration::desktopEntryPath() const
{
    return QDir(m_dataHome).filePath(QString::fromLatin1(kDesktopEntry));
}

QString DesktopRegistration::mimePackageText()
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"%1\">\n"
               "    <comment>%2</comment>\n"
               "    <glob pattern=\"*.mrsd\"/>\n"
               "  </mime-type>\n"
               "</mime-info>\n")
        .arg(QString::fromLatin1(kMimeType), QString::fromUtf8(kDocumentTypeName));
}

QString DesktopRegistration::desktopEntryText() const
{
    // NoDisplay: the entry is there to open documents, not to show a second program in menus.
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=%1\n"
               "Comment=%2\n"
               "Exec=%3 %f\n"
               "Icon=morsilostudio\n"
               "MimeType=%4;\n"
               "NoDisplay=true\n"
               "Terminal=false\n")
        .arg(QString::fromUtf8(kWindowTitle), QString::fromUtf8(kProgramComment), QuoteExecArgument(m_executable),
             QString::fromLatin1(kMimeType));
}

bool DesktopRegistration::install() const
{
    bool mimeOk = false;
    bool entryOk = false;
    const bool mimeChanged = WriteIfDifferent(mimePackagePath(), mimePackageText().toUtf8(), mimeOk);
    WriteIfDifferent(desktopEntryPath(), desktopEntryText().toUtf8(), entryOk);
    if (mimeChanged)
        refreshMimeDatabase();
    return mimeOk && entryOk;
}

bool DesktopRegistration::uninstall() const
{
    const bool hadMime = QFile::exists(mimePackagePath());
    QFile::remove(mimePackagePath());
    QFile::remove(desktopEntryPath());
    if (hadMime)
        refreshMimeDatabase();
    return !QFile::exists(mimePackagePath()) && !QFile::exists(desktopEntryPath());
}

void DesktopRegistration::refreshMimeDatabase() const
{
    // The desktop reads the compiled database, not the packages; without the tool the package
    // still takes effect at the next refresh that anything else starts.
    const QString tool = QStandardPaths::findExecutable(QString::fromLatin1(kMimeDatabaseTool));
    if (!tool.isEmpty())
        QProcess::startDetached(tool, {QDir(m_dataHome).filePath(QStringLiteral("mime"))});
}
