#include "base/Messages.h"
#include "base/Seams.h"
#include "storage/FileOperations.h"
#include "base/MachineIdentity.h"
#include "storage/FileOps.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace lc;
using fileops::Op;

class TestFileOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void categoryNames_data();
    void categoryNames();
    void guidAndTempNames();
    void renameFileNameIsKeptForTheRun();
    void timestamp();
    void md5_data();
    void md5();
    void readOnlyBit();
    void parentFolder_data();
    void parentFolder();
    void rightsTest_data();
    void rightsTest();
    void rightsMessages();
    void faultRuleText();
    void replaceIsAtomicOverExisting();
    void explorerFallsBackToFolder();

private:
    QTemporaryDir m_dir;
    QStringList entries() const { return QDir(m_dir.path()).entryList(QDir::Files); }
};

void TestFileOperations::categoryNames_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("error");
    QTest::newRow("1") << 1 << "01-01-Category.lcw" << false;
    QTest::newRow("7") << 7 << "01-07-Category.lcw" << false;
    QTest::newRow("10") << 10 << "01-10-Category.lcw" << false;
    QTest::newRow("20") << 20 << "01-20-Category.lcw" << false;
    QTest::newRow("21") << 21 << "Not Available" << true;
    QTest::newRow("0") << 0 << "Not Available" << true;
}

void TestFileOperations::categoryNames()
{
    QFETCH(int, position);
    QFETCH(QString, name);
    QFETCH(bool, error);
    messages::Recorder recorder;
    QCOMPARE(getCategoryFilenameFromIndex1to20(position), name);
    QCOMPARE(recorder.texts(messages::Recorder::Kind::Error),
             error ? QStringList{u"Exception in getCategoryFilenameFromIndex1to20! " + QString::number(position)}
                   : QStringList{});
}

void TestFileOperations::guidAndTempNames()
{
    static const QRegularExpression guid(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const QString a = getNewGUIDString();
    QVERIFY2(guid.match(a).hasMatch(), qPrintable(a));
    QVERIFY(a != getNewGUIDString());

    const QString named = getUniqueTempFileName(m_dir.path(), QStringLiteral("Column"));
    QVERIFY(named.startsWith(m_dir.path() + u"/Column_{"));
    QVERIFY(named.endsWith(u"}.tmp"));
    QVERIFY(!QFile::exists(named));
    // A save's temporary file says whose it is: this machine and this process.
    const QString saveTemp = createUniqueTempFile(m_dir.path(), QStringLiteral("LeafcupboardTempFile"));
    QVERIFY(QFileInfo(saveTemp).fileName().startsWith(u"LeafcupboardTempFile_{"));
    QVERIFY(saveTemp.endsWith(u"}." + machine::machineId() + u'.' + QString::number(machine::processId()) + u".tmp"));
    QFile::remove(saveTemp);
    const std::optional<TempFileOwner> owner = tempFileOwner(QFileInfo(saveTemp).fileName());
    QVERIFY(owner);
    QCOMPARE(owner->machineId, machine::machineId());
    QCOMPARE(owner->processId, machine::processId());
    // Names made before they said whose: no owner.
    QVERIFY(!tempFileOwner(QStringLiteral("LeafcupboardTempFile_{0F8FAD5B-D9CB-469F-A165-70867728950E}.tmp")));
    QVERIFY(!tempFileOwner(QStringLiteral("LeafcupboardTempFile_{0F8FAD5B-D9CB-469F-A165-70867728950E}.x.y.tmp")));

    const QString created = createUniqueTempFile(m_dir.path(), QStringLiteral("LeafcupboardTempFile"));
    QVERIFY(QFile::exists(created));
    QCOMPARE(QFileInfo(created).size(), 0);
    QFile::remove(created);

    ScopedFault fault([](Op op, const QString &) { return op == Op::Create; });
    QCOMPARE(createUniqueTempFile(m_dir.path(), QStringLiteral("X")), QStringLiteral("ERROR"));
}

void TestFileOperations::renameFileNameIsKeptForTheRun()
{
    const QString first = GetRenameFileName();
    QVERIFY(first.startsWith(u"Rename_{"));
    QVERIFY(first.endsWith(u"}.tmp"));
    QCOMPARE(GetRenameFileName(), first);
}

void TestFileOperations::timestamp()
{
    const QString name = m_dir.filePath(QStringLiteral("stamp.txt"));
    QCOMPARE(getFileTimestamp(name), -1.0);
    QVERIFY(fileops::writeFile(name, "same"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QDateTime base = QDateTime::currentDateTime().addSecs(-3600);
    QVERIFY(file.setFileTime(base, QFileDevice::FileModificationTime));
    file.close();
    const double before = getFileTimestamp(name);
    // Days since 1899-12-30, with the time of day as fraction.
    const QDateTime local = QFileInfo(name).lastModified().toLocalTime();
    QCOMPARE(before, QDate(1899, 12, 30).daysTo(local.date()) + local.time().msecsSinceStartOfDay() / 86400000.0);
    QVERIFY(fileops::writeFile(name, "same"));
    QVERIFY(getFileTimestamp(name) != before);
}

void TestFileOperations::md5_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("digest");
    QTest::newRow("empty") << QByteArray() << "D41D8CD98F00B204E9800998ECF8427E";
    QTest::newRow("abc") << QByteArray("abc") << "900150983CD24FB0D6963F7D28E17F72";
    QTest::newRow("rfc 1321 long") << QByteArray(
        "12345678901234567890123456789012345678901234567890123456789012345678901234567890")
                                   << "57EDF4A22BE3C955AC49DA2E2107B67A";
}

void TestFileOperations::md5()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, digest);
    const QString name = m_dir.filePath(QStringLiteral("md5.bin"));
    QVERIFY(fileops::writeFile(name, content));
    QCOMPARE(getFileMD5Hash(name), std::optional<QString>(digest));
    QFile::remove(name);
    QCOMPARE(getFileMD5Hash(name), std::nullopt);
}

