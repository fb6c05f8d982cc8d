#pragma once

#include <QByteArray>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Runs the real program the way a user would: in a fresh folder of its own, on a private X
// server with a window manager, driven by xdotool.
namespace lc::e2e {

// A private Xvfb display with openbox on it, for the life of the object.
class XSession final
{
public:
    // Whether the window manager takes its usual keys (Ctrl+Alt+arrows switch desktops, Alt+F4
    // closes, Alt+Space opens the window menu, ...) before the program sees them. A keyboard
    // test of the program's own keys runs without them, as on a desktop that leaves them free.
    enum class WindowManagerKeys { Usual, None };

    XSession(int width = 1280, int height = 1024, WindowManagerKeys keys = WindowManagerKeys::Usual);
    ~XSession();
    Q_DISABLE_COPY_MOVE(XSession)

    bool isRunning() const { return !m_display.isEmpty(); }
    QString display() const { return m_display; }
    QString errorString() const { return m_error; }
    QProcessEnvironment environment() const;

    // Runs a helper program (xdotool, wmctrl, import) on this display; returns its output.
    QString run(const QString &program, const QStringList &args, int *exitCode = nullptr, int timeoutMs = 15000) const;
    // Makes a window the active one and waits for that (xdotool's own wait never ends when the
    // window is active already).
    void activateWindow(const QString &windowId) const;
    // Saves a screenshot of the whole screen as PNG.
    bool screenshot(const QString &pngFile) const;
    // Ends the X server at once, as a crash of the display or the end of the session does.
    void killServer();

private:
    void startBus();

    // The programs' runtime folder: their single-instance socket stays inside this session, so
    // copies started by other tests on the same machine neither see nor raise them.
    QTemporaryDir m_runtime;
    QProcess m_xvfb;
    QProcess m_wm;
    // The session's own message bus where the tests run without one, as a desktop has one.
    // Without it every program started here launches one through the X server: libdbus forks
    // for that from a thread, and on the sanitizer build the child can hang before it runs
    // anything, and with it the program's start.
    QProcess m_bus;
    QString m_busAddress;
    QString m_display;
    QString m_error;
};

// One run of the program in its own data folder.
class AppRun final
{
public:
    explicit AppRun(const XSession &session);
    // A second copy of the program on the data folder of another run (both copies run the
    // same executable there); it keeps a trace of its own.
    AppRun(const XSession &session, const AppRun &sameFolderAs);
    // A copy on a data folder the test owns (a synced folder, say), named with --data-folder;
    // the run's own folder keeps only its trace.
    AppRun(const XSession &session, const QString &dataFolder);
    ~AppRun();
    Q_DISABLE_COPY_MOVE(AppRun)

    QString folder() const { return m_folder; }
    QString filePath(const QString &name) const { return m_folder + u'/' + name; }
    void putFile(const QString &name, const QByteArray &bytes);
    QByteArray fileBytes(const QString &name) const;
    QStringList files() const;

    // Extra environment for the program, e.g. LEAFCUPBOARD_FAULTS.
    void setEnv(const QString &name, const QString &value) { m_env.insert(name, value); }

    bool start(const QStringList &args = {});
    // The X window id of the main window, once it is shown; empty on time-out.
    QString waitForWindow(const QString &title, int timeoutMs = 30000);
    QString windowId() const { return m_window; }

    void key(const QString &keys);
    // Brings the main window to the front with the keyboard focus, so keys and typing go to it.
    void activate();
    // Mouse actions at a point of the main window (window coordinates).
    void click(QPoint at, int button = 1, int repeat = 1);
    // Presses the left button at from, moves to to in a few steps and releases it there.
    void drag(QPoint from, QPoint to);
    // Waits for the next message box of the program ("Information", "Error" or "Confirm"),
    // brings it to the front and sends keys to it, separated by blanks ("Return" accepts the
    // default: OK or Yes; "Escape" answers No; "Tab space" presses the second button). Returns
    // the dialog's title, empty on time-out.
    QString answerDialog(const QString &keys, int timeoutMs = 15000);
    void type(const QString &text);
    // Closes the window through the window manager, as the title bar's close button does.
    void closeWindow();
    // Ends the program at once (SIGKILL), as a crash or a power cut would: nothing is saved.
    void kill();
    // Sends the program a signal (SIGTERM, SIGHUP, SIGINT...), as the system does at shutdown.
    void sendSignal(int signalNumber);
    // Waits for the process to end; false on time-out (the process is then killed), on a crash
    // and on a sanitizer's report in its output.
    bool waitForExit(int timeoutMs = 20000);
    // Waits up to timeoutMs for the process to end, without ending it; true once it has.
    bool hasExited(int timeoutMs);
    int exitCode() const { return m_process.exitCode(); }
    bool crashed() const { return m_process.exitStatus() == QProcess::CrashExit; }
    QString output() const { return m_output; }

    // The trace log: one "kind<TAB>text" line each.
    QStringList trace() const;
    QStringList traceMessages() const;
    // Waits until the trace has a line with the given kind and text.
    bool waitForTrace(const QString &kind, const QString &text, int timeoutMs = 10000) const;

private:
    bool isManaged(const QString &windowId) const;
    QString firstManaged(const QStringList &windowIds) const;

    const XSession &m_session;
    QTemporaryDir m_dir; // the data folder, or only the trace of a second copy
    QString m_folder;
    QString m_program;
    QStringList m_folderOption; // --data-folder and the folder, when the test names the folder
    QProcess m_process;
    QProcessEnvironment m_env;
    QString m_window;
    QString m_output;
};

// The program as built.
QString builtExecutable();

// Starts a private session bus (dbus-daemon) as daemon, with environment; returns its address,
// or nothing when none started.
QString startSessionBus(QProcess &daemon, const QProcessEnvironment &environment);

} // namespace lc::e2e
