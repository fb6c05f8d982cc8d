// The program at the limits the files allow, started as a new user would, on a private X
// server (Xvfb + openbox, with a session bus as on a desktop):
//  1. a bare Qt window (an empty QMainWindow, bench_bare_window) and the program with 20 full
//     categories (50 pages x 9 fields each), started alternately in the same run: the time
//     from process start to the window mapped on the screen, and their ratio;
//  2. the largest category (50 pages x 64 fields, FREEFORM, short texts) selected at start:
//     window mapped, peak memory (VmHWM), and the exit after one typed character (from the
//     close request to the end of the process, the save included).
//   bench_scale [runs]        (default 7; BENCH_PROGRAM=path runs another build of the program;
//                              BENCH_SAMPLES=1 also prints every run's window-shown time, sorted)
#include "E2eHarness.h"
#include "ScaleCategories.h"
#include "ProgramRun.h"

#include "storage/CategoryDocument.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/FileOperations.h"
#include "storage/UserFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace lc;
using namespace lc::bench;

namespace {

const QString kCaption = QStringLiteral("Leafcupboard 1.4 Lite (64bit)");
const QString kBareCaption = QStringLiteral("Bare window");

struct Sample {
    double mappedMs = -1; // process start to the window mapped on the screen
    double readyMs = -1;  // second start-up step done (the program only)
    double exitMs = -1;   // close request to the end of the process
    qint64 peakKb = -1;   // VmHWM
};

class Runner
{
public:
    explicit Runner(const e2e::XSession &x)
        : m_x(x)
    {}

    // program: the executable; traced runs wait for the second start-up step. With lockedFile,
    // one character is typed (and taken: that category file gets its lock) before the close.
    std::optional<Sample> run(const QString &program, const QString &caption, const QString &tracePath,
                              const QString &lockedFile = {})
    {
        Sample s;
        const bool traced = !tracePath.isEmpty();
        int notify = -1;
        if (traced) {
            QFile::remove(tracePath);
            QFile(tracePath).open(QIODevice::WriteOnly);
            notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            inotify_add_watch(notify, QFile::encodeName(tracePath).constData(), IN_MODIFY);
        }
        xcb_connection_t *conn = xcb_connect(m_x.display().toLatin1().constData(), nullptr);
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(conn);

        QProcessEnvironment env = m_x.environment();
        if (traced)
            env.insert(QStringLiteral("LEAFCUPBOARD_TRACE"), tracePath);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        QElapsedTimer clock;
        clock.start();
        process.start(program, {});
        if (!process.waitForStarted(10000))
            return std::nullopt;
        const qint64 pid = process.processId();
        QByteArray trace;
        QFile traceFile(tracePath);
        if (traced)
            traceFile.open(QIODevice::ReadOnly);
        const auto fail = [&](const char *why) {
            std::fprintf(stderr, "run failed (%s):\n%s\n", why, trace.constData());
            process.kill();
            process.waitForFinished();
            if (conn)
                xcb_disconnect(conn);
            if (notify >= 0)
                ::close(notify);
            return std::nullopt;
        };
        while (s.mappedMs < 0 || (traced && s.readyMs < 0)) {
            if (clock.elapsed() > 60000 || process.state() != QProcess::Running)
                return fail("start");
            // The trace is followed only once the window is up: waking for each of its lines
            // before that would take processor time from the start being measured.
            const bool followTrace = traced && s.mappedMs >= 0;
            pollfd fds[2] = {{xcb_get_file_descriptor(conn), POLLIN, 0}, {notify, POLLIN, 0}};
            ::poll(fds, followTrace ? 2 : 1, 20);
            char buffer[4096];
            while (followTrace && ::read(notify, buffer, sizeof buffer) > 0) {
            }
            while (xcb_generic_event_t *event = xcb_poll_for_event(conn)) {
                if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && s.mappedMs < 0) {
                    const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                    if (!map->override_redirect)
                        s.mappedMs = clock.nsecsElapsed() / 1e6;
                }
                free(event);
            }
            if (followTrace) {
                trace += traceFile.readAll();
                if (s.readyMs < 0 && trace.contains("leave\ttmrAnwendungStartOneSecondTimer\n"))
                    s.readyMs = clock.nsecsElapsed() / 1e6;
            }
        }
        xcb_disconnect(conn);
        conn = nullptr;
        if (notify >= 0)
            ::close(notify);
        notify = -1;

        if (!lockedFile.isEmpty()) {
            // The window the window manager lists (the program has hidden ones as well).
            QString id;
            const QStringList listed = m_x.run(QStringLiteral("wmctrl"), {QStringLiteral("-l")}).split(u'\n');
            const QStringList ids =
                m_x.run(QStringLiteral("xdotool"),
                        {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"),
                         QRegularExpression::escape(caption)})
                    .split(u'\n', Qt::SkipEmptyParts);
            for (const QString &candidate : ids) {
                for (const QString &line : listed) {
                    bool ok = false;
                    if (line.section(u' ', 0, 0).toULongLong(&ok, 16) == candidate.trimmed().toULongLong() && ok)
                        id = candidate.trimmed();
                }
            }
            if (qEnvironmentVariableIsSet("BENCH_DEBUG"))
                std::fprintf(stderr, "window %s of %s\n", qPrintable(id), qPrintable(ids.join(u' ')));
            m_x.activateWindow(id);
            m_x.run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("x")});
            // The edit is taken once the category file carries the lock.
            QElapsedTimer wait;
            wait.start();
            const auto unlocked = [&] { return bool(QFile::permissions(lockedFile) & QFileDevice::WriteOwner); };
            while (unlocked() && wait.elapsed() < 10000)
                QThread::msleep(5);
            if (unlocked())
                return fail("the typed character did not lock the category");
        }

        s.peakKb = peakMemoryKb(pid);
        const double closeAt = clock.nsecsElapsed() / 1e6;
        int rc = -1;
        for (int i = 0; i < 50 && rc != 0; ++i) {
            m_x.run(QStringLiteral("wmctrl"), {QStringLiteral("-F"), QStringLiteral("-c"), caption}, &rc);
            if (rc != 0)
                QThread::msleep(50);
        }
        while (!process.waitForFinished(2)) {
            if (clock.elapsed() > 90000) {
                process.kill();
                process.waitForFinished();
                return std::nullopt;
            }
            s.peakKb = std::max(s.peakKb, peakMemoryKb(pid));
        }
        s.exitMs = clock.nsecsElapsed() / 1e6 - closeAt;
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return std::nullopt;
        return s;
    }

