// The X11 hot key on a private Xvfb that this test starts (keys sent with xdotool).
#include "platform/GlobalHotkey.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRasterWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace lc::platform;

namespace {

// Started before the application, so that it connects to this display.
class PrivateXvfb
{
public:
    bool start()
    {
        const QByteArray program = QStandardPaths::findExecutable("Xvfb").toLocal8Bit();
        int fds[2];
        if (program.isEmpty()) {
            m_error = "Xvfb is not installed";
            return false;
        }
        if (::pipe(fds) != 0) {
            m_error = "no pipe for Xvfb's display number";
            return false;
        }
        const QByteArray fd = QByteArray::number(fds[1]);
        const char *argv[] = {program.constData(), "-displayfd", fd.constData(), "-screen", "0",
                              "800x600x24",        "-nolisten",  "tcp",          nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const int spawned =
            posix_spawn(&m_pid, program.constData(), &actions, nullptr, const_cast<char **>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            ::close(fds[0]);
            m_pid = 0;
            m_error = "Xvfb could not be started";
            return false;
        }
        // Xvfb writes its display number once it accepts clients.
        QByteArray number;
        pollfd reader{fds[0], POLLIN, 0};
        while (!number.endsWith('\n') && ::poll(&reader, 1, 15000) > 0) {
            char c;
            if (::read(fds[0], &c, 1) != 1)
                break;
            number.append(c);
        }
        ::close(fds[0]);
        if (!number.endsWith('\n')) {
            m_error = "Xvfb ended or gave no display number";
            return false;
        }
        m_display = ':' + number.trimmed();
        return true;
    }
    ~PrivateXvfb()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    QByteArray display() const { return m_display; }
    QByteArray error() const { return m_error; }

private:
    pid_t m_pid = 0;
    QByteArray m_display;
    QByteArray m_error;
};

// Where the test must run: under CI (CI set, as CI services do) nothing may be missing.
bool underCi()
{
    const QByteArray ci = qgetenv("CI").trimmed().toLower();
    return !ci.isEmpty() && ci != "0" && ci != "false";
}

} // namespace

class TestGlobalHotkeyX11 : public QObject
{
    Q_OBJECT

public:
    TestGlobalHotkeyX11(bool haveX, QByteArray xError)
        : m_haveX(haveX)
        , m_xError(std::move(xError))
    {}

private Q_SLOTS:
    void initTestCase();
    void pressingTheKeyActivates_data();
    void pressingTheKeyActivates();
    void otherModifiersDoNotActivate();
    void unregisterAndReplace();
    void keyOwnedByAnotherProgram();
    void activatesWhileOwnWindowHasFocus();
    void keymapChangeKeepsTheChosenKey_data();
    void keymapChangeKeepsTheChosenKey();

private:
    void press(const QString &keys);
    bool m_haveX;
    QByteArray m_xError;
};

void TestGlobalHotkeyX11::initTestCase()
{
    // A machine without the tools may skip this test, but not CI, and not a machine whose Xvfb is
    // installed and fails: a green run must mean the hot key was tried.
    const bool haveXvfb = !QStandardPaths::findExecutable("Xvfb").isEmpty();
    if (!m_haveX) {
        if (haveXvfb || underCi())
            QFAIL(QByteArray("The private X server did not start: " + m_xError).constData());
        QSKIP("No Xvfb on this machine");
    }
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) {
        if (underCi())
            QFAIL("No xdotool on this machine");
        QSKIP("No xdotool on this machine");
    }
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
}

void TestGlobalHotkeyX11::press(const QString &keys)
{
    QProcess xdotool;
    xdotool.start("xdotool", {"key", "--clearmodifiers", keys});
    QVERIFY(xdotool.waitForFinished(10000));
    QCOMPARE(xdotool.exitCode(), 0);
}

void TestGlobalHotkeyX11::pressingTheKeyActivates_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("keys");
    QTest::newRow("Esc") << 1 << "Escape";
    QTest::newRow("F11") << 12 << "F11";
    QTest::newRow("Print Screen") << 14 << "Print";
    QTest::newRow("Pause") << 16 << "Pause";
    QTest::newRow("Ctrl+F4") << 20 << "ctrl+F4";
    QTest::newRow("Ctrl+Page Down") << 30 << "ctrl+Next";
    QTest::newRow("Alt+F2") << 33 << "alt+F2";
    QTest::newRow("Shift+Esc") << 44 << "shift+Escape";
    QTest::newRow("Win+F3") << 60 << "super+F3";
}

void TestGlobalHotkeyX11::pressingTheKeyActivates()
{
    QFETCH(int, value);
    QFETCH(QString, keys);
    const std::unique_ptr<GlobalHotkey> hotkey = createGlobalHotkey();
    QSignalSpy activated(hotkey.get(), &GlobalHotkey::activated);
    QVERIFY(hotkey->registerHotkey(value));
    QCOMPARE(hotkey->registeredValue(), value);
    press(keys);
    QVERIFY(activated.wait(5000));
    QCOMPARE(activated.count(), 1);

    // Num Lock and Caps Lock on must not switch the hot key off.
    press("Num_Lock");
    press("Caps_Lock");
    press(keys);
    QTRY_COMPARE_WITH_TIMEOUT(activated.count(), 2, 5000);
    press("Num_Lock");
    press("Caps_Lock");
}

