#include "platform/qt/Shell.h"

#include <QDesktopServices>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <utility>

namespace Shell {
namespace {

Opener& TestOpener()
{
    static Opener opener;
    return opener;
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
constexpr char kDesktopOpener[] = "xdg-open";

// xdg-open starts the desktop's program and reports by its exit status whether there was one;
// Qt's own openUrl starts it too but only says whether xdg-open itself started.
void OpenWithXdgOpen(const QUrl& url, QObject* context, std::function<void()> onFailure)
{
    const QString opener = QStandardPaths::findExecutable(QString::fromLatin1(kDesktopOpener));
    if (opener.isEmpty()) {
        onFailure();
        return;
    }
    // No parent: a browser that xdg-open waits for is left running when the studio ends.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    const QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    auto fail = [guard, hasContext, onFailure = std::move(onFailure)] {
        if (!hasContext || guard)
            onFailure();
    };
    QObject::connect(process, &QProcess::finished, process,
                     [process, fail](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0)
                             fail();
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, fail](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        fail();
        process->deleteLater();
    });
    process->start();
}
#endif

} // namespace

void OpenWithDesktop(const QUrl& url, QObject* context, std::function<void()> onFailure)
{
    if (TestOpener()) {
        if (!TestOpener()(url))
            onFailure();
        return;
    }
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    OpenWithXdgOpen(url, context, std::move(onFailure));
#else
    (void)context;
    if (!QDesktopServices::openUrl(url))
        onFailure();
#endif
}

void SetOpenerForTesting(Opener opener)
{
    TestOpener() = std::move(opener);
}

} // namespace Shell
