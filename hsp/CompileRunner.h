#pragma once

#include "hsp/HspCommands.h"

#include <QObject>

#include <memory>

class CompilerLibrary;

/// Runs the HSP commands with the compiler library on a thread of their own, so that the window
/// keeps answering however long the library works, and reports each outcome back on the
/// window's thread. One command at a time; a command given up keeps the library until its call
/// returns, and the next one waits for it there.
class CompileRunner : public QObject {
    Q_OBJECT

public:
    explicit CompileRunner(QObject* parent = nullptr);
    /// Gives up the running command, if any; never waits for it.
    ~CompileRunner() override;

    /// Starts the job with the library; false, with nothing started, while a command runs or
    /// when no thread can be made for it.
    bool start(std::shared_ptr<CompilerLibrary> compiler, const HspCommands::Job& job);
    /// True from Start until Finished is emitted or the command is cancelled.
    bool isRunning() const { return m_task != nullptr; }
    /// Stops waiting for the running command: its outcome is never reported, and what it has
    /// not done yet (writing the source, starting the runtime, building) it does not do. A
    /// library call under way ends in its own time.
    void cancel();

signals:
    /// The command has ended with this result.
    void finished(const HspCommands::Result& result);

private:
    struct Task;
    struct Receiver;

    static void work(std::shared_ptr<CompilerLibrary> compiler, HspCommands::Job job, std::shared_ptr<Task> task,
                     std::shared_ptr<Receiver> receiver);
    void onTaskEnded(const std::shared_ptr<Task>& task, const HspCommands::Result& result);

    std::shared_ptr<Task> m_task;
    std::shared_ptr<Receiver> m_receiver;
};
