#include "workspace/AutoSaveSchedule.h"

#include <QTest>

using lc::workspace::AutoSaveSchedule;

namespace {

// A story of events in milliseconds: "e" an edit, "s" saved elsewhere, "h" held back (the
// save was due but could not run), "f" the save failed, "u" a save whose version was taken at
// that time succeeded (typing may have gone on meanwhile). Each at its time.
struct Event {
    char what;
    qint64 at;
};

} // namespace

Q_DECLARE_METATYPE(QList<Event>)

class TestAutoSaveSchedule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dueTime_data();
    void dueTime();
};

void TestAutoSaveSchedule::dueTime_data()
{
    QTest::addColumn<QList<Event>>("events");
    QTest::addColumn<qint64>("dueAt");

    QTest::newRow("nothing edited: nothing due") << QList<Event>{} << qint64(-1);
    QTest::newRow("one edit: a few seconds after it") << QList<Event>{{'e', 1000}} << qint64(4000);
    QTest::newRow("typing pauses: counted from the last edit")
        << QList<Event>{{'e', 1000}, {'e', 2000}, {'e', 2500}} << qint64(5500);
    // An edit every second for a minute never leaves 3 s of quiet: the save comes anyway.
    QList<Event> steady;
    for (qint64 t = 0; t <= 60000; t += 1000)
        steady.append({'e', t});
    QTest::newRow("typing goes on: at the latest 30 s after the first edit") << steady << qint64(30000);
    QTest::newRow("saved by the user: nothing due") << QList<Event>{{'e', 1000}, {'s', 2000}} << qint64(-1);
    QTest::newRow("edit after a save: counted afresh")
        << QList<Event>{{'e', 1000}, {'s', 2000}, {'e', 40000}} << qint64(43000);
    QTest::newRow("held back: tried again a second later")
        << QList<Event>{{'e', 1000}, {'h', 4000}} << qint64(5000);
    QTest::newRow("held back, then typing: the quiet time wins when later")
        << QList<Event>{{'e', 1000}, {'h', 4000}, {'e', 4500}} << qint64(7500);
    QTest::newRow("failed: not again at every keystroke")
        << QList<Event>{{'e', 1000}, {'f', 4000}, {'e', 5000}, {'e', 9000}} << qint64(34000);
    QTest::newRow("failed, then saved by the user: nothing due")
        << QList<Event>{{'e', 1000}, {'f', 4000}, {'s', 6000}} << qint64(-1);
    QTest::newRow("held back with nothing to save: nothing due") << QList<Event>{{'h', 4000}} << qint64(-1);
    QTest::newRow("saved in the background, nothing typed meanwhile: nothing due")
        << QList<Event>{{'e', 1000}, {'u', 4000}} << qint64(-1);
    // Typing on through the save: the rest is due 30 s after the save took its version, not at
    // once (the oldest edit is older than that) and not never.
    QList<Event> through;
    for (qint64 t = 0; t <= 31000; t += 1000)
        through.append({'e', t});
    through.append({'u', 30000});
    for (qint64 t = 32000; t <= 65000; t += 1000)
        through.append({'e', t});
    QTest::newRow("saved in the background while typing went on: the rest within 30 s") << through << qint64(60000);
    QTest::newRow("saved in the background, one key meanwhile: a few seconds after it")
        << QList<Event>{{'e', 1000}, {'e', 4000}, {'u', 3900}} << qint64(7000);
}

void TestAutoSaveSchedule::dueTime()
{
    QFETCH(QList<Event>, events);
    QFETCH(qint64, dueAt);
    AutoSaveSchedule schedule;
    for (const Event &event : events) {
        switch (event.what) {
        case 'e':
            schedule.edited(event.at);
            break;
        case 's':
            schedule.saved();
            break;
        case 'h':
            schedule.heldBack(event.at);
            break;
        case 'f':
            schedule.failed(event.at);
            break;
        case 'u':
            schedule.savedUpTo(event.at);
            break;
        }
    }
    QCOMPARE(schedule.dueAt(), dueAt);
    QCOMPARE(schedule.pending(), dueAt >= 0);
    if (dueAt >= 0) {
        QVERIFY(!schedule.due(dueAt - 1));
        QVERIFY(schedule.due(dueAt));
    }
}

QTEST_GUILESS_MAIN(TestAutoSaveSchedule)
#include "tst_autosaveschedule.moc"
