#include "BaseVersions.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cstdio>

namespace lc {

namespace {

// The first line of a kept base; the bytes follow it.
//   "LeafcupboardBase 1 <size> <write time ns> <unsure 0|1> <hash hex>\n"
constexpr QByteArrayView kMagic = "LeafcupboardBase 1 ";

QByteArray headerOf(const DiskVersion &version, qsizetype size)
{
    return kMagic.toByteArray() + QByteArray::number(size) + ' ' + QByteArray::number(version.stamp.modified) + ' '
           + QByteArray::number(version.stamp.size) + ' ' + (version.stampUnsure ? '1' : '0') + ' '
           + QByteArray::number(version.hash, 16) + '\n';
}

struct Header {
    qsizetype size = 0;
    DiskVersion version;
    qsizetype length = 0; // of the header line, with its line end
};

std::optional<Header> parseHeader(QByteArrayView data)
{
    const qsizetype end = data.indexOf('\n');
    if (end < 0 || !data.startsWith(kMagic))
        return std::nullopt;
    const QList<QByteArray> parts = data.sliced(kMagic.size(), end - kMagic.size()).toByteArray().split(' ');
    if (parts.size() != 5)
        return std::nullopt;
    bool ok[5] = {};
    Header h;
    h.size = parts[0].toLongLong(&ok[0]);
    const qint64 modified = parts[1].toLongLong(&ok[1]);
    const qint64 stampSize = parts[2].toLongLong(&ok[2]);
    const int unsure = parts[3].toInt(&ok[3]);
    const quint64 hash = parts[4].toULongLong(&ok[4], 16);
    for (bool b : ok) {
        if (!b)
            return std::nullopt;
    }
    h.version = DiskVersion::fromParts({stampSize, modified}, hash);
    h.version.stampUnsure = unsure != 0;
    h.length = end + 1;
    return h;
}

} // namespace

BaseVersions::BaseVersions(QString folder)
    : m_folder(std::move(folder))
{}

QString BaseVersions::pathOf(const QString &fileName) const
{
    return m_folder + fileName;
}

void BaseVersions::remember(const QString &fileName, const QByteArray &bytes, const DiskVersion &version, Keep when)
{
    const auto it = m_entries.constFind(fileName);
    const bool known = it != m_entries.constEnd() && it->version.hash == version.hash && it->bytes == bytes;
    const bool wasPending = m_pending.remove(fileName);
    if (it != m_entries.constEnd() && !known)
        m_earlier.insert(fileName, it->bytes);
    Entry e{bytes, version};
    m_entries.insert(fileName, e);
    if (known && !wasPending) {
        if (when == Keep::Now)
            keepPending();
        return;
    }
    if (when == Keep::Later) {
        m_pending.insert(fileName);
        return;
    }
    if (!keptMatches(fileName, version))
        keep(fileName, e);
    keepPending();
}

void BaseVersions::keepPending()
{
    const QSet<QString> pending = std::exchange(m_pending, {});
    for (const QString &fileName : pending) {
        const auto it = m_entries.constFind(fileName);
        if (it != m_entries.constEnd() && !keptMatches(fileName, it->version))
            keep(fileName, *it);
    }
}

std::optional<BaseVersions::Entry> BaseVersions::entry(const QString &fileName) const
{
    const auto it = m_entries.constFind(fileName);
    if (it != m_entries.constEnd())
        return *it;
    std::optional<Entry> kept = readKept(fileName);
    if (kept)
        m_entries.insert(fileName, *kept);
    return kept;
}

std::optional<QByteArray> BaseVersions::base(const QString &fileName) const
{
    if (std::optional<Entry> e = entry(fileName))
        return e->bytes;
    return std::nullopt;
}

DiskVersion BaseVersions::version(const QString &fileName) const
{
    if (std::optional<Entry> e = entry(fileName))
        return e->version;
    return {};
}

std::optional<QByteArray> BaseVersions::earlier(const QString &fileName) const
{
    const auto it = m_earlier.constFind(fileName);
    if (it == m_earlier.constEnd())
        return std::nullopt;
    return *it;
}

void BaseVersions::swap(const QString &a, const QString &b)
{
    const std::optional<Entry> ea = entry(a);
    const std::optional<Entry> eb = entry(b);
    m_entries.remove(a);
    m_entries.remove(b);
    m_pending.remove(a);
    m_pending.remove(b);
    const std::optional<QByteArray> earlierA = earlier(a);
    const std::optional<QByteArray> earlierB = earlier(b);
    m_earlier.remove(a);
    m_earlier.remove(b);
    if (ea && earlierA)
        m_earlier.insert(b, *earlierA);
    if (eb && earlierB)
        m_earlier.insert(a, *earlierB);
    if (ea)
        m_entries.insert(b, *ea);
    if (eb)
        m_entries.insert(a, *eb);
    if (m_folder.isEmpty())
        return;
    // On disk, each is written anew under its new name (or removed when it had none).
    if (ea)
        keep(b, *ea);
    else
        QFile::remove(pathOf(b));
    if (eb)
        keep(a, *eb);
    else
        QFile::remove(pathOf(a));
}

std::optional<BaseVersions::Entry> BaseVersions::readKept(const QString &fileName) const
{
    if (m_folder.isEmpty())
        return std::nullopt;
    // Straight through QFile: the bases are this copy's bookkeeping, not notes.
    QFile file(pathOf(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    const std::optional<Header> header = parseHeader(data);
    if (!header || data.size() - header->length != header->size)
        return std::nullopt;
    QByteArray bytes = data.sliced(header->length);
    if (contentHash(bytes) != header->version.hash)
        return std::nullopt;
    return Entry{std::move(bytes), header->version};
}

bool BaseVersions::keptMatches(const QString &fileName, const DiskVersion &version) const
{
    if (m_folder.isEmpty())
        return true;
    // Read whole and checked: a base damaged on disk is written again.
    const std::optional<Entry> kept = readKept(fileName);
    return kept && kept->version == version;
}

void BaseVersions::keep(const QString &fileName, const Entry &e) const
{
    keepOnDisk(m_folder, fileName, e.bytes, e.version);
}

void BaseVersions::keepOnDisk(const QString &folder, const QString &fileName, const QByteArray &bytes,
                              const DiskVersion &version)
{
    if (folder.isEmpty())
        return;
    if (!QDir().mkpath(folder))
        return;
    const QString temp = folder + fileName + u'.' + QUuid::createUuid().toString(QUuid::WithoutBraces) + u".tmp";
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return;
    const QByteArray header = headerOf(version, bytes.size());
    const bool written = file.write(header) == header.size() && file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError
        || std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(folder + fileName).constData()) != 0)
        QFile::remove(temp);
}

} // namespace lc
