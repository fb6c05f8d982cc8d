#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace lc::platform {

namespace {

constexpr char mutexName[] = "LeafcupboardLiteMutex";
// Longest line either side accepts; anything longer is not this program talking.
constexpr qint64 maxLineLength = 256;
constexpr qsizetype maxTokenLength = 200;
// A connection that has not asked its question by then is dropped.
constexpr int serverReadTimeoutMs = 3000;
constexpr int takeOverIntervalMs = 3000;
constexpr int connectTimeoutMs = 1000;

QString userSuffix()
{
#if defined(Q_OS_UNIX)
    return QString::number(::getuid());
#else
    // Pipe names are machine-wide on Windows: keep only characters that are safe in one.
    QString user = qEnvironmentVariable("USERNAME");
    QString safe;
    for (const QChar c : user) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-')
            safe += c;
        else
            safe += u'_';
    }
    return safe.isEmpty() ? QStringLiteral("user") : safe;
#endif
}

} // namespace

namespace {

constexpr char protocol[] = "LeafcupboardLite/1 ";

QByteArray commandWord(SingleInstance::Command command)
{
    switch (command) {
    case SingleInstance::Command::Show:
        return QByteArrayLiteral("show?");
    case SingleInstance::Command::Toggle:
        return QByteArrayLiteral("toggle?");
    case SingleInstance::Command::Start:
        break;
    }
    return QByteArrayLiteral("start?");
}

bool isValidToken(const QByteArray &token)
{
    if (token.isEmpty() || token.size() > maxTokenLength)
        return false;
    return std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 127; });
}

} // namespace

SingleInstance::Command SingleInstance::takeCommand(QStringList &arguments)
{
    Command command = Command::Start;
    for (qsizetype i = 0; i < arguments.size();) {
        if (arguments.at(i) == u"--show") {
            command = Command::Show;
            arguments.removeAt(i);
        } else if (arguments.at(i) == u"--toggle") {
            command = Command::Toggle;
            arguments.removeAt(i);
        } else {
            ++i;
        }
    }
    return command;
}

QByteArray SingleInstance::requestLine(const Request &request)
{
    QByteArray line = protocol + commandWord(request.command);
    // A token that is not plain text would break the line; the copy goes without it.
    if (isValidToken(request.activationToken))
        line += ' ' + request.activationToken;
    return line + '\n';
}

std::optional<SingleInstance::Request> SingleInstance::parseRequestLine(const QByteArray &line)
{
    if (!line.startsWith(protocol) || !line.endsWith('\n') || line.size() > maxLineLength)
        return std::nullopt;
    const QByteArray body = line.mid(qsizetype(sizeof protocol - 1)).chopped(1);
    const qsizetype blank = body.indexOf(' ');
    const QByteArray word = blank < 0 ? body : body.left(blank);
    Request request;
    if (word == commandWord(Command::Start))
        request.command = Command::Start;
    else if (word == commandWord(Command::Show))
        request.command = Command::Show;
    else if (word == commandWord(Command::Toggle))
        request.command = Command::Toggle;
    else
        return std::nullopt;
    if (blank >= 0) {
        request.activationToken = body.mid(blank + 1);
        if (!isValidToken(request.activationToken))
            return std::nullopt;
    }
    return request;
}
QByteArray SingleInstance::raisedLine()
{
    return QByteArrayLiteral("LeafcupboardLite/1 raised\n");
}
QByteArray SingleInstance::startLine()
{
    return QByteArrayLiteral("LeafcupboardLite/1 start\n");
}

QString SingleInstance::defaultServerName()
{
    const QString name = QLatin1String(mutexName) + u'-' + userSuffix();
#if defined(Q_OS_UNIX)
    // The runtime folder belongs to the user alone (mode 0700), so nobody else can reach or
    // replace the socket. Socket paths are limited to about 100 bytes.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) {
        const QString path = runtime + u'/' + name;
        if (QFile::encodeName(path).size() < 100)
            return path;
    }
    return QDir::tempPath() + u'/' + name;
#else
    return name;
#endif
}

SingleInstance::SingleInstance(const QString &serverName, QObject *parent)
    : QObject(parent)
    , m_serverName(serverName)
{}

SingleInstance::~SingleInstance()
{
    release();
}

bool SingleInstance::ownsName() const
{
    return m_server && m_server->isListening();
}

QString SingleInstance::lockFilePath() const
{
    if (m_serverName.contains(u'/'))
        return m_serverName + QStringLiteral(".lock");
    return QDir::tempPath() + u'/' + m_serverName + QStringLiteral(".lock");
}

SingleInstance::StartResult SingleInstance::tryRunningCopy(int timeoutMs, const Request &request)
{
    if (m_released || ownsName())
        return NoneRunning;
    const QDeadlineTimer deadline(timeoutMs);
    // Held from the connection attempt until the name is ours, so that two copies starting
    // together cannot both find the name free, and neither removes the other's fresh socket.
    QLockFile lock(lockFilePath());
    lock.tryLock(qMax<qint64>(0, deadline.remainingTime()));

    LocalSocket socket;
    socket.connectToServer(m_serverName);
    if (socket.waitForConnected(qBound<int>(0, int(deadline.remainingTime()), connectTimeoutMs))) {
        if (lock.isLocked())
            lock.unlock();
        return askRunningCopy(socket, int(qMax<qint64>(0, deadline.remainingTime())), request);
    }
    // Without the lock another copy is in the middle of taking the name; leave it alone and
    // try again from listen().
    if (lock.isLocked())
        claimName();
    return NoneRunning;
}

