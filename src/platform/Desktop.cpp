#include "Desktop.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace lc::platform {

namespace {

bool showItemViaDBus(const QString &file)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

DesktopHooks desktopHooks()
{
    return {&setBusyCursor, &showInFileManager, &openWithDesktop};
}

void showInFileManager(const QString &path, bool select)
{
    const QFileInfo info(path);
    if (select && info.isFile() && showItemViaDBus(info.absoluteFilePath()))
        return;
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

QUrl urlForTarget(const QString &target)
{
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (QDir::isAbsolutePath(trimmed) || trimmed.startsWith(u"\\\\"))
        return QUrl::fromLocalFile(trimmed);
    if (trimmed.startsWith(u"www.", Qt::CaseInsensitive))
        return QUrl(u"http://" + trimmed, QUrl::TolerantMode);
    const QUrl url(trimmed, QUrl::TolerantMode);
    if (url.isValid() && !url.scheme().isEmpty())
        return url;
    return QUrl::fromLocalFile(QFileInfo(trimmed).absoluteFilePath());
}

bool openWithDesktop(const QString &target)
{
    const QUrl url = urlForTarget(target);
    return url.isValid() && QDesktopServices::openUrl(url);
}

void setBusyCursor(bool on)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    if (on) {
        if (QGuiApplication::overrideCursor())
            QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
}

} // namespace lc::platform
