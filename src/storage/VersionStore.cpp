#include "VersionStore.h"

#include "ConflictCopies.h"
#include "DiskVersion.h"
#include "FileOperations.h"
#include "FileOps.h"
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
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <zlib.h>

namespace lc {

namespace {

constexpr QLatin1StringView kSuffix(".lcv");
// Marks what a restore replaced. The machine name before it is percent-encoded down to its dots,
// so the mark cannot be part of it; a copy that does not know the mark reads it as part of the name.
constexpr QLatin1StringView kBeforeRestoreMark(".before-restore");
constexpr QLatin1StringView kTimeFormat("yyyyMMdd-HHmmss-zzz");
// The stored form: this mark, the content's hash (8 bytes, big-endian), then qCompress's output.
constexpr QByteArrayView kMagic("LCV1");
// Optionally followed by the version's text index: its bytes, their hash (8 bytes), their length
// (4 bytes), both big-endian, and this mark last. Readers find it from the end; the decompression
// stops at the end of its stream and never sees it, so files with an index read anywhere.
constexpr QByteArrayView kIndexMark("LCX1");
constexpr qsizetype kIndexTrailer = 8 + 4 + 4;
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
        QMetaObject::invokeMethod(
            app, [text] { trace::note(text); }, Qt::QueuedConnection);
}

struct Job {
    int position = 0;
    QByteArray bytes;
    QDateTime savedAt;
    QString savedBy;
    bool beforeRestore = false;
    // The file fault rule in force when the version was handed over (tests make the disk
    // "full"); the worker never reads the seams themselves, which the window thread may replace.
    FaultRule fault;
};

template<typename T> void appendBigEndian(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToBigEndian(value, bytes);
    out.append(bytes, qsizetype(sizeof(T)));
}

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

    // Two locks, so that handing a version over never waits for the worker's file work. Where
    // both are needed, files is taken first.
    mutable std::mutex queueMutex; // queue, busy, busyPosition, stop, generation, clock
    mutable std::mutex filesMutex; // what lives in the position folders
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Job> queue;
    bool busy = false;
    int busyPosition = 0; // the position of the job being written; a swap moves it along
    bool stop = false;
    // Counts the swaps: a listing taken across one is stale.
    quint64 generation = 0;
    std::thread worker;
    std::atomic<qint64> budget{0}; // 0: the default
    // What the versions took after the last thinning; -1: not counted yet in this run.
    std::atomic<qint64> used{-1};
    std::function<QDateTime()> clock;
    Indexer indexer; // under queueMutex
    // Someone waits for the writes (the exit): versions are written without their index.
    std::atomic_bool hurry{false};

    QString positionFolder(int position) const { return folder + positionFolderName(position) + u'/'; }
    QDateTime now() const
    {
        std::function<QDateTime()> c;
        {
            const std::lock_guard lock(queueMutex);
            c = clock;
        }
        return c ? c() : QDateTime::currentDateTimeUtc();
    }
    int position() const
    {
        const std::lock_guard lock(queueMutex);
        return busyPosition;
    }
    quint64 currentGeneration() const
    {
        const std::lock_guard lock(queueMutex);
        return generation;
    }

    void run();
    void write(Job job);
    QList<Listed> listKept(int position) const; // position 0: all
    void prune();
    void removeLeftovers() const;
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
    return parts.time.toUTC().toString(kTimeFormat) + u'_' + QStringLiteral("%1").arg(parts.hash, 16, 16, QChar(u'0'))
           + u'_' + parts.keeperId + u'_' + QString::fromLatin1(savedBy)
           + (parts.beforeRestore ? kBeforeRestoreMark : QLatin1StringView()) + kSuffix;
}

std::optional<VersionStore::NameParts> VersionStore::parseVersionFileName(const QString &fileName)
{
    if (!fileName.endsWith(kSuffix))
        return std::nullopt;
    QStringView name = QStringView(fileName).chopped(kSuffix.size());
    const bool beforeRestore = name.endsWith(kBeforeRestoreMark);
    if (beforeRestore)
        name.chop(kBeforeRestoreMark.size());
    // "yyyyMMdd-HHmmss-zzz_<16 hex>_<keeper>_<saved by>": read by hand, since listing thousands
    // of versions is mostly this.
    if (name.size() < 19 + 1 + 16 + 3 || name[8] != u'-' || name[15] != u'-' || name[19] != u'_' || name[36] != u'_')
        return std::nullopt;
    bool digits = true;
    auto number = [&](qsizetype from, qsizetype count) {
        int n = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            digits = digits && name[i] >= u'0' && name[i] <= u'9';
            n = n * 10 + (name[i].unicode() - u'0');
        }
        return n;
    };
    const QDate date(number(0, 4), number(4, 2), number(6, 2));
    const QTime time(number(9, 2), number(11, 2), number(13, 2), number(16, 3));
    if (!digits || !date.isValid() || !time.isValid())
        return std::nullopt;
    bool ok = false;
    NameParts parts;
    parts.hash = name.sliced(20, 16).toULongLong(&ok, 16);
    const qsizetype keeperEnd = name.indexOf(u'_', 37);
    if (!ok || keeperEnd <= 37 || name.indexOf(u'_', keeperEnd + 1) >= 0)
        return std::nullopt;
    parts.time = QDateTime(date, time, Qt::UTC);
    parts.keeperId = name.sliced(37, keeperEnd - 37).toString();
    parts.savedBy = QString::fromUtf8(QByteArray::fromPercentEncoding(name.sliced(keeperEnd + 1).toLatin1()));
    parts.beforeRestore = beforeRestore;
    return parts;
}

