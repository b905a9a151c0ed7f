#include "hsp/CompileRunner.h"

#include "hsp/CHspCompiler.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

// One command's thread and the runner share this; the flag is all the thread asks of it.
struct CompileRunner::Task {
    std::atomic<bool> cancelled{false};
};

// Where a thread reports: the runner while it lives, nobody after it is gone.
struct CompileRunner::Receiver {
    std::mutex mutex;
    CompileRunner* runner = nullptr;
};

CompileRunner::CompileRunner(QObject* parent)
    : QObject(parent)
    , m_pReceiver(std::make_shared<Receiver>())
{
    m_pReceiver->runner = this;
}

CompileRunner::~CompileRunner()
{
    Cancel();
    const std::lock_guard lock(m_pReceiver->mutex);
    m_pReceiver->runner = nullptr;
}

bool CompileRunner::Start(std::shared_ptr<CHspCompiler> compiler, HspCommands::Job job)
{
    if (IsRunning() || compiler == nullptr)
        return false;
    auto task = std::make_shared<Task>();
    m_pTask = task;
    // The thread owns what it works with: the binding stays loaded, and the job's text stays,
    // however long the library takes and whatever happens to the window meanwhile.
    std::thread([compiler = std::move(compiler), job = std::move(job), task, receiver = m_pReceiver] {
        const HspCommands::Outcome outcome =
            HspCommands::Execute(*compiler, job, [&task] { return task->cancelled.load(); });
        const std::lock_guard lock(receiver->mutex);
        if (receiver->runner == nullptr)
            return;
        // Queued to the runner's thread; Qt drops the call if the runner is deleted first.
        CompileRunner* runner = receiver->runner;
        QMetaObject::invokeMethod(
            runner, [runner, task, outcome] { runner->OnTaskEnded(task, outcome); }, Qt::QueuedConnection);
    }).detach();
    return true;
}

void CompileRunner::Cancel()
{
    if (m_pTask == nullptr)
        return;
    m_pTask->cancelled = true;
    m_pTask.reset();
}

void CompileRunner::OnTaskEnded(const std::shared_ptr<Task>& task, HspCommands::Outcome outcome)
{
    // A command given up, or one that ended after another was started, says nothing.
    if (task != m_pTask)
        return;
    m_pTask.reset();
    emit Finished(outcome);
}