void TestFileOperations::readOnlyBit()
{
    const QString name = m_dir.filePath(QStringLiteral("lock.lcw"));
    QVERIFY(!isFileReadOnly(name));
    QVERIFY(!setFileReadOnly(name, true)); // missing file
    QVERIFY(fileops::writeFile(name, "x"));
    const auto otherBits = QFile::permissions(name) & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser);
    QVERIFY(setFileReadOnly(name, true));
    QVERIFY(isFileReadOnly(name));
    QVERIFY(!(QFile::permissions(name) & QFileDevice::WriteOwner));
    QVERIFY(setFileReadOnly(name, false));
    QVERIFY(!isFileReadOnly(name));
    QCOMPARE(QFile::permissions(name) & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser), otherBits);

    // Through a link, the target carries the attribute.
    const QString link = m_dir.filePath(QStringLiteral("link.lcw"));
    QVERIFY(QFile::link(name, link));
    QVERIFY(setFileReadOnly(link, true));
    QVERIFY(isFileReadOnly(name));
    QVERIFY(setFileReadOnly(link, false));
    QFile::remove(link);
    QFile::remove(name);
}

void TestFileOperations::parentFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("parent");
    QTest::newRow("folder") << "/opt/Programs/Notes/"
                            << "/opt/Programs/";
    QTest::newRow("file") << "/opt/Programs/Notes/x.exe"
                          << "/opt/Programs/";
    QTest::newRow("windows") << "C:\\Programs\\Notes\\"
                             << "C:\\Programs\\";
    QTest::newRow("top") << "/Notes/"
                         << "/";
    QTest::newRow("no folder") << "Notes"
                               << "";
}

void TestFileOperations::parentFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, parent);
    QCOMPARE(getParentFolder(path), parent);
}

void TestFileOperations::rightsTest_data()
{
    QTest::addColumn<int>("failing");    // -1: nothing fails
    QTest::addColumn<int>("failOnCall"); // for attribute changes: which call fails
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("fileRemains");
    QTest::newRow("all fine") << -1 << 0 << 0 << false;
    QTest::newRow("create") << int(Op::Create) << 1 << 1 << false;
    QTest::newRow("attributes first") << int(Op::SetAttributes) << 1 << 2 << false;
    QTest::newRow("attributes third") << int(Op::SetAttributes) << 3 << 2 << false;
    QTest::newRow("write") << int(Op::Write) << 1 << 3 << false;
    QTest::newRow("read") << int(Op::Read) << 1 << 4 << false;
    QTest::newRow("delete") << int(Op::Remove) << 1 << 5 << true;
}

