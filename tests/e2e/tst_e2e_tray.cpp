// The window at hand on a real X server: the tray symbol (with a tray host on the screen), the
// global hot key pressed through the X server, stay-on-top against another program's window
// and a message box, the switch between taskbar and tray that restarts the program, and the
// hidden start. The time from the hot key to the window on the screen is printed.
#include "E2eHarness.h"

#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/FileOperations.h"
#include "storage/UserFile.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace lc;
using namespace lc::e2e;

namespace {

// Copies that allow other instances carry this caption.
const QString kTitle = QStringLiteral("Leafcupboard Organizer");
constexpr QPoint kPlace(100, 80);

TUser user(TShowInstance mode)
{
    TUser u;
    setUserDefaults(u);
    u.userFormPositionLeft = kPlace.x();
    u.userFormPositionTop = kPlace.y();
    u.userZoomWindowHorizontal = 7000;
    u.userZoomWindowVertical = 7000;
    u.userShowInstance = mode;
    u.userStartOneInstance = false;
    u.userHotkey = 12; // F11
    return u;
}

QByteArray columnFile()
{
    TColumn column;
    resetColumn(column);
    column.columnCategories[0].categoryName = QStringLiteral("Tray");
    return serializeColumn(column);
}

// Watches one window through a connection of its own: when the X server maps it and sends it
// its first exposure (the moment the program paints it). Without a window (one not made yet)
// it watches the screen for the first window mapped, and no exposure.
class MapWatch
{
public:
    MapWatch(const QString &display, const QString &windowId)
    {
        m_connection = xcb_connect(display.toLatin1().constData(), nullptr);
        if (windowId.isEmpty()) {
            m_window = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
            const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
            xcb_change_window_attributes(m_connection, m_window, XCB_CW_EVENT_MASK, &mask);
            m_screenOnly = true;
        } else {
            m_window = xcb_window_t(windowId.toULongLong());
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE;
            xcb_change_window_attributes(m_connection, m_window, XCB_CW_EVENT_MASK, &mask);
        }
        xcb_flush(m_connection);
    }
    ~MapWatch() { xcb_disconnect(m_connection); }
    Q_DISABLE_COPY_MOVE(MapWatch)

    void drain()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
    }
    // Milliseconds from clock's start to the map and to the first exposure after it; -1 each
    // on time-out.
    std::pair<qint64, qint64> waitShown(const QElapsedTimer &clock, int timeoutMs)
    {
        qint64 mapped = -1;
        qint64 exposed = -1;
        QDeadlineTimer deadline(timeoutMs);
        while (exposed < 0 && !(m_screenOnly && mapped >= 0) && !deadline.hasExpired()) {
            xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
            if (!event) {
                QThread::usleep(500);
                continue;
            }
            const int type = event->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY && mapped < 0)
                mapped = clock.elapsed();
            if (type == XCB_EXPOSE && mapped >= 0)
                exposed = clock.elapsed();
            std::free(event);
        }
        return {mapped, exposed};
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = 0;
    bool m_screenOnly = false;
};

} // namespace

class TestE2eTray : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void trayHidesAndTheSymbolBringsItBack();
    void hotkeyMinimisesAndRestores();
    void hiddenStartAppearsOnTheHotkey();
    void stayOnTopStaysAboveAndBoxesInFront();
    void taskbarSwitchRestartsWithoutLoss();
    void toggleCommandHidesAndShows();

private:
    void prepare(AppRun &app, TShowInstance mode);
    bool mapped(const QString &id) const;
    QString netState(const QString &id) const;
    QPoint position(const QString &id) const;
    // Window ids bottom to top, as the window manager stacks them.
    QList<qulonglong> stacking() const;
    void pressHotkeyAndMeasure(const QString &id, const QString &what);
    // Keys to whatever has the focus (an open menu), separated by blanks.
    void keys(const QString &sequence) const
    {
        m_session->run(QStringLiteral("xdotool"),
                       QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")}
                           + sequence.split(u' ', Qt::SkipEmptyParts));
    }

    std::unique_ptr<XSession> m_session;
    QProcess m_trayHost;
    QRect m_trayArea;
};

