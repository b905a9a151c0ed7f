#include "app/StudioApplication.h"
#include "platform/qt/FirstWindowShown.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    StudioApplication app(argc, argv);
    FirstWindowShown::WatchIfAsked();
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    if (!app.startUp(arguments))
        return 1;
    const int result = app.exec();
    app.shutDown();
    // A command that the learner gave up on may still be inside the compiler library; the
    // normal end would tear the library down under it, so the process ends without that.
    if (app.isCompilerLibraryInUse()) {
        std::fflush(nullptr);
        std::quick_exit(result);
    }
    return result;
}
