// Rescue copies of saves that failed are offered back at the next start when they are newer
// than their category's file: Yes puts the copy in place with the replaced file kept aside, No
// leaves it where it is, says so and does not ask again.
#include "../storage/DatedCategoryFiles.h"

#include "base/Messages.h"
#include "shell/RescueCopies.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryWriter.h"
#include "storage/DataFolderSetup.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/RescueCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace lc;
using namespace lc::testing;

class TestRescueCopies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offeredAtStart_data();
    void offeredAtStart();
    void keepReplacesThisRunsCopy();
};

// The notes folder holds "Home" in position 1 and "Work" in position 2, written an hour ago.
void TestRescueCopies::offeredAtStart_data()
{
    QTest::addColumn<QString>("copyName");
    QTest::addColumn<QByteArray>("copy");
    QTest::addColumn<int>("minutesAgo"); // when the copy was written
    QTest::addColumn<QString>("situation"); // "", "locked", "older copy too"
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("offeredFor"); // the position asked about, 0: not asked

    const QByteArray newer = category("Home", "Rescued");
    QTest::newRow("newer, Yes: in place, the file kept aside")
        << "01-01-Category-20261214-003012.lcw" << newer << 10 << "" << true << 1;
    QTest::newRow("newer, No: stays, not asked again")
        << "01-01-Category-20261214-003012.lcw" << newer << 10 << "" << false << 1;
    QTest::newRow("older than its file: not asked")
        << "01-01-Category-20261214-003012.lcw" << newer << 90 << "" << true << 0;
    QTest::newRow("the same as its file: not asked")
        << "01-01-Category-20261214-003012.lcw" << category("Home", "Current") << 10 << "" << true << 0;
    QTest::newRow("the category moved to position 2 since: offered for it")
        << "01-03-Category-20261214-003012.lcw" << category("Work", "Rescued") << 10 << "" << true << 2;
    QTest::newRow("another copy holds the file locked: not asked")
        << "01-01-Category-20261214-003012.lcw" << newer << 10 << "locked" << true << 0;
    QTest::newRow("two copies: the newest asked about")
        << "01-01-Category-20261214-003012.lcw" << newer << 10 << "older copy too" << true << 1;
    QTest::newRow("not a whole category file: not asked")
        << "01-01-Category-20261214-003012.lcw" << newer.left(newer.size() / 2) << 10 << "" << true << 0;
    QTest::newRow("a file kept aside by a restore: not asked")
        << "01-01-Category-before-restore-20261214-003012.lcw" << newer << 10 << "" << true << 0;
}

void TestRescueCopies::offeredAtStart()
{
    QFETCH(QString, copyName);
    QFETCH(QByteArray, copy);
    QFETCH(int, minutesAgo);
    QFETCH(QString, situation);
    QFETCH(bool, answer);
    QFETCH(int, offeredFor);
    QTemporaryDir dir;
    const QString data = dir.filePath("notes") + u'/';
    const QString rescue = dir.filePath("rescue");
    QVERIFY(QDir().mkpath(data) && QDir().mkpath(rescue));
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray home = category("Home", "Current");
    const QByteArray work = category("Work", "Current");
    put(data + getCategoryFilenameFromIndex1to20(1), home, now.addSecs(-3600));
    put(data + getCategoryFilenameFromIndex1to20(2), work, now.addSecs(-3600));
    for (int n = 3; n <= 20; ++n)
        put(data + getCategoryFilenameFromIndex1to20(n), createdEmptyCategoryBytes(), now.addSecs(-3600));
    const QString copyPath = rescue + u'/' + copyName;
    put(copyPath, copy, now.addSecs(-60 * minutesAgo));
    if (situation == u"older copy too")
        put(rescue + "/01-01-Category-20261213-120000.lcw", category("Home", "Older"), now.addSecs(-60 * 30));
    if (situation == u"locked")
        QVERIFY(fileops::setReadOnly(data + getCategoryFilenameFromIndex1to20(1), true));

    messages::Recorder recorder;
    recorder.scriptAnswers({answer});
    shell::RescueCopies copies(rescue);
    const bool restored = copies.offerBack(data);
    const QStringList asked = recorder.texts(messages::Recorder::Kind::Confirmation);
    const QString target = offeredFor ? data + getCategoryFilenameFromIndex1to20(offeredFor) : QString();
    const QByteArray before = offeredFor == 2 ? work : home;
    if (situation == u"locked")
        fileops::setReadOnly(data + getCategoryFilenameFromIndex1to20(1), false);
    if (!offeredFor) {
        QVERIFY(asked.isEmpty());
        QVERIFY(!restored);
        QCOMPARE(fileops::readAll(data + getCategoryFilenameFromIndex1to20(1)).value_or(""), home);
        return;
    }
    // The question names the category, when the copy was written and where it lies.
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked.first().contains(QStringLiteral("(position %1)").arg(offeredFor)));
    QVERIFY(asked.first().contains(QDir::toNativeSeparators(copyPath)));
    QVERIFY(asked.first().contains(QLocale().toString(QFileInfo(copyPath).lastModified(), QLocale::ShortFormat)));
    QCOMPARE(restored, answer);
    const QStringList told = recorder.texts(messages::Recorder::Kind::Information);
    QCOMPARE(told.size(), 1);
    if (answer) {
        QCOMPARE(fileops::readAll(target).value_or(""), copy);
        // The replaced file is kept aside, and the message says where.
        const QStringList aside = QDir(rescue).entryList({QStringLiteral("*before-restore*")});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(fileops::readAll(rescue + u'/' + aside.first()).value_or(""), before);
        QVERIFY(told.first().contains(aside.first()));
    } else {
        QCOMPARE(fileops::readAll(target).value_or(""), before);
        QVERIFY(QFile::exists(copyPath));
        QVERIFY(told.first().contains(QDir::toNativeSeparators(copyPath)));
    }
    // The next start asks nothing more: the file is newer now, or the copy was declined.
    messages::Recorder again;
    QVERIFY(!shell::RescueCopies(rescue).offerBack(data));
    QVERIFY(again.entries().isEmpty());
}

void TestRescueCopies::keepReplacesThisRunsCopy()
{
    QTemporaryDir dir;
    shell::RescueCopies copies(dir.filePath("rescue"));
    CategoryDocument document;
    const QString first = copies.keep(1, document, "Home");
    QVERIFY(!first.isEmpty());
    QCOMPARE(copies.lastPath(), first);
    // The same category again: the same file, newer text.
    QCOMPARE(copies.keep(1, document, "Home"), first);
    // Another category: a copy of its own.
    const QString second = copies.keep(2, document, "Work");
    QVERIFY(!second.isEmpty() && second != first);
    QVERIFY(QFileInfo(second).fileName().startsWith("01-02-Category-"));
}

QTEST_GUILESS_MAIN(TestRescueCopies)
#include "tst_rescuecopies.moc"
