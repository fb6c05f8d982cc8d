#include "base/MachineIdentity.h"
#include "base/Messages.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/LockNoteFile.h"
#include "storage/WriteLocks.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace lc;

namespace {

const QString kCategoryText = "This Category is write protected. It may be in use by another task or user.\r\nIf you "
                              "are sure this is not the case, you can press 'Ignore' to remove the write protection!";
const QString kColumnText = "This Column is write protected. It may be in use by another task or user.\r\nIf you "
                            "are sure this is not the case, you can press 'Ignore' to remove the write protection!";

// One copy of the program: its lock state and what its window did.
struct Flags {
    bool categoryChanged = false;
    bool columnChanged = false;
    double categoryTimestamp = -1;
    double columnTimestamp = -1;
};

struct Copy {
    Flags state;
    QStringList calls;
    bool ignore = false;
    std::unique_ptr<WriteLocks> locks;

    Copy(const QString &categoryFile, const QString &columnFile)
    {
        state.categoryTimestamp = getFileTimestamp(categoryFile);
        state.columnTimestamp = getFileTimestamp(columnFile);
        LockHooks hooks;
        hooks.categoryFile = [categoryFile] { return categoryFile; };
        hooks.columnFile = [columnFile] { return columnFile; };
        // LoadCategory and loadColumn1 remember the file's time and start unchanged.
        hooks.reloadAndRestoreCategory = [this, categoryFile] {
            calls << "reload";
            state.categoryTimestamp = getFileTimestamp(categoryFile);
            state.categoryChanged = false;
        };
        hooks.reloadColumn = [this, columnFile] {
            calls << "reloadColumn";
            state.columnTimestamp = getFileTimestamp(columnFile);
            state.columnChanged = false;
        };
        hooks.beep = [this] { calls << "beep"; };
        hooks.askIgnore = [this](const QString &text) {
            calls << (text == kCategoryText ? QString("ask category")
                      : text == kColumnText ? QString("ask column")
                                            : QString("ask " + text));
            return ignore;
        };
        hooks.displaySaveButton = [this] { calls << "saveButton"; };
        hooks.saveColumn = [this] { calls << "saveColumn"; };
        locks = std::make_unique<WriteLocks>(
            LockState{state.categoryChanged, state.columnChanged, state.categoryTimestamp, state.columnTimestamp},
            std::move(hooks));
    }
};

// A note as the copy that wrote it would: with LEAFCUPBOARD_MACHINE_NAME/_ID standing in for
// another machine where asked.
LockNote noteFrom(const QString &machineName, const QString &machineId, qint64 pid, LockNote::State state,
                  const QDateTime &since)
{
    const QByteArray oldName = qgetenv("LEAFCUPBOARD_MACHINE_NAME");
    const QByteArray oldId = qgetenv("LEAFCUPBOARD_MACHINE_ID");
    if (!machineName.isEmpty())
        qputenv("LEAFCUPBOARD_MACHINE_NAME", machineName.toUtf8());
    if (!machineId.isEmpty())
        qputenv("LEAFCUPBOARD_MACHINE_ID", machineId.toUtf8());
    LockNote note = locknote::noteOfThisCopy(state, since, since);
    note.processId = pid;
    qputenv("LEAFCUPBOARD_MACHINE_NAME", oldName);
    qputenv("LEAFCUPBOARD_MACHINE_ID", oldId);
    if (oldName.isEmpty())
        qunsetenv("LEAFCUPBOARD_MACHINE_NAME");
    if (oldId.isEmpty())
        qunsetenv("LEAFCUPBOARD_MACHINE_ID");
    return note;
}

// The id of a process that has ended (and been reaped): no process runs under it.
qint64 endedProcessId()
{
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    if (!ended.waitForStarted())
        return 0;
    const qint64 pid = ended.processId();
    ended.waitForFinished();
    return pid;
}

} // namespace

class TestWriteLocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void fileTests_data();
    void fileTests();
    void lockCategory_data();
    void lockCategory();
    void lockCategoryMerges_data();
    void lockCategoryMerges();
    void lockColumn_data();
    void lockColumn();
    void lockBoth();
    void unlocking();
    void timestampTestsReload();
    void dialogFallsBackToConfirmation();
    void twoCopiesTakeTurns();
    void emergencyExit();
    void lockNotes_data();
    void lockNotes();
    void noteFollowsTheLock();
    void anotherMachineTakesTurns();
    void lastChangeFollowsEdits();

