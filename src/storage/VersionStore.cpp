#include "VersionStore.h"

#include "ConflictCopies.h"
#include "DiskVersion.h"
#include "FileOperations.h"
#include "VersionRetention.h"

#include "base/MachineIdentity.h"
#include "base/Seams.h"
#include "base/Trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMetaObject>
#include <QSet>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace lc {

namespace {

constexpr QLatin1StringView kSuffix(".lcv");
constexpr QLatin1StringView kTimeFormat("yyyyMMdd-HHmmss-zzz");
// The stored form: this mark, the content's hash (8 bytes, big-endian), then qCompress's output.
constexpr QByteArrayView kMagic("LCV1");
// The machine name in a file name is cut to this, so that names stay well inside what file
// systems allow.
constexpr qsizetype kMaxSavedByChars = 120;

QString positionFolderName(int position)
{
    return QStringLiteral("%1").arg(position, 2, 10, QChar(u'0'));
}

// Trace lines are written on the thread that owns the window; the worker posts them there.
void traceFromWorker(const QString &text)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [text] { trace::note(text); }, Qt::QueuedConnection);
}

struct Job {
    int position = 0;
    QByteArray bytes;
    QDateTime savedAt;
    QString savedBy;
    // The file fault rule in force when the version was handed over (tests make the disk
    // "full"); the worker never reads the seams themselves, which the window thread may replace.
    FaultRule fault;
};

struct Listed {
    QString path;
    qint64 size = 0;
    int position = 0;
    VersionStore::NameParts parts;
};

} // namespace

struct VersionStore::Shared {
    QString dataFolder;
    QString folder; // dataFolder + ".leafcupboard-lite/versions/"
    QString machineId;
    QString machineName;

    mutable std::mutex mutex; // the queue, and every change to the files under folder
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Job> queue;
    bool busy = false;
    int busyPosition = 0; // the position of the job being written; a swap moves it along
    bool stop = false;
    std::thread worker;
    qint64 budget = 0; // 0: the default
    std::function<QDateTime()> clock;

    QString positionFolder(int position) const { return folder + positionFolderName(position) + u'/'; }
    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTimeUtc(); }

    void run();
    void write(Job job);
    QList<Listed> listKept(int position) const; // position 0: all; under the mutex or not
    void prune();
    qint64 notesBytes() const;
    qint64 budgetBytes() const;
};

QString VersionStore::versionFileName(const NameParts &parts)
{
    QByteArray savedBy = parts.savedBy.toUtf8().toPercentEncoding({}, "_.~");
    if (savedBy.size() > kMaxSavedByChars) {
        savedBy.truncate(kMaxSavedByChars);
        // Never half an escape.
        const qsizetype percent = savedBy.lastIndexOf('%');
        if (percent >= savedBy.size() - 2)
            savedBy.truncate(percent);
    }
    return parts.time.toUTC().toString(kTimeFormat) + u'_'
           + QStringLiteral("%1").arg(parts.hash, 16, 16, QChar(u'0')) + u'_' + parts.keeperId + u'_'
           + QString::fromLatin1(savedBy) + kSuffix;
}

std::optional<VersionStore::NameParts> VersionStore::parseVersionFileName(const QString &fileName)
{
    if (!fileName.endsWith(kSuffix))
        return std::nullopt;
    const QStringList fields = fileName.chopped(kSuffix.size()).split(u'_');
    if (fields.size() != 4 || fields[1].size() != 16 || fields[2].isEmpty())
        return std::nullopt;
    NameParts parts;
    // Read as date and time apart: as a whole it would be local time, which skips an hour a year.
    const QDate date = QDate::fromString(fields[0].left(8), u"yyyyMMdd");
    const QTime time = QTime::fromString(fields[0].mid(8), u"-HHmmss-zzz");
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    parts.time = QDateTime(date, time, Qt::UTC);
    bool ok = false;
    parts.hash = fields[1].toULongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    parts.keeperId = fields[2];
    parts.savedBy = QString::fromUtf8(QByteArray::fromPercentEncoding(fields[3].toLatin1()));
    return parts;
}

QByteArray VersionStore::encodeVersion(const QByteArray &content)
{
    QByteArray out = kMagic.toByteArray();
    const quint64 hash = contentHash(content);
    for (int shift = 56; shift >= 0; shift -= 8)
        out += char((hash >> shift) & 0xff);
    out += qCompress(content);
    return out;
}

std::optional<QByteArray> VersionStore::decodeVersion(const QByteArray &stored)
{
    const qsizetype head = kMagic.size() + 8;
    if (stored.size() <= head || !stored.startsWith(kMagic))
        return std::nullopt;
    quint64 hash = 0;
    for (qsizetype i = kMagic.size(); i < head; ++i)
        hash = (hash << 8) | quint8(stored[i]);
    QByteArray content = qUncompress(reinterpret_cast<const uchar *>(stored.constData() + head), stored.size() - head);
    if (contentHash(content) != hash)
        return std::nullopt;
    return content;
}