void TestE2eTray::initTestCase()
{
    for (const char *tool : {"xdotool", "wmctrl", "xprop", "xwininfo", "trayer", "xmessage"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
    }
    m_session = std::make_unique<XSession>();
    if (!m_session->isRunning())
        QSKIP(qPrintable(m_session->errorString()));
    // A tray host docked at the top right of the screen.
    m_trayHost.setProcessEnvironment(m_session->environment());
    m_trayHost.start(QStringLiteral("trayer"),
                     {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                      QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                      QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--SetDockType"),
                      QStringLiteral("true")});
    QVERIFY(m_trayHost.waitForStarted(10000));
    QString panel;
    QDeadlineTimer deadline(15000);
    while (panel.isEmpty() && !deadline.hasExpired()) {
        panel = m_session
                    ->run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                      QStringLiteral("--name"), QStringLiteral("^panel$")})
                    .section(u'\n', 0, 0)
                    .trimmed();
        if (panel.isEmpty())
            QThread::msleep(100);
    }
    QVERIFY2(!panel.isEmpty(), "the tray host did not show");
    const QString shell = m_session->run(QStringLiteral("xdotool"),
                                         {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), panel});
    const auto value = [&](const QString &name) {
        return QRegularExpression(name + QStringLiteral("=(\\d+)")).match(shell).captured(1).toInt();
    };
    m_trayArea = QRect(value(QStringLiteral("X")), value(QStringLiteral("Y")), value(QStringLiteral("WIDTH")),
                       value(QStringLiteral("HEIGHT")));
}

void TestE2eTray::cleanupTestCase()
{
    m_trayHost.terminate();
    m_trayHost.waitForFinished(3000);
    m_session.reset();
}

void TestE2eTray::prepare(AppRun &app, TShowInstance mode)
{
    app.putFile(QStringLiteral("UserLite.xml"), serializeUser(user(mode)));
    app.putFile(QStringLiteral("Column1.xml"), columnFile());
    // The shown category's file as a first start leaves it: without it the start waits for
    // another copy to write it, and keys typed meanwhile are not taken.
    app.putFile(categoryFileName(1), createdEmptyCategoryBytes());
}

bool TestE2eTray::mapped(const QString &id) const
{
    return m_session->run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id})
        .contains(QStringLiteral("IsViewable"));
}

QString TestE2eTray::netState(const QString &id) const
{
    return m_session->run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE")});
}

QPoint TestE2eTray::position(const QString &id) const
{
    const QString shell =
        m_session->run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
    const auto value = [&](const QString &name) {
        return QRegularExpression(u'^' + name + QStringLiteral("=(-?\\d+)"), QRegularExpression::MultilineOption)
            .match(shell)
            .captured(1)
            .toInt();
    };
    return {value(QStringLiteral("X")), value(QStringLiteral("Y"))};
}

QList<qulonglong> TestE2eTray::stacking() const
{
    const QString text = m_session->run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-notype"),
                                                                  QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<qulonglong> ids;
    for (const QRegularExpressionMatch &match : QRegularExpression(QStringLiteral("0x[0-9a-f]+")).globalMatch(text))
        ids.append(match.captured(0).toULongLong(nullptr, 16));
    return ids;
}

void TestE2eTray::pressHotkeyAndMeasure(const QString &id, const QString &what)
{
    MapWatch watch(m_session->display(), id);
    watch.drain();
    QElapsedTimer clock;
    clock.start();
    // The key goes through the X server like a key on the keyboard (xdotool uses XTEST); the
    // clock runs from before xdotool starts, so the times are upper bounds.
    m_session->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F11")});
    const auto [mappedMs, exposedMs] = watch.waitShown(clock, 10000);
    if (exposedMs >= 0)
        qInfo("hot key to window %s: mapped after %lld ms, exposed (painted) after %lld ms", qPrintable(what), mappedMs,
              exposedMs);
    else
        qInfo("hot key to window %s: mapped after %lld ms", qPrintable(what), mappedMs);
    QVERIFY2(mappedMs >= 0, "the window was not mapped after the hot key");
}