void TestGlobalHotkeyX11::otherModifiersDoNotActivate()
{
    const std::unique_ptr<GlobalHotkey> hotkey = createGlobalHotkey();
    QSignalSpy activated(hotkey.get(), &GlobalHotkey::activated);
    QVERIFY(hotkey->registerHotkey(10)); // F9
    press("shift+F9");
    press("ctrl+F9");
    press("F8");
    press("F9");
    QVERIFY(activated.wait(5000));
    QTest::qWait(300);
    QCOMPARE(activated.count(), 1);
}

void TestGlobalHotkeyX11::unregisterAndReplace()
{
    const std::unique_ptr<GlobalHotkey> hotkey = createGlobalHotkey();
    QSignalSpy activated(hotkey.get(), &GlobalHotkey::activated);
    QVERIFY(hotkey->registerHotkey(3)); // F2
    QVERIFY(hotkey->registerHotkey(4)); // F3 replaces F2
    QCOMPARE(hotkey->registeredValue(), 4);
    press("F2");
    press("F3");
    QVERIFY(activated.wait(5000));
    QTest::qWait(300);
    QCOMPARE(activated.count(), 1);

    hotkey->unregisterHotkey();
    QCOMPARE(hotkey->registeredValue(), 0);
    press("F3");
    QTest::qWait(500);
    QCOMPARE(activated.count(), 1);

    // Values outside the table register nothing and drop the old key.
    QVERIFY(hotkey->registerHotkey(4));
    QVERIFY(!hotkey->registerHotkey(0));
    QCOMPARE(hotkey->registeredValue(), 0);
    press("F3");
    QTest::qWait(500);
    QCOMPARE(activated.count(), 1);
}

void TestGlobalHotkeyX11::keyOwnedByAnotherProgram()
{
    // Another client grabs F7 first, with and without Num Lock.
    xcb_connection_t *other = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(other));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    xcb_keycode_t f7 = 0;
    {
        const xcb_setup_t *setup = xcb_get_setup(other);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t *map =
            xcb_get_keyboard_mapping_reply(other, xcb_get_keyboard_mapping(other, setup->min_keycode, count), nullptr);
        QVERIFY(map);
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
        for (int k = 0; k < count && !f7; ++k)
            if (syms[k * map->keysyms_per_keycode] == 0xffc4)
                f7 = xcb_keycode_t(setup->min_keycode + k);
        free(map);
    }
    QVERIFY(f7);
    QVERIFY(!xcb_request_check(other,
                               xcb_grab_key_checked(other, 1, root, 0, f7, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));

    const std::unique_ptr<GlobalHotkey> hotkey = createGlobalHotkey();
    QVERIFY(!hotkey->registerHotkey(8));
    QCOMPARE(hotkey->registeredValue(), 0);
    // Its own keys still work next to the other program's.
    QVERIFY(hotkey->registerHotkey(9));
    xcb_disconnect(other);

    // Once the other program has gone the key is free again.
    QTRY_VERIFY_WITH_TIMEOUT(hotkey->registerHotkey(8), 5000);
}

namespace {

class KeyCountingWindow : public QRasterWindow
{
public:
    int keyPresses = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++keyPresses; }
};

} // namespace

void TestGlobalHotkeyX11::activatesWhileOwnWindowHasFocus()
{
    // The hot key also works on the program's own active window (it minimises it then), and
    // the window does not see the key as typing.
    KeyCountingWindow window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    press("a");
    QTRY_COMPARE_WITH_TIMEOUT(window.keyPresses, 1, 5000);

    const std::unique_ptr<GlobalHotkey> hotkey = createGlobalHotkey();
    QSignalSpy activated(hotkey.get(), &GlobalHotkey::activated);
    QVERIFY(hotkey->registerHotkey(11)); // F10
    press("F10");
    QVERIFY(activated.wait(5000));
    QCOMPARE(window.keyPresses, 1);
}

