#include "editor/ScriptChecker.h"

#include "model/ScriptModel.h"

#include <QPlainTextEdit>

ScriptChecker::ScriptChecker(const QPlainTextEdit& editor, const ScriptModel& model, QObject* parent)
    : QObject(parent)
    , m_editor(editor)
    , m_model(model)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(kTypingPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &ScriptChecker::checkNow);
}

void ScriptChecker::checkSoon()
{
    m_pause.start();
}

void ScriptChecker::checkNow()
{
    m_pause.stop();
    const std::string script = m_editor.toPlainText().toStdString();
    const ScriptCheck::Result result = ScriptCheck::Check(script, m_model.Answer());
    if (result == m_result)
        return;
    m_result = result;
    emit resultChanged(m_result);
}
