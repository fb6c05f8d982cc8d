#pragma once

#include "GlobalHotkey.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QVariantMap>

class OrgFreedesktopPortalGlobalShortcutsInterface;

namespace lc::platform {

// The hot key bound by the desktop through its portal (org.freedesktop.portal.GlobalShortcuts):
// a session is created, the show/hide shortcut bound with the chosen key as the preferred
// trigger, and the desktop's Activated signal becomes activated(). Every step answers through
// the portal's Request objects, so registerHotkey() only starts the work: it returns true while
// the binding may still succeed, and problem() says so once the desktop refused or the portal
// offers no such interface. Choosing another key closes the session and binds afresh (a session
// binds its shortcuts once).
class GlobalHotkeyPortal final : public GlobalHotkey
{
    Q_OBJECT

public:
    // The portal on the given bus (the session bus in the program).
    explicit GlobalHotkeyPortal(const QDBusConnection &bus, QObject *parent = nullptr);
    ~GlobalHotkeyPortal() override;

    bool registerHotkey(int value) override;
    void unregisterHotkey() override;
    int registeredValue() const override { return m_value; }
    QString boundTrigger() const override { return m_boundTrigger; }
    QString problem() const override { return m_problem; }

    // The id of the one shortcut in the session.
    static QString shortcutId();

private Q_SLOTS:
    void onResponse(uint response, const QVariantMap &results);
    void onActivated(const QDBusObjectPath &session, const QString &shortcutId, qulonglong timestamp,
                     const QVariantMap &options);
    void onShortcutsChanged(const QDBusObjectPath &session, const QList<QPair<QString, QVariantMap>> &shortcuts);

private:
    enum class Stage { Idle, CreatingSession, Binding, Bound, Failed };
    // Starts listening on the Request object that the next call will answer on, and returns
    // the handle token for that call.
    QString expectResponse();
    void stopExpectingResponse();
    void createSession();
    void bindShortcut();
    void closeSession();
    void fail(const QString &message);
    void takeBoundTrigger(const QList<QPair<QString, QVariantMap>> &shortcuts);

    QDBusConnection m_bus;
    OrgFreedesktopPortalGlobalShortcutsInterface *m_portal = nullptr;
    Stage m_stage = Stage::Idle;
    int m_value = 0;
    int m_requests = 0;
    QString m_requestPath;
    QString m_session;
    QString m_boundTrigger;
    QString m_problem;
};

} // namespace lc::platform