namespace {

constexpr xcb_keysym_t xkF11 = 0xffc8;
constexpr xcb_keysym_t xkA = 0x61;

// The keymap as the X server holds it now, in xkbcomp's source form.
QByteArray dumpKeymap()
{
    QProcess xkbcomp;
    xkbcomp.start("xkbcomp", {"-xkb", qEnvironmentVariable("DISPLAY"), "-"});
    if (!xkbcomp.waitForFinished(10000) || xkbcomp.exitCode() != 0)
        return {};
    return xkbcomp.readAllStandardOutput();
}

bool loadKeymap(const QByteArray &source)
{
    QTemporaryFile file;
    if (!file.open())
        return false;
    file.write(source);
    file.flush();
    QProcess xkbcomp;
    xkbcomp.start("xkbcomp", {"-w", "0", file.fileName(), qEnvironmentVariable("DISPLAY")});
    return xkbcomp.waitForFinished(10000) && xkbcomp.exitCode() == 0;
}

// A new keymap loaded by setxkbmap, with an option that exchanges Caps Lock and Esc. The
// server announces a whole new keymap to XKB clients only (no core MappingNotify).
bool swapBySetxkbmap()
{
    QProcess setxkbmap;
    setxkbmap.start("setxkbmap", {"-option", "caps:swapescape"});
    return setxkbmap.waitForFinished(10000) && setxkbmap.exitCode() == 0;
}

// The core request that xmodmap sends: the keysyms of the two keycodes exchanged.
bool swapByCoreMapping()
{
    xcb_connection_t *other = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(other))
        return false;
    const xcb_setup_t *setup = xcb_get_setup(other);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *map =
        xcb_get_keyboard_mapping_reply(other, xcb_get_keyboard_mapping(other, setup->min_keycode, count), nullptr);
    bool done = false;
    if (map) {
        const int per = map->keysyms_per_keycode;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
        int f11 = -1;
        int a = -1;
        for (int k = 0; k < count; ++k) {
            if (syms[k * per] == xkF11 && f11 < 0)
                f11 = k;
            if (syms[k * per] == xkA && a < 0)
                a = k;
        }
        if (f11 >= 0 && a >= 0) {
            std::vector<xcb_keysym_t> f11Syms(syms + f11 * per, syms + (f11 + 1) * per);
            std::vector<xcb_keysym_t> aSyms(syms + a * per, syms + (a + 1) * per);
            xcb_change_keyboard_mapping(other, 1, xcb_keycode_t(setup->min_keycode + f11), std::uint8_t(per),
                                        aSyms.data());
            xcb_change_keyboard_mapping(other, 1, xcb_keycode_t(setup->min_keycode + a), std::uint8_t(per),
                                        f11Syms.data());
            free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr)); // both done
            done = true;
        }
        free(map);
    }
    xcb_disconnect(other);
    return done;
}

} // namespace

void TestGlobalHotkeyX11::keymapChangeKeepsTheChosenKey_data()
{
    QTest::addColumn<bool>("wholeKeymap");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("keyNowOnItsOldKeycode");
    // xmodmap's request: F11 and A change keycodes.
    QTest::newRow("core mapping changed (xmodmap)") << false << 12 << "F11" << "a";
    QTest::newRow("new keymap loaded (setxkbmap)") << true << 1 << "Escape" << "Caps_Lock";
}

void TestGlobalHotkeyX11::keymapChangeKeepsTheChosenKey()
{
    QFETCH(bool, wholeKeymap);
    QFETCH(int, value);
    QFETCH(QString, key);
    QFETCH(QString, keyNowOnItsOldKeycode);
    for (const char *tool : {"xkbcomp", "setxkbmap"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            if (underCi())
                QFAIL(qPrintable(QString("No %1 on this machine").arg(tool)));
            QSKIP(qPrintable(QString("No %1 on this machine").arg(tool)));
        }
    }
    const QByteArray original = dumpKeymap();
    QVERIFY(!original.isEmpty());
    const std::unique_ptr<GlobalHotkey> hotkey = createGlobalHotkey();
    QSignalSpy activated(hotkey.get(), &GlobalHotkey::activated);
    QVERIFY(hotkey->registerHotkey(value));
    press(key);
    QVERIFY(activated.wait(5000));

    const bool swapped = wholeKeymap ? swapBySetxkbmap() : swapByCoreMapping();
    const auto restore = qScopeGuard([&] { loadKeymap(original); });
    QVERIFY(swapped);
    // The re-grab follows the change at once; a press that came before it went nowhere.
    QDeadlineTimer deadline(5000);
    while (activated.count() < 2 && !deadline.hasExpired()) {
        press(key);
        activated.wait(300);
    }
    QCOMPARE(activated.count(), 2);
    // The key that sits on the hot key's old keycode now is not grabbed any more. (Twice, so
    // that a lock key ends as it was.)
    press(keyNowOnItsOldKeycode);
    press(keyNowOnItsOldKeycode);
    QTest::qWait(500);
    QCOMPARE(activated.count(), 2);
    press(key);
    QTRY_COMPARE_WITH_TIMEOUT(activated.count(), 3, 5000);
}

int main(int argc, char **argv)
{
    PrivateXvfb xvfb;
    const bool haveX = xvfb.start();
    // The X11 grab, also when the tests run inside a Wayland desktop.
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("XDG_SESSION_TYPE");
    qunsetenv("LEAFCUPBOARD_HOTKEY");
    if (haveX) {
        qputenv("DISPLAY", xvfb.display());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int result = 0;
    {
        QGuiApplication app(argc, argv);
        TestGlobalHotkeyX11 test(haveX, xvfb.error());
        result = QTest::qExec(&test, argc, argv);
    }
    return result;
}

#include "tst_globalhotkey_x11.moc"