void TestE2eTray::trayHidesAndTheSymbolBringsItBack()
{
    AppRun app(*m_session);
    prepare(app, TRAYSYMBOL);
    QVERIFY(app.start());
    const QString id = app.waitForWindow(kTitle);
    QVERIFY2(!id.isEmpty(), qPrintable(app.output()));
    QTRY_VERIFY(netState(id).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")));
    const QPoint place = position(id);

    app.activate();
    app.key(QStringLiteral("F12"));
    QTRY_VERIFY_WITH_TIMEOUT(!mapped(id), 10000);

    // The only symbol in the tray host.
    const QPoint symbol = m_trayArea.center();
    m_session->run(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), QString::number(symbol.x()), QString::number(symbol.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
    QTRY_VERIFY_WITH_TIMEOUT(mapped(id), 10000);
    QTRY_COMPARE(position(id), place);

    app.closeWindow();
    QVERIFY(app.waitForExit());
}

void TestE2eTray::hotkeyMinimisesAndRestores()
{
    AppRun app(*m_session);
    prepare(app, TASKBAR);
    QVERIFY(app.start());
    const QString id = app.waitForWindow(kTitle);
    QVERIFY2(!id.isEmpty(), qPrintable(app.output()));
    QVERIFY(!netState(id).contains(QStringLiteral("SKIP_TASKBAR")));
    QThread::msleep(1500); // the second start-up step has run
    app.activate();
    const QPoint place = position(id);

    m_session->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F11")});
    QTRY_VERIFY_WITH_TIMEOUT(!mapped(id) || netState(id).contains(QStringLiteral("_NET_WM_STATE_HIDDEN")), 10000);

    pressHotkeyAndMeasure(id, QStringLiteral("from minimised"));
    QTRY_VERIFY_WITH_TIMEOUT(mapped(id) && !netState(id).contains(QStringLiteral("_NET_WM_STATE_HIDDEN")), 10000);
    QTRY_COMPARE(position(id), place);
    QTRY_COMPARE(m_session->run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed(), id);

    app.closeWindow();
    QVERIFY(app.waitForExit());
}

void TestE2eTray::hiddenStartAppearsOnTheHotkey()
{
    AppRun app(*m_session);
    prepare(app, TRAYSYMBOL);
    QVERIFY(app.start({QStringLiteral("-m")}));
    // Both start-up steps run; the window never comes on the screen.
    QVERIFY(app.waitForTrace(QStringLiteral("enter"), QStringLiteral("tmrAnwendungStartOneSecondTimer"), 30000));
    QThread::msleep(500);
    const QString title = QRegularExpression::escape(kTitle);
    QVERIFY(m_session
                ->run(QStringLiteral("xdotool"),
                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title})
                .trimmed()
                .isEmpty());

    pressHotkeyAndMeasure(QString(), QStringLiteral("from a hidden start"));
    const QString id = app.waitForWindow(kTitle, 10000);
    QVERIFY2(!id.isEmpty(), qPrintable(app.output()));
    QTRY_VERIFY(mapped(id));

    app.closeWindow();
    QVERIFY(app.waitForExit());
}

void TestE2eTray::stayOnTopStaysAboveAndBoxesInFront()
{
    AppRun app(*m_session);
    TUser u = user(TASKBAR);
    u.userWindowStayOnTop = true;
    app.putFile(QStringLiteral("UserLite.xml"), serializeUser(u));
    app.putFile(QStringLiteral("Column1.xml"), columnFile());
    app.putFile(categoryFileName(1), createdEmptyCategoryBytes());
    QVERIFY(app.start());
    const QString id = app.waitForWindow(kTitle);
    QVERIFY2(!id.isEmpty(), qPrintable(app.output()));
    QTRY_VERIFY(netState(id).contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    QThread::msleep(1500); // the second start-up step has run: every key acts

    // Another program's window, brought to the front over ours.
    QProcess other;
    other.setProcessEnvironment(m_session->environment());
    other.start(QStringLiteral("xmessage"),
                {QStringLiteral("-geometry"), QStringLiteral("500x300+150+150"), QStringLiteral("-name"),
                 QStringLiteral("lcother"), QStringLiteral("another program")});
    QVERIFY(other.waitForStarted(5000));
    QString otherId;
    QDeadlineTimer deadline(10000);
    while (otherId.isEmpty() && !deadline.hasExpired()) {
        otherId = m_session
                      ->run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                        QStringLiteral("--class"), QStringLiteral("Xmessage")})
                      .section(u'\n', 0, 0)
                      .trimmed();
        QThread::msleep(100);
    }
    QVERIFY(!otherId.isEmpty());
    m_session->activateWindow(otherId);
    QThread::msleep(500);
    const auto above = [this](const QString &upper, const QString &lower) {
        const QList<qulonglong> order = stacking();
        return order.indexOf(upper.toULongLong()) > order.indexOf(lower.toULongLong())
               && order.contains(lower.toULongLong());
    };
    QVERIFY2(above(id, otherId), "the window went below another program's window");

    // Stay-on-top off with Ctrl+T: the other window may now come over it.
    app.activate();
    app.key(QStringLiteral("ctrl+t"));
    QTRY_VERIFY(!netState(id).contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    m_session->activateWindow(otherId);
    QTRY_VERIFY(above(otherId, id));
    // And on again with Alt+T: a box opened now stands in front of the window.
    app.activate();
    app.key(QStringLiteral("alt+t"));
    QTRY_VERIFY(netState(id).contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    // The about box from the symbol menu: the window leaves the topmost band while it is open.
    app.click(QPoint(12, 10), 3);
    QThread::msleep(400);
    keys(QStringLiteral("Down Down Down Return")); // Stay On Top, Help, About
    QString box;
    deadline = QDeadlineTimer(10000);
    while (box.isEmpty() && !deadline.hasExpired()) {
        box = m_session
                  ->run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                    QStringLiteral("--name"), QStringLiteral("About Leafcupboard")})
                  .section(u'\n', 0, 0)
                  .trimmed();
        QThread::msleep(100);
    }
    QVERIFY2(!box.isEmpty(), "the about box did not open");
    QTRY_VERIFY(above(box, id));
    m_session->activateWindow(box);
    m_session->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    QTRY_VERIFY(!mapped(box));
    // The window is back in the topmost band.
    QTRY_VERIFY(netState(id).contains(QStringLiteral("_NET_WM_STATE_ABOVE")));

    other.terminate();
    other.waitForFinished(3000);
    app.closeWindow();
    QVERIFY(app.waitForExit());
}