private:
    // Another copy replaces the file: new bytes and a new last-write time.
    void writeElsewhere(const QString &path)
    {
        const bool wasReadOnly = isFileReadOnly(path);
        setFileReadOnly(path, false);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Append));
        f.write("more\r\n");
        QVERIFY(f.flush());
        m_clock = m_clock.addSecs(7);
        QVERIFY(f.setFileTime(m_clock, QFileDevice::FileModificationTime));
        f.close();
        setFileReadOnly(path, wasReadOnly);
    }

    QTemporaryDir m_dir;
    QString m_category;
    QString m_column;
    QDateTime m_clock = QDateTime::currentDateTime().addDays(-1);
};

void TestWriteLocks::init()
{
    m_category = m_dir.filePath("01-03-Category.lcw");
    m_column = m_dir.filePath("Column1.xml");
    for (const QString &p : {m_category, m_column}) {
        setFileReadOnly(p, false);
        QFile::remove(lockNotePath(p));
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("content\r\n");
        QVERIFY(f.flush());
        m_clock = m_clock.addSecs(7);
        QVERIFY(f.setFileTime(m_clock, QFileDevice::FileModificationTime));
    }
}

void TestWriteLocks::fileTests_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("ownLock");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("missing");
    QTest::addColumn<bool>("timestampChanged");
    QTest::addColumn<bool>("lockedElsewhere");
    QTest::newRow("writable") << false << false << false << false << false << false;
    QTest::newRow("read-only") << true << false << false << false << false << true;
    QTest::newRow("own lock") << true << true << false << false << false << false;
    QTest::newRow("written elsewhere") << false << false << true << false << true << false;
    QTest::newRow("missing") << false << false << false << true << true << false;
}

void TestWriteLocks::fileTests()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, ownLock);
    QFETCH(bool, written);
    QFETCH(bool, missing);
    QFETCH(bool, timestampChanged);
    QFETCH(bool, lockedElsewhere);
    const double remembered = getFileTimestamp(m_category);
    const double rememberedColumn = getFileTimestamp(m_column);
    for (const QString &p : {m_category, m_column}) {
        if (written)
            writeElsewhere(p);
        if (missing)
            QVERIFY(QFile::remove(p));
        if (readOnly)
            QVERIFY(setFileReadOnly(p, true));
        // The attribute is the owner's write bit, whoever runs the test.
        QCOMPARE(isFileReadOnly(p), readOnly);
    }
    messages::Recorder recorder;
    QCOMPARE(AktuelleKategorieZeitstempelGeändert(m_category, remembered), timestampChanged);
    QCOMPARE(AktuelleKategorieSchreibgeschütztUndNichtSelberGeändert(m_category, ownLock), lockedElsewhere);
    QCOMPARE(AktuelleReiheZeitstempelGeändert(m_column, rememberedColumn), timestampChanged);
    QCOMPARE(AktuelleReiheSchreibgeschütztUndNichtSelberGeändert(m_column, ownLock), lockedElsewhere);
    QCOMPARE(AktuelleReiheSchreibgeschützt(m_column), readOnly);
    QCOMPARE(recorder.texts(), QStringList());
}

