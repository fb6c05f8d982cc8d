// From the hot key, or a "leafcupboard-lite --toggle" bound in the desktop's keyboard settings,
// to the notes window shown again, with the window put away before each run:
// - X11 (private Xvfb with openbox): the hot key (F11, sent by xdotool, whose own start is
//   counted) and --toggle (a second copy that hands over and ends), to the window's MapNotify;
// - Wayland (a headless sway): --toggle to the compositor's "new window" event.
// Target: under 100 ms.
//
//   bench_hotkey [runs]        (default 15 runs per case)
#include "E2eHarness.h"
#include "ProgramRun.h"
#include "SwaySession.h"

#include "storage/CategoryDocument.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/FileOperations.h"
#include "storage/UserFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdio>
#include <optional>

using namespace lc;
using namespace lc::bench;

namespace {

const QString kCaption = QStringLiteral("Leafcupboard 1.4 Lite (64bit)");
constexpr int kF11 = 12;

QByteArray settings(int hotkey)
{
    TUser user;
    setUserDefaults(user);
    user.userStartOneInstance = true;
    user.userHotkey = std::uint8_t(hotkey);
    user.userFormPositionLeft = 100;
    user.userFormPositionTop = 80;
    return serializeUser(user);
}

QByteArray category()
{
    CategoryDocument doc;
    CategoryPage page;
    page.caption = QStringLiteral("Notes");
    page.design = ONE_FIELD;
    page.fields = {CategoryField{}};
    doc.pages = {page};
    TColumn column;
    resetColumn(column);
    return serializeCategory(doc, column.columnCategories[0].categoryName);
}

void report(const char *name, const QList<double> &ms)
{
    QList<double> sorted = ms;
    sorted.removeAll(-1);
    std::sort(sorted.begin(), sorted.end());
    std::printf("%-44s runs %2lld  median %6.1f ms  min %6.1f  max %6.1f\n", name, qsizetype(sorted.size()),
                medianOfRuns(sorted), sorted.value(0, -1), sorted.value(sorted.size() - 1, -1));
    std::fflush(stdout);
}

// Runs a second copy with --toggle; false when it did not hand over.
bool toggle(const QString &program, const QStringList &folderOption, const QProcessEnvironment &env)
{
    QProcess second;
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(program, folderOption + QStringList{QStringLiteral("--toggle")});
    return second.waitForFinished(10000) && second.exitCode() == 0;
}

// --- X11 -------------------------------------------------------------------------------------

class X11Window
{
public:
    X11Window(const QString &display, xcb_window_t window)
        : m_conn(xcb_connect(display.toLatin1().constData(), nullptr))
        , m_window(window)
    {
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_conn, m_window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_conn);
    }
    ~X11Window() { xcb_disconnect(m_conn); }

    void drain()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_conn))
            free(event);
    }
    // Waits for the window's map (or unmap); the time on clock then, or -1.
    double waitFor(uint8_t type, const QElapsedTimer &clock, int timeoutMs = 5000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            pollfd fd{xcb_get_file_descriptor(m_conn), POLLIN, 0};
            ::poll(&fd, 1, 10);
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_conn)) {
                const bool hit = (event->response_type & 0x7f) == type;
                free(event);
                if (hit)
                    return clock.nsecsElapsed() / 1e6;
            }
        }
        return -1;
    }

private:
    xcb_connection_t *m_conn;
    xcb_window_t m_window;
};

void benchX11(int runs)
{
    e2e::XSession x(1280, 1024);
    if (!x.isRunning()) {
        std::printf("X11: %s\n", qPrintable(x.errorString()));
        return;
    }
    e2e::AppRun app(x);
    app.putFile(QStringLiteral("UserLite.xml"), settings(kF11));
    TColumn column;
    resetColumn(column);
    app.putFile(QStringLiteral("Column1.xml"), serializeColumn(column));
    app.putFile(categoryFileName(1), category());
    if (!app.start() || app.waitForWindow(kCaption).isEmpty()
        || !app.waitForTrace(QStringLiteral("leave"), QStringLiteral("tmrAnwendungStartOneSecondTimer"), 20000)) {
        std::printf("X11: the program did not start\n%s\n", qPrintable(app.output()));
        return;
    }
    X11Window window(x.display(), xcb_window_t(app.windowId().toULongLong()));
    const QString program = app.filePath(QStringLiteral("leafcupboard-lite"));
    QList<double> hotkey, toggled;
    for (int i = 0; i < runs; ++i) {
        for (const bool byHotkey : {true, false}) {
            // Away first: the hot key on the active window.
            app.activate();
            window.drain();
            QElapsedTimer clock;
            clock.start();
            app.key(QStringLiteral("F11"));
            if (window.waitFor(XCB_UNMAP_NOTIFY, clock) < 0) {
                std::printf("X11: the hot key did not put the window away\n");
                return;
            }
            QThread::msleep(200);
            window.drain();
            clock.restart();
            if (byHotkey)
                app.key(QStringLiteral("F11"));
            else if (!toggle(program, {}, x.environment()))
                std::printf("X11: --toggle did not hand over\n");
            const double shown = window.waitFor(XCB_MAP_NOTIFY, clock);
            (byHotkey ? hotkey : toggled).append(shown);
            QThread::msleep(200);
        }
    }
    report("X11, hot key (xdotool key F11) to map", hotkey);
    report("X11, --toggle to map", toggled);
}