VersionStore::VersionStore(QString dataFolder, QString machineId, QString machineName)
    : m_shared(std::make_shared<Shared>())
{
    if (!dataFolder.isEmpty() && !dataFolder.endsWith(u'/'))
        dataFolder += u'/';
    m_shared->dataFolder = dataFolder;
    m_shared->folder = machine::stateFolder(dataFolder) + QStringLiteral("versions/");
    m_shared->machineId = std::move(machineId);
    m_shared->machineName = std::move(machineName);
}

VersionStore::~VersionStore()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->stop = true;
        // Not written by now: left out (the exit waited for them as long as it could).
        m_shared->queue.clear();
    }
    m_shared->wake.notify_all();
    if (m_shared->worker.joinable())
        m_shared->worker.join();
}

void VersionStore::keep(int position, QByteArray replaced, QDateTime savedAt)
{
    keep(position, std::move(replaced), std::move(savedAt), m_shared->machineName);
}

void VersionStore::keep(int position, QByteArray replaced, QDateTime savedAt, QString savedBy)
{
    if (position < 1 || position > 20 || m_shared->dataFolder.isEmpty())
        return;
    Job job{position, std::move(replaced), savedAt.isValid() ? savedAt.toUTC() : m_shared->now(),
            std::move(savedBy), seams().fileFault};
    {
        const std::lock_guard lock(m_shared->mutex);
        if (m_shared->stop)
            return;
        m_shared->queue.push_back(std::move(job));
        if (!m_shared->worker.joinable()) {
            m_shared->worker = std::thread([shared = m_shared] { shared->run(); });
        }
    }
    m_shared->wake.notify_one();
}

void VersionStore::waitForWrites()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->idle.wait(lock, [&] { return m_shared->queue.empty() && !m_shared->busy; });
}

bool VersionStore::waitForWrites(int msecs)
{
    std::unique_lock lock(m_shared->mutex);
    return m_shared->idle.wait_for(lock, std::chrono::milliseconds(msecs),
                                   [&] { return m_shared->queue.empty() && !m_shared->busy; });
}

void VersionStore::Shared::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return stop || !queue.empty(); });
            if (stop)
                break;
            job = std::move(queue.front());
            queue.pop_front();
            busy = true;
            busyPosition = job.position;
        }
        write(std::move(job));
        {
            const std::lock_guard lock(mutex);
            busy = false;
        }
        idle.notify_all();
    }
    {
        const std::lock_guard lock(mutex);
        busy = false;
    }
    idle.notify_all();
}

void VersionStore::Shared::write(Job job)
{
    const quint64 hash = contentHash(job.bytes);
    const QString name =
        versionFileName({job.savedAt, hash, machineId, job.savedBy});
    {
        // The same content of the same moment is there already (another machine kept it too).
        const std::lock_guard lock(mutex);
        for (const Listed &kept : listKept(busyPosition)) {
            if (kept.parts.hash == hash && kept.parts.time == job.savedAt)
                return;
        }
    }
    // The slow part, outside the lock: compressing and writing under a temporary name.
    const QByteArray stored = encodeVersion(job.bytes);
    job.bytes.clear();
    const QString temp = folder + QStringLiteral("incoming-") + machineId + u'-'
                         + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".tmp");
    bool written = false;
    if (!(job.fault && (job.fault(FileOp::Create, temp) || job.fault(FileOp::Write, temp)))
        && QDir().mkpath(folder)) {
        QFile file(temp);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            written = file.write(stored) == stored.size() && file.flush();
            file.close();
            written = written && file.error() == QFileDevice::NoError;
        }
    }
    if (!written) {
        // A full or write-protected disk: the save has been made; only this version is missing.
        QFile::remove(temp);
        traceFromWorker(u"Version not kept (could not be written): " + name);
        return;
    }
    const std::lock_guard lock(mutex);
    const QString target = positionFolder(busyPosition) + name;
    if (!QDir().mkpath(positionFolder(busyPosition)) || (job.fault && job.fault(FileOp::Rename, target))
        || !QFile::rename(temp, target)) {
        QFile::remove(temp);
        traceFromWorker(u"Version not kept (could not be renamed): " + target);
        return;
    }
    prune();
}

QList<Listed> VersionStore::Shared::listKept(int position) const
{
    QList<Listed> out;
    for (int p = position ? position : 1; p <= (position ? position : 20); ++p) {
        const QDir dir(positionFolder(p));
        const QFileInfoList files = dir.entryInfoList({u'*' + QString(kSuffix)}, QDir::Files | QDir::Hidden);
        for (const QFileInfo &info : files) {
            std::optional<NameParts> parts = parseVersionFileName(info.fileName());
            if (parts)
                out << Listed{info.absoluteFilePath(), info.size(), p, std::move(*parts)};
        }
    }
    return out;
}

qint64 VersionStore::Shared::notesBytes() const
{
    qint64 total = 0;
    for (int p = 1; p <= 20; ++p)
        total += QFileInfo(dataFolder + categoryFileName(p)).size();
    return total;
}

qint64 VersionStore::Shared::budgetBytes() const
{
    if (budget > 0)
        return budget;
    return std::max(kMinimumBudget, kBudgetPerNotesByte * notesBytes());
}

