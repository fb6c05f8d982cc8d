// Start-up speed of the real program on a private X server with a session bus: from process
// start to the window mapped, to the first start-up step done (the shown fields' text read in)
// and to the first whole frame painted, for a new folder, a full folder and the hidden start
// "-m", with the peak memory of each run.
//
//   bench_startup [runs]        (default 7 runs per case; needs Xvfb, openbox, wmctrl;
//                               BENCH_PROGRAM=path runs another build of the program)
#include "E2eHarness.h"
#include "ScaleCategories.h"
#include "ProgramRun.h"

#include "storage/CategoryDocument.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/FileOperations.h"
#include "storage/UserFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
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
const QString kWelcomeTitle = QStringLiteral("Welcome to Leafcupboard Lite!");
constexpr int kFullCategory = 5; // the largest category, selected at start

struct Sample {
    double readyMs = -1;  // first start-up step done (window shown unless hidden)
    double mappedMs = -1; // the window frame mapped on the screen
    double paintedMs = -1; // the window's first whole frame painted
    double doneMs = -1;   // second start-up step done
    double exitMs = -1;   // from the close request to the end of the process
    double totalMs = -1;  // process start to process end
    qint64 peakKb = -1;   // VmHWM
};

class Runner
{
public:
    explicit Runner(const e2e::XSession &x)
        : m_x(x)
    {}

    // One run in folder (which holds the program already).
    std::optional<Sample> run(const QString &folder, const QStringList &args, bool firstStart)
    {
        Sample s;
        const QString tracePath = folder + QStringLiteral("/trace.log");
        QFile::remove(tracePath);
        QFile(tracePath).open(QIODevice::WriteOnly); // exists before the watch
        const int notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(notify, QFile::encodeName(tracePath).constData(), IN_MODIFY);

        xcb_connection_t *conn = xcb_connect(m_x.display().toLatin1().constData(), nullptr);
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(conn);

        QProcessEnvironment env = m_x.environment();
        env.insert(QStringLiteral("LEAFCUPBOARD_TRACE"), tracePath);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        QElapsedTimer clock;
        clock.start();
        process.start(folder + QStringLiteral("/leafcupboard-lite"), args);
        if (!process.waitForStarted(10000))
            return std::nullopt;
        const qint64 pid = process.processId();

        QByteArray trace;
        QFile traceFile(tracePath);
        traceFile.open(QIODevice::ReadOnly);
        bool welcomeClosed = !firstStart;
        const bool hidden = args.value(0) == u"-m";
        while (s.doneMs < 0 || !welcomeClosed) {
            if (clock.elapsed() > 60000 || process.state() != QProcess::Running) {
                std::fprintf(stderr, "run failed:\n%s\n", trace.constData());
                process.kill();
                process.waitForFinished();
                xcb_disconnect(conn);
                ::close(notify);
                return std::nullopt;
            }
            pollfd fds[2] = {{notify, POLLIN, 0}, {xcb_get_file_descriptor(conn), POLLIN, 0}};
            ::poll(fds, 2, 20);
            char buffer[4096];
            while (::read(notify, buffer, sizeof buffer) > 0) {
            }
            while (xcb_generic_event_t *event = xcb_poll_for_event(conn)) {
                if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && s.mappedMs < 0 && !hidden) {
                    const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                    if (!map->override_redirect)
                        s.mappedMs = clock.nsecsElapsed() / 1e6;
                }
                free(event);
            }
            const QByteArray fresh = traceFile.readAll();
            trace += fresh;
            const double now = clock.nsecsElapsed() / 1e6;
            if (m_timeline && !fresh.isEmpty()) {
                for (const QByteArray &line : fresh.split('\n')) {
                    if (!line.isEmpty())
                        std::printf("%8.1f ms  %s\n", now, line.constData());
                }
            }
            if (s.readyMs < 0 && trace.contains("leave\ttmrAnwendungsStartOnTimer\n"))
                s.readyMs = now;
            if (s.paintedMs < 0 && trace.contains("note\tfirst frame painted\n"))
                s.paintedMs = now;
            if (s.doneMs < 0 && trace.contains("leave\ttmrAnwendungStartOneSecondTimer\n"))
                s.doneMs = now;
            if (!welcomeClosed && trace.contains("enter\tshowWelcomeBox\n")) {
                // The box is modal: the start finishes once it is closed.
                int rc = -1;
                m_x.run(QStringLiteral("wmctrl"), {QStringLiteral("-F"), QStringLiteral("-c"), kWelcomeTitle}, &rc);
                welcomeClosed = rc == 0;
                if (!welcomeClosed)
                    QThread::msleep(20);
            }
        }
        xcb_disconnect(conn);
        ::close(notify);

