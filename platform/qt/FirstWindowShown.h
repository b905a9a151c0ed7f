#pragma once

#include <QElapsedTimer>
#include <QObject>

/// Tells on the standard error stream, once, when the first top-level window with a title has
/// been exposed ("first-window-shown <milliseconds since the application object>"), when the
/// environment asks for it (MORSILO_REPORT_FIRST_WINDOW=1). The start-up benchmark starts the
/// studio and a bare Qt window the same way and waits for this line from each, so both are
/// timed by one rule.
class FirstWindowShown : public QObject {
    Q_OBJECT

public:
    /// The environment switch that turns the report on.
    static constexpr char kEnvironmentSwitch[] = "MORSILO_REPORT_FIRST_WINDOW";
    /// The start of the line written.
    static constexpr char kMarker[] = "first-window-shown";

    /// Watches the whole application when the switch is set; otherwise does nothing.
    static void WatchIfAsked();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FirstWindowShown(QObject* parent);

    QElapsedTimer m_sinceWatched;
    bool m_told = false;
};