void TestWriteLocks::lockCategory_data()
{
    QTest::addColumn<bool>("written");       // another copy saved the file since our load
    QTest::addColumn<bool>("columnWritten"); // and the column file
    QTest::addColumn<bool>("readOnly");      // the file carries the attribute
    QTest::addColumn<bool>("ownLock");       // categoryChanged
    QTest::addColumn<bool>("ignore");        // the answer to the dialog
    QTest::addColumn<bool>("granted");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<bool>("readOnlyAfter");

    const QStringList none;
    const QString both = "Error in lockActualCategory: Category is changed but the timestamp is also changed!";
    QTest::newRow("free") << false << false << false << false << false << true << QStringList{"saveButton"} << none
                          << true;
    QTest::newRow("own lock again") << false << false << true << true << false << true << QStringList{"saveButton"}
                                    << none << true;
    QTest::newRow("written elsewhere") << true << false << false << false << false << true
                                       << QStringList{"reload", "beep", "saveButton"} << none << true;
    QTest::newRow("written elsewhere, column too")
        << true << true << false << false << false << true
        << QStringList{"reload", "beep", "reloadColumn", "saveButton"} << none << true;
    QTest::newRow("written elsewhere under own lock")
        << true << false << false << true << false << true << QStringList{"reload", "beep", "saveButton"}
        << QStringList{both} << true;
    QTest::newRow("locked elsewhere, OK")
        << false << false << true << false << false << false << QStringList{"reload", "ask category"} << none << true;
    QTest::newRow("locked elsewhere, Ignore")
        << false << false << true << false << true << false << QStringList{"reload", "ask category"} << none << false;
    QTest::newRow("written and locked elsewhere")
        << true << false << true << false << false << false << QStringList{"reload", "beep", "reload", "ask category"}
        << none << true;
}

void TestWriteLocks::lockCategory()
{
    QFETCH(bool, written);
    QFETCH(bool, columnWritten);
    QFETCH(bool, readOnly);
    QFETCH(bool, ownLock);
    QFETCH(bool, ignore);
    QFETCH(bool, granted);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, errors);
    QFETCH(bool, readOnlyAfter);

    Copy copy(m_category, m_column);
    copy.state.categoryChanged = ownLock;
    copy.ignore = ignore;
    if (written)
        writeElsewhere(m_category);
    if (columnWritten)
        writeElsewhere(m_column);
    if (readOnly)
        QVERIFY(setFileReadOnly(m_category, true));

    messages::Recorder recorder;
    QCOMPARE(copy.locks->lockActualCategory(), granted);
    QCOMPARE(copy.calls, calls);
    QCOMPARE(recorder.texts(messages::Recorder::Kind::Error), errors);
    QCOMPARE(isFileReadOnly(m_category), readOnlyAfter);
    QCOMPARE(copy.state.categoryChanged, granted);
    // After a reload the copy knows the file's present time.
    QCOMPARE(copy.locks->categoryTimestampChanged(), false);
}

void TestWriteLocks::lockCategoryMerges_data()
{
    QTest::addColumn<bool>("written");       // another copy saved the file since our load
    QTest::addColumn<bool>("columnWritten"); // and the column file
    QTest::addColumn<bool>("readOnly");      // the file carries the attribute
    QTest::addColumn<bool>("ownLock");       // categoryChanged
    QTest::addColumn<bool>("mergeDone");     // what the merge answers
    QTest::addColumn<bool>("granted");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("free") << false << false << false << false << true << true << QStringList{"saveButton"};
    // The edit that asked for the lock is kept: merged, not reloaded away, and no beep.
    QTest::newRow("written elsewhere") << true << false << false << false << true << true
                                       << QStringList{"merge", "saveButton"};
    QTest::newRow("written elsewhere, column too")
        << true << true << false << false << true << true << QStringList{"merge", "reloadColumn", "saveButton"};
    QTest::newRow("written elsewhere under own lock")
        << true << false << false << true << true << true << QStringList{"merge", "saveButton"};
    QTest::newRow("merge refused") << true << false << false << false << false << false << QStringList{"merge"};
    QTest::newRow("written and locked elsewhere")
        << true << false << true << false << true << false << QStringList{"merge", "reload", "ask category"};
}

void TestWriteLocks::lockCategoryMerges()
{
    QFETCH(bool, written);
    QFETCH(bool, columnWritten);
    QFETCH(bool, readOnly);
    QFETCH(bool, ownLock);
    QFETCH(bool, mergeDone);
    QFETCH(bool, granted);
    QFETCH(QStringList, calls);

    Copy copy(m_category, m_column);
    copy.state.categoryChanged = ownLock;
    const QString category = m_category;
    copy.locks->setCategoryChangeHooks(
        [&] { return getFileTimestamp(category) != copy.state.categoryTimestamp; },
        [&] {
            copy.calls << "merge";
            // The merge takes the file's version as the one this copy has seen.
            copy.state.categoryTimestamp = getFileTimestamp(category);
            return mergeDone;
        });
    if (written)
        writeElsewhere(m_category);
    if (columnWritten)
        writeElsewhere(m_column);
    if (readOnly)
        QVERIFY(setFileReadOnly(m_category, true));

    messages::Recorder recorder;
    QCOMPARE(copy.locks->lockActualCategory(), granted);
    QCOMPARE(copy.calls, calls);
    QCOMPARE(recorder.texts(messages::Recorder::Kind::Error), QStringList());
    QCOMPARE(copy.state.categoryChanged, granted || (ownLock && !readOnly));
    QCOMPARE(isFileReadOnly(m_category), granted || readOnly);

    // Restoring the window: edits in it are merged with a file changed meanwhile, never loaded over.
    copy.calls.clear();
    writeElsewhere(m_category);
    copy.locks->testCategoryTimestampAndReloadIfChanged();
    QCOMPARE(copy.calls, QStringList{copy.state.categoryChanged ? "merge" : "reload"});
}