void TestE2eTray::taskbarSwitchRestartsWithoutLoss()
{
    AppRun app(*m_session);
    prepare(app, TASKBAR);
    QVERIFY(app.start());
    const QString id = app.waitForWindow(kTitle);
    QVERIFY2(!id.isEmpty(), qPrintable(app.output()));
    QThread::msleep(1500);
    app.activate();
    // Some notes in the first field of the first page, not saved yet.
    app.click(QPoint(200, 200));
    app.type(QStringLiteral("kept across the restart"));

    // Configuration → "Show Symbol In &Taskbar" (its mnemonic is T).
    app.click(QPoint(12, 10), 3);
    QThread::msleep(400);
    keys(QStringLiteral("Down Down Down Down Right"));
    QThread::msleep(300);
    app.key(QStringLiteral("t"));
    QVERIFY(app.waitForExit());
    QVERIFY(app.fileBytes(QStringLiteral("01-01-Category.lcw")).contains("kept across the restart"));

    // The new copy comes up in the tray mode on the same folder.
    QString newId;
    QDeadlineTimer deadline(30000);
    while (newId.isEmpty() && !deadline.hasExpired()) {
        newId = m_session
                    ->run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                      QStringLiteral("--name"), QRegularExpression::escape(kTitle)})
                    .section(u'\n', 0, 0)
                    .trimmed();
        QThread::msleep(100);
    }
    QVERIFY2(!newId.isEmpty(), "no new copy came up");
    QTRY_VERIFY(netState(newId).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")));
    QCOMPARE(parseUserFileBytes(app.fileBytes(QStringLiteral("UserLite.xml"))).userShowInstance, TRAYSYMBOL);
    const QString pid = m_session->run(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), newId}).trimmed();
    m_session->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), newId});
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QStringLiteral("/proc/") + pid), 20000);
    QVERIFY(app.fileBytes(QStringLiteral("01-01-Category.lcw")).contains("kept across the restart"));
}

