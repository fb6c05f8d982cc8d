#pragma once

#include "FileOps.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace lc {

// A 64-bit hash of a file's bytes, fast enough to take at every load and save (a few GB/s).
// It only tells versions of our own files apart; nobody attacks it.
quint64 contentHash(QByteArrayView bytes);

// What this copy last saw of one file: whether it existed, its stamp (size and nanosecond
// write time) and the hash of the bytes it read or wrote. Before a file is replaced, the copy
// checks that the file is still this version; another copy or a sync engine may have written it.
struct DiskVersion {
    bool known = false;  // something was remembered at all
    bool exists = false; // the file was there
    fileops::FileStamp stamp;
    quint64 hash = 0;
    // The stamp alone cannot tell this version from a later one: the file system keeps coarse
    // write times, or the stamp was taken so soon after the write that another write in the same
    // clock tick would carry the same time. Then the bytes are compared by their hash.
    bool stampUnsure = true;

    // The file held bytes (read or just written). before: its stamp taken before reading; when
    // it differs from the stamp now, the stamp does not belong to these bytes for sure.
    static DiskVersion of(const QString &path, QByteArrayView bytes,
                          std::optional<fileops::FileStamp> before = std::nullopt);
    // The file was not there.
    static DiskVersion missing();
    // Bytes known by their stamp and hash alone (a version kept on disk).
    static DiskVersion fromParts(const fileops::FileStamp &stamp, quint64 hash);

    bool operator==(const DiskVersion &) const = default;
};

// How close to the write a stamp may be taken and still be trusted: below this the file system's
// clock tick (or a server's) may give a later write the same time.
inline constexpr qint64 kStampGranularityNs = 100'000'000;

// Whether the file at path is still the version remembered. Costs one stat when the stamp tells
// (the common case); reads and hashes the file only when the stamp is unsure. A version never
// remembered counts as changed; a file that was missing is unchanged while it is still missing.
// An unsure stamp that the bytes confirm becomes sure once the write is long enough past, so
// the next check is a stat again.
bool unchangedSince(const QString &path, DiskVersion &remembered);

} // namespace lc
