#pragma once

#include "studio/CompilerBinding.h"

#include <QObject>

#include <memory>

/// Runs the compiles of the HSP commands through a compiler binding on a thread of their own,
/// so that the window keeps answering however long the compiler works, and reports each
/// outcome back on the window's thread. One command at a time; a command given up keeps the
/// binding (and the library behind it) until its call returns, and the next one waits for it
/// there.
class CompileRunner : public QObject {
    Q_OBJECT

public:
    explicit CompileRunner(QObject* parent = nullptr);
    /// Gives up the running command, if any; never waits for it.
    ~CompileRunner() override;

    /// Starts the compile of the request through the binding; false, with nothing started, while
    /// a command runs, without a binding, or when no thread can be made for it. The request's
    /// cancel question is the runner's own: it asks whether cancel was called.
    bool start(std::shared_ptr<CompilerBinding> compiler, CompileRequest request);
    /// True from Start until Finished is emitted or the command is cancelled.
    bool isRunning() const { return m_task != nullptr; }
    /// Stops waiting for the running command: its outcome is never reported, and what it has
    /// not done yet (writing the source, starting the runtime, building) it does not do. A
    /// library call under way ends in its own time.
    void cancel();

signals:
    /// The command has ended with this result.
    void finished(const CompileReport& report);

private:
    struct Task;
    struct Receiver;

    static void work(std::shared_ptr<CompilerBinding> compiler, CompileRequest request, std::shared_ptr<Task> task,
                     std::shared_ptr<Receiver> receiver);
    void onTaskEnded(const std::shared_ptr<Task>& task, const CompileReport& report);

    std::shared_ptr<Task> m_task;
    std::shared_ptr<Receiver> m_receiver;
};
