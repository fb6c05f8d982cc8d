#pragma once

// The local sockets the single-instance handshake talks over, with Qt's names for what it uses.
//
// On Windows they are Qt's own (named pipes). Elsewhere they are a Unix-domain stream socket of
// our own: Qt's come with its network module, whose loading (with the Kerberos and proxy
// libraries it needs) took 1.6 ms of every start before the program's first line ran. On the
// wire both are the same socket, so either side may be Qt's.

#include <QtGlobal>

#ifdef Q_OS_WIN

#include <QLocalServer>
#include <QLocalSocket>

namespace lc::platform {
using LocalSocket = QLocalSocket;
using LocalServer = QLocalServer;
} // namespace lc::platform

#else

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace lc::platform {

class LocalSocket final : public QObject
{
    Q_OBJECT

public:
    enum LocalSocketState { UnconnectedState, ConnectedState };

    explicit LocalSocket(QObject *parent = nullptr);
    ~LocalSocket() override;

    // A socket path (a bare name is looked for in the temporary folder). Connecting to a local
    // socket ends at once; only a server whose queue of new connections is full makes it wait.
    void connectToServer(const QString &name);
    bool waitForConnected(int msecs);
    LocalSocketState state() const { return m_state; }
    // From the connection until abort(): what arrived stays readable after the other side closed.
    bool isOpen() const { return m_open; }

    // Sends at once; nothing is kept for flush().
    qint64 write(const QByteArray &data);
    bool flush() { return m_state == ConnectedState; }

    qint64 bytesAvailable() const { return m_in.size(); }
    bool canReadLine() const { return m_in.contains('\n'); }
    QByteArray read(qint64 maxSize);
    // Up to and with the first line end, at most maxSize bytes.
    QByteArray readLine(qint64 maxSize);

    // Closes (what write() sent is on its way): disconnected() follows.
    void disconnectFromServer();
    // Closes at once and drops what was not read.
    void abort();

Q_SIGNALS:
    void readyRead();
    void readChannelFinished();
    void disconnected();
    void errorOccurred();

private:
    friend class LocalServer;
    void adopt(int fd);
    bool tryConnect();
    void readIncoming();
    void closeDescriptor();

    QString m_path;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    LocalSocketState m_state = UnconnectedState;
    bool m_open = false;
    QByteArray m_in;
};

class LocalServer final : public QObject
{
    Q_OBJECT

public:
    enum SocketOption { UserAccessOption = 1 };

    explicit LocalServer(QObject *parent = nullptr);
    ~LocalServer() override;

    // Removes a socket file left at the name.
    static bool removeServer(const QString &name);
    // The socket is always for its user alone (mode 0600, made in a private folder and moved
    // into place, so that nobody else can connect even for a moment).
    void setSocketOptions(SocketOption) {}
    bool listen(const QString &name);
    bool isListening() const { return m_fd >= 0; }
    // A connection that arrived, owned by the server until the caller takes it.
    LocalSocket *nextPendingConnection();
    // Stops listening and removes the socket file.
    void close();

Q_SIGNALS:
    void newConnection();

private:
    void acceptIncoming();

    int m_fd = -1;
    QString m_path;
    QSocketNotifier *m_notifier = nullptr;
    QList<LocalSocket *> m_pending;
};

} // namespace lc::platform

#endif
