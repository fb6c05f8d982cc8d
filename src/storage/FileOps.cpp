/*
 * Implements each file operation of the program as one function that first asks the fileFault seam
 * whether to fail and only then does the work with Qt or the platform's own calls.
 * faultRuleFromText turns a comma-separated text into such a predicate, which
 * faultRuleFromEnvironment builds from the environment. writeFile can fsync its data before
 * closing, and replace flushes the move and then syncs the target's folder so the new name is on
 * disk too. exists, isReadOnly, lastModified, stamp, syncToDisk and readAllIgnoringFaultRule do
 * not consult the rule.
 */
#include "FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lc::fileops {

namespace {

// An empty rule (the default) never fails anything.
bool shouldFail(Op op, const QString &path)
{
    const FaultRule &rule = seams().fileFault;
    return rule && rule(op, path);
}

// The rename must be on disk too before we rely on it, so sync the folder that holds it.
void syncFolderOf(const QString &path)
{
#ifndef Q_OS_WIN
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // Opened read-only as a directory only to fsync it; if it cannot be opened nothing is synced,
    // and replace's result does not depend on it.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(path)
#endif
}

} // namespace

bool syncToDisk(QFile &file)
{
#ifdef Q_OS_WIN
    // _get_osfhandle turns the C runtime descriptor QFile holds into the native handle
    // FlushFileBuffers needs.
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())));
#else
    return ::fsync(file.handle()) == 0;
#endif
}

FaultRule faultRuleFromText(const QString &rule)
{
    struct Entry {
        Op op;
        QString pathPart;
    };
    std::vector<Entry> entries;
    const QStringList items = rule.split(u',', Qt::SkipEmptyParts);
    for (const QString &item : items) {
        // The name is trimmed and lower-cased, but the path text is taken as written after the
        // first ':' and keeps any later colons: "rename:C:/x" matches paths containing "C:/x", and
        // "create: x" needs " x" with its space.
        const QString name = item.section(u':', 0, 0).trimmed().toLower();
        const QString part = item.section(u':', 1);
        Op op;
        if (name == u"create")
            op = Op::Create;
        else if (name == u"write")
            op = Op::Write;
        else if (name == u"read")
            op = Op::Read;
        else if (name == u"rename")
            op = Op::Rename;
        else if (name == u"remove")
            op = Op::Remove;
        else if (name == u"attributes")
            op = Op::SetAttributes;
        else
            continue;
        entries.push_back({op, part});
    }
    if (entries.empty())
        return {};
    // Copies the entries into the predicate; an entry with no path text matches every path of its
    // operation, and the first match fails the call.
    return [entries](Op op, const QString &path) {
        for (const Entry &e : entries) {
            if (e.op == op && (e.pathPart.isEmpty() || path.contains(e.pathPart)))
                return true;
        }
        return false;
    };
}

FaultRule faultRuleFromEnvironment()
{
    const QString rule = qEnvironmentVariable("LEAFCUPBOARD_FAULTS");
    return rule.isEmpty() ? FaultRule() : faultRuleFromText(rule);
}

bool exists(const QString &path)
{
    return QFileInfo::exists(path);
}

