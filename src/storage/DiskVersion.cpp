#include "DiskVersion.h"

#include <chrono>
#include <cstring>
#include <filesystem>

namespace lc {

namespace {

constexpr quint64 kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr quint64 kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr quint64 kPrime3 = 0x165667B19E3779F9ULL;
constexpr quint64 kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr quint64 kPrime5 = 0x27D4EB2F165667C5ULL;

constexpr quint64 rotl(quint64 x, int r)
{
    return (x << r) | (x >> (64 - r));
}

quint64 word(const char *p)
{
    quint64 w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

quint64 round(quint64 acc, quint64 input)
{
    return rotl(acc + input * kPrime2, 31) * kPrime1;
}

quint64 merge(quint64 acc, quint64 lane)
{
    return (acc ^ round(0, lane)) * kPrime1 + kPrime4;
}

qint64 nowOnFileClock()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(std::filesystem::file_time_type::clock::now().time_since_epoch()).count();
}

// Whether a stamp taken now can be trusted to change with the next write.
bool stampIsUnsure(const fileops::FileStamp &stamp)
{
    // No fraction of a second: the file system keeps coarse times (FAT, some shares), where a
    // rewrite of the same size within the same second or two looks the same.
    if (stamp.modified % 1'000'000'000 == 0)
        return true;
    const qint64 age = nowOnFileClock() - stamp.modified;
    return age < kStampGranularityNs;
}

} // namespace

quint64 contentHash(QByteArrayView bytes)
{
    // Four lanes, 32 bytes a step, then the tail and a final mix: every byte moves every bit.
    const char *p = bytes.data();
    const qsizetype n = bytes.size();
    const char *end = p + n;
    quint64 h;
    if (n >= 32) {
        quint64 v1 = kPrime1 + kPrime2, v2 = kPrime2, v3 = 0, v4 = 0 - kPrime1;
        const char *limit = end - 32;
        do {
            v1 = round(v1, word(p));
            v2 = round(v2, word(p + 8));
            v3 = round(v3, word(p + 16));
            v4 = round(v4, word(p + 24));
            p += 32;
        } while (p <= limit);
        h = rotl(v1, 1) + rotl(v2, 7) + rotl(v3, 12) + rotl(v4, 18);
        h = merge(merge(merge(merge(h, v1), v2), v3), v4);
    } else {
        h = kPrime5;
    }
    h += quint64(n);
    for (; p + 8 <= end; p += 8)
        h = rotl(h ^ round(0, word(p)), 27) * kPrime1 + kPrime4;
    for (; p < end; ++p)
        h = rotl(h ^ (quint64(quint8(*p)) * kPrime5), 11) * kPrime1;
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    h ^= h >> 32;
    return h;
}

DiskVersion DiskVersion::of(const QString &path, QByteArrayView bytes, std::optional<fileops::FileStamp> before)
{
    DiskVersion version;
    version.known = true;
    version.hash = contentHash(bytes);
    const std::optional<fileops::FileStamp> now = fileops::stamp(path);
    if (!now) {
        // Gone since: the hash stands for what was read, the stamp for nothing.
        version.exists = true;
        version.stamp = {qint64(bytes.size()), -1};
        version.stampUnsure = true;
        return version;
    }
    version.exists = true;
    version.stamp = *now;
    version.stampUnsure = stampIsUnsure(*now) || (before && *before != *now) || now->size != bytes.size();
    return version;
}

DiskVersion DiskVersion::missing()
{
    DiskVersion version;
    version.known = true;
    version.exists = false;
    version.stampUnsure = false;
    return version;
}

DiskVersion DiskVersion::fromParts(const fileops::FileStamp &stamp, quint64 hash)
{
    DiskVersion version;
    version.known = true;
    version.exists = true;
    version.stamp = stamp;
    version.hash = hash;
    version.stampUnsure = stampIsUnsure(stamp);
    return version;
}

bool unchangedSince(const QString &path, DiskVersion &remembered)
{
    if (!remembered.known)
        return false;
    const std::optional<fileops::FileStamp> now = fileops::stamp(path);
    if (!remembered.exists)
        return !now && !fileops::exists(path);
    if (!now || now->size != remembered.stamp.size)
        return false;
    if (*now == remembered.stamp && !remembered.stampUnsure)
        return true;
    // Same size, and a time that proves nothing either way: the bytes decide.
    const std::optional<QByteArray> bytes = fileops::readAll(path);
    if (!bytes || contentHash(*bytes) != remembered.hash)
        return false;
    // The bytes are ours. Their stamp now is the one to compare with from here on; once the
    // write is far enough past, a later write will show in it.
    const std::optional<fileops::FileStamp> after = fileops::stamp(path);
    if (after && *after == *now) {
        remembered.stamp = *now;
        remembered.stampUnsure = stampIsUnsure(*now);
    }
    return true;
}

} // namespace lc