void TestWriteLocks::lockColumn_data()
{
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("ownLock");
    QTest::addColumn<bool>("ignore");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<bool>("readOnlyAfter");

    const QStringList none;
    QTest::newRow("free") << false << false << false << false << true << none << none << true;
    QTest::newRow("twice") << false << true << true << false << true << none
                           << QStringList{"Error in lockColumn: already write protected!"} << true;
    QTest::newRow("written elsewhere") << true << false << false << false << true << QStringList{"reloadColumn", "beep"}
                                       << none << true;
    QTest::newRow("written elsewhere under own lock")
        << true << false << true << false << true << QStringList{"reloadColumn", "beep"}
        << QStringList{"Error in lockColumn: Column is changed but the timestamp is also changed!"} << true;
    QTest::newRow("locked elsewhere, OK")
        << false << true << false << false << false << QStringList{"ask column"} << none << true;
    QTest::newRow("locked elsewhere, Ignore")
        << false << true << false << true << false << QStringList{"ask column"} << none << false;
}

void TestWriteLocks::lockColumn()
{
    QFETCH(bool, written);
    QFETCH(bool, readOnly);
    QFETCH(bool, ownLock);
    QFETCH(bool, ignore);
    QFETCH(bool, granted);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, errors);
    QFETCH(bool, readOnlyAfter);

    Copy copy(m_category, m_column);
    copy.state.columnChanged = ownLock;
    copy.ignore = ignore;
    if (written)
        writeElsewhere(m_column);
    if (readOnly)
        QVERIFY(setFileReadOnly(m_column, true));

    messages::Recorder recorder;
    QCOMPARE(copy.locks->lockColumn(), granted);
    QCOMPARE(copy.calls, calls);
    QCOMPARE(recorder.texts(messages::Recorder::Kind::Error), errors);
    QCOMPARE(isFileReadOnly(m_column), readOnlyAfter);
    QCOMPARE(copy.state.columnChanged, granted);
    QVERIFY(!isFileReadOnly(m_category));
}

void TestWriteLocks::lockBoth()
{
    messages::Recorder recorder;
    {
        // The column is held elsewhere: the category is not even asked.
        Copy copy(m_category, m_column);
        QVERIFY(setFileReadOnly(m_column, true));
        QVERIFY(!copy.locks->lockBoth());
        QCOMPARE(copy.calls, QStringList({"ask column"}));
        QVERIFY(!isFileReadOnly(m_category));
        QVERIFY(!copy.state.categoryChanged);
        QVERIFY(setFileReadOnly(m_column, false));
    }
    {
        // The category is held elsewhere: the column lock is given back unchanged.
        Copy copy(m_category, m_column);
        QVERIFY(setFileReadOnly(m_category, true));
        QVERIFY(!copy.locks->lockBoth());
        QCOMPARE(copy.calls, QStringList({"reload", "ask category"}));
        QVERIFY(!isFileReadOnly(m_column));
        QVERIFY(!copy.state.columnChanged);
        QVERIFY(setFileReadOnly(m_category, false));
    }
    {
        Copy copy(m_category, m_column);
        QVERIFY(copy.locks->lockBoth());
        QVERIFY(isFileReadOnly(m_column) && isFileReadOnly(m_category));
        QVERIFY(copy.state.columnChanged && copy.state.categoryChanged);
    }
    QCOMPARE(recorder.texts(), QStringList());
}

