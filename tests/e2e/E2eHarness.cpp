#include "E2eHarness.h"

#include <csignal>
#include <sys/types.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace lc::e2e {

QString builtExecutable()
{
    return QStringLiteral(LC_BINARY_DIR "/bin/leafcupboard-lite");
}

namespace {

// An openbox configuration without key bindings: every key reaches the program.
QString writeKeylessOpenboxConfig(const QString &folder)
{
    const QString path = folder + QStringLiteral("/openbox-rc.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <desktops><number>1</number></desktops>
  <keyboard></keyboard>
  <mouse>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
  </mouse>
</openbox_config>
)");
    return path;
}

} // namespace

XSession::XSession(int width, int height, WindowManagerKeys keys)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        m_error = QStringLiteral("Xvfb is not installed");
        return;
    }
    // -displayfd lets the server pick a free display and tell us its number.
    m_xvfb.setProcessChannelMode(QProcess::SeparateChannels);
    m_xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                          QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                                          QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_xvfb.waitForStarted(10000)) {
        m_error = QStringLiteral("Xvfb did not start");
        return;
    }
    QByteArray number;
    QDeadlineTimer deadline(15000);
    while (!number.contains('\n') && !deadline.hasExpired()) {
        m_xvfb.waitForReadyRead(200);
        number += m_xvfb.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        m_error = QStringLiteral("Xvfb gave no display number");
        return;
    }
    m_display = u':' + QString::fromLatin1(number.trimmed());

    startBus();
    m_wm.setProcessEnvironment(environment());
    m_wm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList wmArgs{QStringLiteral("--sm-disable")};
    if (keys == WindowManagerKeys::None) {
        const QString config = writeKeylessOpenboxConfig(m_runtime.path());
        if (!config.isEmpty())
            wmArgs << QStringLiteral("--config-file") << config;
    }
    m_wm.start(QStringLiteral("openbox"), wmArgs);
    m_wm.waitForStarted(10000);
    // The window manager is ready once it has claimed the screen. Now and then, on a loaded
    // machine, a freshly started openbox never does (seen right after another session on the
    // same display number ended); it is started afresh then rather than waited for in vain.
    QDeadlineTimer wmDeadline(45000);
    QDeadlineTimer attempt(10000);
    int starts = 1;
    while (!run(QStringLiteral("wmctrl"), {QStringLiteral("-m")}).contains(QStringLiteral("Openbox"))) {
        if (wmDeadline.hasExpired()) {
            m_error =
                QStringLiteral("openbox did not take the display (%1 starts, last %2)")
                    .arg(starts)
                    .arg(m_wm.state() == QProcess::Running ? QStringLiteral("still running")
                                                           : QStringLiteral("exited with %1").arg(m_wm.exitCode()));
            m_display.clear();
            return;
        }
        if (m_wm.state() != QProcess::Running || attempt.hasExpired()) {
            m_wm.kill();
            m_wm.waitForFinished(3000);
            m_wm.start(QStringLiteral("openbox"), wmArgs);
            m_wm.waitForStarted(10000);
            attempt.setRemainingTime(10000);
            ++starts;
        }
        QThread::msleep(100);
    }
}

XSession::~XSession()
{
    m_wm.terminate();
    m_wm.waitForFinished(3000);
    m_xvfb.terminate();
    m_xvfb.waitForFinished(3000);
    m_bus.terminate();
    m_bus.waitForFinished(3000);
}

void XSession::startBus()
{
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return; // a desktop's (or a benchmark's) bus is there already
    // None started: the programs fall back to launching their own.
    m_busAddress = startSessionBus(m_bus, environment());
}

QString startSessionBus(QProcess &daemon, const QProcessEnvironment &environment)
{
    daemon.setProcessEnvironment(environment);
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QByteArray address;
    QDeadlineTimer deadline(10000);
    while (!address.contains('\n') && !deadline.hasExpired() && daemon.state() != QProcess::NotRunning) {
        daemon.waitForReadyRead(200);
        address += daemon.readAllStandardOutput();
    }
    return address.contains('\n') ? QString::fromUtf8(address.trimmed()) : QString();
}

void XSession::killServer()
{
    m_xvfb.kill();
    m_xvfb.waitForFinished(3000);
}

