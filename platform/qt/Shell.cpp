#include "platform/qt/Shell.h"

#include <QDesktopServices>
#include <QUrl>

#include <utility>

namespace Shell {
namespace {

Opener& TestOpener()
{
    static Opener opener;
    return opener;
}

} // namespace

bool OpenWithDesktop(const QUrl& url)
{
    if (TestOpener())
        return TestOpener()(url);
    return QDesktopServices::openUrl(url);
}

void SetOpenerForTesting(Opener opener)
{
    TestOpener() = std::move(opener);
}

} // namespace Shell