// --- Wayland ---------------------------------------------------------------------------------

// The compositor's window events, as swaymsg prints them.
class SwayWindowEvents
{
public:
    explicit SwayWindowEvents(const e2e::SwaySession &sway)
    {
        m_process.start(QStringLiteral("swaymsg"),
                        {QStringLiteral("-s"), sway.ipcSocket(), QStringLiteral("-m"), QStringLiteral("-r"),
                         QStringLiteral("-t"), QStringLiteral("subscribe"), QStringLiteral("[\"window\"]")});
        m_process.waitForStarted(5000);
    }
    ~SwayWindowEvents()
    {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    void drain()
    {
        m_process.waitForReadyRead(1);
        m_process.readAll();
        m_seen.clear();
    }
    double waitFor(const QString &change, const QElapsedTimer &clock, int timeoutMs = 5000)
    {
        const QRegularExpression pattern(QStringLiteral("\"change\":\\s*\"%1\"").arg(change));
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            if (m_process.waitForReadyRead(10))
                m_seen += QString::fromUtf8(m_process.readAll());
            if (pattern.match(m_seen).hasMatch())
                return clock.nsecsElapsed() / 1e6;
        }
        return -1;
    }

private:
    QProcess m_process;
    QString m_seen;
};

void benchWayland(int runs)
{
    if (const QString missing = e2e::SwaySession::missingPieces(); !missing.isEmpty()) {
        std::printf("Wayland: %s\n", qPrintable(missing));
        return;
    }
    e2e::SwaySession sway;
    if (!sway.isRunning()) {
        std::printf("Wayland: %s\n", qPrintable(sway.errorString()));
        return;
    }
    QTemporaryDir folder;
    QTemporaryDir runtime(runtimeFolderTemplate());
    writeFile(folder.filePath(QStringLiteral("UserLite.xml")), settings(0));
    TColumn column;
    resetColumn(column);
    writeFile(folder.filePath(QStringLiteral("Column1.xml")), serializeColumn(column));
    writeFile(folder.filePath(categoryFileName(1)), category());
    const QString tracePath = folder.filePath(QStringLiteral("trace.log"));
    const QStringList folderOption{QStringLiteral("--data-folder"), folder.path()};
    const QString program = qEnvironmentVariable("BENCH_PROGRAM", e2e::builtExecutable());
    QProcessEnvironment env = sway.clientEnvironment(runtime.path());

    SwayWindowEvents events(sway);
    QProcess app;
    QProcessEnvironment appEnv = env;
    appEnv.insert(QStringLiteral("LEAFCUPBOARD_TRACE"), tracePath);
    app.setProcessEnvironment(appEnv);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(program, folderOption);
    QDeadlineTimer started(30000);
    const auto traceHas = [&](const QByteArray &line) {
        QFile trace(tracePath);
        return trace.open(QIODevice::ReadOnly) && trace.readAll().contains(line);
    };
    while (!traceHas("leave\ttmrAnwendungStartOneSecondTimer\n") && !started.hasExpired())
        QThread::msleep(50);
    if (started.hasExpired()) {
        std::printf("Wayland: the program did not start\n");
        return;
    }
    QList<double> toggled;
    for (int i = 0; i < runs; ++i) {
        // Away first: --toggle on the window that has the focus (a new window takes it).
        QThread::msleep(200);
        events.drain();
        QElapsedTimer clock;
        clock.start();
        if (!toggle(program, folderOption, env) || events.waitFor(QStringLiteral("close"), clock) < 0) {
            std::printf("Wayland: --toggle did not put the window away\n");
            break;
        }
        QThread::msleep(200);
        events.drain();
        clock.restart();
        toggle(program, folderOption, env);
        toggled.append(events.waitFor(QStringLiteral("new"), clock));
    }
    report("Wayland (sway), --toggle to the window mapped", toggled);
    app.kill();
    app.waitForFinished(3000);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    const SessionBus bus;
    benchX11(runs);
    benchWayland(runs);
    return 0;
}