private:
    const e2e::XSession &m_x;
    QTemporaryDir m_runtime{runtimeFolderTemplate()}; // a private instance name, so no other copy can answer ours
};

// Column and settings of a folder that has been used before; `selected` is shown at start.
void writeColumnAndSettings(const QString &folder, int selected)
{
    TColumn column;
    resetColumn(column);
    for (int n = 0; n < 20; ++n)
        column.columnCategories[std::size_t(n)] = TCategory{QStringLiteral("Category %1").arg(n + 1), CATEGORYNORMAL};
    writeFile(folder + QStringLiteral("/Column1.xml"), serializeColumn(column));
    TUser user;
    setUserDefaults(user);
    user.userColumn1.columnLastSelectedCategory = selected;
    writeFile(folder + QStringLiteral("/UserLite.xml"), serializeUser(user));
}

void report(const char *name, const QList<Sample> &samples)
{
    QList<double> mapped, ready, exit, peak;
    for (const Sample &s : samples) {
        mapped.append(s.mappedMs);
        ready.append(s.readyMs);
        exit.append(s.exitMs);
        peak.append(double(s.peakKb));
    }
    if (qEnvironmentVariableIsSet("BENCH_SAMPLES")) {
        QList<double> sorted = mapped;
        std::sort(sorted.begin(), sorted.end());
        std::printf("%-44s", "  window shown, every run (ms):");
        for (double m : sorted)
            std::printf(" %.1f", m);
        std::printf("\n");
    }
    std::printf("%-44s runs %2lld  window shown %7.1f ms  start done %7.1f ms  exit %6.1f ms  peak %6.1f MB\n", name,
                qsizetype(samples.size()), medianOfRuns(mapped), medianOfRuns(ready), medianOfRuns(exit), medianOfRuns(peak) / 1024.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (const int rc = runForEachRtfFlavour(argv); rc >= 0)
        return rc;
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_bare_window");
    if (!QFileInfo(bare).isExecutable()) {
        std::fprintf(stderr, "%s is missing\n", qPrintable(bare));
        return 1;
    }
    const SessionBus bus;
    e2e::XSession x(1280, 1024);
    if (!x.isRunning()) {
        std::fprintf(stderr, "%s\n", qPrintable(x.errorString()));
        return 1;
    }
    Runner runner(x);

    QTemporaryDir fullDir;
    const QString full = newFolderWithProgram(fullDir);
    qint64 allBytes = 0;
    for (int n = 1; n <= 20; ++n) {
        const QByteArray bytes = fullCategory(n, 3800);
        writeFile(full + u'/' + getCategoryFilenameFromIndex1to20(n), bytes);
        allBytes += bytes.size();
    }
    writeColumnAndSettings(full, 5);

    QTemporaryDir largestDir;
    const QString largest = newFolderWithProgram(largestDir);
    const QByteArray largestBytes = largestCategory(QStringLiteral("Category 1"));
    writeFile(largest + u'/' + getCategoryFilenameFromIndex1to20(1), largestBytes);
    writeColumnAndSettings(largest, 1);
    std::printf("full folder: 20 categories of 50 pages x 9 fields, %.1f MB; largest category: 50 pages x 64 "
                "fields FREEFORM, %.2f MB\n",
                allBytes / 1048576.0, largestBytes.size() / 1048576.0);

    QList<Sample> bareRuns, fullRuns, largestRuns;
    for (int i = 0; i < runs; ++i) {
        if (auto s = runner.run(bare, kBareCaption, {}))
            bareRuns.append(*s);
        if (auto s =
                runner.run(full + QStringLiteral("/leafcupboard-lite"), kCaption, full + QStringLiteral("/trace.log")))
            fullRuns.append(*s);
        if (auto s = runner.run(largest + QStringLiteral("/leafcupboard-lite"), kCaption,
                                largest + QStringLiteral("/trace.log"),
                                largest + u'/' + getCategoryFilenameFromIndex1to20(1)))
            largestRuns.append(*s);
    }
    report("bare QMainWindow", bareRuns);
    report("20 full categories", fullRuns);
    report("largest category, one character typed", largestRuns);
    QList<double> bareMapped, fullMapped;
    for (const Sample &s : bareRuns)
        bareMapped.append(s.mappedMs);
    for (const Sample &s : fullRuns)
        fullMapped.append(s.mappedMs);
    const double ratio = medianOfRuns(fullMapped) / medianOfRuns(bareMapped);
    std::printf("window shown, 20 full categories / bare window: %.2f (target <= 2: %s)\n", ratio,
                ratio <= 2 ? "met" : "MISSED");
    return 0;
}
