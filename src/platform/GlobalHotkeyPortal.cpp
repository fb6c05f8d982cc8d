#include "GlobalHotkeyPortal.h"

#include "GlobalShortcutsPortal.h"
#include "HotkeyTable.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QRandomGenerator>

namespace lc::platform {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");

using Shortcuts = QList<QPair<QString, QVariantMap>>;

// An object path in a result may come as a path or, from older portals, as a string.
QString pathOf(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

Shortcuts shortcutsOf(const QVariant &value)
{
    Shortcuts shortcuts;
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        value.value<QDBusArgument>() >> shortcuts;
    else if (value.canConvert<Shortcuts>())
        shortcuts = value.value<Shortcuts>();
    return shortcuts;
}

} // namespace

QString GlobalHotkeyPortal::shortcutId()
{
    return QStringLiteral("show-hide");
}

GlobalHotkeyPortal::GlobalHotkeyPortal(const QDBusConnection &bus, QObject *parent)
    : GlobalHotkey(parent)
    , m_bus(bus)
{
    // The signals' argument types, by name, for the slots below (Qt registers a type's name
    // only once something asked for it).
    qRegisterMetaType<QDBusObjectPath>();
    qDBusRegisterMetaType<QPair<QString, QVariantMap>>();
    qDBusRegisterMetaType<Shortcuts>();
    m_portal = new OrgFreedesktopPortalGlobalShortcutsInterface(portalService, portalPath, m_bus, this);
    // Only from the portal itself; each signal's session path is checked as well.
    m_bus.connect(portalService, portalPath, m_portal->interface(), QStringLiteral("Activated"), this,
                  SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    m_bus.connect(portalService, portalPath, m_portal->interface(), QStringLiteral("ShortcutsChanged"), this,
                  SLOT(onShortcutsChanged(QDBusObjectPath, QList<QPair<QString, QVariantMap>>)));
}

GlobalHotkeyPortal::~GlobalHotkeyPortal()
{
    stopExpectingResponse();
    closeSession();
}

bool GlobalHotkeyPortal::registerHotkey(int value)
{
    stopExpectingResponse();
    closeSession();
    m_boundTrigger.clear();
    m_problem.clear();
    m_value = 0;
    m_stage = Stage::Idle;
    if (!hotkeyKeyForValue(value)) {
        Q_EMIT statusChanged();
        return false;
    }
    m_value = value;
    if (!m_bus.isConnected()) {
        fail(noGlobalHotkeyMessage());
        return false;
    }
    createSession();
    Q_EMIT statusChanged();
    return true;
}

void GlobalHotkeyPortal::unregisterHotkey()
{
    const bool hadSomething = m_value != 0 || !m_problem.isEmpty();
    stopExpectingResponse();
    closeSession();
    m_value = 0;
    m_stage = Stage::Idle;
    m_boundTrigger.clear();
    m_problem.clear();
    if (hadSomething)
        Q_EMIT statusChanged();
}

QString GlobalHotkeyPortal::expectResponse()
{
    stopExpectingResponse();
    // The portal answers on a Request object whose path it derives from this connection's
    // name and the token: listening there before the call leaves no gap for the answer.
    const QString token = QStringLiteral("lc%1_%2").arg(++m_requests).arg(QRandomGenerator::global()->generate());
    QString sender = m_bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    m_requestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    m_bus.connect(portalService, m_requestPath, requestInterface, QStringLiteral("Response"), this,
                  SLOT(onResponse(uint, QVariantMap)));
    return token;
}

void GlobalHotkeyPortal::stopExpectingResponse()
{
    if (m_requestPath.isEmpty())
        return;
    m_bus.disconnect(portalService, m_requestPath, requestInterface, QStringLiteral("Response"), this,
                     SLOT(onResponse(uint, QVariantMap)));
    m_requestPath.clear();
}

void GlobalHotkeyPortal::createSession()
{
    m_stage = Stage::CreatingSession;
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), expectResponse());
    options.insert(QStringLiteral("session_handle_token"), QStringLiteral("lc%1").arg(m_requests));
    auto *watcher = new QDBusPendingCallWatcher(m_portal->CreateSession(options), this);
    const int request = m_requests;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, request] {
        watcher->deleteLater();
        if (request != m_requests || m_stage != Stage::CreatingSession)
            return; // another key was chosen meanwhile
        QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            // No portal, or one without global shortcuts: nothing can bind the key here.
            fail(noGlobalHotkeyMessage());
            return;
        }
        // Portals before the handle token was honoured answer on a path of their choosing.
        const QString path = reply.value().path();
        if (path != m_requestPath) {
            stopExpectingResponse();
            m_requestPath = path;
            m_bus.connect(portalService, m_requestPath, requestInterface, QStringLiteral("Response"), this,
                          SLOT(onResponse(uint, QVariantMap)));
        }
    });
}

