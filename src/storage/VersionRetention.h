#pragma once

#include <QList>
#include <QtGlobal>

// Which kept versions of the categories stay: every version of the last day, but a burst of
// saves counts as one per ten minutes; one a day for 30 days; one a week for a year; nothing
// older. Then, while they need more room than the budget, the oldest go first. The newest
// version of each category always stays, whatever its age and size: it is the one a user
// reaches for after a wrong save.
namespace lc {

struct RetentionEntry {
    qint64 timeMs = 0;  // when the content was saved, milliseconds since 1970 UTC
    qint64 bytes = 0;   // what it takes on disk
    int category = 0;   // versions of one category are thinned together
    // What a restore replaced: it stays for a year beside the one-per-slot versions (only the
    // budget thins it), since what was saved after it grew out of another version.
    bool beforeRestore = false;
};

inline constexpr qint64 kRetentionMinute = 60 * 1000;
inline constexpr qint64 kRetentionDay = 24 * 60 * kRetentionMinute;

// For each entry, whether it stays. Within a slot (ten minutes, a UTC day, a week from Monday)
// the newest stays; entries of the same time count once. A time after now (another machine's
// clock) counts as of the last day. An entry kept before a restore stays for the year whatever
// its slot holds. budgetBytes below 0: no budget.
QList<bool> versionsToKeep(const QList<RetentionEntry> &entries, qint64 nowMs, qint64 budgetBytes);

} // namespace lc