QByteArray VersionStore::encodeVersion(const QByteArray &content, QByteArrayView index)
{
    QByteArray out = kMagic.toByteArray();
    appendBigEndian<quint64>(out, contentHash(content));
    out += qCompress(content);
    if (!index.isEmpty() && index.size() <= 0x7fffffff) {
        out += index;
        appendBigEndian<quint64>(out, contentHash(index));
        appendBigEndian<quint32>(out, quint32(index.size()));
        out += kIndexMark;
    }
    return out;
}

QByteArrayView VersionStore::indexOfVersion(QByteArrayView stored)
{
    const qsizetype head = kMagic.size() + 8;
    if (stored.size() < head + kIndexTrailer || !stored.endsWith(kIndexMark))
        return {};
    const qsizetype trailer = stored.size() - kIndexTrailer;
    const quint64 hash = qFromBigEndian<quint64>(stored.data() + trailer);
    const quint32 length = qFromBigEndian<quint32>(stored.data() + trailer + 8);
    if (length == 0 || qsizetype(length) > trailer - head)
        return {};
    const QByteArrayView index = stored.sliced(trailer - qsizetype(length), qsizetype(length));
    // A damaged index could rule out a version that holds the text: none is better.
    return contentHash(index) == hash ? index : QByteArrayView();
}

namespace {

// qCompress's form (the length, big-endian, then a zlib stream) read back without zlib's own
// checksum: the content's hash in the header checks the whole result anyway, and the search over
// thousands of versions would spend a fifth of its time in that checksum.
std::optional<QByteArray> inflateStored(QByteArrayView compressed)
{
    constexpr qsizetype kLengthBytes = 4;
    constexpr qsizetype kZlibHeader = 2;
    constexpr qsizetype kZlibTrailer = 4;
    if (compressed.size() < kLengthBytes + kZlibHeader + kZlibTrailer)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(compressed.data());
    const quint32 length = qFromBigEndian<quint32>(bytes);
    // The deflate method, a valid header check, no preset dictionary.
    const uchar cmf = bytes[4];
    const uchar flags = bytes[5];
    if ((cmf & 0x0f) != Z_DEFLATED || ((cmf << 8) | flags) % 31 != 0 || (flags & 0x20) != 0)
        return std::nullopt;
    // No category file comes near this; a damaged length must not ask for gigabytes.
    constexpr quint32 kMaxLength = 1u << 30;
    if (length > kMaxLength)
        return std::nullopt;
    QByteArray out(qsizetype(length), Qt::Uninitialized);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = const_cast<Bytef *>(bytes + kLengthBytes + kZlibHeader);
    stream.avail_in = uInt(compressed.size() - kLengthBytes - kZlibHeader);
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(length);
    const int result = inflate(&stream, Z_FINISH);
    const uLong written = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END || written != length)
        return std::nullopt;
    return out;
}

} // namespace

std::optional<QByteArray> VersionStore::decodeVersion(const QByteArray &stored)
{
    const qsizetype head = kMagic.size() + 8;
    if (stored.size() <= head || !stored.startsWith(kMagic))
        return std::nullopt;
    const quint64 hash = qFromBigEndian<quint64>(stored.constData() + kMagic.size());
    std::optional<QByteArray> content = inflateStored(QByteArrayView(stored).sliced(head));
    if (!content || contentHash(*content) != hash)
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
        const std::lock_guard lock(m_shared->queueMutex);
        m_shared->stop = true;
        // Not written by now: left out (the exit waited for them as long as it could).
        m_shared->queue.clear();
    }
    m_shared->wake.notify_all();
    if (m_shared->worker.joinable())
        m_shared->worker.join();
}

void VersionStore::keep(int position, QByteArray replaced, QDateTime savedAt, ReplacedBy by)
{
    keep(position, std::move(replaced), std::move(savedAt), m_shared->machineName, by);
}

