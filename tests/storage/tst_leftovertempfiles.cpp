#include "DatedCategoryFiles.h"

#include "storage/CategoryWriter.h"
#include "storage/DataFolderSetup.h"
#include "storage/FileOperations.h"
#include "storage/LeftoverTempFiles.h"
#include "base/MachineIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace lc;
using namespace lc::testing;

class TestLeftoverTempFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void judged_data();
    void judged();
    void restorePutsItInPlaceAndKeepsTheOlder();
};

// The folder holds "Home" in position 1, written an hour ago, "Work" in 2 and 3 (two files of
// the same name: nobody can say which a leftover belongs to), the rest empty.
void TestLeftoverTempFiles::judged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("minutesAgo"); // when the leftover was written
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("owner"); // whose, as the name says: "" (an older name) or as ownerPart

    const QByteArray newer = category("Home", "Newer");
    QTest::newRow("empty, old enough: removed") << QByteArray() << 10 << true << false << "";
    QTest::newRow("cut off, old enough: removed") << newer.left(newer.size() / 2) << 10 << true << false << "";
    QTest::newRow("whole and newer than its file: offered") << newer << 10 << true << true << "";
    QTest::newRow("whole but older than its file: removed") << newer << 90 << true << false << "";
    QTest::newRow("the same as its file: removed") << category("Home", "Current") << 10 << true << false << "";
    QTest::newRow("a category no file holds: removed") << category("Elsewhere", "X") << 10 << true << false << "";
    QTest::newRow("a name two files hold: removed") << category("Work", "X") << 10 << true << false << "";
    QTest::newRow("young: maybe another copy's save under way") << newer << 1 << false << false << "";
    QTest::newRow("young and empty: left alone too") << QByteArray() << 0 << false << false << "";
    // Names that say whose the file is.
    QTest::newRow("this machine, its process gone: at once, however young")
        << newer << 0 << true << true << "this machine, gone";
    QTest::newRow("this machine, gone, empty: removed at once") << QByteArray() << 0 << true << false
                                                                << "this machine, gone";
    QTest::newRow("this machine, its process running: left alone while young")
        << newer << 1 << false << false << "this machine, running";
    QTest::newRow("this machine, running, old: judged") << newer << 10 << true << true << "this machine, running";
    QTest::newRow("another machine: left alone while young") << newer << 1 << false << false << "another machine";
    QTest::newRow("another machine, old: judged") << newer << 10 << true << true << "another machine";
}

void TestLeftoverTempFiles::judged()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, minutesAgo);
    QFETCH(bool, listed);
    QFETCH(bool, offered);
    QFETCH(QString, owner);
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QDateTime now = QDateTime::currentDateTime();
    put(folder + getCategoryFilenameFromIndex1to20(1), category("Home", "Current"), now.addSecs(-3600));
    put(folder + getCategoryFilenameFromIndex1to20(2), category("Work", "A"), now.addSecs(-3600));
    put(folder + getCategoryFilenameFromIndex1to20(3), category("Work", "B"), now.addSecs(-3600));
    for (int n = 4; n <= 20; ++n)
        put(folder + getCategoryFilenameFromIndex1to20(n), createdEmptyCategoryBytes(), now.addSecs(-3600));
    // A process id no process has (above any pid_max), and this test's own, which runs.
    QString ownerPart;
    if (owner == u"this machine, gone")
        ownerPart = u'.' + machine::machineId() + u".999999999";
    else if (owner == u"this machine, running")
        ownerPart = u'.' + machine::machineId() + u'.' + QString::number(machine::processId());
    else if (owner == u"another machine")
        ownerPart = QStringLiteral(".othermachine0123.999999999");
    const QString temp = folder + "LeafcupboardTempFile_{0F8FAD5B-D9CB-469F-A165-70867728950E}" + ownerPart + ".tmp";
    if (!owner.isEmpty())
        QVERIFY(tempFileOwner(QFileInfo(temp).fileName()).has_value());
    put(temp, bytes, now.addSecs(-60 * minutesAgo));
    put(folder + "Column_{0F8FAD5B-D9CB-469F-A165-70867728950E}.tmp", "not ours to judge", now.addSecs(-9999));

    const QList<LeftoverTempFile> found = findLeftoverTempFiles(folder, now);
    QCOMPARE(found.size(), listed ? 1 : 0);
    if (!listed)
        return;
    QCOMPARE(found.first().path, temp);
    QCOMPARE(found.first().action == LeftoverTempFile::Action::Offer, offered);
    if (offered) {
        QCOMPARE(found.first().categoryFile, folder + getCategoryFilenameFromIndex1to20(1));
        QCOMPARE(found.first().categoryName, "Home");
        QVERIFY(leftoverQuestion(found.first(), 1).contains("\"Home\" (position 1)"));
    }
}

void TestLeftoverTempFiles::restorePutsItInPlaceAndKeepsTheOlder()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QDateTime now = QDateTime::currentDateTime();
    const QString file = folder + getCategoryFilenameFromIndex1to20(1);
    put(file, category("Home", "Current"), now.addSecs(-3600));
    QFile(file).setPermissions(QFileDevice::ReadOwner); // a lock its crashed save left
    const QString temp = folder + "LeafcupboardTempFile_{1}.tmp";
    put(temp, category("Home", "Newer"), now.addSecs(-600));
    const QList<LeftoverTempFile> found = findLeftoverTempFiles(folder, now);
    QCOMPARE(found.size(), 1);
    const QString kept = restoreLeftover(found.first(), dir.filePath("rescue"));
    QVERIFY(!kept.isEmpty());
    QFile restored(file);
    QVERIFY(restored.open(QIODevice::ReadOnly));
    QCOMPARE(restored.readAll(), category("Home", "Newer"));
    QFile older(kept);
    QVERIFY(older.open(QIODevice::ReadOnly));
    QCOMPARE(older.readAll(), category("Home", "Current"));
    QVERIFY(!QFile::exists(temp));
}

QTEST_GUILESS_MAIN(TestLeftoverTempFiles)
#include "tst_leftovertempfiles.moc"