QProcessEnvironment XSession::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    if (!m_busAddress.isEmpty())
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    if (m_runtime.isValid())
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("XDG_SESSION_TYPE")); // an X11 program on a Wayland desktop gets no grab
    env.remove(QStringLiteral("LEAFCUPBOARD_HOTKEY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

QString XSession::run(const QString &program, const QStringList &args, int *exitCode, int timeoutMs) const
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        qWarning("%s %s did not finish in time", qPrintable(program), qPrintable(args.join(u' ')));
        p.kill();
        p.waitForFinished(1000);
    }
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

void XSession::activateWindow(const QString &windowId) const
{
    const auto active = [&] {
        return run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed().toULongLong()
               == windowId.toULongLong();
    };
    if (active())
        return;
    run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), windowId});
    QDeadlineTimer deadline(3000);
    while (!active() && !deadline.hasExpired())
        QThread::msleep(30);
}

bool XSession::screenshot(const QString &pngFile) const
{
    int rc = -1;
    run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), pngFile}, &rc);
    return rc == 0;
}

AppRun::AppRun(const XSession &session)
    : m_session(session)
    , m_folder(m_dir.path())
    , m_program(m_dir.filePath(QStringLiteral("leafcupboard-lite")))
    , m_env(session.environment())
{
    // The program's data folder is its own folder, so each run gets its own copy.
    QFile::copy(builtExecutable(), m_dir.filePath(QStringLiteral("leafcupboard-lite")));
    QFile::setPermissions(m_dir.filePath(QStringLiteral("leafcupboard-lite")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_env.insert(QStringLiteral("LEAFCUPBOARD_TRACE"), m_dir.filePath(QStringLiteral("trace.log")));
}

AppRun::AppRun(const XSession &session, const AppRun &sameFolderAs)
    : m_session(session)
    , m_folder(sameFolderAs.folder())
    , m_program(sameFolderAs.m_program)
    , m_folderOption(sameFolderAs.m_folderOption)
    , m_env(session.environment())
{
    m_env.insert(QStringLiteral("LEAFCUPBOARD_TRACE"), m_dir.filePath(QStringLiteral("trace.log")));
}

AppRun::AppRun(const XSession &session, const QString &dataFolder)
    : m_session(session)
    , m_folder(dataFolder)
    , m_program(builtExecutable())
    , m_folderOption{QStringLiteral("--data-folder"), dataFolder}
    , m_env(session.environment())
{
    m_env.insert(QStringLiteral("LEAFCUPBOARD_TRACE"), m_dir.filePath(QStringLiteral("trace.log")));
}

AppRun::~AppRun()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

void AppRun::putFile(const QString &name, const QByteArray &bytes)
{
    QFile file(filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray AppRun::fileBytes(const QString &name) const
{
    QFile file(filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList AppRun::files() const
{
    QStringList names = QDir(m_folder).entryList(QDir::Files, QDir::Name);
    names.removeAll(QStringLiteral("leafcupboard-lite"));
    names.removeAll(QStringLiteral("trace.log"));
    return names;
}

bool AppRun::start(const QStringList &args)
{
    m_process.setProcessEnvironment(m_env);
    m_process.setWorkingDirectory(QDir::tempPath()); // the program must not depend on it
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(m_program, m_folderOption + args);
    return m_process.waitForStarted(10000);
}

bool AppRun::isManaged(const QString &windowId) const
{
    bool ok = false;
    const qulonglong id = windowId.toULongLong(&ok);
    if (!ok)
        return false;
    const QStringList listed = m_session.run(QStringLiteral("wmctrl"), {QStringLiteral("-l")}).split(u'\n');
    for (const QString &line : listed) {
        if (line.section(u' ', 0, 0).toULongLong(&ok, 16) == id && ok)
            return true;
    }
    return false;
}

QString AppRun::firstManaged(const QStringList &windowIds) const
{
    for (const QString &id : windowIds) {
        if (isManaged(id.trimmed()))
            return id.trimmed();
    }
    return {};
}

QString AppRun::waitForWindow(const QString &title, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    const QString pid = QString::number(m_process.processId());
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        const QStringList ids =
            m_session
                .run(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--pid"), pid, QStringLiteral("--name"), QRegularExpression::escape(title)})
                .split(u'\n', Qt::SkipEmptyParts);
        // Found is not enough: only once the window manager lists the window does it act
        // on requests for it, such as closing.
        const QString id = firstManaged(ids);
        if (!id.isEmpty()) {
            m_window = id;
            return m_window;
        }
        m_process.waitForFinished(200);
    }
    return {};
}

void AppRun::key(const QString &keys)
{
    m_session.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

void AppRun::activate()
{
    m_session.activateWindow(m_window);
}

void AppRun::click(QPoint at, int button, int repeat)
{
    m_session.run(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QStringLiteral("--window"), m_window, QString::number(at.x()),
                   QString::number(at.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                   QString::number(repeat), QStringLiteral("--delay"), QStringLiteral("80"), QString::number(button)});
}

void AppRun::drag(QPoint from, QPoint to)
{
    const auto moveTo = [this](QPoint p) {
        m_session.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), m_window,
                                                  QString::number(p.x()), QString::number(p.y())});
    };
    moveTo(from);
    m_session.run(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")});
    // Several moves, so the drag starts past the drag distance and follows the way.
    constexpr int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        moveTo(from + (to - from) * i / steps);
        QThread::msleep(30);
    }
    m_session.run(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
}

QString AppRun::answerDialog(const QString &keys, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    const QString pid = QString::number(m_process.processId());
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        for (const QString &title :
             {QStringLiteral("Confirm"), QStringLiteral("Error"), QStringLiteral("Information")}) {
            const QStringList ids =
                m_session
                    .run(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--pid"), pid, QStringLiteral("--name"), u'^' + title + u'$'})
                    .split(u'\n', Qt::SkipEmptyParts);
            const QString id = firstManaged(ids);
            if (id.isEmpty())
                continue;
            // Keys typed at the active dialog, as a user would; a dialog that has just appeared
            // may miss them, so they go again while the same dialog is still there. Waiting
            // until it is gone lets the next call see the next one.
            for (int attempt = 0; attempt < 5 && isManaged(id); ++attempt) {
                m_session.activateWindow(id);
                m_session.run(QStringLiteral("xdotool"),
                              QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers")}
                                  + keys.split(u' ', Qt::SkipEmptyParts));
                QDeadlineTimer gone(2000);
                while (!gone.hasExpired() && isManaged(id))
                    QThread::msleep(50);
            }
            return title;
        }
        m_process.waitForFinished(100);
    }
    return {};
}

void AppRun::type(const QString &text)
{
    m_session.run(QStringLiteral("xdotool"),
                  {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

void AppRun::closeWindow()
{
    m_session.run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), m_window});
}

void AppRun::kill()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

void AppRun::sendSignal(int signalNumber)
{
    if (m_process.state() != QProcess::NotRunning)
        ::kill(pid_t(m_process.processId()), signalNumber);
}

bool AppRun::waitForExit(int timeoutMs)
{
    // waitForFinished says false for a process that has ended already.
    const bool ended = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
    m_output += QString::fromLocal8Bit(m_process.readAll());
    if (!ended) {
        m_process.kill();
        m_process.waitForFinished(3000);
        return false;
    }
    // A crash, or the report of a sanitizer in a build with one, fails the run even where a test
    // looks only at the files the program left.
    const bool reported = m_output.contains(u"ERROR: AddressSanitizer") || m_output.contains(u"ERROR: LeakSanitizer")
                          || m_output.contains(u"runtime error:");
    if (crashed() || reported) {
        qWarning().noquote() << "The program" << (crashed() ? "crashed" : "ended with a sanitizer report")
                             << "; its output:\n"
                             << m_output;
        return false;
    }
    return true;
}

bool AppRun::hasExited(int timeoutMs)
{
    if (m_process.state() != QProcess::NotRunning)
        m_process.waitForFinished(timeoutMs);
    return m_process.state() == QProcess::NotRunning;
}

QStringList AppRun::trace() const
{
    QFile file(m_dir.filePath(QStringLiteral("trace.log")));
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts);
}

QStringList AppRun::traceMessages() const
{
    QStringList texts;
    for (const QString &line : trace()) {
        if (line.startsWith(u"message\t"))
            texts.append(line.mid(8));
    }
    return texts;
}

bool AppRun::waitForTrace(const QString &kind, const QString &text, int timeoutMs) const
{
    const QString wanted = kind + u'\t' + text;
    QDeadlineTimer deadline(timeoutMs);
    do {
        if (trace().contains(wanted))
            return true;
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return false;
}

} // namespace lc::e2e