void VersionStore::keep(int position, QByteArray replaced, QDateTime savedAt, QString savedBy, ReplacedBy by)
{
    if (position < 1 || position > 20 || m_shared->dataFolder.isEmpty())
        return;
    Job job{position,           std::move(replaced),       savedAt.isValid() ? savedAt.toUTC() : m_shared->now(),
            std::move(savedBy), by == ReplacedBy::Restore, seams().fileFault};
    {
        const std::lock_guard lock(m_shared->queueMutex);
        if (m_shared->stop)
            return;
        if (!m_shared->worker.joinable()) {
            try {
                m_shared->worker = std::thread([shared = m_shared] { shared->run(); });
            } catch (...) {
                // No thread to be had: this version is left out, the save goes on.
                trace::note(u"Version not kept (no worker thread)");
                return;
            }
        }
        m_shared->queue.push_back(std::move(job));
    }
    m_shared->wake.notify_one();
}

void VersionStore::waitForWrites()
{
    std::unique_lock lock(m_shared->queueMutex);
    m_shared->idle.wait(lock, [&] { return m_shared->queue.empty() && !m_shared->busy; });
}

bool VersionStore::waitForWrites(int msecs)
{
    // Whoever waits with a limit wants the versions on disk soon; their indexes can be left out.
    m_shared->hurry = true;
    bool done = false;
    {
        std::unique_lock lock(m_shared->queueMutex);
        done = m_shared->idle.wait_for(lock, std::chrono::milliseconds(msecs),
                                       [&] { return m_shared->queue.empty() && !m_shared->busy; });
    }
    m_shared->hurry = false;
    return done;
}

void VersionStore::Shared::removeLeftovers() const
{
    // A run that ended while writing a version leaves its temporary file. One still young may be
    // another copy's at work: this machine's go after ten minutes, other machines' (which a sync
    // engine brought) after a day.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString own = QStringLiteral("incoming-") + machineId + u'-';
    const QFileInfoList leftovers =
        QDir(folder).entryInfoList({QStringLiteral("incoming-*.tmp")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &info : leftovers) {
        const qint64 age = info.lastModified().toUTC().secsTo(now);
        if (age > 24 * 3600 || (info.fileName().startsWith(own) && age > 600))
            QFile::remove(info.absoluteFilePath());
    }
}

void VersionStore::Shared::run()
{
    removeLeftovers();
    for (;;) {
        Job job;
        {
            std::unique_lock lock(queueMutex);
            wake.wait(lock, [&] { return stop || !queue.empty(); });
            if (stop)
                break;
            job = std::move(queue.front());
            queue.pop_front();
            busy = true;
            busyPosition = job.position;
        }
        try {
            write(std::move(job));
        } catch (...) {
            // Out of memory for the compressed copy, or the like: only this version is missing.
            traceFromWorker(QStringLiteral("Version not kept (failed while writing)"));
        }
        {
            const std::lock_guard lock(queueMutex);
            busy = false;
        }
        idle.notify_all();
    }
    {
        const std::lock_guard lock(queueMutex);
        busy = false;
    }
    idle.notify_all();
}

void VersionStore::Shared::write(Job job)
{
    const quint64 hash = contentHash(job.bytes);
    const QString name = versionFileName({job.savedAt, hash, machineId, job.savedBy, job.beforeRestore});
    // The same content of the same moment is there already (another machine kept it too). Looked
    // at without the lock: a move meanwhile only makes a duplicate that the listing hides.
    for (const Listed &kept : listKept(position())) {
        if (kept.parts.hash == hash && kept.parts.time == job.savedAt
            && (kept.parts.beforeRestore || !job.beforeRestore))
            return;
    }
    // The slow part, outside the lock: indexing, compressing and writing under a temporary name.
    // A version without its index is only searched more slowly.
    Indexer makeIndex;
    {
        const std::lock_guard lock(queueMutex);
        makeIndex = indexer;
    }
    QByteArray index;
    if (makeIndex && !hurry) {
        try {
            index = makeIndex(job.bytes, hurry);
        } catch (...) {
            index.clear();
        }
        if (hurry)
            index.clear();
    }
    const QByteArray stored = encodeVersion(job.bytes, index);
    job.bytes.clear();
    const QString temp = folder + QStringLiteral("incoming-") + machineId + u'-'
                         + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".tmp");
    bool written = false;
    if (!(job.fault && (job.fault(FileOp::Create, temp) || job.fault(FileOp::Write, temp))) && QDir().mkpath(folder)) {
        QFile file(temp);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // On disk before the rename; it also keeps this file's flush out of the next save's.
            written = file.write(stored) == stored.size() && file.flush() && fileops::syncToDisk(file);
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
    {
        // Put in place under the lock: a move swaps the folders in between or after, never during.
        const std::lock_guard lock(filesMutex);
        const QString target = positionFolder(position()) + name;
        if (!QDir().mkpath(positionFolder(position())) || (job.fault && job.fault(FileOp::Rename, target))
            || !QFile::rename(temp, target)) {
            QFile::remove(temp);
            traceFromWorker(u"Version not kept (could not be renamed): " + target);
            return;
        }
        traceFromWorker(u"Version kept: " + target);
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
    // Listed without the lock (with many versions that takes a while); a move meanwhile makes the
    // listing stale, and then the versions are thinned with the next one.
    const quint64 listedAt = currentGeneration();
    const QList<Listed> kept = listKept(0);
    QList<RetentionEntry> entries;
    entries.reserve(kept.size());
    for (const Listed &k : kept)
        entries << RetentionEntry{k.parts.time.toMSecsSinceEpoch(), k.size, k.position, k.parts.beforeRestore};
    const QList<bool> keep = versionsToKeep(entries, now().toMSecsSinceEpoch(), budgetBytes());
    const std::lock_guard lock(filesMutex);
    if (currentGeneration() != listedAt) {
        used = -1;
        return;
    }
    qint64 total = 0;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (!keep[i] && QFile::remove(kept[i].path))
            continue;
        total += kept[i].size;
    }
    used = total;
}

namespace {

QList<CategoryVersion> collectVersions(const QList<Listed> &kept, const QString &dataFolder, int position)
{
    QList<CategoryVersion> out;
    // The same content of the same moment kept by two machines shows once.
    QSet<QString> seen;
    for (const Listed &k : kept) {
        const QString key = QString::number(k.position) + u'/' + QString::number(k.parts.time.toMSecsSinceEpoch())
                            + u'/' + QString::number(k.parts.hash, 16);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out << CategoryVersion{k.path, k.position,           k.parts.time, k.parts.savedBy, VersionKind::Kept,
                               k.size, k.parts.beforeRestore};
    }
    for (const ConflictCopy &copy : findConflictCopies(dataFolder)) {
        if (copy.categoryPosition < 1 || (position != 0 && copy.categoryPosition != position))
            continue;
        const QFileInfo info(dataFolder + copy.fileName);
        const QDateTime time =
            copy.when.isValid() && copy.whenHasTime ? copy.when.toUTC() : info.lastModified().toUTC();
        out << CategoryVersion{info.absoluteFilePath(),
                               copy.categoryPosition,
                               time,
                               copy.device,
                               copy.maker == ConflictMaker::ThisProgram ? VersionKind::ThisProgramConflictCopy
                                                                        : VersionKind::SyncEngineConflictCopy,
                               info.size()};
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const CategoryVersion &a, const CategoryVersion &b) { return a.time > b.time; });
    return out;
}

} // namespace