void TestWriteLocks::unlocking()
{
    Copy copy(m_category, m_column);
    messages::Recorder recorder;

    copy.locks->UNlockColumnAndSave();
    copy.state.columnChanged = true;
    copy.locks->UNlockColumnKeineÄnderung();
    QCOMPARE(recorder.texts(messages::Recorder::Kind::Error),
             QStringList({"Error while unlocking Column: No lock found!",
                          "Error while unlocking unchanged Column: No lock found!"}));
    QCOMPARE(copy.calls, QStringList());
    QVERIFY(copy.state.columnChanged);
    recorder.clear();

    QVERIFY(copy.locks->lockColumn());
    copy.locks->UNlockColumnAndSave();
    QVERIFY(!isFileReadOnly(m_column));
    QCOMPARE(copy.calls, QStringList({"saveColumn"}));

    QVERIFY(copy.locks->lockColumn());
    copy.locks->UNlockColumnKeineÄnderung();
    QVERIFY(!isFileReadOnly(m_column));
    QVERIFY(!copy.state.columnChanged);
    QCOMPARE(copy.calls, QStringList({"saveColumn"}));

    QVERIFY(copy.locks->lockActualCategory());
    QVERIFY(copy.locks->UNlockActualCategory());
    QVERIFY(!isFileReadOnly(m_category));
    QCOMPARE(recorder.texts(), QStringList());
}

void TestWriteLocks::timestampTestsReload()
{
    Copy copy(m_category, m_column);
    copy.locks->testCategoryTimestampAndReloadIfChanged();
    copy.locks->testColumnsTimestampAndReloadIfChanged();
    QCOMPARE(copy.calls, QStringList());
    writeElsewhere(m_category);
    copy.locks->testColumnsTimestampAndReloadIfChanged();
    copy.locks->testCategoryTimestampAndReloadIfChanged();
    writeElsewhere(m_column);
    copy.locks->testCategoryTimestampAndReloadIfChanged();
    copy.locks->testColumnsTimestampAndReloadIfChanged();
    QCOMPARE(copy.calls, QStringList({"reload", "reloadColumn"}));
}

void TestWriteLocks::dialogFallsBackToConfirmation()
{
    Flags state;
    state.categoryTimestamp = getFileTimestamp(m_category);
    state.columnTimestamp = getFileTimestamp(m_column);
    LockHooks hooks;
    hooks.categoryFile = [this] { return m_category; };
    hooks.columnFile = [this] { return m_column; };
    WriteLocks locks({state.categoryChanged, state.columnChanged, state.categoryTimestamp, state.columnTimestamp},
                     hooks);
    QVERIFY(setFileReadOnly(m_category, true));
    QVERIFY(setFileReadOnly(m_column, true));
    messages::Recorder recorder;
    recorder.scriptAnswers({false, true});
    QVERIFY(!locks.lockActualCategory());
    QVERIFY(!locks.lockColumn());
    QCOMPARE(recorder.texts(messages::Recorder::Kind::Confirmation), QStringList({kCategoryText, kColumnText}));
    QVERIFY(isFileReadOnly(m_category));
    QVERIFY(!isFileReadOnly(m_column));
}

void TestWriteLocks::twoCopiesTakeTurns()
{
    Copy a(m_category, m_column);
    Copy b(m_category, m_column);
    // SaveCategory of a copy: replace the file by a new, writable one and remember its time.
    const auto save = [this](Copy &copy) {
        const QString temp = m_dir.filePath("LeafcupboardTempFile_x.tmp");
        QVERIFY(fileops::writeFile(temp, "saved\r\n"));
        QVERIFY(copy.locks->UNlockActualCategory());
        QVERIFY(fileops::replace(temp, m_category));
        QFile f(m_category);
        QVERIFY(f.open(QIODevice::Append));
        m_clock = m_clock.addSecs(7);
        QVERIFY(f.setFileTime(m_clock, QFileDevice::FileModificationTime));
        copy.state.categoryTimestamp = getFileTimestamp(m_category);
        copy.state.categoryChanged = false;
    };

    QVERIFY(a.locks->lockActualCategory());
    QVERIFY(!b.locks->lockActualCategory());
    QCOMPARE(b.calls, QStringList({"reload", "ask category"}));
    save(a);
    QVERIFY(!isFileReadOnly(m_category));

    // B's next edit finds the new time: reload (that keystroke is lost), beep, lock.
    b.calls.clear();
    QVERIFY(b.locks->lockActualCategory());
    QCOMPARE(b.calls, QStringList({"reload", "beep", "saveButton"}));
    a.calls.clear();
    QVERIFY(!a.locks->lockActualCategory());
    QCOMPARE(a.calls, QStringList({"reload", "ask category"}));
    save(b);
    a.calls.clear();
    QVERIFY(a.locks->lockActualCategory());
    QCOMPARE(a.calls, QStringList({"reload", "beep", "saveButton"}));
}

