#include "SwaySession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

namespace lc::e2e {

namespace {

QJsonObject findView(const QJsonObject &node, qint64 pid)
{
    if (node.value(QStringLiteral("pid")).toInteger(-1) == pid
        && node.value(QStringLiteral("type")).toString() != u"workspace")
        return node;
    for (const char *children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue &child : node.value(QLatin1String(children)).toArray()) {
            const QJsonObject found = findView(child.toObject(), pid);
            if (!found.isEmpty())
                return found;
        }
    }
    return {};
}

} // namespace

QString SwaySession::missingPieces()
{
    if (QStandardPaths::findExecutable(QStringLiteral("sway")).isEmpty())
        return QStringLiteral("sway is not installed");
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath)
                       + QStringLiteral("/platforms/libqwayland-generic.so")))
        return QStringLiteral("Qt's Wayland platform (qt6-wayland) is not installed");
    if (::getuid() == 0 && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return QStringLiteral("running as root without setpriv to start sway as another user");
    return {};
}

SwaySession::SwaySession(int width, int height)
{
    if (!(m_error = missingPieces()).isEmpty() || !m_runtime.isValid())
        return;
    QFile config(m_runtime.filePath(QStringLiteral("sway.conf")));
    if (!config.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write the sway configuration");
        return;
    }
    config.write(QStringLiteral("output HEADLESS-1 resolution %1x%2\n").arg(width).arg(height).toUtf8());
    config.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    env.insert(QStringLiteral("HOME"), m_runtime.path());
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_sway.setProcessEnvironment(env);
    m_sway.setProcessChannelMode(QProcess::MergedChannels);
    QStringList command{QStringLiteral("sway"), QStringLiteral("-c"), config.fileName()};
    if (::getuid() == 0) {
        // sway refuses to run as root: as nobody, in a runtime folder of its own.
        QProcess::execute(QStringLiteral("chown"),
                          {QStringLiteral("-R"), QStringLiteral("nobody:nogroup"), m_runtime.path()});
        command = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"),
                              QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups")}
                  + command;
    }
    m_sway.start(command.first(), command.mid(1));
    if (!m_sway.waitForStarted(10000)) {
        m_error = QStringLiteral("sway did not start");
        return;
    }
    QDeadlineTimer deadline(15000);
    QString socket;
    while (!deadline.hasExpired() && (socket.isEmpty() || m_ipcSocket.isEmpty())) {
        const QStringList names = QDir(m_runtime.path()).entryList(QDir::System | QDir::Files);
        for (const QString &name : names) {
            if (name.startsWith(u"wayland-") && !name.endsWith(u".lock"))
                socket = m_runtime.filePath(name);
            else if (name.startsWith(u"sway-ipc."))
                m_ipcSocket = m_runtime.filePath(name);
        }
        if (socket.isEmpty() || m_ipcSocket.isEmpty())
            QThread::msleep(50);
    }
    if (socket.isEmpty() || m_ipcSocket.isEmpty()) {
        m_error = QStringLiteral("sway made no socket:\n") + QString::fromLocal8Bit(m_sway.readAll());
        return;
    }
    m_socket = socket;
}

SwaySession::~SwaySession()
{
    if (m_sway.state() != QProcess::NotRunning) {
        m_sway.terminate();
        if (!m_sway.waitForFinished(3000)) {
            m_sway.kill();
            m_sway.waitForFinished(3000);
        }
    }
}

QProcessEnvironment SwaySession::clientEnvironment(const QString &runtimeFolder) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("XDG_SESSION_TYPE"));
    env.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    return env;
}

QString SwaySession::message(const QStringList &args, int *exitCode) const
{
    QProcess swaymsg;
    swaymsg.start(QStringLiteral("swaymsg"), QStringList{QStringLiteral("-s"), m_ipcSocket} + args);
    const bool done = swaymsg.waitForFinished(10000);
    if (exitCode)
        *exitCode = done && swaymsg.exitStatus() == QProcess::NormalExit ? swaymsg.exitCode() : -1;
    if (!done)
        swaymsg.kill();
    return QString::fromUtf8(swaymsg.readAllStandardOutput());
}

QJsonObject SwaySession::windowOf(qint64 pid) const
{
    const QJsonDocument tree = QJsonDocument::fromJson(
        message({QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")}).toUtf8());
    return findView(tree.object(), pid);
}

bool SwaySession::runWtype(const QStringList &args) const
{
    QProcess wtype;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    wtype.setProcessEnvironment(env);
    wtype.setProcessChannelMode(QProcess::ForwardedChannels);
    // Each run is a new virtual keyboard with a keymap of its own: a pause before the first
    // key lets the window take the keymap, else that key is read with the old one.
    wtype.start(QStringLiteral("wtype"), QStringList{QStringLiteral("-s"), QStringLiteral("150")} + args);
    if (!wtype.waitForFinished(10000)) {
        wtype.kill();
        wtype.waitForFinished(3000);
        return false;
    }
    return wtype.exitStatus() == QProcess::NormalExit && wtype.exitCode() == 0;
}

bool SwaySession::type(const QString &text) const
{
    // A short pause between keys, as a fast typist: every key an event of its own.
    return runWtype({QStringLiteral("-d"), QStringLiteral("10"), text});
}

bool SwaySession::key(const QString &combination) const
{
    QStringList parts = combination.split(u'+');
    const QString last = parts.takeLast();
    QStringList args;
    for (const QString &modifier : parts)
        args << QStringLiteral("-M") << modifier;
    if (last.size() == 1)
        args << last;
    else
        args << QStringLiteral("-k") << last;
    for (auto it = parts.crbegin(); it != parts.crend(); ++it)
        args << QStringLiteral("-m") << *it;
    return runWtype(args);
}

} // namespace lc::e2e
