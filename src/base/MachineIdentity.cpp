#include "MachineIdentity.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace lc::machine {

namespace {

QString onlyLettersAndDigits(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            out += c;
    }
    return out;
}

} // namespace

QString machineName()
{
    const QString forced = qEnvironmentVariable("LEAFCUPBOARD_MACHINE_NAME");
    if (!forced.isEmpty())
        return forced;
    const QString host = QSysInfo::machineHostName();
    return host.isEmpty() ? QStringLiteral("this computer") : host;
}

QString machineId()
{
    const QString forced = onlyLettersAndDigits(qEnvironmentVariable("LEAFCUPBOARD_MACHINE_ID"));
    if (!forced.isEmpty())
        return forced;
    static const QString id = [] {
        const QString system = onlyLettersAndDigits(QString::fromLatin1(QSysInfo::machineUniqueId()));
        if (!system.isEmpty())
            return system.left(32);
        const QByteArray digest =
            QCryptographicHash::hash(QSysInfo::machineHostName().toUtf8(), QCryptographicHash::Sha256);
        return QString::fromLatin1(digest.toHex().left(32));
    }();
    return id;
}

QString userName()
{
#ifdef Q_OS_UNIX
    if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
#endif
    for (const char *name : {"USER", "USERNAME", "LOGNAME"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("unknown");
}

qint64 processId()
{
    return QCoreApplication::applicationPid();
}

QString stateFolder(const QString &dataFolder)
{
    QString folder = dataFolder;
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder + QStringLiteral(".leafcupboard-lite/");
}

QString perMachineFolder(const QString &dataFolder)
{
    return stateFolder(dataFolder) + QStringLiteral("machines/") + machineId() + u'/';
}

} // namespace lc::machine
