#include "platform/LocalSocket.h"

#ifndef Q_OS_WIN

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace lc::platform {

namespace {

QString socketPath(const QString &name)
{
    return name.startsWith(u'/') ? name : QDir::tempPath() + u'/' + name;
}

// The address for a path, nothing when the path does not fit.
bool makeAddress(const QString &path, sockaddr_un &address)
{
    const QByteArray encoded = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (encoded.isEmpty() || size_t(encoded.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    return true;
}

#ifndef SOCK_CLOEXEC
void makeNonBlockingAndPrivate(int fd)
{
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
#ifdef SO_NOSIGPIPE
    // Where send() has no MSG_NOSIGNAL: a peer that left is an error, not the end of the program.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
}
#endif

int newSocket()
{
#ifdef SOCK_CLOEXEC
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
#else
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd >= 0)
        makeNonBlockingAndPrivate(fd);
    return fd;
#endif
}

int acceptConnection(int server)
{
#ifdef SOCK_CLOEXEC
    return ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
#else
    const int fd = ::accept(server, nullptr, nullptr);
    if (fd >= 0)
        makeNonBlockingAndPrivate(fd);
    return fd;
#endif
}

#ifndef MSG_NOSIGNAL
#define MSG_NOSIGNAL 0
#endif

void closeRetrying(int fd)
{
    while (::close(fd) != 0 && errno == EINTR) {
    }
}

} // namespace

LocalSocket::LocalSocket(QObject *parent)
    : QObject(parent)
{}

LocalSocket::~LocalSocket()
{
    closeDescriptor();
}

void LocalSocket::adopt(int fd)
{
    m_fd = fd;
    m_state = ConnectedState;
    m_open = true;
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LocalSocket::readIncoming);
}

bool LocalSocket::tryConnect()
{
    sockaddr_un address;
    if (!makeAddress(m_path, address)) {
        errno = ENAMETOOLONG;
        return false;
    }
    if (m_fd < 0)
        m_fd = newSocket();
    if (m_fd < 0)
        return false;
    int result;
    do
        result = ::connect(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    while (result != 0 && errno == EINTR);
    if (result == 0) {
        const int fd = std::exchange(m_fd, -1);
        adopt(fd);
        return true;
    }
    return false;
}

void LocalSocket::connectToServer(const QString &name)
{
    abort();
    m_path = socketPath(name);
    if (!tryConnect() && errno != EAGAIN) {
        closeDescriptor();
        Q_EMIT errorOccurred();
    }
}

bool LocalSocket::waitForConnected(int msecs)
{
    if (m_state == ConnectedState)
        return true;
    if (m_fd < 0)
        return false; // refused, or nobody there
    // The server's queue is full: it will take us once it accepts the ones before.
    const QDeadlineTimer deadline(msecs);
    while (!deadline.hasExpired()) {
        QThread::msleep(10);
        if (tryConnect())
            return true;
        if (errno != EAGAIN)
            break;
    }
    closeDescriptor();
    return false;
}

qint64 LocalSocket::write(const QByteArray &data)
{
    // The handshake's lines are short: sent at once, waiting at most a second for a peer that
    // reads slowly.
    const QDeadlineTimer deadline(1000);
    qsizetype done = 0;
    while (done < data.size() && m_state == ConnectedState) {
        // MSG_NOSIGNAL: a peer that left makes this an error, not the end of the program.
        const ssize_t sent = ::send(m_fd, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL);
        if (sent > 0) {
            done += sent;
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && errno == EAGAIN && !deadline.hasExpired()) {
            pollfd wait{m_fd, POLLOUT, 0};
            ::poll(&wait, 1, int(qMax<qint64>(1, deadline.remainingTime())));
            continue;
        }
        Q_EMIT errorOccurred();
        return -1;
    }
    return m_state == ConnectedState ? done : -1;
}

QByteArray LocalSocket::read(qint64 maxSize)
{
    const QByteArray taken = m_in.left(maxSize);
    m_in.remove(0, taken.size());
    return taken;
}

QByteArray LocalSocket::readLine(qint64 maxSize)
{
    const qsizetype end = m_in.indexOf('\n');
    const qint64 length = end < 0 ? maxSize : qMin<qint64>(maxSize, end + 1);
    return read(length);
}

void LocalSocket::readIncoming()
{
    const QPointer<LocalSocket> self(this);
    bool arrived = false;
    bool ended = false;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            m_in.append(buffer, got);
            arrived = true;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN)
            break;
        ended = true; // the other side closed (0) or the connection failed
        break;
    }
    // Signals last: a slot may close or delete this socket (deleteLater) on any of them.
    if (ended) {
        closeDescriptor();
        m_state = UnconnectedState;
    }
    if (arrived)
        Q_EMIT readyRead();
    if (ended && self) {
        Q_EMIT readChannelFinished();
        Q_EMIT disconnected();
    }
}

void LocalSocket::disconnectFromServer()
{
    if (m_state != ConnectedState)
        return;
    closeDescriptor();
    m_state = UnconnectedState;
    Q_EMIT disconnected();
}

void LocalSocket::abort()
{
    closeDescriptor();
    m_state = UnconnectedState;
    m_open = false;
    m_in.clear();
}

void LocalSocket::closeDescriptor()
{
    if (m_notifier) {
        // May run inside the notifier's own signal.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_fd >= 0)
        closeRetrying(std::exchange(m_fd, -1));
}

LocalServer::LocalServer(QObject *parent)
    : QObject(parent)
{}

LocalServer::~LocalServer()
{
    close();
}

bool LocalServer::removeServer(const QString &name)
{
    return ::unlink(QFile::encodeName(socketPath(name)).constData()) == 0;
}

bool LocalServer::listen(const QString &name)
{
    if (isListening())
        return false;
    const QString path = socketPath(name);
    sockaddr_un final;
    if (!makeAddress(path, final))
        return false;
    // Bound in a folder only the user can enter, made private there and then moved into place.
    // A path too long for that is bound where it is, private from the start where the system
    // takes the socket's own mode for the file (Linux) and a moment later elsewhere.
    QTemporaryDir folder(path + QStringLiteral("-XXXXXX"));
    sockaddr_un address;
    const bool inFolder = folder.isValid() && makeAddress(folder.filePath(QStringLiteral("s")), address);
    if (!inFolder)
        address = final;
    const int fd = newSocket();
    if (fd < 0)
        return false;
    const QByteArray bound = QFile::encodeName(inFolder ? folder.filePath(QStringLiteral("s")) : path);
    const QByteArray target = QFile::encodeName(path);
    if (!inFolder)
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::chmod(bound.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 50) != 0
        || (inFolder && ::rename(bound.constData(), target.constData()) != 0)) {
        closeRetrying(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LocalServer::acceptIncoming);
    return true;
}

void LocalServer::acceptIncoming()
{
    bool arrived = false;
    for (;;) {
        const int fd = acceptConnection(m_fd);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            break;
        }
        auto *socket = new LocalSocket(this);
        socket->adopt(fd);
        m_pending.append(socket);
        arrived = true;
    }
    if (arrived)
        Q_EMIT newConnection();
}

LocalSocket *LocalServer::nextPendingConnection()
{
    return m_pending.isEmpty() ? nullptr : m_pending.takeFirst();
}

void LocalServer::close()
{
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_fd < 0)
        return;
    closeRetrying(std::exchange(m_fd, -1));
    ::unlink(QFile::encodeName(m_path).constData());
    qDeleteAll(std::exchange(m_pending, {}));
}

} // namespace lc::platform

#endif
