/*
 * Exercises moving categories among positions 1 to 20: swapping two category files together with
 * their column entries, single steps with and without lock checks, multi-step drops and key moves
 * driven through a MoveContext of callbacks, and the geometry that turns a dragged button into a
 * drop plan. Before each test, init points the data folder seam at a fresh temporary folder and
 * writes the twenty categories into it. Callbacks record their calls, so the tests can check the
 * order in which a move saves, locks and refreshes.
 */
#include "../storage/CategorySwapTesting.h"

#include "base/Messages.h"
#include "base/Seams.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/LockNoteFile.h"
#include "workspace/CategoryMove.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace lc;
using namespace lc::testing;
using namespace lc::categorymove;
using fileops::Op;

namespace {

// One column slot as the swap hook sees it: a category's name and colour code.
struct Entry {
    QString categoryName;
    int categoryColor = 0;
};
using Column = std::array<Entry, kCategoryCount>;

// Slot p holds the name Cat followed by p and the colour p % 9, so a swap shows in both fields.
Column namedColumn()
{
    Column c;
    for (int p = 1; p <= kCategoryCount; ++p)
        c[p - 1] = {QStringLiteral("Cat%1").arg(p), p % 9};
    return c;
}

QStringList columnNames(const Column &c)
{
    QStringList out;
    for (const Entry &e : c)
        out << e.categoryName;
    return out;
}

} // namespace

class TestCategoryMove : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void swapExchangesFilesAndEntries();
    void stepFollowsTheSwap();
    void columnEntryFailure();
    void stepWithChecks();
    void dropMovesStepByStep_data();
    void dropMovesStepByStep();
    void dropRefusedByProtectedFile();
    void dropStopsAtFailedStep();
    void dropWithoutColumnLock();
    void keyMoveAtEnds();
    void buttonCentres_data();
    void buttonCentres();
    void dropRule_data();
    void dropRule();
    void isDrop_data();
    void isDrop();

private:

    ScopedSeams m_seams;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCategoryMove::init()
{
    // A new temporary folder for each test keeps files and read-only flags from carrying over; the
    // previous one is removed when the pointer is replaced.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_seams->dataFolder = m_dir->path();
    writeCategories(1, 20);
}

void TestCategoryMove::swapExchangesFilesAndEntries()
{
    // This copy's own lock on category 3 is dropped by the swap.
    QVERIFY(setFileReadOnly(path(3), true));
    // The expected folder is the current one with files 3 and 4 exchanged, so the read-only flag
    // set just above must not stop the swap.
    QMap<QString, QByteArray> expected = folder();
    std::swap(expected[categoryFileName(3)], expected[categoryFileName(4)]);

    Column column = namedColumn();
    messages::Recorder recorder;
    SwapHooks hooks;
    hooks.swapColumnEntries = [&](int a, int b) { return swapColumnEntries(column, a, b); };
    // The hook gets 1-based positions: column[2] and column[3] are positions 3 and 4.
    QVERIFY(switchCategory(3, 4, hooks).swapped());
    QCOMPARE(recorder.texts(), QStringList());
    QCOMPARE(folder(), expected); // no temporary file left either
    QVERIFY(!isFileReadOnly(path(3)));
    QVERIFY(!isFileReadOnly(path(4)));
    QCOMPARE(column[2].categoryName, "Cat4");
    QCOMPARE(column[2].categoryColor, 4);
    QCOMPARE(column[3].categoryName, "Cat3");
    QCOMPARE(column[3].categoryColor, 3);
}

void TestCategoryMove::stepFollowsTheSwap()
{
    Column column = namedColumn();
    SwapHooks hooks;
    hooks.swapColumnEntries = [&](int a, int b) { return swapColumnEntries(column, a, b); };
    messages::Recorder recorder;
    const QMap<QString, QByteArray> before = folder();

    // A failed swap leaves the column and the current category alone; its message is the swap's.
    {
        // The fault is scoped to this block, so the later steps run without it.
        ScopedFault fault(failRenames({1}));
        QCOMPARE(moveCategoryStep(3, +1, hooks), 3);
    }
    QCOMPARE(recorder.texts(messages::Recorder::Kind::Error), messagesFor({"F2"}));
    QCOMPARE(columnNames(column), columnNames(namedColumn()));

    // A file that cannot be read stops the step before anything is touched, with the plain text.
    recorder.clear();
    // Removing file 5 makes the neighbour of 4 unreadable; the step returns 4, and the folder
    // differs from before only by that removed file.
    QVERIFY(QFile::remove(path(5)));
    QCOMPARE(moveCategoryStep(4, +1, hooks), 4);
    QCOMPARE(recorder.texts(messages::Recorder::Kind::Error), messagesFor({"F"}));
    QCOMPARE(columnNames(column), columnNames(namedColumn()));

    QMap<QString, QByteArray> expected = before;
    expected.remove(categoryFileName(5));
    QCOMPARE(folder(), expected);
}

