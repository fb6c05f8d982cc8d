#include "DatedCategoryFiles.h"

#include "storage/CategoryReader.h"
#include "storage/FileOps.h"
#include "storage/RescueCopy.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace lc;
using namespace lc::testing;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestRescueCopy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void names_data();
    void names();
    void copyReadsBackAsTheCategory_data();
    void copyReadsBackAsTheCategory();
    void messagesSayWhere();
};

void TestRescueCopy::names_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("category file") << "01-03-Category.lcw" << "01-03-Category-20261214-003012.lcw";
    QTest::newRow("no suffix") << "Notes" << "Notes-20261214-003012";
}

void TestRescueCopy::names()
{
    QFETCH(QString, fileName);
    QFETCH(QString, expected);
    QCOMPARE(rescueCopyName(fileName, QDateTime(QDate(2026, 12, 14), QTime(0, 30, 12))), expected);
}

void TestRescueCopy::copyReadsBackAsTheCategory_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<bool>("again");
    QTest::newRow("folder made on the way") << false << false;
    QTest::newRow("second failure: the same copy, newer text") << true << true;
}

void TestRescueCopy::copyReadsBackAsTheCategory()
{
    QFETCH(bool, folderExists);
    QFETCH(bool, again);
    QTemporaryDir dir;
    const QString folder = dir.filePath("deep/rescue");
    if (folderExists)
        QVERIFY(QDir().mkpath(folder));
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    QString path = writeRescueCopy(folder, "01-02-Category.lcw", oneTitle("First"), "Work", {}, when);
    QVERIFY(!path.isEmpty());
    QString title = "First";
    if (again) {
        const QString second = writeRescueCopy(folder, "01-02-Category.lcw", oneTitle("Second"), "Work", path,
                                               when.addSecs(60));
        QCOMPARE(second, path);
        title = "Second";
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
    const CategoryParseResult parsed = parseCategoryFileBuffer(readAll(path));
    QCOMPARE(parsed.state, RESULT_LOADSAVEOKAY);
    QCOMPARE(parsed.document.pages.size(), 1);
    QCOMPARE(parsed.document.pages[0].title.text, title);
}

void TestRescueCopy::messagesSayWhere()
{
    // Into the user's data folder (here the test mode's), never into the notes folder.
    const QString path = rescueCategory("01-01-Category.lcw", oneTitle("Kept"), "Home");
    QVERIFY(path.startsWith(rescueFolder()));
    QVERIFY(rescueMessage(path).contains(path));
    QVERIFY(switchWithUnsavedQuestion(path).contains(path));
    QVERIFY(exitWithUnsavedQuestion(path).contains(path));
    QVERIFY(!rescueMessage({}).contains("kept in this file"));
    QFile::remove(path);
}

QTEST_GUILESS_MAIN(TestRescueCopy)
#include "tst_rescuecopy.moc"
