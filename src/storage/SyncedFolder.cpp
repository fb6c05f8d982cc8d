#include "SyncedFolder.h"

#include "DataFolderSetup.h"
#include "FileOperations.h"
#include "FileOps.h"

#include <QFileInfo>
#include <QTimeZone>

namespace lc {

namespace {

bool isFolder(const QString &path)
{
    return QFileInfo(path).isDir();
}

bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

// The engine whose marker stands in folder itself, if any.
std::optional<SyncEngineFound> markerIn(const QString &folder)
{
    const auto found = [&](const char *engine, const QString &name) {
        return SyncEngineFound{QString::fromLatin1(engine), folder + name};
    };
    // A folder in current versions, a file in old ones.
    if (QFileInfo::exists(folder + u".stfolder"))
        return found("Syncthing", QStringLiteral(".stfolder"));
    // ".sync" alone could be another program's folder: the engine's own keeps its ignore list.
    if (isFile(folder + u".sync/IgnoreList"))
        return found("Resilio Sync", QStringLiteral(".sync"));
    if (isFile(folder + u".SyncIgnore"))
        return found("Resilio Sync", QStringLiteral(".SyncIgnore"));
    // The desktop clients keep their sync journal in the folder they synchronise.
    const QStringList journals =
        QDir(folder).entryList({QStringLiteral(".sync_*.db"), QStringLiteral("._sync_*.db"),
                                QStringLiteral(".owncloudsync.log"), QStringLiteral(".csync_journal.db")},
                               QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    if (!journals.isEmpty())
        return found("Nextcloud or ownCloud", journals.first());
    if (isFolder(folder + u".dropbox.cache"))
        return found("Dropbox", QStringLiteral(".dropbox.cache"));
    // In the home folder ".dropbox" is the client's own settings folder; the synchronised
    // folder holds a file of that name.
    if (isFile(folder + u".dropbox"))
        return found("Dropbox", QStringLiteral(".dropbox"));
    if (isFolder(folder + u".debris"))
        return found("MEGA", QStringLiteral(".debris"));
    return std::nullopt;
}

QString withSlash(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

} // namespace

std::optional<SyncEngineFound> syncEngineOf(const QString &folder, const QString &homeFolder)
{
    QString current = withSlash(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    const QString home = homeFolder.isEmpty() ? QString() : withSlash(QDir::cleanPath(homeFolder));
    const bool insideHome = !home.isEmpty() && home != u"/" && current.startsWith(home);
    for (;;) {
        if (auto engine = markerIn(current))
            return engine;
        if (insideHome && current == home)
            return std::nullopt;
        const QString parent = withSlash(QDir::cleanPath(current + u".."));
        if (parent == current || current == u"/")
            return std::nullopt;
        current = parent;
    }
}

bool folderHoldsNotebookFiles(const QString &folder)
{
    const QString base = withSlash(folder);
    if (QFileInfo::exists(base + kUserFileName) || QFileInfo::exists(base + kColumnFileName))
        return true;
    for (int n = 1; n <= kCategoryCount; ++n) {
        if (QFileInfo::exists(base + categoryFileName(n)))
            return true;
    }
    return false;
}

NotesArrival::NotesArrival(QString folder, qint64 quietMs)
    : m_folder(withSlash(folder))
    , m_quietMs(quietMs)
{}

bool NotesArrival::check(qint64 nowMs)
{
    QStringList names{kUserFileName.toString(), kColumnFileName.toString()};
    for (int n = 1; n <= kCategoryCount; ++n)
        names.append(categoryFileName(n));
    QByteArray seen;
    for (const QString &name : names) {
        if (const std::optional<fileops::FileStamp> stamp = fileops::stamp(m_folder + name)) {
            seen += name.toLatin1() + ' ' + QByteArray::number(stamp->size) + ' ' + QByteArray::number(stamp->modified)
                    + '\n';
        }
    }
    if (seen != m_lastSeen) {
        m_lastSeen = seen;
        m_unchangedSince = nowMs;
        return false;
    }
    return !seen.isEmpty() && nowMs - m_unchangedSince >= m_quietMs;
}

QDateTime freshFileTime()
{
    return QDateTime(QDate(2000, 1, 1), QTime(0, 0), QTimeZone::utc());
}

} // namespace lc
