#include "hsp/CompileRunner.h"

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
    , m_receiver(std::make_shared<Receiver>())
{
    m_receiver->runner = this;
}

CompileRunner::~CompileRunner()
{
    cancel();
    const std::lock_guard lock(m_receiver->mutex);
    m_receiver->runner = nullptr;
}

bool CompileRunner::start(std::shared_ptr<CompilerBinding> compiler, CompileRequest request)
{
    if (isRunning() || compiler == nullptr)
        return false;
    auto task = std::make_shared<Task>();
    // The compile asks the flag that cancel sets; the task lives as long as the question.
    request.isCancelled = [task] { return task->cancelled.load(); };
    try {
        std::thread(&CompileRunner::work, std::move(compiler), std::move(request), task, m_receiver).detach();
    } catch (const std::system_error&) {
        return false;
    }
    m_task = task;
    return true;
}

// The thread owns what it works with: the binding stays loaded and the request's text stays,
// however long the compiler takes and whatever becomes of the window meanwhile.
void CompileRunner::work(std::shared_ptr<CompilerBinding> compiler, CompileRequest request, std::shared_ptr<Task> task,
                         std::shared_ptr<Receiver> receiver)
{
    CompileReport result = compiler->compile(request);
    const std::lock_guard lock(receiver->mutex);
    CompileRunner* runner = receiver->runner;
    if (runner == nullptr)
        return;
    // Queued to the runner's thread, where it runs after Start has returned; Qt drops the call
    // if the runner is deleted before that.
    QMetaObject::invokeMethod(
        runner, [runner, task, result = std::move(result)] { runner->onTaskEnded(task, result); },
        Qt::QueuedConnection);
}

void CompileRunner::cancel()
{
    if (m_task == nullptr)
        return;
    m_task->cancelled = true;
    m_task.reset();
}

void CompileRunner::onTaskEnded(const std::shared_ptr<Task>& task, const CompileReport& report)
{
    // A command given up, or one that ended after another was started, says nothing.
    if (task != m_task)
        return;
    m_task.reset();
    emit finished(report);
}
