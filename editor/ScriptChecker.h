#pragma once

#include "model/ScriptCheck.h"
#include "studio/StudioListener.h"

#include <QObject>
#include <QTimer>

class StudioCore;

/// Has the studio core check the script against the model answer a short while after typing
/// stops, or at once after a paste; passes on what the core found.
class ScriptChecker : public QObject, private StudioListener {
    Q_OBJECT

public:
    /// How long typing must pause before the script is checked.
    static constexpr int kTypingPauseMs = 100;

    explicit ScriptChecker(StudioCore& core, QObject* parent = nullptr);
    ~ScriptChecker() override;

    /// Checks once typing has paused; a check already waiting waits again.
    void checkSoon();
    /// Checks now, and drops a check that was waiting.
    void checkNow();
    /// True while a check waits for typing to pause.
    bool isWaiting() const { return m_pause.isActive(); }

    /// What the last check found.
    const ScriptCheck::Result& result() const;

signals:
    /// The outcome or the line it names is not what the check before found.
    void resultChanged(const ScriptCheck::Result& result);

private:
    void checkChanged() override;

    StudioCore& m_core;
    QTimer m_pause;
};