void TestWriteLocks::emergencyExit()
{
    Copy copy(m_category, m_column);
    QVERIFY(copy.locks->lockBoth());
    copy.locks->dropChangedFlags();
    QVERIFY(!copy.state.categoryChanged && !copy.state.columnChanged);
    // The locks stay on the files for the next copy to see.
    QVERIFY(isFileReadOnly(m_category) && isFileReadOnly(m_column));
    QCOMPARE(emergencyExitText(), "A File Error has occured! Leafcupboard will exit to prevent data loss.\r\nPlease "
                                  "report this bug to the Leafcupboard team at:\r\n"
                                      + messages::kSupportEmail.toString() + "    Thank you!");

    messages::Recorder recorder;
    bool reported = false;
    showEmergencyExitMessage(false, reported);
    QVERIFY(!reported);
    showEmergencyExitMessage(true, reported);
    QVERIFY(reported);
    showEmergencyExitMessage(true, reported);
    QCOMPARE(recorder.texts(messages::Recorder::Kind::Error), QStringList({emergencyExitText()}));
}

void TestWriteLocks::lockNotes_data()
{
    QTest::addColumn<QString>("note");    // "", "other machine", "this machine, gone", "this machine, running"
    QTest::addColumn<bool>("noteLocked"); // the note's state
    QTest::addColumn<bool>("readOnly");   // the attribute travelled (or was set by hand)
    QTest::addColumn<bool>("ignore");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<QString>("who"); // the question names this machine ("" for no question, "-" for no name)
    QTest::addColumn<bool>("readOnlyAfter");
    QTest::addColumn<bool>("noteLockedAfter");

    QTest::newRow("no note") << "" << false << false << false << true << "" << true << true;
    QTest::newRow("no note, read-only") << "" << false << true << false << false << "-" << true << false;
    QTest::newRow("another machine, attribute did not travel")
        << "other machine" << true << false << false << false << "LAPTOP" << false << true;
    QTest::newRow("another machine, attribute travelled")
        << "other machine" << true << true << false << false << "LAPTOP" << true << true;
    QTest::newRow("another machine, Ignore")
        << "other machine" << true << false << true << false << "LAPTOP" << false << false;
    QTest::newRow("this machine, process gone")
        << "this machine, gone" << true << true << false << true << "" << true << true;
    QTest::newRow("this machine, process gone, attribute lost")
        << "this machine, gone" << true << false << false << true << "" << true << true;
    QTest::newRow("this machine, process running")
        << "this machine, running" << true << false << false << false << "this" << false << true;
    QTest::newRow("free note") << "other machine" << false << false << false << true << "" << true << true;
    // A copy that knows only the attribute holds the lock; the note is an old one.
    QTest::newRow("free note, read-only") << "other machine" << false << true << false << false << "-" << true << false;
}

