#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A Wayland desktop for the program: a headless sway for the life of the object. sway will not
// run as root, so a root test starts it as nobody, with a runtime folder of its own; clients
// reach it through the full path of its socket. Keys go in through the virtual keyboard (wtype),
// and the window tree is read through sway's own messages (swaymsg).
namespace lc::e2e {

class SwaySession final
{
public:
    SwaySession(int width = 1280, int height = 1024);
    ~SwaySession();
    Q_DISABLE_COPY_MOVE(SwaySession)

    // Empty when sway, setpriv (as root) or Qt's Wayland platform is missing: the reason to skip.
    static QString missingPieces();

    bool isRunning() const { return !m_socket.isEmpty(); }
    QString errorString() const { return m_error; }
    // WAYLAND_DISPLAY for the clients: the socket's full path.
    QString socket() const { return m_socket; }
    // sway's message socket, for swaymsg -s.
    QString ipcSocket() const { return m_ipcSocket; }
    // Environment for a client of this desktop on Qt's Wayland platform, with its own runtime
    // folder (the single-instance socket lives there).
    QProcessEnvironment clientEnvironment(const QString &runtimeFolder) const;

    // Runs swaymsg with these arguments; its output, exit code in *exitCode.
    QString message(const QStringList &args, int *exitCode = nullptr) const;
    // The view of a process in the window tree (app_id, name, focused, visible, ...); empty when
    // it has no mapped window.
    QJsonObject windowOf(qint64 pid) const;
    // Types text into the focused window; keys like "ctrl+s", "Escape", "Return".
    bool type(const QString &text) const;
    bool key(const QString &combination) const;

private:
    bool runWtype(const QStringList &args) const;

    QTemporaryDir m_runtime; // the compositor's, with its sockets
    QProcess m_sway;
    QString m_socket;
    QString m_ipcSocket;
    QString m_error;
};

} // namespace lc::e2e