void TestE2eTray::toggleCommandHidesAndShows()
{
    // A copy that allows more instances: --toggle and --show still go to it, no second window.
    AppRun app(*m_session);
    prepare(app, TASKBAR);
    QVERIFY(app.start());
    const QString id = app.waitForWindow(kTitle);
    QVERIFY2(!id.isEmpty(), qPrintable(app.output()));
    QThread::msleep(1500); // the second start-up step has run
    app.activate();
    const QPoint place = position(id);
    const auto command = [&](const QString &option) {
        AppRun second(*m_session, app);
        QVERIFY(second.start({option}));
        QVERIFY(second.waitForExit(15000));
        QCOMPARE(second.exitCode(), 0);
    };
    const auto away = [&] { return !mapped(id) || netState(id).contains(QStringLiteral("_NET_WM_STATE_HIDDEN")); };

    command(QStringLiteral("--toggle"));
    QTRY_VERIFY_WITH_TIMEOUT(away(), 10000);

    {
        MapWatch watch(m_session->display(), id);
        watch.drain();
        QElapsedTimer clock;
        clock.start();
        command(QStringLiteral("--toggle"));
        // From the start of the command's process, which hands over and ends.
        const auto [mappedMs, exposedMs] = watch.waitShown(clock, 10000);
        qInfo("--toggle to window shown: mapped after %lld ms, exposed after %lld ms", mappedMs, exposedMs);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!away(), 10000);
    QTRY_COMPARE(position(id), place);
    QTRY_COMPARE(m_session->run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed(), id);

    // --show brings it up, and leaves a shown window shown.
    app.key(QStringLiteral("F12"));
    QTRY_VERIFY_WITH_TIMEOUT(away(), 10000);
    command(QStringLiteral("--show"));
    QTRY_VERIFY_WITH_TIMEOUT(!away(), 10000);
    command(QStringLiteral("--show"));
    QThread::msleep(500);
    QVERIFY(!away());
    // Only the one window ever came up.
    QCOMPARE(m_session
                 ->run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                   QStringLiteral("--name"), QRegularExpression::escape(kTitle)})
                 .split(u'\n', Qt::SkipEmptyParts)
                 .size(),
             1);
    app.closeWindow();
    QVERIFY(app.waitForExit());

    // With no copy running, --toggle starts the program.
    AppRun fresh(*m_session);
    prepare(fresh, TASKBAR);
    QVERIFY(fresh.start({QStringLiteral("--toggle")}));
    QVERIFY2(!fresh.waitForWindow(kTitle).isEmpty(), qPrintable(fresh.output()));
    fresh.closeWindow();
    QVERIFY(fresh.waitForExit());
}

QTEST_GUILESS_MAIN(TestE2eTray)
#include "tst_e2e_tray.moc"