QList<CategoryVersion> VersionStore::versions(int position) const
{
    if (position < 1 || position > kCategoryCount)
        return {};
    QList<Listed> kept;
    {
        const std::lock_guard lock(m_shared->filesMutex);
        kept = m_shared->listKept(position);
    }
    return collectVersions(kept, m_shared->dataFolder, position);
}

QList<CategoryVersion> VersionStore::allVersions() const
{
    QList<Listed> kept;
    {
        const std::lock_guard lock(m_shared->filesMutex);
        kept = m_shared->listKept(0);
    }
    return collectVersions(kept, m_shared->dataFolder, 0);
}

std::optional<QByteArray> VersionStore::read(const CategoryVersion &version, const IndexFilter &wanted) const
{
    QFile file(version.path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (version.kind != VersionKind::Kept)
        return bytes;
    if (wanted) {
        const QByteArrayView index = indexOfVersion(bytes);
        if (!index.isEmpty() && !wanted(index))
            return std::nullopt;
    }
    return decodeVersion(bytes);
}

void VersionStore::setIndexer(Indexer indexer)
{
    const std::lock_guard lock(m_shared->queueMutex);
    m_shared->indexer = std::move(indexer);
}

void VersionStore::swap(int a, int b)
{
    if (a == b || a < 1 || a > 20 || b < 1 || b > 20)
        return;
    Shared &s = *m_shared;
    const std::lock_guard files(s.filesMutex);
    {
        const std::lock_guard queue(s.queueMutex);
        ++s.generation;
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
    }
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
    // Counted once, then kept up to date by each thinning: with thousands of versions a count
    // takes a while.
    if (const qint64 used = m_shared->used; used >= 0)
        return used;
    qint64 total = 0;
    const std::lock_guard lock(m_shared->filesMutex);
    for (const Listed &k : m_shared->listKept(0))
        total += k.size;
    m_shared->used = total;
    return total;
}

qint64 VersionStore::budgetBytes() const
{
    return m_shared->budgetBytes();
}

void VersionStore::setBudgetBytes(qint64 bytes)
{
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
    const std::lock_guard lock(m_shared->queueMutex);
    m_shared->clock = std::move(now);
}

} // namespace lc
