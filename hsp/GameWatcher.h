#pragma once

#include "hsp/ScriptErrors.h"

#include <QObject>

#include <memory>
#include <vector>

class GameSession;
class QTimer;

/// Looks now and then, on the window's thread and without ever waiting, at how the game that
/// was started last is doing, and tells when it stopped on a mistake.
class GameWatcher : public QObject {
    Q_OBJECT

public:
    /// How often the game is looked at while it runs.
    static constexpr int kIntervalMs = 200;

    explicit GameWatcher(QObject* parent = nullptr);
    ~GameWatcher() override;

    /// Watches the game of this session, the one started last; a game watched before is let go.
    void watch(std::shared_ptr<GameSession> session);
    /// True while a game is watched.
    bool isWatching() const;

signals:
    /// The game has ended on these mistakes.
    void gameFailed(const std::vector<ScriptError>& errors);

private:
    void look();

    std::shared_ptr<GameSession> m_session;
    QTimer* m_timer = nullptr;
};
