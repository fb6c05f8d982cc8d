#pragma once

#include <QObject>

class QSocketNotifier;

namespace lc::platform {

// SIGTERM, SIGHUP and SIGINT turned into a signal of the event loop: the handler only writes
// one byte into a socket pair (all it may safely do), and the loop reads it and says which
// signal came. Without support on the system (Windows), nothing is caught.
class ExitSignals final : public QObject
{
    Q_OBJECT

public:
    explicit ExitSignals(QObject *parent = nullptr);
    ~ExitSignals() override;

    bool active() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace lc::platform
