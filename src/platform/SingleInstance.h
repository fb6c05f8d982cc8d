#pragma once

#include "platform/LocalSocket.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTimer;

namespace lc::platform {

// What a start of the program asks of the copy that runs already.
enum class StartCommand {
    Start,  // a plain start: hands over only when the running copy allows one instance
    Show,   // --show: the running copy shows its window and brings it to the front
    Toggle, // --toggle: as the hot key, shows the window or puts it away when it is active
};
struct StartRequest {
    StartCommand command = StartCommand::Start;
    // The starting process's XDG_ACTIVATION_TOKEN (printable ASCII, at most 200 bytes;
    // anything else is not passed on).
    QByteArray activationToken;
    bool operator==(const StartRequest &) const = default;
};

// Lets a second start of the program bring up the copy that is running already.
//
// The first copy owns a local socket named after the program's mutex, per user; a starting
// copy connects to it and asks. The running copy answers "raised" when it allows only one
// instance (and brings its window up), otherwise "start". A start with --show or --toggle
// always goes to the running copy, which shows its window or (toggle) puts it away when it is
// the active window; the request carries the starting process's activation token, with which
// the running copy may take the focus on desktops that ask for one (Wayland). A socket name left behind by a copy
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

    using Command = StartCommand;
    using Request = StartRequest;

    // Takes --show and --toggle out of the arguments (those after the program name); the last
    // one given wins.
    static Command takeCommand(QStringList &arguments);

    // "LeafcupboardLiteMutex-<user id>" in the user's private runtime folder (a pipe name of
    // the same form on Windows).
    static QString defaultServerName();

    explicit SingleInstance(const QString &serverName = defaultServerName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // Asks a running copy, waiting at most timeoutMs for its answer. Runs a local event loop
    // (without user input) while it waits. When no copy answers, takes the name for this copy;
    // connections that arrive before listen() wait for it.
    StartResult tryRunningCopy(int timeoutMs = 5000, const Request &request = {});

    // Answers starting copies from now on. Both functions run on this object's thread; the
    // window is raised from the event loop right after the answer "raised" was sent. When another copy owns the
    // name, this copy tries to take it over every few seconds so that it can answer once that
    // copy has ended. Returns whether this copy owns the name now.
    bool listen(std::function<bool()> allowsOnlyOneInstance, std::function<void(const Request &)> act);
    // For a copy that only raises its window, whatever was asked.
    bool listen(std::function<bool()> allowsOnlyOneInstance, std::function<void()> raiseWindow);

    // Gives the name up for good (before starting a new copy on restart); no more answers.
    void release();

    bool ownsName() const;
    QString serverName() const { return m_serverName; }

    // The protocol lines, for tests that talk to the socket directly.
    static QByteArray requestLine(const Request &request = {});
    // The request of a line, nothing for a line that is not one.
    static std::optional<Request> parseRequestLine(const QByteArray &line);
    static QByteArray raisedLine();
    static QByteArray startLine();

private:
    StartResult askRunningCopy(LocalSocket &socket, int timeoutMs, const Request &request);
    bool claimName();
    void tryToTakeOverName();
    void serveConnections();
    void serve(LocalSocket *socket);
    void answer(LocalSocket *socket);
    QString lockFilePath() const;

    QString m_serverName;
    LocalServer *m_server = nullptr;
    QTimer *m_takeOverTimer = nullptr;
    std::function<bool()> m_allowsOnlyOneInstance;
    std::function<void(const Request &)> m_act;
    bool m_listening = false;
    bool m_released = false;
};

} // namespace lc::platform
