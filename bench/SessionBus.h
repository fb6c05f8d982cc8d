#pragma once

// A desktop session has a message bus; a bare X server has none. Without one, a Qt program
// that starts its accessibility bridge (on its first accessible name or text change) first
// launches a bus of its own through dbus-launch, some milliseconds no user's desktop pays. The
// start-up benchmarks give the programs they time a session bus, as a desktop would.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace lc::bench {

class SessionBus
{
public:
    SessionBus()
    {
        // BENCH_NO_SESSION_BUS=1 measures as on a bare X server, for comparison.
        if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") || qEnvironmentVariableIntValue("BENCH_NO_SESSION_BUS"))
            return;
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        QByteArray address;
        if (m_daemon.waitForStarted(5000) && m_daemon.waitForReadyRead(5000))
            address = m_daemon.readLine().trimmed();
        if (address.isEmpty()) {
            std::printf("note: no session bus (dbus-daemon did not start); the programs run without one\n");
            return;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }
    ~SessionBus()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished(2000);
        }
    }
    SessionBus(const SessionBus &) = delete;
    SessionBus &operator=(const SessionBus &) = delete;

private:
    QProcess m_daemon;
};

} // namespace lc::bench
