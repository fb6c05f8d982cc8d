// The check before a file is replaced: is the file still the version this copy last read or
// wrote? A stamp that tells answers with one stat; an unsure one lets the bytes decide.
#include "base/Seams.h"
#include "storage/DiskVersion.h"
#include "storage/FileOps.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lc;

namespace {

// Sets the file's write time. Whole seconds stand for a file system that keeps no fraction.
void setWriteTime(const QString &path, const QDateTime &when)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

class TestDiskVersion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hashTellsBytesApart();
    void check_data();
    void check();
    void unsureStampBecomesSure();
    void stampOfBytesReadWhileReplaced();
};

void TestDiskVersion::hashTellsBytesApart()
{
    // Every length around the 32-byte steps and the 8-byte tail, one bit flipped anywhere.
    QByteArray bytes(100, 'a');
    for (int n = 0; n <= bytes.size(); ++n) {
        const QByteArrayView view(bytes.constData(), n);
        QCOMPARE(contentHash(view), contentHash(view.toByteArray()));
        for (int i = 0; i < n; ++i) {
            QByteArray flipped = view.toByteArray();
            flipped[i] = char(flipped[i] ^ 0x01);
            QVERIFY2(contentHash(flipped) != contentHash(view), qPrintable(QStringLiteral("%1/%2").arg(i).arg(n)));
        }
        if (n > 0)
            QVERIFY(contentHash(QByteArrayView(bytes.constData(), n - 1)) != contentHash(view));
    }
}

void TestDiskVersion::check_data()
{
    QTest::addColumn<bool>("coarse");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("unchanged");
    QTest::addColumn<bool>("statOnly");

    QTest::newRow("same file") << false << "none" << true << true;
    QTest::newRow("rewritten same size") << false << "same size" << false << false;
    QTest::newRow("rewritten other size") << false << "other size" << false << true;
    QTest::newRow("touched only") << false << "touch" << true << false;
    QTest::newRow("coarse time, same content") << true << "none" << true << false;
    QTest::newRow("coarse time, content rewritten") << true << "same size, same time" << false << false;
    QTest::newRow("coarse time, touched only") << true << "touch" << true << false;
    QTest::newRow("missing file") << false << "remove" << false << true;
}

void TestDiskVersion::check()
{
    QFETCH(bool, coarse);
    QFETCH(QString, change);
    QFETCH(bool, unchanged);
    QFETCH(bool, statOnly);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("01-01-Category.lcw"));
    const QByteArray bytes("first version of the notes\r\n");
    QVERIFY(fileops::writeFile(path, bytes));
    // Written a while ago, so that a fine stamp is sure; a coarse one has no fraction of a second.
    const QDateTime minuteAgo = QDateTime::currentDateTime().addSecs(-60);
    const QDateTime when = minuteAgo.addMSecs((coarse ? 0 : 123) - minuteAgo.time().msec());
    setWriteTime(path, when);
    DiskVersion remembered = DiskVersion::of(path, bytes);
    QCOMPARE(remembered.stampUnsure, coarse);

    if (change == u"same size" || change == u"same size, same time") {
        QVERIFY(fileops::writeFile(path, QByteArray("other version of the notes\r\n").left(bytes.size())));
        QCOMPARE(QFileInfo(path).size(), bytes.size());
        if (change == u"same size, same time")
            setWriteTime(path, when);
        else
            setWriteTime(path, when.addMSecs(3));
    } else if (change == u"other size") {
        QVERIFY(fileops::writeFile(path, QByteArray(bytes + "more\r\n")));
    } else if (change == u"touch") {
        setWriteTime(path, coarse ? when.addSecs(2) : when.addMSecs(5));
    } else if (change == u"remove") {
        QVERIFY(QFile::remove(path));
    }

    DiskVersion again = remembered;
    QCOMPARE(unchangedSince(path, remembered), unchanged);
    // Where the stamp tells, the file's bytes are not read: a read that would fail changes nothing.
    ScopedFault noReading([](FileOp op, const QString &) { return op == FileOp::Read; });
    QCOMPARE(unchangedSince(path, again), statOnly ? unchanged : false);
}

void TestDiskVersion::unsureStampBecomesSure()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Column1.xml"));
    const QByteArray bytes("just written\r\n");
    QVERIFY(fileops::writeFile(path, bytes));
    // Taken at once after the write: a second write in the same clock tick would look the same.
    DiskVersion remembered = DiskVersion::of(path, bytes);
    QVERIFY(remembered.stampUnsure);

    // A rewrite of the same size that keeps the time is seen by its bytes.
    const fileops::FileStamp first = *fileops::stamp(path);
    QVERIFY(fileops::writeFile(path, QByteArray("just WRITTEN\r\n")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QFileInfo(path).lastModified(), QFileDevice::FileModificationTime));
    file.close();
    DiskVersion copy = remembered;
    if (*fileops::stamp(path) == first)
        QVERIFY(!unchangedSince(path, copy));

    // Our own bytes back, time long past: confirmed once by the bytes, then by the stamp alone.
    QVERIFY(fileops::writeFile(path, bytes));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-5).addMSecs(1), QFileDevice::FileModificationTime));
    file.close();
    remembered.stampUnsure = true;
    QVERIFY(unchangedSince(path, remembered));
    QVERIFY(!remembered.stampUnsure);
    ScopedFault noReading([](FileOp op, const QString &) { return op == FileOp::Read; });
    QVERIFY(unchangedSince(path, remembered));
}

void TestDiskVersion::stampOfBytesReadWhileReplaced()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Column1.xml"));
    QVERIFY(fileops::writeFile(path, QByteArray("old")));
    const fileops::FileStamp before{3, 1};
    // The stamp before reading differs from the one after: the bytes must decide every check.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60).addMSecs(1), QFileDevice::FileModificationTime));
    file.close();
    DiskVersion version = DiskVersion::of(path, QByteArray("new"), before);
    QVERIFY(version.stampUnsure);
    QVERIFY(!unchangedSince(path, version));

    DiskVersion missing = DiskVersion::missing();
    QVERIFY(!unchangedSince(path, missing));
    QVERIFY(QFile::remove(path));
    QVERIFY(unchangedSince(path, missing));
    DiskVersion unknown;
    QVERIFY(!unchangedSince(path, unknown));
}

QTEST_GUILESS_MAIN(TestDiskVersion)
#include "tst_diskversion.moc"
