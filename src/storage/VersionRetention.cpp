#include "VersionRetention.h"

#include <QHash>

#include <algorithm>
#include <tuple>

namespace lc {

namespace {

// Floor division: slots of times before 1970 must not fold onto slot 0.
qint64 slotOf(qint64 time, qint64 length, qint64 offset = 0)
{
    const qint64 t = time + offset;
    return t >= 0 ? t / length : -((-t + length - 1) / length);
}

struct SlotKey {
    int category;
    int tier;
    qint64 slot;
    friend bool operator==(const SlotKey &, const SlotKey &) = default;
};

size_t qHash(const SlotKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.category, key.tier, key.slot);
}

// Newer first; of the same time, the earlier entry.
bool newer(const QList<RetentionEntry> &entries, qsizetype a, qsizetype b)
{
    return entries[a].timeMs != entries[b].timeMs ? entries[a].timeMs > entries[b].timeMs : a < b;
}

} // namespace

QList<bool> versionsToKeep(const QList<RetentionEntry> &entries, qint64 nowMs, qint64 budgetBytes)
{
    QList<bool> keep(entries.size(), false);
    QHash<int, qsizetype> newestOf;
    QHash<SlotKey, qsizetype> slotWinner;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const RetentionEntry &e = entries[i];
        const auto newest = newestOf.constFind(e.category);
        if (newest == newestOf.constEnd() || newer(entries, i, *newest))
            newestOf.insert(e.category, i);
        const qint64 age = nowMs - e.timeMs;
        SlotKey key{e.category, 0, 0};
        if (age < kRetentionDay) {
            key = {e.category, 0, slotOf(e.timeMs, 10 * kRetentionMinute)};
        } else if (age < 30 * kRetentionDay) {
            key = {e.category, 1, slotOf(e.timeMs, kRetentionDay)};
        } else if (age < 365 * kRetentionDay) {
            // 1970-01-01 was a Thursday: three days on, weeks start on Mondays.
            key = {e.category, 2, slotOf(e.timeMs, 7 * kRetentionDay, 3 * kRetentionDay)};
        } else {
            continue;
        }
        if (e.beforeRestore) {
            keep[i] = true;
            continue;
        }
        const auto winner = slotWinner.constFind(key);
        if (winner == slotWinner.constEnd() || newer(entries, i, *winner))
            slotWinner.insert(key, i);
    }
    for (qsizetype i : std::as_const(slotWinner))
        keep[i] = true;
    QList<bool> protectedEntry(entries.size(), false);
    for (qsizetype i : std::as_const(newestOf)) {
        keep[i] = true;
        protectedEntry[i] = true;
    }
    if (budgetBytes < 0)
        return keep;

    QList<qsizetype> kept;
    qint64 total = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (keep[i]) {
            kept << i;
            total += entries[i].bytes;
        }
    }
    std::sort(kept.begin(), kept.end(), [&](qsizetype a, qsizetype b) { return newer(entries, b, a); });
    for (qsizetype i : std::as_const(kept)) {
        if (total <= budgetBytes)
            break;
        if (protectedEntry[i])
            continue;
        keep[i] = false;
        total -= entries[i].bytes;
    }
    return keep;
}

} // namespace lc