void GlobalHotkeyPortal::bindShortcut()
{
    const std::optional<HotkeyKey> key = hotkeyKeyForValue(m_value);
    if (!key) {
        fail(hotkeyRefusedMessage());
        return;
    }
    m_stage = Stage::Binding;
    QVariantMap shortcut;
    shortcut.insert(QStringLiteral("description"), QStringLiteral("Show or hide Leafcupboard Lite"));
    shortcut.insert(QStringLiteral("preferred_trigger"), key->portalTrigger());
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), expectResponse());
    auto *watcher = new QDBusPendingCallWatcher(
        m_portal->BindShortcuts(QDBusObjectPath(m_session), Shortcuts{{shortcutId(), shortcut}}, QString(), options),
        this);
    const int request = m_requests;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, request] {
        watcher->deleteLater();
        if (request != m_requests || m_stage != Stage::Binding)
            return;
        QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError())
            fail(hotkeyRefusedMessage());
    });
}

void GlobalHotkeyPortal::onResponse(uint response, const QVariantMap &results)
{
    stopExpectingResponse();
    // 0 success, 1 cancelled by the user, 2 ended otherwise.
    if (m_stage == Stage::CreatingSession) {
        m_session = pathOf(results.value(QStringLiteral("session_handle")));
        if (response != 0 || m_session.isEmpty()) {
            fail(response == 2 && m_session.isEmpty() ? noGlobalHotkeyMessage() : hotkeyRefusedMessage());
            return;
        }
        bindShortcut();
        return;
    }
    if (m_stage == Stage::Binding) {
        if (response != 0) {
            fail(hotkeyRefusedMessage());
            return;
        }
        takeBoundTrigger(shortcutsOf(results.value(QStringLiteral("shortcuts"))));
    }
}

void GlobalHotkeyPortal::takeBoundTrigger(const Shortcuts &shortcuts)
{
    for (const auto &[id, properties] : shortcuts) {
        if (id != shortcutId())
            continue;
        QString trigger = properties.value(QStringLiteral("trigger_description")).toString();
        if (trigger.isEmpty()) {
            // Bound, but the desktop did not say to what; the key asked for is the best guess.
            const std::optional<HotkeyKey> key = hotkeyKeyForValue(m_value);
            trigger = key ? key->description() : QString();
        }
        m_stage = Stage::Bound;
        m_boundTrigger = trigger;
        m_problem.clear();
        Q_EMIT statusChanged();
        return;
    }
    // The desktop answered but kept no shortcut of ours.
    fail(hotkeyRefusedMessage());
}

void GlobalHotkeyPortal::onActivated(const QDBusObjectPath &session, const QString &id, qulonglong,
                                     const QVariantMap &options)
{
    if (m_stage != Stage::Bound || session.path() != m_session || id != shortcutId())
        return;
    const QByteArray token = options.value(QStringLiteral("activation_token")).toString().toUtf8();
    if (!token.isEmpty())
        Q_EMIT activationTokenReceived(token);
    Q_EMIT activated();
}

void GlobalHotkeyPortal::onShortcutsChanged(const QDBusObjectPath &session, const Shortcuts &shortcuts)
{
    // The user changed the key in the desktop's settings.
    if (m_stage == Stage::Bound && session.path() == m_session)
        takeBoundTrigger(shortcuts);
}

void GlobalHotkeyPortal::closeSession()
{
    if (m_session.isEmpty())
        return;
    m_bus.send(QDBusMessage::createMethodCall(portalService, m_session, sessionInterface, QStringLiteral("Close")));
    m_session.clear();
}

void GlobalHotkeyPortal::fail(const QString &message)
{
    stopExpectingResponse();
    closeSession();
    m_stage = Stage::Failed;
    m_value = 0;
    m_boundTrigger.clear();
    m_problem = message;
    Q_EMIT statusChanged();
}

} // namespace lc::platform