void TestCategoryMove::columnEntryFailure()
{
    messages::Recorder recorder;
    SwapHooks hooks;
    hooks.swapColumnEntries = [](int, int) { return false; };
    // The files did change places, so the current category must follow them.
    QVERIFY(switchCategory(10, 11, hooks).swapped());
    QCOMPARE(recorder.texts(messages::Recorder::Kind::Error), messagesFor({"F5"}));
    QCOMPARE(folder().value(categoryFileName(10)), content(11));

    Column column = namedColumn();
    // Positions outside 1 to 20 on either side are refused and leave the column untouched.
    QVERIFY(!swapColumnEntries(column, 0, 1));
    QVERIFY(!swapColumnEntries(column, 20, 21));
    QCOMPARE(columnNames(column), columnNames(namedColumn()));
}

void TestCategoryMove::stepWithChecks()
{
    messages::Recorder recorder;
    int locks = 0;
    bool grant = false;
    const auto lock = [&] {
        ++locks;
        return grant;
    };
    const QMap<QString, QByteArray> before = folder();
    // A denied lock stops the step silently after one call to the lock, and the start, 5, is
    // returned.
    QCOMPARE(moveCategoryStepWithChecks(5, -1, lock), 5);
    QCOMPARE(locks, 1);
    QCOMPARE(recorder.texts(), QStringList());

    grant = true;
    QVERIFY(setFileReadOnly(path(4), true));
    // With the lock granted, the read-only neighbour 4 is refused as protected and no file moves.
    QCOMPARE(moveCategoryStepWithChecks(5, -1, lock), 5);
    QCOMPARE(recorder.texts(messages::Recorder::Kind::Error), messagesFor({"protected:4"}));
    QCOMPARE(folder(), before);
    QVERIFY(setFileReadOnly(path(4), false));

    // The current category's own lock does not stand in the way.
    QVERIFY(setFileReadOnly(path(5), true));
    QCOMPARE(moveCategoryStepWithChecks(5, -1, lock), 4);
    QCOMPARE(folder().value(categoryFileName(4)), content(5));
    // Steps off either end return the start position unchanged.
    QCOMPARE(moveCategoryStepWithChecks(1, -1, lock), 1);
    QCOMPARE(moveCategoryStepWithChecks(20, +1, lock), 20);
}

void TestCategoryMove::dropMovesStepByStep_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("3 down to 6") << 3 << 6;
    QTest::newRow("8 up to 4") << 8 << 4;
    QTest::newRow("1 down to 20") << 1 << 20;
    QTest::newRow("20 up to 19") << 20 << 19;
}

void TestCategoryMove::dropMovesStepByStep()
{
    QFETCH(int, from);
    QFETCH(int, to);
    // The expected result takes the moved content out and inserts it at to, as QList::move does;
    // for 3 to 6, positions 3 to 6 end up holding contents 4, 5, 6 and 3.
    const int direction = to > from ? 1 : -1;

    QMap<QString, QByteArray> expected;
    QList<int> order; // position -> original position of its content
    for (int p = 1; p <= 20; ++p)
        order << p;
    order.move(from - 1, to - 1);
    for (int p = 1; p <= 20; ++p)
        expected.insert(categoryFileName(p), content(order[p - 1]));

    Column column = namedColumn();
    int current = from;
    QStringList calls;
    MoveContext context;
    context.currentCategory = [&] { return current; };
    context.setCurrentCategory = [&](int c) {
        current = c;
        calls << QStringLiteral("current %1").arg(c);
    };
    context.lockColumn = [&] {
        calls << "lockColumn";
        return true;
    };
    // Each step locks the current file read-only, and the following step must still go ahead.
    context.lockActualCategory = [&] {
        calls << "lock";
        return setFileReadOnly(path(current), true);
    };
    context.saveCategory = [&] { calls << "save"; };
    context.unlockColumnAndSave = [&] { calls << "unlockColumn"; };
    context.refreshColumns = [&] { calls << "refresh"; };
    context.processEvents = [&] { calls << "events"; };
    context.swap.swapColumnEntries = [&](int a, int b) { return swapColumnEntries(column, a, b); };

    messages::Recorder recorder;
    const int steps = std::abs(to - from);
    QCOMPARE(moveCategorySteps(steps, direction, context), steps);
    QCOMPARE(recorder.texts(), QStringList());
    QCOMPARE(current, to);
    QCOMPARE(folder(), expected);
    for (int p = 1; p <= 20; ++p)
        QCOMPARE(column[p - 1].categoryName, QStringLiteral("Cat%1").arg(order[p - 1]));

    // The column lock and a save come once before the steps; each step then locks, moves the
    // current category on and processes events; a save, an unlock and a refresh close the move.
    QStringList expectedCalls{"lockColumn", "save"};
    for (int i = 1; i <= steps; ++i)
        expectedCalls << "lock" << QStringLiteral("current %1").arg(from + direction * i) << "events";
    expectedCalls << "save"
                  << "unlockColumn"
                  << "refresh";
    QCOMPARE(calls, expectedCalls);
}