        s.peakKb = peakMemoryKb(pid);
        const double closeAt = clock.nsecsElapsed() / 1e6;
        int rc = -1;
        for (int i = 0; i < 50 && rc != 0; ++i) {
            m_x.run(QStringLiteral("wmctrl"), {QStringLiteral("-F"), QStringLiteral("-c"), kCaption}, &rc);
            if (rc != 0)
                QThread::msleep(50);
        }
        while (!process.waitForFinished(5)) {
            if (clock.elapsed() > 90000) {
                process.kill();
                process.waitForFinished();
                return std::nullopt;
            }
            s.peakKb = std::max(s.peakKb, peakMemoryKb(pid));
        }
        s.totalMs = clock.nsecsElapsed() / 1e6;
        s.exitMs = s.totalMs - closeAt;
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return std::nullopt;
        return s;
    }

private:
    const e2e::XSession &m_x;
    // BENCH_TIMELINE=1 prints every trace line with the time it arrived.
    const bool m_timeline = qEnvironmentVariableIntValue("BENCH_TIMELINE") != 0;
    QTemporaryDir m_runtime{runtimeFolderTemplate()}; // a private instance name, so no other copy can answer ours
};

void report(const char *name, const QList<Sample> &samples)
{
    QList<double> ready, mapped, painted, done, exit, total, peak;
    for (const Sample &s : samples) {
        ready.append(s.readyMs);
        mapped.append(s.mappedMs);
        painted.append(s.paintedMs);
        done.append(s.doneMs);
        exit.append(s.exitMs);
        total.append(s.totalMs);
        peak.append(double(s.peakKb));
    }
    QList<double> sortedReady = ready;
    std::sort(sortedReady.begin(), sortedReady.end());
    std::printf("%-34s runs %2lld  ready %7.1f ms (min %6.1f, max %6.1f)  mapped %7.1f ms  painted %7.1f ms  second step %7.1f ms  "
                "exit %6.1f ms  whole run %7.1f ms  peak %6.1f MB\n",
                name, qsizetype(samples.size()), medianOfRuns(ready), sortedReady.value(0, -1),
                sortedReady.value(sortedReady.size() - 1, -1), medianOfRuns(mapped), medianOfRuns(painted), medianOfRuns(done), medianOfRuns(exit),
                medianOfRuns(total), medianOfRuns(peak) / 1024.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (const int rc = runForEachRtfFlavour(argv); rc >= 0)
        return rc;
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

    const SessionBus bus;
    e2e::XSession x(1280, 1024);
    if (!x.isRunning()) {
        std::fprintf(stderr, "%s\n", qPrintable(x.errorString()));
        return 1;
    }
    Runner runner(x);

    // The full folder: 20 categories of 50 pages with 9 formatted fields each, about 2 MB each.
    QTemporaryDir fullDir;
    const QString full = newFolderWithProgram(fullDir);
    qint64 largest = 0, allBytes = 0;
    for (int n = 1; n <= 20; ++n) {
        const QByteArray bytes = fullCategory(n, n == kFullCategory ? 4000 : 3600);
        writeFile(full + u'/' + getCategoryFilenameFromIndex1to20(n), bytes);
        largest = std::max(largest, qint64(bytes.size()));
        allBytes += bytes.size();
    }
    TColumn column;
    resetColumn(column);
    for (int n = 0; n < 20; ++n)
        column.columnCategories[std::size_t(n)] = TCategory{QStringLiteral("Category %1").arg(n + 1), CATEGORYNORMAL};
    writeFile(full + QStringLiteral("/Column1.xml"), serializeColumn(column));
    TUser user;
    setUserDefaults(user);
    user.userColumn1.columnLastSelectedCategory = kFullCategory;
    writeFile(full + QStringLiteral("/UserLite.xml"), serializeUser(user));
    std::printf("full folder: 20 categories, %.1f MB in all, the selected one %.2f MB\n", allBytes / 1048576.0,
                largest / 1048576.0);
    // BENCH_KEEP_FOLDER=path: copies the full folder there (for profiling by hand) and ends.
    if (const QString keep = qEnvironmentVariable("BENCH_KEEP_FOLDER"); !keep.isEmpty()) {
        QDir().mkpath(keep);
        for (const QString &name : QDir(full).entryList(QDir::Files))
            QFile::copy(full + u'/' + name, keep + u'/' + name);
        return 0;
    }

    QList<Sample> first, fullRuns, hiddenRuns;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir emptyDir;
        if (auto s = runner.run(newFolderWithProgram(emptyDir), {}, true))
            first.append(*s);
        if (auto s = runner.run(full, {}, false))
            fullRuns.append(*s);
        if (auto s = runner.run(full, {QStringLiteral("-m")}, false))
            hiddenRuns.append(*s);
    }
    report("empty folder (first start)", first);
    report("full folder, largest selected", fullRuns);
    report("full folder, \"-m\" (hidden)", hiddenRuns);
    return 0;
}
