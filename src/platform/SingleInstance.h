#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace lc::platform {

// Lets a second start of the program bring up the copy that is running already.
//
// The first copy owns a local socket named after the program's mutex, per user; a starting
// copy connects to it and asks. The running copy answers "raised" when it allows only one
// instance (and brings its window up), otherwise "start". A socket name left behind by a copy
// that crashed is taken over; two copies starting together are serialised by a lock file next
// to the socket, so exactly one of them owns the name.
//
// Typical use in main(), after the QApplication exists and before any data file is touched:
//     SingleInstance instance;
//     if (instance.tryRunningCopy() == SingleInstance::RaisedRunningCopy)
//         return 0;
//     ... create the window ...
//     instance.listen([&] { return user.userStartOneInstance; }, [&] { raise the window; });
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    enum StartResult {
        NoneRunning,       // no copy answered; this copy owns the name when it could take it
        RaisedRunningCopy, // the running copy brought its window up: end at once, touch nothing
        RunningAllowsMore, // a copy runs and allows more, or it did not answer: start normally
    };
    Q_ENUM(StartResult)

    // "LeafcupboardLiteMutex-<user id>" in the user's private runtime folder (a pipe name of
    // the same form on Windows).
    static QString defaultServerName();

    explicit SingleInstance(const QString &serverName = defaultServerName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // Asks a running copy, waiting at most timeoutMs for its answer. Runs a local event loop
    // (without user input) while it waits. When no copy answers, takes the name for this copy;
    // connections that arrive before listen() wait for it.
    StartResult tryRunningCopy(int timeoutMs = 5000);

    // Answers starting copies from now on. Both functions run on this object's thread; the
    // window is raised from the event loop right after the answer "raised" was sent. When another copy owns the
    // name, this copy tries to take it over every few seconds so that it can answer once that
    // copy has ended. Returns whether this copy owns the name now.
    bool listen(std::function<bool()> allowsOnlyOneInstance, std::function<void()> raiseWindow);

    // Gives the name up for good (before starting a new copy on restart); no more answers.
    void release();

    bool ownsName() const;
    QString serverName() const { return m_serverName; }

    // The protocol lines, for tests that talk to the socket directly.
    static QByteArray requestLine();
    static QByteArray raisedLine();
    static QByteArray startLine();

private:
    StartResult askRunningCopy(QLocalSocket &socket, int timeoutMs);
    bool claimName();
    void tryToTakeOverName();
    void serveConnections();
    void serve(QLocalSocket *socket);
    void answer(QLocalSocket *socket);
    QString lockFilePath() const;

    QString m_serverName;
    QLocalServer *m_server = nullptr;
    QTimer *m_takeOverTimer = nullptr;
    std::function<bool()> m_allowsOnlyOneInstance;
    std::function<void()> m_raiseWindow;
    bool m_listening = false;
    bool m_released = false;
};

} // namespace lc::platform