void VersionStore::Shared::prune()
{
    const QList<Listed> kept = listKept(0);
    QList<RetentionEntry> entries;
    entries.reserve(kept.size());
    for (const Listed &k : kept)
        entries << RetentionEntry{k.parts.time.toMSecsSinceEpoch(), k.size, k.position};
    const QList<bool> keep = versionsToKeep(entries, now().toMSecsSinceEpoch(), budgetBytes());
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (!keep[i])
            QFile::remove(kept[i].path);
    }
}

QList<CategoryVersion> VersionStore::versions(int position) const
{
    QList<CategoryVersion> out;
    if (position < 1 || position > 20)
        return out;
    QList<Listed> kept;
    {
        const std::lock_guard lock(m_shared->mutex);
        kept = m_shared->listKept(position);
    }
    // The same content of the same moment kept by two machines shows once.
    QSet<QPair<qint64, quint64>> seen;
    for (const Listed &k : std::as_const(kept)) {
        if (!seen.contains({k.parts.time.toMSecsSinceEpoch(), k.parts.hash})) {
            seen.insert({k.parts.time.toMSecsSinceEpoch(), k.parts.hash});
            out << CategoryVersion{k.path, position, k.parts.time, k.parts.savedBy, VersionKind::Kept, k.size};
        }
    }
    for (const ConflictCopy &copy : findConflictCopies(m_shared->dataFolder)) {
        if (copy.categoryPosition != position)
            continue;
        const QFileInfo info(m_shared->dataFolder + copy.fileName);
        QDateTime time = copy.when.isValid() && copy.whenHasTime ? copy.when.toUTC() : info.lastModified().toUTC();
        out << CategoryVersion{info.absoluteFilePath(), position, time, copy.device,
                               copy.maker == ConflictMaker::ThisProgram ? VersionKind::ThisProgramConflictCopy
                                                                        : VersionKind::SyncEngineConflictCopy,
                               info.size()};
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const CategoryVersion &a, const CategoryVersion &b) { return a.time > b.time; });
    return out;
}

QList<CategoryVersion> VersionStore::allVersions() const
{
    QList<CategoryVersion> out;
    for (int p = 1; p <= 20; ++p)
        out << versions(p);
    std::stable_sort(out.begin(), out.end(),
                     [](const CategoryVersion &a, const CategoryVersion &b) { return a.time > b.time; });
    return out;
}

std::optional<QByteArray> VersionStore::read(const CategoryVersion &version) const
{
    QFile file(version.path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (version.kind != VersionKind::Kept)
        return bytes;
    return decodeVersion(bytes);
}

void VersionStore::swap(int a, int b)
{
    if (a == b || a < 1 || a > 20 || b < 1 || b > 20)
        return;
    Shared &s = *m_shared;
    const std::lock_guard lock(s.mutex);
    for (Job &job : s.queue) {
        if (job.position == a)
            job.position = b;
        else if (job.position == b)
            job.position = a;
    }
    if (s.busyPosition == a)
        s.busyPosition = b;
    else if (s.busyPosition == b)
        s.busyPosition = a;
    // The folders change names, as the category files did: three renames, undone when one fails.
    const QString folderA = s.positionFolder(a).chopped(1);
    const QString folderB = s.positionFolder(b).chopped(1);
    const QString aside = s.folder + QStringLiteral("swap-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const bool hasA = QFileInfo(folderA).isDir();
    const bool hasB = QFileInfo(folderB).isDir();
    QDir dir;
    if (hasA && !dir.rename(folderA, aside)) {
        trace::note(QString(u"Versions did not follow the move: " + folderA));
        return;
    }
    if (hasB && !dir.rename(folderB, folderA)) {
        if (hasA)
            dir.rename(aside, folderA);
        trace::note(QString(u"Versions did not follow the move: " + folderB));
        return;
    }
    if (hasA && !dir.rename(aside, folderB)) {
        if (hasB)
            dir.rename(folderA, folderB);
        dir.rename(aside, folderA);
        trace::note(QString(u"Versions did not follow the move: " + folderA));
    }
}

qint64 VersionStore::usedBytes() const
{
    qint64 total = 0;
    const std::lock_guard lock(m_shared->mutex);
    for (const Listed &k : m_shared->listKept(0))
        total += k.size;
    return total;
}

qint64 VersionStore::budgetBytes() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->budgetBytes();
}

void VersionStore::setBudgetBytes(qint64 bytes)
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->budget = std::max<qint64>(0, bytes);
}

int VersionStore::positionOf(const QString &path) const
{
    const QFileInfo info(path);
    if (m_shared->dataFolder.isEmpty() || info.absolutePath() != QDir(m_shared->dataFolder).absolutePath())
        return 0;
    for (int p = 1; p <= kCategoryCount; ++p) {
        if (info.fileName() == categoryFileName(p))
            return p;
    }
    return 0;
}

QString VersionStore::folder() const
{
    return m_shared->folder;
}

void VersionStore::setClock(std::function<QDateTime()> now)
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->clock = std::move(now);
}

} // namespace lc