bool createEmpty(const QString &path)
{
    if (shouldFail(Op::Create, path))
        return false;
    QFile file(path);
    // NewOnly makes the open fail when the file is already there.
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

std::optional<QByteArray> readAll(const QString &path)
{
    if (shouldFail(Op::Read, path))
        return std::nullopt;
    return readAllIgnoringFaultRule(path);
}

std::optional<QByteArray> readAllIgnoringFaultRule(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();
    // Checked after readAll, so a read error partway through yields nothing rather than a short
    // array.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

bool writeFile(const QString &path, QByteArrayView data, bool sync)
{
    if (shouldFail(Op::Write, path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write fails the call; flush and the optional sync come before close, and close can
    // still report an error, checked last.
    if (file.write(data.data(), data.size()) != data.size())
        return false;
    if (!file.flush())
        return false;
    if (sync && !syncToDisk(file))
        return false;
    file.close();
    return file.error() == QFileDevice::NoError;
}

bool rename(const QString &from, const QString &to)
{
    // Both ends are checked, so a rule naming either the source or the target fails the rename.
    if (shouldFail(Op::Rename, from) || shouldFail(Op::Rename, to))
        return false;
    // QFileInfo::exists follows links and reports false for a dangling one, so isSymLink also
    // refuses a broken link as target.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return false;
    return QFile::rename(from, to);
}

bool replace(const QString &from, const QString &to)
{
    if (shouldFail(Op::Rename, from) || shouldFail(Op::Rename, to))
        return false;
#ifdef Q_OS_WIN
    // MOVEFILE_WRITE_THROUGH makes the call return only once the move is flushed; std::rename on
    // POSIX replaces the target in one step.
    const bool ok = MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
                                reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16()),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    const bool ok = std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
    if (ok)
        syncFolderOf(to);
    return ok;
}

bool remove(const QString &path)
{
    if (shouldFail(Op::Remove, path))
        return false;
    return QFile::remove(path);
}

bool setReadOnly(const QString &path, bool readOnly)
{
    if (shouldFail(Op::SetAttributes, path))
        return false;
    if (!QFileInfo::exists(path))
        return false;
    QFileDevice::Permissions perms = QFile::permissions(path);
    // Only the owner and user write bits change; the group and other bits stay as they were.
    if (readOnly)
        perms &= ~(QFileDevice::WriteOwner | QFileDevice::WriteUser);
    else
        perms |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    return QFile::setPermissions(path, perms);
}

bool isReadOnly(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    // The bit itself, not whether we could write: root writes regardless of it.
    return !(QFile::permissions(path) & QFileDevice::WriteOwner);
}

std::optional<QDateTime> lastModified(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const QDateTime time = info.lastModified();
    // An invalid time counts the same as a missing file.
    if (!time.isValid())
        return std::nullopt;
    return time;
}

bool makeFolder(const QString &path)
{
    if (shouldFail(Op::Create, path))
        return false;
    return QDir().mkpath(path);
}

std::optional<QStringList> fileNamesIn(const QString &folder)
{
    if (shouldFail(Op::Read, folder))
        return std::nullopt;
    const QDir dir(folder);
    if (!dir.exists())
        return std::nullopt;
    // Files only, hidden and system ones included, sorted by name.
    return dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

bool setLastModified(const QString &path, const QDateTime &time)
{
    if (shouldFail(Op::SetAttributes, path))
        return false;
    if (!QFileInfo::exists(path) || !time.isValid())
        return false;
#ifdef Q_OS_WIN
    QFile file(path);
    // Setting the time here needs the file opened for writing, so a read-only file fails.
    if (!file.open(QIODevice::ReadWrite))
        return false;
    return file.setFileTime(time, QFileDevice::FileModificationTime);
#else
    const qint64 ms = time.toMSecsSinceEpoch();
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT; // the access time stays
    times[1].tv_sec = time_t(ms / 1000);
    times[1].tv_nsec = long(ms % 1000) * 1000000L;
    // ms % 1000 is negative for times before 1970: -1500 ms gives -1 s and -500000000 ns,
    // corrected to -2 s and 500000000 ns.
    if (times[1].tv_nsec < 0) {
        times[1].tv_sec -= 1;
        times[1].tv_nsec += 1000000000L;
    }
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
#endif
}

// The error_code overloads report failure without throwing; any error gives no stamp. modified
// counts nanoseconds from the file clock's epoch, so it is meant for comparing stamps, not as a
// wall-clock time.
std::optional<FileStamp> stamp(const QString &path)
{
    std::error_code error;
    const std::filesystem::path file(path.toStdU16String());
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return std::nullopt;
    const auto written = std::filesystem::last_write_time(file, error);
    if (error)
        return std::nullopt;
    return FileStamp{qint64(size),
                     qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch()).count())};
}

} // namespace lc::fileops
