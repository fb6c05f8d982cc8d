// The program on a Wayland desktop: a headless sway (run as an unprivileged user, which sway
// insists on), Qt's Wayland platform. There is no input to send there, so the program is driven by its own commands (a second start, --toggle)
// and watched through its trace and its files: it starts, hands over, puts its window away and
// brings it up again, never writes a position it cannot know over the stored one, and says once
// that this desktop binds no hot key.
#include "storage/ColumnFile.h"
#include "storage/UserFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <unistd.h>

using namespace lc;

namespace {

QString builtExecutable()
{
    return QStringLiteral(LC_BINARY_DIR "/bin/leafcupboard-lite");
}

constexpr int kStoredLeft = 140;
constexpr int kStoredTop = 90;

} // namespace

class TestE2eWayland : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void noHotkeyHereIsSaidOnce();
    void startHandOverToggleAndTheStoredPlace();

private:
    void writeSettings(int hotkey);
    void startApp(QProcess &app);
    QProcessEnvironment environment() const;
    QStringList trace() const;
    int traceCount(const QString &line) const { return int(trace().count(line)); }
    bool waitForTrace(const QString &line, int count = 1, int timeoutMs = 20000) const;
    // A second start with these arguments; its exit code, -1 when it did not end in time.
    int secondStart(const QStringList &arguments, qint64 *milliseconds = nullptr) const;
    TUser storedUser() const;

    QTemporaryDir m_runtime;           // the program's XDG_RUNTIME_DIR, 0700
    QTemporaryDir m_compositorRuntime; // the compositor's, with its socket
    QTemporaryDir m_data;
    QProcess m_compositor;
    QString m_socket; // full path: WAYLAND_DISPLAY may name it so
};

void TestE2eWayland::initTestCase()
{
    if (QStandardPaths::findExecutable("sway").isEmpty())
        QSKIP("sway is not installed");
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libqwayland-generic.so"))
        QSKIP("Qt's Wayland platform (qt6-wayland) is not installed");
    QVERIFY(m_runtime.isValid() && m_data.isValid() && m_compositorRuntime.isValid());
    QFile config(m_compositorRuntime.filePath("sway.conf"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("output HEADLESS-1 resolution 1280x1024\n");
    config.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", m_compositorRuntime.path());
    env.insert("WLR_BACKENDS", "headless");
    env.insert("WLR_LIBINPUT_NO_DEVICES", "1");
    env.insert("WLR_RENDERER", "pixman");
    env.insert("HOME", m_compositorRuntime.path());
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    m_compositor.setProcessEnvironment(env);
    m_compositor.setProcessChannelMode(QProcess::MergedChannels);
    QStringList command{"sway", "-c", config.fileName()};
    if (::getuid() == 0) {
        // sway refuses to run as root: as nobody, in a runtime folder of its own.
        if (QStandardPaths::findExecutable("setpriv").isEmpty())
            QSKIP("running as root without setpriv to start sway as another user");
        QVERIFY(QProcess::execute("chown", {"-R", "nobody:nogroup", m_compositorRuntime.path()}) == 0);
        command = QStringList{"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"} + command;
    }
    m_compositor.start(command.first(), command.mid(1));
    QVERIFY(m_compositor.waitForStarted(10000));
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        const QStringList sockets = QDir(m_compositorRuntime.path()).entryList({"wayland-*"}, QDir::System);
        for (const QString &name : sockets)
            if (!name.endsWith(".lock"))
                m_socket = m_compositorRuntime.filePath(name);
        if (!m_socket.isEmpty())
            break;
        QThread::msleep(50);
    }
    QVERIFY2(!m_socket.isEmpty(), m_compositor.readAll().constData());
}

void TestE2eWayland::cleanupTestCase()
{
    m_compositor.terminate();
    m_compositor.waitForFinished(3000);
}

QProcessEnvironment TestE2eWayland::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", m_runtime.path());
    env.insert("WAYLAND_DISPLAY", m_socket);
    env.insert("QT_QPA_PLATFORM", "wayland");
    env.remove("DISPLAY");
    env.remove("XDG_SESSION_TYPE");
    env.remove("LEAFCUPBOARD_HOTKEY");
    // A session bus nobody answers on: a desktop without the shortcuts portal.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_runtime.filePath("no-bus"));
    env.insert("LEAFCUPBOARD_TRACE", m_data.filePath("trace.log"));
    return env;
}

QStringList TestE2eWayland::trace() const
{
    QFile file(m_data.filePath("trace.log"));
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts);
}

