#include "app/CMorsiloStudioApp.h"

int main(int argc, char** argv)
{
    CMorsiloStudioApp app(argc, argv);
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    if (!app.InitInstance(arguments))
        return 1;
    const int result = app.exec();
    app.ExitInstance();
    return result;
}