void TestWriteLocks::lockNotes()
{
    QFETCH(QString, note);
    QFETCH(bool, noteLocked);
    QFETCH(bool, readOnly);
    QFETCH(bool, ignore);
    QFETCH(bool, granted);
    QFETCH(QString, who);
    QFETCH(bool, readOnlyAfter);
    QFETCH(bool, noteLockedAfter);

    QProcess running;
    running.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(running.waitForStarted());
    const qint64 ended = endedProcessId();
    QVERIFY(ended > 0);
    const QDateTime since = QDateTime::currentDateTimeUtc().addSecs(-600);
    const auto state = noteLocked ? LockNote::State::Locked : LockNote::State::Free;
    std::optional<LockNote> written;
    if (note == u"other machine")
        written = noteFrom("LAPTOP", "LAPTOP01", 4711, state, since);
    else if (note == u"this machine, gone")
        written = noteFrom({}, {}, ended, state, since);
    else if (note == u"this machine, running")
        written = noteFrom({}, {}, running.processId(), state, since);

    for (const bool column : {false, true}) {
        const QString file = column ? m_column : m_category;
        Copy copy(m_category, m_column);
        copy.ignore = ignore;
        if (written)
            QVERIFY(locknote::writeNoteOf(file, *written));
        QVERIFY(setFileReadOnly(file, readOnly));

        messages::Recorder recorder;
        QCOMPARE(column ? copy.locks->lockColumn() : copy.locks->lockActualCategory(), granted);
        QCOMPARE(recorder.texts(), QStringList());
        QStringList calls;
        if (granted) {
            if (!column)
                calls << "saveButton";
        } else {
            if (!column)
                calls << "reload";
            const QString plain = column ? QString("ask column") : QString("ask category");
            if (who == u"-") {
                calls << plain;
            } else {
                const QString machine = who == u"this" ? machine::machineName() : who;
                const QString text = (column ? kColumnText : kCategoryText) + "\r\n\r\nIt is locked on " + machine
                                     + " by " + written->user + " since "
                                     + since.toLocalTime().toString(since.toLocalTime().date() == QDate::currentDate()
                                                                        ? "HH:mm"
                                                                        : "yyyy-MM-dd HH:mm")
                                     + ".";
                calls << "ask " + text;
            }
        }
        QCOMPARE(copy.calls, calls);
        QCOMPARE(isFileReadOnly(file), readOnlyAfter);
        const std::optional<LockNote> after = locknote::readNoteOf(file);
        QCOMPARE(after.has_value(), noteLockedAfter || written.has_value());
        if (after)
            QCOMPARE(after->locked(), noteLockedAfter);
        if (granted) {
            // The lock is this copy's now, and its note says so.
            QCOMPARE(int(locknote::holderOf(after)), int(locknote::Holder::ThisProcess));
            QCOMPARE(after->machineName, machine::machineName());
        } else if (written) {
            // Refused, or released with Ignore: who held it stays on the note.
            QCOMPARE(after->machineId, written->machineId);
            QCOMPARE(after->since, written->since);
        }
        if (column ? copy.state.columnChanged : copy.state.categoryChanged) {
            if (column)
                copy.locks->UNlockColumnKeineÄnderung();
            else
                copy.locks->UNlockActualCategory();
        }
        setFileReadOnly(file, false);
        locknote::removeNoteOf(file);
    }
    running.kill();
    running.waitForFinished();
}

void TestWriteLocks::noteFollowsTheLock()
{
    Copy copy(m_category, m_column);
    messages::Recorder recorder;
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);

    // A save's release: free, and this copy is the last writer.
    QVERIFY(copy.locks->lockActualCategory());
    std::optional<LockNote> note = locknote::readNoteOf(m_category);
    QVERIFY(note && note->locked());
    QCOMPARE(note->processId, machine::processId());
    QCOMPARE(note->user, machine::userName());
    QVERIFY(note->since >= before && note->lastChange == note->since);
    QVERIFY(copy.locks->UNlockActualCategory());
    note = locknote::readNoteOf(m_category);
    QVERIFY(note && !note->locked());
    const std::optional<locknote::LastWriter> writer = locknote::lastWriterOf(m_category);
    QVERIFY(writer);
    QCOMPARE(writer->machineName, machine::machineName());
    QVERIFY(writer->when >= before);

    // The column, released with a save: the same.
    QVERIFY(copy.locks->lockColumn());
    QVERIFY(locknote::readNoteOf(m_column)->locked());
    copy.locks->UNlockColumnAndSave();
    QVERIFY(!locknote::readNoteOf(m_column)->locked());
    QCOMPARE(locknote::lastWriterOf(m_column)->machineName, machine::machineName());

    // Released unchanged: the note as it was before, so that it still names the last writer.
    const LockNote laptop =
        noteFrom("LAPTOP", "LAPTOP01", 4711, LockNote::State::Free, QDateTime::currentDateTimeUtc().addDays(-2));
    QVERIFY(locknote::writeNoteOf(m_column, laptop));
    QVERIFY(copy.locks->lockColumn());
    copy.locks->UNlockColumnKeineÄnderung();
    QCOMPARE(locknote::readNoteOf(m_column), std::optional<LockNote>(laptop));
    // ... and without a note before, none after.
    QVERIFY(locknote::removeNoteOf(m_column));
    QVERIFY(copy.locks->lockColumn());
    copy.locks->UNlockColumnKeineÄnderung();
    QVERIFY(!QFile::exists(lockNotePath(m_column)));

    // The emergency exit keeps the locks and their notes.
    QVERIFY(copy.locks->lockBoth());
    copy.locks->dropChangedFlags();
    QVERIFY(locknote::readNoteOf(m_category)->locked());
    QVERIFY(locknote::readNoteOf(m_column)->locked());
    QVERIFY(isFileReadOnly(m_category) && isFileReadOnly(m_column));
    QCOMPARE(recorder.texts(), QStringList());
    // No temporary file of the notes is left behind.
    QCOMPARE(QDir(m_dir.path()).entryList({"*.tmp"}, QDir::Files), QStringList());
}

