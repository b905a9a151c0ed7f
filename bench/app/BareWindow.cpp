// The yardstick of the studio's start: the least a Qt program with a window like the studio's
// does (an application object, a main window with a text browser, a title), started and timed
// by the same rule as the studio (see start-vs-bare.py).

#include "platform/qt/FirstWindowShown.h"

#include <QApplication>
#include <QMainWindow>
#include <QTextBrowser>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FirstWindowShown::WatchIfAsked();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("無題 - MorsiloStudio"));
    auto* browser = new QTextBrowser(&window);
    browser->setHtml(QStringLiteral("<h1>MorsiloStudio</h1><p>はじめましょう</p>"));
    window.setCentralWidget(browser);
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
