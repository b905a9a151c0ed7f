#include "hsp/CompileRunner.h"

#include "hsp/CHspCompiler.h"

#include <atomic>
#include <mutex>
#include <system_error>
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

bool CompileRunner::Start(std::shared_ptr<CHspCompiler> compiler, const HspCommands::Job& job)
{
    if (IsRunning() || compiler == nullptr)
        return false;
    auto task = std::make_shared<Task>();
    try {
        std::thread(&CompileRunner::Work, std::move(compiler), job, task, m_pReceiver).detach();
    } catch (const std::system_error&) {
        return false;
    }
    m_pTask = task;
    return true;
}

// The thread owns what it works with: the binding stays loaded and the job's text stays,
// however long the library takes and whatever becomes of the window meanwhile.
void CompileRunner::Work(std::shared_ptr<CHspCompiler> compiler, HspCommands::Job job, std::shared_ptr<Task> task,
                         std::shared_ptr<Receiver> receiver)
{
    const HspCommands::Outcome outcome =
        HspCommands::Execute(*compiler, job, [&task] { return task->cancelled.load(); });
    const std::lock_guard lock(receiver->mutex);
    CompileRunner* runner = receiver->runner;
    if (runner == nullptr)
        return;
    // Queued to the runner's thread, where it runs after Start has returned; Qt drops the call
    // if the runner is deleted before that.
    QMetaObject::invokeMethod(
        runner, [runner, task, outcome] { runner->OnTaskEnded(task, outcome); }, Qt::QueuedConnection);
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