void TestCategoryMove::dropRefusedByProtectedFile()
{
    int current = 3;
    QStringList calls;
    MoveContext context;
    context.currentCategory = [&] { return current; };
    context.setCurrentCategory = [&](int c) { current = c; };
    context.lockColumn = [&] { return true; };
    context.saveCategory = [&] { calls << "save"; };
    context.unlockColumnAndSave = [&] { calls << "unlockColumn"; };
    context.refreshColumns = [&] { calls << "refresh"; };
    const QMap<QString, QByteArray> before = folder();
    messages::Recorder recorder;

    QVERIFY(setFileReadOnly(path(5), true));
    QVERIFY(setFileReadOnly(path(6), true));
    // Four steps from 3 meet the protected file 5 on the second step, yet no step is made: the
    // path is checked before anything moves, and only the first protected file, 5, is named.
    QCOMPARE(moveCategorySteps(4, +1, context), 0);
    QCOMPARE(recorder.texts(messages::Recorder::Kind::Error), messagesFor({"protected:5"}));
    // Even a refused drop saves twice, unlocks the column and refreshes.
    QCOMPARE(calls, QStringList({"save", "save", "unlockColumn", "refresh"}));

    // The current category's own file is checked first (after the save released this copy's lock).
    recorder.clear();
    QVERIFY(setFileReadOnly(path(3), true));
    QCOMPARE(moveCategorySteps(1, -1, context), 0);
    QCOMPARE(recorder.texts(messages::Recorder::Kind::Error), messagesFor({"protected:3"}));
    QCOMPARE(current, 3);
    QCOMPARE(folder(), before);

    // Another machine's lock whose attribute did not travel: its lock note refuses alike.
    for (const int p : {3, 5, 6})
        QVERIFY(setFileReadOnly(path(p), false));
    LockNote note;
    note.state = LockNote::State::Locked;
    note.machineName = QStringLiteral("LAPTOP");
    note.machineId = QStringLiteral("LAPTOP01");
    note.processId = 4711;
    note.since = QDateTime::currentDateTimeUtc();
    QVERIFY(locknote::writeNoteOf(path(4), note));
    recorder.clear();
    calls.clear();
    QCOMPARE(moveCategorySteps(2, +1, context), 0);
    QCOMPARE(recorder.texts(messages::Recorder::Kind::Error), messagesFor({"protected:4"}));
    QCOMPARE(current, 3);
    QCOMPARE(calls, QStringList({"save", "save", "unlockColumn", "refresh"}));
    // Once the note is removed, the folder compares equal to before, so no step touched a file.
    QVERIFY(locknote::removeNoteOf(path(4)));
    QCOMPARE(folder(), before);
}

void TestCategoryMove::dropStopsAtFailedStep()
{
    int current = 3;
    MoveContext context;
    context.currentCategory = [&] { return current; };
    context.setCurrentCategory = [&](int c) { current = c; };
    messages::Recorder recorder;
    {
        // Every rename that touches position 5's file fails: the second step cannot be made.
        ScopedFault fault([](Op op, const QString &p) { return op == Op::Rename && p.endsWith(categoryFileName(5)); });
        // The count returned is the number of steps actually made, here 1, and the current
        // category follows only those.
        QCOMPARE(moveCategorySteps(3, +1, context), 1);
    }
    QCOMPARE(current, 4);
    QCOMPARE(recorder.texts(messages::Recorder::Kind::Error), messagesFor({"F2"}));
    QCOMPARE(folder().value(categoryFileName(4)), content(3));
    QCOMPARE(folder().value(categoryFileName(5)), content(5));
}

void TestCategoryMove::dropWithoutColumnLock()
{
    int current = 3;
    QStringList calls;
    MoveContext context;
    context.currentCategory = [&] { return current; };
    context.lockColumn = [&] { return false; };
    context.saveCategory = [&] { calls << "save"; };
    context.unlockColumnAndSave = [&] { calls << "unlockColumn"; };
    // When the column lock is refused, neither a drop nor a key move saves or unlocks, and the
    // current category stays.
    QCOMPARE(moveCategorySteps(2, +1, context), 0);
    QCOMPARE(moveCategoryWithKey(+1, context), 0);
    QCOMPARE(calls, QStringList());
    QCOMPARE(current, 3);
}

