#pragma once

#include "DiskVersion.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace lc {

// The version of each file that this copy last read or wrote (a category file, the column file):
// its bytes and what the file looked like on disk then. A merge with what another copy wrote
// needs it as the common base. Kept in memory for the running session and on disk in a folder of
// this machine's own, so that a merge after a restart still has its base.
//
// Keeping a base never fails what the copy is doing: when the folder cannot be written the base
// stays in memory only. A base on disk that does not read back whole is no base.
class BaseVersions
{
public:
    // folder: where the bases are kept on disk (with a trailing '/'); empty keeps them in memory.
    explicit BaseVersions(QString folder = {});

    const QString &folder() const { return m_folder; }

    // When a remembered base goes to disk: at once (with every one still pending), or with the
    // next base kept at once (a base that was only read: a run that only reads writes nothing).
    enum class Keep { Now, Later };
    // fileName (without folder) now holds bytes, seen as version; this copy has just read or
    // written them.
    void remember(const QString &fileName, const QByteArray &bytes, const DiskVersion &version,
                  Keep keep = Keep::Now);
    // Writes the bases remembered with Keep::Later.
    void keepPending();
    // Writes bytes (seen as version) as the base of fileName into folder, replacing the one there
    // in one step; touches no BaseVersions, so a worker thread that has just written the file can
    // keep its base (the window's thread then remembers it with Keep::Later).
    static void keepOnDisk(const QString &folder, const QString &fileName, const QByteArray &bytes,
                           const DiskVersion &version);
    // The bytes of the version this copy last read or wrote; nothing when none is known.
    std::optional<QByteArray> base(const QString &fileName) const;
    // What the file looked like on disk then; not known when no base is.
    DiskVersion version(const QString &fileName) const;
    // The version this copy read or wrote before the base (this run only): a conflict copy that
    // a sync engine made on another machine may have been made from it.
    std::optional<QByteArray> earlier(const QString &fileName) const;
    // The files a and b changed places (a category moved): their bases follow them.
    void swap(const QString &a, const QString &b);

private:
    struct Entry {
        QByteArray bytes;
        DiskVersion version;
    };
    QString pathOf(const QString &fileName) const;
    std::optional<Entry> entry(const QString &fileName) const;
    std::optional<Entry> readKept(const QString &fileName) const;
    bool keptMatches(const QString &fileName, const DiskVersion &version) const;
    void keep(const QString &fileName, const Entry &entry) const;

    QString m_folder;
    mutable QHash<QString, Entry> m_entries;
    QSet<QString> m_pending;
    QHash<QString, QByteArray> m_earlier;
};

} // namespace lc
