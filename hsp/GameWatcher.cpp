#include "hsp/GameWatcher.h"

#include "hsp/GameSession.h"
#include "hsp/HspCommands.h"

#include <QTimer>

#include <utility>

GameWatcher::GameWatcher(QObject* parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(kIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &GameWatcher::look);
}

GameWatcher::~GameWatcher() = default;

void GameWatcher::watch(std::shared_ptr<GameSession> session)
{
    m_session = std::move(session);
    if (m_session)
        m_timer->start();
    else
        m_timer->stop();
}

bool GameWatcher::isWatching() const
{
    return m_timer->isActive();
}

void GameWatcher::look()
{
    if (!m_session) {
        m_timer->stop();
        return;
    }
    const GameSession::Status status = m_session->check();
    if (status.state == GameSession::State::Running || status.state == GameSession::State::Starting)
        return;
    m_timer->stop();
    if (status.state != GameSession::State::Ended)
        return;
    const std::vector<ScriptError> errors =
        ScriptErrors::ParseRuntimeReport(status.report, HspCommands::ScriptNames());
    if (!errors.empty())
        emit gameFailed(errors);
}