void TestCategoryMove::keyMoveAtEnds()
{
    int current = 1;
    int columnLocks = 0;
    MoveContext context;
    context.currentCategory = [&] { return current; };
    context.setCurrentCategory = [&](int c) { current = c; };
    context.lockColumn = [&] {
        ++columnLocks;
        return true;
    };
    // At the ends a key move returns 0 before the column lock is even asked for, as columnLocks
    // shows.
    QCOMPARE(moveCategoryWithKey(-1, context), 0);
    current = 20;
    QCOMPARE(moveCategoryWithKey(+1, context), 0);
    QCOMPARE(columnLocks, 0);
    // From 20 upward one step is made, and content 20 lands in position 19.
    QCOMPARE(moveCategoryWithKey(-1, context), 1);
    QCOMPARE(current, 19);
    QCOMPARE(folder().value(categoryFileName(19)), content(20));
}

void TestCategoryMove::buttonCentres_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("centre");
    // The centre is top + height / 2 with halves rounded to even: 100 + 12.5 gives 112, 101 + 12.5
    // gives 114, and -3 + 1.5 gives -2.
    QTest::newRow("whole") << 100 << 24 << 112;
    QTest::newRow("half to even below") << 100 << 25 << 112;
    QTest::newRow("half to even above") << 101 << 25 << 114;
    QTest::newRow("4.5") << 2 << 5 << 4;
    QTest::newRow("5.5") << 3 << 5 << 6;
    QTest::newRow("-0.5") << -2 << 3 << 0;
    QTest::newRow("-1.5") << -3 << 3 << -2;
}

void TestCategoryMove::buttonCentres()
{
    QFETCH(int, top);
    QFETCH(int, height);
    QFETCH(int, centre);
    QCOMPARE(buttonCentre(top, height), centre);
}

void TestCategoryMove::dropRule_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("direction");
    // Buttons at 100 + 30 (k - 1), 25 high: centre of button k at 112 + 30 (k - 1) (halves to even).
    const auto centre = [](int k) { return 112 + 30 * (k - 1); };
    // The rows fit this rule: with n the number of centres less than y, the target is n when n is
    // at least a and n + 1 otherwise; steps is the distance from a, and direction is its sign, 0
    // for no move.
    QTest::newRow("3 between 6 and 7") << 3 << centre(6) + 10 << 6 << 3 << 1;
    QTest::newRow("8 between 3 and 4") << 8 << centre(3) + 10 << 4 << 4 << -1;
    QTest::newRow("above all") << 5 << 0 << 1 << 4 << -1;
    QTest::newRow("on centre 1") << 5 << centre(1) << 1 << 4 << -1;
    QTest::newRow("below all") << 5 << 2000 << 20 << 15 << 1;
    QTest::newRow("back in own slot") << 5 << centre(5) - 3 << 5 << 0 << 0;
    QTest::newRow("just below own centre") << 5 << centre(5) + 3 << 5 << 0 << 0;
    // A centre equal to y does not count, so landing on centre 7 from 5 gives 6.
    QTest::newRow("on centre 7 from 5") << 5 << centre(7) << 6 << 1 << 1;
    QTest::newRow("20 to top") << 20 << 50 << 1 << 19 << -1;
}

void TestCategoryMove::dropRule()
{
    QFETCH(int, a);
    QFETCH(int, y);
    QFETCH(int, target);
    QFETCH(int, steps);
    QFETCH(int, direction);
    std::array<int, kCategoryCount> centres{};
    for (int k = 1; k <= kCategoryCount; ++k)
        centres[k - 1] = buttonCentre(100 + 30 * (k - 1), 25);
    const DropPlan plan = planCategoryDrop(a, y, centres);
    QCOMPARE(plan.target, target);
    QCOMPARE(plan.steps, steps);
    QCOMPARE(plan.direction, direction);
}

void TestCategoryMove::isDrop_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<bool>("drop");
    // Button 80 x 25 from column left 500, dragged from top 200.
    QTest::newRow("straight down") << 500 << 260 << true;
    QTest::newRow("exactly one height") << 500 << 225 << false;
    QTest::newRow("short drag") << 500 << 220 << false;
    QTest::newRow("up") << 520 << 120 << true;
    QTest::newRow("too far left") << 420 << 300 << false;
    QTest::newRow("almost a width off") << 421 << 300 << true;
}

void TestCategoryMove::isDrop()
{
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(bool, drop);
    QCOMPARE(isCategoryDrop(left, top, 80, 25, 500, 200), drop);
}

QTEST_GUILESS_MAIN(TestCategoryMove)
#include "tst_categorymove.moc"