void TestWriteLocks::anotherMachineTakesTurns()
{
    // Two machines on one synced folder where the attribute does not travel: only the notes do.
    Copy here(m_category, m_column);
    qputenv("LEAFCUPBOARD_MACHINE_NAME", "LAPTOP");
    qputenv("LEAFCUPBOARD_MACHINE_ID", "LAPTOP01");
    Copy laptop(m_category, m_column);
    QVERIFY(laptop.locks->lockActualCategory());
    qunsetenv("LEAFCUPBOARD_MACHINE_NAME");
    qunsetenv("LEAFCUPBOARD_MACHINE_ID");
    QVERIFY(setFileReadOnly(m_category, false));

    QVERIFY(!here.locks->lockActualCategory());
    QCOMPARE(here.calls.size(), 2);
    QVERIFY2(here.calls.last().startsWith("ask " + kCategoryText + "\r\n\r\nIt is locked on LAPTOP by "),
             qPrintable(here.calls.last()));
    QVERIFY(!isFileReadOnly(m_category));

    // The laptop saves: its release names it as the last writer, and this copy may lock again.
    qputenv("LEAFCUPBOARD_MACHINE_NAME", "LAPTOP");
    qputenv("LEAFCUPBOARD_MACHINE_ID", "LAPTOP01");
    QVERIFY(laptop.locks->UNlockActualCategory());
    qunsetenv("LEAFCUPBOARD_MACHINE_NAME");
    qunsetenv("LEAFCUPBOARD_MACHINE_ID");
    QCOMPARE(locknote::lastWriterOf(m_category)->machineName, "LAPTOP");
    here.calls.clear();
    QVERIFY(here.locks->lockActualCategory());
    QCOMPARE(here.calls, QStringList({"saveButton"}));
    QCOMPARE(locknote::readNoteOf(m_category)->machineName, machine::machineName());
}

void TestWriteLocks::lastChangeFollowsEdits()
{
    Copy copy(m_category, m_column);
    QVERIFY(copy.locks->lockActualCategory());
    // Backdate the note as if the lock had been taken long ago.
    LockNote old = *locknote::readNoteOf(m_category);
    old.since = old.lastChange = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 3600, Qt::UTC);
    QVERIFY(locknote::writeNoteOf(m_category, old));
    // Within the minute: no write at all.
    copy.locks->categoryEdited();
    QCOMPARE(*locknote::readNoteOf(m_category), old);
    copy.locks->setNoteTouchMilliseconds(0);
    copy.locks->categoryEdited();
    const LockNote touched = *locknote::readNoteOf(m_category);
    QVERIFY(touched.locked());
    QVERIFY(touched.lastChange > old.lastChange);
    // Without the lock an edit leaves the note alone.
    QVERIFY(copy.locks->UNlockActualCategory());
    copy.state.categoryChanged = false;
    const LockNote released = *locknote::readNoteOf(m_category);
    copy.locks->categoryEdited();
    QCOMPARE(*locknote::readNoteOf(m_category), released);
}

QTEST_GUILESS_MAIN(TestWriteLocks)
#include "tst_writelocks.moc"