void TestFileOperations::rightsTest()
{
    QFETCH(int, failing);
    QFETCH(int, failOnCall);
    QFETCH(int, expected);
    QFETCH(bool, fileRemains);

    QTemporaryDir dir;
    int calls = 0;
    ScopedFault fault([&](Op op, const QString &) {
        if (int(op) != failing)
            return false;
        return ++calls == failOnCall;
    });
    QCOMPARE(testFileRightsInFolder(dir.path()), expected);
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    QCOMPARE(left.size(), fileRemains ? 1 : 0);
    if (fileRemains)
        QVERIFY(left.first().startsWith(u"LeafcupboardTempFile_{"));
}

void TestFileOperations::rightsMessages()
{
    messages::Recorder recorder;
    showRightsProblem(0, QStringLiteral("/data/"));
    QVERIFY(recorder.entries().isEmpty());
    showRightsProblem(1, QStringLiteral("/data/"));
    showRightsProblem(5, QStringLiteral("/data/"));
    showRightsProblem(3, QStringLiteral("/data/"), 2);
    QCOMPARE(recorder.texts(messages::Recorder::Kind::Error),
             QStringList({"Error: Leafcupboard could not create any files! Please check if you have sufficient "
                          "Windows User rights to create files in this folder:\r\n/data/",
                          "Delete: Cannot delete a exiting file! Please check if you have sufficient rights to "
                          "delete files in:\r\n/data/",
                          QString::fromUtf8("Schreiben: Problem beim Schreiben in die Datei! Bitte prüfen Sie ob Sie "
                                            "genug Rechte zum Schreiben in Dateien haben im Ordner:\r\n/data/")}));
}

void TestFileOperations::faultRuleText()
{
    const fileops::FaultRule rule = fileops::faultRuleFromText(QStringLiteral("create, rename:-Category.lcw,bogus"));
    QVERIFY(rule);
    QVERIFY(rule(Op::Create, QStringLiteral("/x/anything")));
    QVERIFY(rule(Op::Rename, QStringLiteral("/x/01-01-Category.lcw")));
    QVERIFY(!rule(Op::Rename, QStringLiteral("/x/Column1.xml")));
    QVERIFY(!rule(Op::Remove, QStringLiteral("/x/01-01-Category.lcw")));
    QVERIFY(!fileops::faultRuleFromText(QStringLiteral("nothing")));
}

void TestFileOperations::replaceIsAtomicOverExisting()
{
    const QString target = m_dir.filePath(QStringLiteral("target.lcw"));
    const QString temp = m_dir.filePath(QStringLiteral("new.tmp"));
    QVERIFY(fileops::writeFile(target, "old"));
    QVERIFY(fileops::writeFile(temp, "new", true));
    QVERIFY(!fileops::rename(temp, target)); // plain rename never overwrites
    QVERIFY(fileops::replace(temp, target));
    QCOMPARE(*fileops::readAll(target), QByteArray("new"));
    QVERIFY(!QFile::exists(temp));
    QFile::remove(target);
}

void TestFileOperations::explorerFallsBackToFolder()
{
    QList<QPair<QString, bool>> calls;
    QList<bool> cursor;
    {
        ScopedSeams seams;
        seams->desktop = {[&](bool on) { cursor.append(on); },
                          [&](const QString &path, bool select) {
                              calls.append({path, select});
                          },
                          {}};
        const QString file = m_dir.filePath(QStringLiteral("shown.lcw"));
        QVERIFY(fileops::writeFile(file, "x"));
        openFolderInExplorer(file, true);
        openFolderInExplorer(m_dir.filePath(QStringLiteral("missing.lcw")), true);
    }
    const QString file = m_dir.filePath(QStringLiteral("shown.lcw"));
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0], qMakePair(file, true));
    QCOMPARE(calls[1], qMakePair(QString(m_dir.path() + u'/'), false));
    QCOMPARE(cursor, QList<bool>({true, false, true, false}));
    QFile::remove(file);
}

QTEST_GUILESS_MAIN(TestFileOperations)
#include "tst_fileoperations.moc"
