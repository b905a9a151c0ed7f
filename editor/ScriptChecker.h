#pragma once

#include "model/ScriptCheck.h"

#include <QObject>
#include <QTimer>

class QPlainTextEdit;
class ScriptModel;

/// Checks the editor's script against the model answer: a short while after typing stops, or
/// at once after a paste or a new step. It only reads the text.
class ScriptChecker : public QObject {
    Q_OBJECT

public:
    /// How long typing must pause before the script is checked.
    static constexpr int kTypingPauseMs = 100;

    ScriptChecker(const QPlainTextEdit& editor, const ScriptModel& model, QObject* parent = nullptr);

    /// Checks once typing has paused; a check already waiting waits again.
    void checkSoon();
    /// Checks now, and drops a check that was waiting.
    void checkNow();
    /// True while a check waits for typing to pause.
    bool isWaiting() const { return m_pause.isActive(); }

    /// What the last check found.
    const ScriptCheck::Result& result() const { return m_result; }

signals:
    /// The outcome or the line it names is not what the check before found.
    void resultChanged(const ScriptCheck::Result& result);

private:
    const QPlainTextEdit& m_editor;
    const ScriptModel& m_model;
    QTimer m_pause;
    ScriptCheck::Result m_result;
};
