#pragma once

// What the benchmarks that start the real program share: a folder holding the program, the
// files written into it, the session bus a desktop would give it, the process's peak memory and
// the median of the runs.
#include "E2eHarness.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace lc::bench {

// Copies the program into dir and returns the folder. BENCH_PROGRAM=path measures another build
// of the program (an older one, for comparison).
inline QString newFolderWithProgram(QTemporaryDir &dir)
{
    const QString exe = dir.filePath(QStringLiteral("leafcupboard-lite"));
    QFile::copy(qEnvironmentVariable("BENCH_PROGRAM", e2e::builtExecutable()), exe);
    QFile::setPermissions(exe, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir.path();
}

// Where a started program gets its runtime folder (XDG_RUNTIME_DIR): in memory when the machine
// has /dev/shm, as a desktop session's /run/user/<uid> is. The single-instance lock file lives
// there and is synced when written; on the disk /tmp lives on here, that sync alone took 1-2 ms
// of a start that a user's start never pays.
inline QString runtimeFolderTemplate()
{
    const QString memory = QStringLiteral("/dev/shm");
    if (QFileInfo(memory).isDir() && QFileInfo(memory).isWritable())
        return memory + QStringLiteral("/lc-bench-runtime-XXXXXX");
    return QDir::tempPath() + QStringLiteral("/lc-bench-runtime-XXXXXX");
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// VmHWM of a running process in KiB, or -1.
inline qint64 peakMemoryKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The median of the figures that were measured (-1 marks a missing one), or -1.
inline double medianOfRuns(QList<double> values)
{
    values.removeAll(-1);
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A desktop session has a message bus; a bare X server has none. Without one, a Qt program
// that starts its accessibility bridge (on its first accessible name or text change) first
// launches a bus of its own through dbus-launch, some milliseconds no user's desktop pays. The
// start-up benchmarks give the programs they time a session bus, as a desktop would.
class SessionBus
{
public:
    SessionBus()
    {
        if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
            return;
        // BENCH_NO_SESSION_BUS=1 measures as on a bare X server, for comparison: an address where
        // no bus listens, so neither the programs nor the X session start one.
        if (qEnvironmentVariableIntValue("BENCH_NO_SESSION_BUS")) {
            qputenv("DBUS_SESSION_BUS_ADDRESS",
                    QFile::encodeName(u"unix:path=" + QDir::tempPath() + u"/lc-bench-no-bus"));
            return;
        }
        const QString address = e2e::startSessionBus(m_daemon, QProcessEnvironment::systemEnvironment());
        if (address.isEmpty()) {
            std::printf("note: no session bus (dbus-daemon did not start); the programs run without one\n");
            return;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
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