bool TestE2eWayland::waitForTrace(const QString &line, int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (traceCount(line) < count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

int TestE2eWayland::secondStart(const QStringList &arguments, qint64 *milliseconds) const
{
    QProcess second;
    QProcessEnvironment env = environment();
    env.insert("LEAFCUPBOARD_TRACE", m_data.filePath("trace-second.log"));
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    second.start(builtExecutable(), QStringList{"--data-folder", m_data.path()} + arguments);
    if (!second.waitForFinished(15000)) {
        second.kill();
        second.waitForFinished(3000);
        return -1;
    }
    if (milliseconds)
        *milliseconds = clock.elapsed();
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

TUser TestE2eWayland::storedUser() const
{
    QFile file(m_data.filePath("UserLite.xml"));
    return parseUserFileBytes(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

void TestE2eWayland::writeSettings(int hotkey)
{
    TUser u;
    setUserDefaults(u);
    u.userFormPositionLeft = kStoredLeft;
    u.userFormPositionTop = kStoredTop;
    u.userZoomWindowHorizontal = 7000;
    u.userZoomWindowVertical = 7000;
    u.userStartOneInstance = true;
    u.userHotkey = std::uint8_t(hotkey);
    QFile file(m_data.filePath("UserLite.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(serializeUser(u));
    TColumn column;
    resetColumn(column);
    QFile columnFile(m_data.filePath("Column1.xml"));
    QVERIFY(columnFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    columnFile.write(serializeColumn(column));
    QFile::remove(m_data.filePath("trace.log"));
}

void TestE2eWayland::startApp(QProcess &app)
{
    app.setProcessEnvironment(environment());
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(builtExecutable(), {"--data-folder", m_data.path()});
    QVERIFY(app.waitForStarted(10000));
    QVERIFY2(waitForTrace("note\tfirst frame painted"), app.readAll().constData());
    QVERIFY(waitForTrace("leave\ttmrAnwendungStartOneSecondTimer"));
}

void TestE2eWayland::noHotkeyHereIsSaidOnce()
{
    writeSettings(12); // F11
    QProcess app;
    const auto stop = qScopeGuard([&] {
        app.kill();
        app.waitForFinished(3000);
    });
    startApp(app);
    if (QTest::currentTestFailed())
        return;
    // No portal on this desktop's bus: said once, with the command to bind instead.
    const auto messages = [this] {
        QStringList texts;
        for (const QString &line : trace())
            if (line.startsWith("message\t"))
                texts << line.mid(8);
        return texts;
    };
    QTRY_COMPARE_WITH_TIMEOUT(messages().size(), 1, 10000);
    QVERIFY2(messages().first().contains("does not let programs set a global hot key"), qPrintable(messages().first()));
    QVERIFY(messages().first().endsWith("leafcupboard-lite --toggle"));
    QThread::msleep(1000);
    QCOMPARE(messages().size(), 1);
}

void TestE2eWayland::startHandOverToggleAndTheStoredPlace()
{
    writeSettings(0); // no hot key: nothing to tell, no message box over the window
    QProcess app;
    const auto stop = qScopeGuard([&] {
        app.kill();
        app.waitForFinished(3000);
    });
    startApp(app);
    if (QTest::currentTestFailed())
        return;

    // A second start hands over and ends; the running copy raises its window.
    QCOMPARE(secondStart({}), 0);
    QVERIFY(waitForTrace("enter\traiseWindow"));

    // --toggle: the window goes away, and comes back (the first --toggle may only bring it to
    // the front, where the compositor had not given it the focus yet).
    qint64 ms = 0;
    for (int attempt = 0; attempt < 3 && traceCount("note\thot key: put away") == 0; ++attempt) {
        const int before = int(trace().size());
        QCOMPARE(secondStart({"--toggle"}, &ms), 0);
        qInfo("--toggle handed over in %lld ms", ms);
        QDeadlineTimer reacted(10000);
        while (trace().size() == before && !reacted.hasExpired())
            QThread::msleep(50);
        QThread::msleep(300);
    }
    QVERIFY2(traceCount("note\thot key: put away") == 1, qPrintable(trace().join('\n')));
    // The minimise saved the settings: the stored place is kept, not the 0/0 Wayland reports.
    TUser saved = storedUser();
    QCOMPARE(QPoint(saved.userFormPositionLeft, saved.userFormPositionTop), QPoint(kStoredLeft, kStoredTop));
    // sway has no minimised state: it leaves the window where it is, with the focus, and Qt
    // learns nothing of it, so the next --toggle puts it away again (on desktops that minimise
    // it, the window loses the focus and the next --toggle brings it up). Either way the
    // running copy takes it.
    const int reactionsBefore = int(trace().filter("note\thot key:").size());
    QCOMPARE(secondStart({"--toggle"}, &ms), 0);
    QTRY_COMPARE_WITH_TIMEOUT(trace().filter("note\thot key:").size(), reactionsBefore + 1, 10000);
    // And --show brings it up whatever it was.
    QCOMPARE(secondStart({"--show"}), 0);
    QVERIFY(waitForTrace("enter\traiseWindow", 2));
    QThread::msleep(300);
    QCOMPARE(app.state(), QProcess::Running);
    saved = storedUser();
    QCOMPARE(QPoint(saved.userFormPositionLeft, saved.userFormPositionTop), QPoint(kStoredLeft, kStoredTop));
}

QTEST_GUILESS_MAIN(TestE2eWayland)
#include "tst_e2e_wayland.moc"
