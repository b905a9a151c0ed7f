#pragma once

#include <QObject>

class QSocketNotifier;

/// Brings the signals that ask the program to end (SIGTERM, SIGHUP) into the event loop: the
/// handler itself only writes a byte to a pipe, and the loop then emits Requested, where it is
/// safe to write files and close windows. One object at a time may listen.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    /// Starts listening; until it goes, the signals no longer end the process on their own.
    explicit TerminationSignals(QObject* parent = nullptr);
    /// Gives the signals back their former handling.
    ~TerminationSignals() override;

    /// True when the signals are being listened to (a pipe could be made).
    bool isListening() const { return m_notifier != nullptr; }

signals:
    /// A signal asked the program to end; signalNumber is the one that came.
    void requested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};