SingleInstance::StartResult SingleInstance::askRunningCopy(LocalSocket &socket, int timeoutMs,
                                                          const Request &request)
{
    // Sent before anything can arrive: a write that meets a connection the other side closed
    // already would fail the socket and drop the answer with it.
    socket.write(requestLine(request));
    socket.flush();
    // The running copy closes the connection right after its answer, and a closed socket drops
    // what it still buffered: take every byte the moment it arrives.
    QByteArray reply;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    const auto take = [&] {
        if (socket.isOpen())
            reply += socket.read(maxLineLength + 1 - reply.size());
        if (reply.contains('\n') || reply.size() > maxLineLength)
            loop.quit();
    };
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(&socket, &LocalSocket::readyRead, &loop, take);
    connect(&socket, &LocalSocket::readChannelFinished, &loop, take);
    connect(&socket, &LocalSocket::disconnected, &loop, &QEventLoop::quit);
    connect(&socket, &LocalSocket::errorOccurred, &loop, &QEventLoop::quit);
    take();
    if (!reply.contains('\n') && reply.size() <= maxLineLength && socket.state() == LocalSocket::ConnectedState) {
        timer.start(timeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    QObject::disconnect(&socket, nullptr, &loop, nullptr);
    socket.abort();
    if (reply == raisedLine())
        return RaisedRunningCopy;
    // "start", silence or anything unknown: nothing was raised, so this copy must start.
    return RunningAllowsMore;
}

bool SingleInstance::claimName()
{
    // Only called under the lock file after a connection attempt failed: whatever still carries
    // the name is a socket that a crashed copy left behind. Remove it explicitly, since a
    // listen with access options would replace it silently and one without them would refuse.
    LocalServer::removeServer(m_serverName);
    auto *server = new LocalServer(this);
    server->setSocketOptions(LocalServer::UserAccessOption);
    if (!server->listen(m_serverName)) {
        delete server;
        return false;
    }
    m_server = server;
    if (m_listening)
        serveConnections();
    return true;
}

bool SingleInstance::listen(std::function<bool()> allowsOnlyOneInstance, std::function<void()> raiseWindow)
{
    return listen(std::move(allowsOnlyOneInstance), [raise = std::move(raiseWindow)](const Request &) {
        if (raise)
            raise();
    });
}

bool SingleInstance::listen(std::function<bool()> allowsOnlyOneInstance, std::function<void(const Request &)> act)
{
    if (m_released)
        return false;
    m_allowsOnlyOneInstance = std::move(allowsOnlyOneInstance);
    m_act = std::move(act);
    if (m_listening)
        return ownsName();
    m_listening = true;
    if (!ownsName())
        tryToTakeOverName();
    if (ownsName()) {
        serveConnections();
    } else {
        m_takeOverTimer = new QTimer(this);
        connect(m_takeOverTimer, &QTimer::timeout, this, &SingleInstance::tryToTakeOverName);
        m_takeOverTimer->start(takeOverIntervalMs);
    }
    return ownsName();
}

void SingleInstance::tryToTakeOverName()
{
    if (m_released || ownsName())
        return;
    QLockFile lock(lockFilePath());
    if (!lock.tryLock(0))
        return;
    LocalSocket socket;
    socket.connectToServer(m_serverName);
    if (socket.waitForConnected(connectTimeoutMs)) {
        socket.abort();
        return;
    }
    if (claimName() && m_takeOverTimer)
        m_takeOverTimer->stop();
}

void SingleInstance::serveConnections()
{
    connect(m_server, &LocalServer::newConnection, this, [this] {
        while (LocalSocket *socket = m_server->nextPendingConnection())
            serve(socket);
    });
    while (LocalSocket *socket = m_server->nextPendingConnection())
        serve(socket);
}

void SingleInstance::serve(LocalSocket *socket)
{
    connect(socket, &LocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(serverReadTimeoutMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    connect(socket, &LocalSocket::readyRead, this, [this, socket] { answer(socket); });
    if (socket->bytesAvailable() > 0)
        answer(socket);
}

void SingleInstance::answer(LocalSocket *socket)
{
    if (socket->property("lcAnswered").toBool())
        return;
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > maxLineLength) {
            socket->abort();
            socket->deleteLater();
        }
        return;
    }
    const std::optional<Request> request = parseRequestLine(socket->readLine(maxLineLength + 1));
    if (!request) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    socket->setProperty("lcAnswered", true);
    // --show and --toggle are for the running copy whatever it allows; a plain start only
    // when it allows one instance.
    const bool handOver = request->command != Command::Start
                          || (m_allowsOnlyOneInstance && m_allowsOnlyOneInstance());
    socket->write(handOver ? raisedLine() : startLine());
    socket->flush();
    socket->disconnectFromServer();
    // Queued: the window code may do anything, even release the name, which deletes this socket.
    if (handOver && m_act)
        QTimer::singleShot(0, this, [this, request = *request] {
            if (m_act)
                m_act(request);
        });
}

void SingleInstance::release()
{
    m_released = true;
    delete m_takeOverTimer;
    m_takeOverTimer = nullptr;
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
}

} // namespace lc::platform
