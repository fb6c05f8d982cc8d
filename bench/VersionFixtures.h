#pragma once

// Folders full of kept category versions, written as the program's version store writes them
// (its file names, its compressed form and its text index) but all at once and without thinning:
// for the benchmarks of the store and of what shows and searches the versions.
#include "FullCategory.h"

#include "storage/CategoryWriter.h"
#include "storage/DiskVersion.h"
#include "storage/FileOperations.h"
#include "storage/VersionStore.h"
#include "workspace/VersionTextIndex.h"

#include "base/MachineIdentity.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace lc::bench {

// The full category of FullCategory.h (50 pages of 9 fields, about 2 MB of RTF) as a file's
// bytes; variant changes its text, so that versions differ.
inline QByteArray fullCategoryBytes(int position, int variant, qsizetype totalRtf = 2 * 1024 * 1024)
{
    return serializeCategory(fullCategory(totalRtf, position * 1000 + variant),
                             QStringLiteral("Category %1").arg(position));
}

struct VersionFixtureOptions {
    int count = 500;  // versions of each category
    int distinct = 8; // different contents, each compressed once and used in turn
    QDateTime newest = QDateTime::currentDateTimeUtc();
    qint64 stepSeconds = 600; // between one version and the one before
    QString machineId = QStringLiteral("bench");
    QString savedBy = QStringLiteral("Bench machine");
    // The content of a category's variant; unset: fullCategoryBytes.
    std::function<QByteArray(int position, int variant)> content;
};

// Writes options.count versions of each category of positions into dataFolder's version store
// (".leafcupboard-lite/versions/<position>/"), newest first at options.newest. Returns the bytes
// written, -1 when a file could not be written.
inline qint64 writeVersionFixtures(const QString &dataFolder, const QList<int> &positions,
                                   const VersionFixtureOptions &options = {})
{
    const QString folder = machine::stateFolder(dataFolder) + QStringLiteral("versions/");
    qint64 total = 0;
    for (int position : positions) {
        const QString dir = folder + QStringLiteral("%1/").arg(position, 2, 10, QChar(u'0'));
        if (!QDir().mkpath(dir))
            return -1;
        QList<QByteArray> stored;
        QList<quint64> hashes;
        for (int v = 0; v < options.distinct; ++v) {
            const QByteArray content = options.content ? options.content(position, v) : fullCategoryBytes(position, v);
            stored << VersionStore::encodeVersion(content, versionTextIndex(content));
            hashes << contentHash(content);
        }
        for (int i = 0; i < options.count; ++i) {
            const int v = i % options.distinct;
            const QDateTime time = options.newest.addSecs(-options.stepSeconds * i);
            const QString name = VersionStore::versionFileName({time, hashes[v], options.machineId, options.savedBy});
            QFile file(dir + name);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(stored[v]) != stored[v].size())
                return -1;
            total += stored[v].size();
        }
    }
    return total;
}

// The largest category's 500 versions at position 1.
inline qint64 writeLargestCategoryVersions(const QString &dataFolder, VersionFixtureOptions options = {})
{
    return writeVersionFixtures(dataFolder, {1}, options);
}

// 500 versions of each of the 20 categories, all full.
inline qint64 writeAllCategoriesVersions(const QString &dataFolder, VersionFixtureOptions options = {})
{
    QList<int> all;
    for (int p = 1; p <= kCategoryCount; ++p)
        all << p;
    return writeVersionFixtures(dataFolder, all, options);
}

} // namespace lc::bench
