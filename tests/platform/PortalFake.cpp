#include "PortalFake.h"

#include "GlobalShortcutsAdaptor.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDeadlineTimer>
#include <QDir>
#include <QTimer>

PrivateSessionBus::PrivateSessionBus()
{
    // No service folders: a call to a name nobody owns fails instead of starting the machine's
    // own portal.
    m_config.setFileTemplate(QDir::tempPath() + QStringLiteral("/lc-bus-XXXXXX.conf"));
    if (!m_config.open()) {
        m_error = QStringLiteral("no configuration file for dbus-daemon");
        return;
    }
    m_config.write("<busconfig>\n"
                   "  <type>session</type>\n"
                   "  <listen>unix:tmpdir=/tmp</listen>\n"
                   "  <auth>EXTERNAL</auth>\n"
                   "  <policy context=\"default\">\n"
                   "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                   "    <allow eavesdrop=\"true\"/>\n"
                   "    <allow own=\"*\"/>\n"
                   "  </policy>\n"
                   "</busconfig>\n");
    m_config.flush();
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + m_config.fileName(),
                                                   QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(10000)) {
        m_error = QStringLiteral("dbus-daemon did not start");
        return;
    }
    QByteArray line;
    QDeadlineTimer deadline(10000);
    while (!line.contains('\n') && !deadline.hasExpired()) {
        m_daemon.waitForReadyRead(200);
        line += m_daemon.readAllStandardOutput();
    }
    if (!line.contains('\n')) {
        m_error = QStringLiteral("dbus-daemon gave no address");
        return;
    }
    m_address = QString::fromLatin1(line.trimmed());
}

PrivateSessionBus::~PrivateSessionBus()
{
    m_daemon.terminate();
    m_daemon.waitForFinished(3000);
}

QDBusConnection PrivateSessionBus::connect(const QString &name) const
{
    return QDBusConnection::connectToBus(m_address, name);
}

namespace {

// A session object: its Close is recorded.
class SessionObject final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")

public:
    SessionObject(QString path, QStringList &closed, QObject *parent)
        : QObject(parent)
        , m_path(std::move(path))
        , m_closed(closed)
    {}

public Q_SLOTS:
    void Close() { m_closed.append(m_path); }

private:
    QString m_path;
    QStringList &m_closed;
};

} // namespace

bool PortalFake::serve(const QDBusConnection &bus)
{
    qDBusRegisterMetaType<QPair<QString, QVariantMap>>();
    qDBusRegisterMetaType<Shortcuts>();
    m_bus = bus;
    new GlobalShortcutsAdaptor(this);
    const bool object = m_bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this);
    const bool name = m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    if (!object || !name)
        qWarning("%s", qPrintable(m_bus.lastError().message()));
    return object && name;
}

QString PortalFake::requestPath(const QVariantMap &options)
{
    QString sender = message().service().mid(1);
    sender.replace(u'.', u'_');
    QString token = options.value(QStringLiteral("handle_token")).toString();
    if (token.isEmpty())
        token = QStringLiteral("fake%1").arg(++m_requests);
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

void PortalFake::respond(const QString &path, uint response, const QVariantMap &results)
{
    // After the call's own reply, as a portal that asks the user does.
    QTimer::singleShot(0, this, [this, path, response, results] {
        QDBusMessage signal =
            QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal << response << results;
        m_bus.send(signal);
    });
}

QDBusObjectPath PortalFake::CreateSession(const QVariantMap &options)
{
    createdSessions.append(options);
    const QString request = requestPath(options);
    QString sender = message().service().mid(1);
    sender.replace(u'.', u'_');
    const QString session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                                .arg(sender, options.value(QStringLiteral("session_handle_token")).toString());
    QVariantMap results;
    if (createSessionResponse == 0) {
        sessions.append(session);
        m_bus.registerObject(session, new SessionObject(session, closedSessions, this), QDBusConnection::ExportAllSlots);
        results.insert(QStringLiteral("session_handle"), QVariant::fromValue(QDBusObjectPath(session)));
    }
    respond(request, createSessionResponse, results);
    return QDBusObjectPath(request);
}

QDBusObjectPath PortalFake::BindShortcuts(const QDBusObjectPath &session_handle, const Shortcuts &shortcuts,
                                          const QString &, const QVariantMap &options)
{
    bindings.append({session_handle.path(), shortcuts, options});
    const QString request = requestPath(options);
    QVariantMap results;
    if (bindResponse == 0) {
        Shortcuts bound;
        if (keepShortcut) {
            for (const auto &[id, properties] : shortcuts) {
                QVariantMap answer;
                answer.insert(QStringLiteral("description"), properties.value(QStringLiteral("description")));
                answer.insert(QStringLiteral("trigger_description"),
                              triggerDescription.isEmpty()
                                  ? properties.value(QStringLiteral("preferred_trigger")).toString()
                                        + QStringLiteral(" (desktop)")
                                  : triggerDescription);
                bound.append({id, answer});
            }
        }
        results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(bound));
    }
    respond(request, bindResponse, results);
    return QDBusObjectPath(request);
}

QDBusObjectPath PortalFake::ListShortcuts(const QDBusObjectPath &, const QVariantMap &options)
{
    const QString request = requestPath(options);
    respond(request, 2, {});
    return QDBusObjectPath(request);
}

void PortalFake::activate(const QString &shortcutId, const QVariantMap &options, QString session)
{
    if (session.isEmpty())
        session = sessions.isEmpty() ? QStringLiteral("/org/freedesktop/portal/desktop/session/none") : sessions.last();
    // Sent as the portal sends it: a signal of the portal's object.
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                     QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
                                                     QStringLiteral("Activated"));
    signal << QVariant::fromValue(QDBusObjectPath(session)) << shortcutId << qulonglong(1234) << options;
    m_bus.send(signal);
}

void PortalFake::changeTrigger(const QString &shortcutId, const QString &description)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("trigger_description"), description);
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                     QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
                                                     QStringLiteral("ShortcutsChanged"));
    signal << QVariant::fromValue(QDBusObjectPath(sessions.value(sessions.size() - 1)))
           << QVariant::fromValue(Shortcuts{{shortcutId, properties}});
    m_bus.send(signal);
}

#include "PortalFake.moc"
