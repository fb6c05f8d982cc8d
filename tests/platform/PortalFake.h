#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QPair>
#include <QProcess>
#include <QTemporaryFile>
#include <QVariantMap>

// A session bus of the test's own (dbus-daemon), so no desktop's services answer.
class PrivateSessionBus final
{
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    bool isRunning() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }
    QString errorString() const { return m_error; }
    // A new connection to it under the given name.
    QDBusConnection connect(const QString &name) const;

private:
    QTemporaryFile m_config;
    QProcess m_daemon;
    QString m_address;
    QString m_error;
};

// The desktop's portal as far as global shortcuts go: org.freedesktop.portal.GlobalShortcuts at
// /org/freedesktop/portal/desktop under the name org.freedesktop.portal.Desktop, answering
// through Request objects, with the adaptor generated from the same interface description the
// program's proxy comes from. What it answers is set by the test; what it was asked is kept.
class PortalFake final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_PROPERTY(uint version READ version)

public:
    using Shortcuts = QList<QPair<QString, QVariantMap>>;

    // Registers on bus; false when the name or the object could not be had.
    bool serve(const QDBusConnection &bus);

    uint version() const { return 1; }

    // The answers: 0 granted, 1 cancelled by the user, 2 other end.
    uint createSessionResponse = 0;
    uint bindResponse = 0;
    // Whether the bound shortcut comes back in the answer (a desktop may drop it).
    bool keepShortcut = true;
    // What the desktop says it bound; "<preferred trigger> (desktop)" when empty.
    QString triggerDescription;

    struct Binding {
        QString session;
        Shortcuts shortcuts;
        QVariantMap options;
    };
    QList<QVariantMap> createdSessions; // the options of each CreateSession
    QStringList sessions;               // the session handles given out
    QList<Binding> bindings;
    QStringList closedSessions;

    // The desktop reports the shortcut pressed (on the last session unless one is named).
    void activate(const QString &shortcutId, const QVariantMap &options = {}, QString session = {});
    // The user changed the key in the desktop's settings.
    void changeTrigger(const QString &shortcutId, const QString &description);

public Q_SLOTS:
    QDBusObjectPath CreateSession(const QVariantMap &options);
    QDBusObjectPath BindShortcuts(const QDBusObjectPath &session_handle, const QList<QPair<QString,QVariantMap>> &shortcuts,
                                  const QString &parent_window, const QVariantMap &options);
    QDBusObjectPath ListShortcuts(const QDBusObjectPath &session_handle, const QVariantMap &options);

Q_SIGNALS:
    void Activated(const QDBusObjectPath &session_handle, const QString &shortcut_id, qulonglong timestamp,
                   const QVariantMap &options);
    void Deactivated(const QDBusObjectPath &session_handle, const QString &shortcut_id, qulonglong timestamp,
                     const QVariantMap &options);
    void ShortcutsChanged(const QDBusObjectPath &session_handle, const QList<QPair<QString,QVariantMap>> &shortcuts);

private:
    QString requestPath(const QVariantMap &options);
    void respond(const QString &path, uint response, const QVariantMap &results);

    QDBusConnection m_bus{QString()};
    int m_requests = 0;
};
