// Which kept versions stay: every one of the last day but one per ten minutes, one a day for a
// month, one a week for a year, then the budget takes the oldest; the newest of each category
// always stays.
#include "storage/VersionRetention.h"

#include <QDateTime>
#include <QTest>

using namespace lc;

namespace {

// A Monday noon, UTC.
const qint64 kNow = QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();

// Ages are counted in minutes; these helpers only convert into that unit, so days(1) is 1440.
// keeps multiplies by kRetentionMinute to reach the entries' time unit.
constexpr qint64 minutes(qint64 n)
{
    return n;
}
constexpr qint64 hours(qint64 n)
{
    return n * 60;
}
constexpr qint64 days(qint64 n)
{
    return n * 24 * 60;
}

// One kept version as a test row gives it: age before kNow, stored size, category, and whether a
// restore replaced it. The defaults of 10 bytes and category 1 keep most rows short.
struct V {
    qint64 ageMinutes; // before now; negative: after now
    qint64 bytes = 10;
    int category = 1;
    bool beforeRestore = false;
};

} // namespace

Q_DECLARE_METATYPE(QList<V>)

class TestVersionRetention : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keeps_data();
    void keeps();
};

void TestVersionRetention::keeps_data()
{
    QTest::addColumn<QList<V>>("versions");
    QTest::addColumn<qint64>("budget");
    QTest::addColumn<QList<bool>>("kept");

    // Passed as the budget in rows that test the time slots alone.
    const qint64 none = -1;
    // Noon exactly: the ten-minute slot 11:50-12:00 holds the first three.
    QTest::newRow("a burst of autosaves in ten minutes is one")
        << QList<V>{{minutes(1)}, {minutes(3)}, {minutes(9)}} << none << QList<bool>{true, false, false};
    // Ages 1 and 5 share the 11:50-12:00 slot, and 12 and 19 share the slot before. 23 hours minus
    // 8 and minus 3 minutes fall at 13:08 and 13:03 the day before, in one slot. The youngest of
    // each slot stays.
    QTest::newRow("one per ten-minute slot over the day")
        << QList<V>{{minutes(1)}, {minutes(5)}, {minutes(12)}, {minutes(19)}, {hours(23) - 8}, {hours(23) - 3}}
        << none << QList<bool>{true, false, true, false, true, false};
    QTest::newRow("the order given does not matter")
        << QList<V>{{minutes(9)}, {minutes(1)}, {minutes(3)}} << none << QList<bool>{false, true, false};
    // 47 and 50 hours back both fall on the day two days earlier, at 13:00 and 10:00; the later
    // one stays.
    QTest::newRow("one a day for thirty days: the day's last")
        << QList<V>{{minutes(1)}, {days(2) - hours(1)}, {days(2) + hours(2)}, {days(3)}, {days(29)}}
        << none << QList<bool>{true, true, false, true, true};
    // 35 days back is Monday 9 November; 39 and 41 days back lie in the week before.
    QTest::newRow("one a week for a year: the week's last")
        << QList<V>{{minutes(1)}, {days(35)}, {days(39)}, {days(41)}, {days(364)}}
        << none << QList<bool>{true, true, true, false, true};
    // Beyond a year no slot keeps a version, so only the newest survives.
    QTest::newRow("older than a year goes")
        << QList<V>{{minutes(1)}, {days(366)}, {days(800)}} << none << QList<bool>{true, false, false};
    // The 400-day version is the newest and stays although it is past a year; the 500-day one
    // goes.
    QTest::newRow("the newest stays however old")
        << QList<V>{{days(500)}, {days(400)}} << none << QList<bool>{false, true};
    // Two entries with the same time: the first listed stays and the duplicate is dropped.
    QTest::newRow("the same moment twice counts once")
        << QList<V>{{days(3)}, {days(3)}} << none << QList<bool>{true, false};
    // Times after now count as the last day. Two minutes and one minute ahead share the
    // 12:00-12:10 slot, and the later one, two minutes ahead, stays.
    QTest::newRow("another machine's clock ahead counts as the last day")
        << QList<V>{{-minutes(2)}, {-minutes(1)}, {days(2)}} << none << QList<bool>{true, false, true};
    // Category 2's only version is its newest, so it stays although it shares a slot with category
    // 1's.
    QTest::newRow("each category is thinned on its own")
        << QList<V>{{minutes(1), 10, 1}, {minutes(2), 10, 2}, {minutes(3), 10, 1}} << none
        << QList<bool>{true, true, false};

    // A total of 40 bytes equals the budget of 40, so nothing is dropped: reaching the budget
    // exactly is allowed.
    QTest::newRow("within the budget nothing more goes")
        << QList<V>{{minutes(1)}, {hours(2)}, {days(2)}, {days(40)}} << qint64(40)
        << QList<bool>{true, true, true, true};
    // 40 bytes against a budget of 25. The 40-day version goes, leaving 30, still over; then the
    // 2-day one goes, leaving 20.
    QTest::newRow("over the budget the oldest go first")
        << QList<V>{{days(40)}, {minutes(1)}, {days(2)}, {hours(2)}} << qint64(25)
        << QList<bool>{false, true, false, true};
    // Both versions are 100 bytes against a budget of 10. The newest stays over budget; the other
    // goes.
    QTest::newRow("a budget below the newest keeps the newest")
        << QList<V>{{minutes(1), 100}, {hours(2), 100}} << qint64(10) << QList<bool>{true, false};
    // With a budget of 0, category 1's 1-minute version and category 2's 20-day version stay as
    // their categories' newest; the rest go.
    QTest::newRow("a budget of nothing keeps each category's newest")
        << QList<V>{{days(20), 10, 2}, {minutes(1), 10, 1}, {days(30), 10, 2}, {hours(5), 10, 1}} << qint64(0)
        << QList<bool>{true, true, false, false};
    // Oldest first across categories: category 2's newest is older than category 1's second.
    QTest::newRow("the budget takes the oldest of all categories, never a newest")
        << QList<V>{{hours(1), 10, 1}, {days(2), 10, 1}, {days(10), 10, 2}, {days(20), 10, 2}} << qint64(25)
        << QList<bool>{true, false, true, false};
    // The restore-replaced version shares the newest's ten-minute slot, yet it stays.
    QTest::newRow("what a restore replaced stays beside its ten minutes' last")
        << QList<V>{{minutes(1)}, {minutes(3), 10, 1, true}, {minutes(9)}} << none << QList<bool>{true, true, false};
    // The versions at days(3)-5 and days(100)-5 are their day's and week's last. They stay
    // alongside the restore-replaced versions five minutes older.
    QTest::newRow("what a restore replaced stays beside its day's and week's last")
        << QList<V>{{minutes(1)}, {days(3), 10, 1, true}, {days(3) - 5}, {days(100), 10, 1, true}, {days(100) - 5}}
        << none << QList<bool>{true, true, true, true, true};
    QTest::newRow("what a restore replaced goes after a year")
        << QList<V>{{minutes(1)}, {days(366), 10, 1, true}} << none << QList<bool>{true, false};
    // Three versions of 10 bytes against a budget of 20. The oldest, the 5-day restore-replaced
    // one, goes.
    QTest::newRow("over the budget what a restore replaced goes like any other, oldest first")
        << QList<V>{{minutes(1)}, {days(3), 10, 1, true}, {days(5), 10, 1, true}} << qint64(20)
        << QList<bool>{true, true, false};
    // The 1000-byte version is dropped by its slot first, so the 20 bytes that remain fit a budget
    // of 20.
    QTest::newRow("what the slots drop does not count against the budget")
        << QList<V>{{minutes(1), 10}, {minutes(2), 1000}, {hours(1), 10}} << qint64(20)
        << QList<bool>{true, false, true};
}

void TestVersionRetention::keeps()
{
    QFETCH(QList<V>, versions);
    QFETCH(qint64, budget);
    QFETCH(QList<bool>, kept);
    QList<RetentionEntry> entries;
    for (const V &v : versions)
        entries << RetentionEntry{kNow - v.ageMinutes * kRetentionMinute, v.bytes, v.category, v.beforeRestore};
    QCOMPARE(versionsToKeep(entries, kNow, budget), kept);
}

QTEST_GUILESS_MAIN(TestVersionRetention)
#include "tst_versionretention.moc"
