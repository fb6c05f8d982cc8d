#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <array>
#include <memory>

// Two real Syncthing instances on loopback that share one folder, as two machines of one user
// would: each with its own home and its own copy of the folder. Nothing reaches beyond
// 127.0.0.1 (no discovery, relays, NAT, usage or crash reports, upgrades).
namespace lc::e2e {

class SyncPair final
{
public:
    enum Side { A = 0, B = 1 };

    struct Options {
        // The folder's "ignore permissions": set, the read-only bit does not travel (as on
        // FAT/exFAT drives and shares without Unix permissions).
        bool ignorePermissions = false;
        // Started with the link paused: the two folders are shared, but nothing travels yet.
        bool startPaused = false;
    };

    SyncPair();
    explicit SyncPair(const Options &options);
    ~SyncPair(); // shuts both instances down
    Q_DISABLE_COPY_MOVE(SyncPair)

    // Sets both instances up and starts them; true once they are connected (unless started
    // paused) and the folder is idle on both sides. On failure errorString() says why.
    bool start(int timeoutMs = 30000);
    bool isRunning() const;
    QString errorString() const { return m_error; }

    // The shared folder as each side sees it (without a trailing slash).
    QString folder(Side side) const;
    QString filePath(Side side, const QString &name) const { return folder(side) + u'/' + name; }
    QString deviceId(Side side) const;
    // The short device id that Syncthing puts into the names of its conflict copies.
    QString shortDeviceId(Side side) const { return deviceId(side).left(7); }

    // Takes the link down on both sides and waits until neither sees the other.
    bool pause(int timeoutMs = 10000);
    // Brings it back and waits until both are connected again.
    bool resume(int timeoutMs = 20000);
    // Both sides look at their folder now instead of waiting for the watcher.
    bool scanNow();
    // Scans, then waits until both sides are connected, idle, need nothing and hold the same
    // files with the same bytes.
    bool waitInSync(int timeoutMs = 30000);

    // The files of one side's folder (relative paths) and their bytes, without Syncthing's own
    // marker and temporary files.
    QMap<QString, QByteArray> snapshot(Side side) const;

    // Both sides' state and the tail of their logs, for a failure message.
    QString describe() const;

    // Asks both instances to end and waits for them; kills what does not end in time.
    void shutdown();

private:
    struct Instance;

    QString request(Side side, const QByteArray &method, const QString &path, const QByteArray &body = {},
                    int *status = nullptr, int timeoutMs = 10000) const;
    bool setUp(Side side);
    bool configureThroughApi(Side side);
    bool connected(Side side) const;
    bool idleAndComplete(Side side) const;
    QString logTail(Side side, int lines = 25) const;
    bool fail(const QString &what);

    Options m_options;
    std::array<std::unique_ptr<Instance>, 2> m_sides;
    QString m_error;
};

} // namespace lc::e2e
