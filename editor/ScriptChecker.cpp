#include "editor/ScriptChecker.h"

#include "studio/StudioCore.h"

ScriptChecker::ScriptChecker(StudioCore& core, QObject* parent)
    : QObject(parent)
    , m_core(core)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(kTypingPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &ScriptChecker::checkNow);
    m_core.addListener(this);
}

ScriptChecker::~ScriptChecker()
{
    m_core.removeListener(this);
}

void ScriptChecker::checkSoon()
{
    m_pause.start();
}

void ScriptChecker::checkNow()
{
    m_pause.stop();
    m_core.checkScript();
}

const ScriptCheck::Result& ScriptChecker::result() const
{
    return m_core.check();
}

void ScriptChecker::checkChanged()
{
    emit resultChanged(m_core.check());
}
