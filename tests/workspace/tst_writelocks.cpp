#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "base/Messages.h"
#include "storage/WriteLocks.h"

#include <QDateTime>
#include <QFile>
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

QTEST_GUILESS_MAIN(TestWriteLocks)
#include "tst_writelocks.moc"
