#include "platform/qt/FirstWindowShown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <cstdio>

void FirstWindowShown::WatchIfAsked()
{
    if (qEnvironmentVariableIntValue(kEnvironmentSwitch) != 1 || QCoreApplication::instance() == nullptr)
        return;
    auto* watcher = new FirstWindowShown(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watcher);
}

FirstWindowShown::FirstWindowShown(QObject* parent)
    : QObject(parent)
{
    m_sinceWatched.start();
}

bool FirstWindowShown::eventFilter(QObject* watched, QEvent* event)
{
    if (m_told || event->type() != QEvent::Expose)
        return false;
    // The platform marks the window exposed before it delivers the event.
    auto* window = qobject_cast<QWindow*>(watched);
    if (window == nullptr || !window->isExposed() || window->transientParent() != nullptr || window->title().isEmpty())
        return false;
    m_told = true;
    std::fprintf(stderr, "%s %lld\n", kMarker,
                 static_cast<long long>(m_sinceWatched.elapsed()));
    std::fflush(stderr);
    return false;
}
