// Conflict copies of the program's files: the names sync engines and this program give them,
// the names that only look like one, the list of copies already told about.
#include "base/MachineIdentity.h"
#include "base/Seams.h"
#include "storage/ConflictCopies.h"
#include "storage/FileOps.h"

#include <QTemporaryDir>
#include <QTest>

using namespace lc;

class TestConflictCopies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recognises_data();
    void recognises();
    void nearMisses_data();
    void nearMisses();
    void ownNamesAreRecognised();
    void findsCopiesInAFolder();
    void announcementSaysWhatWhoWhenWhere();
    void announcedListSurvivesARestart();
    void copiesFollowAMove();
};

void TestConflictCopies::recognises_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("original");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("maker");
    QTest::addColumn<QString>("when"); // yyyy-MM-dd HH:mm:ss, or the day alone
    QTest::addColumn<QString>("device");

    const int own = int(ConflictMaker::ThisProgram);
    const int st = int(ConflictMaker::Syncthing);
    const int nc = int(ConflictMaker::NextcloudOrOwnCloud);
    const int cd = int(ConflictMaker::CloudDrive);
    QTest::newRow("syncthing category") << "01-01-Category.sync-conflict-20261213-101010-ABCDEF7.lcw"
                                        << "01-01-Category.lcw" << 1 << st << "2026-12-13 10:10:10"
                                        << "ABCDEF7";
    QTest::newRow("syncthing without device") << "01-20-Category.sync-conflict-20261213-235959.lcw"
                                              << "01-20-Category.lcw" << 20 << st << "2026-12-13 23:59:59"
                                              << "";
    QTest::newRow("syncthing column") << "Column1.sync-conflict-20250101-000000-Q2W3E4R.xml"
                                      << "Column1.xml" << 0 << st << "2025-01-01 00:00:00"
                                      << "Q2W3E4R";
    QTest::newRow("nextcloud") << "01-07-Category (conflicted copy 2026-12-13 101010).lcw"
                               << "01-07-Category.lcw" << 7 << nc << "2026-12-13 10:10:10"
                               << "";
    QTest::newRow("nextcloud with user") << "01-07-Category (conflicted copy anna 2026-12-13 101010).lcw"
                                         << "01-07-Category.lcw" << 7 << nc << "2026-12-13 10:10:10"
                                         << "anna";
    QTest::newRow("owncloud settings") << "UserLite (conflicted copy 2018-04-10 093612).xml"
                                       << "UserLite.xml" << 0 << nc << "2018-04-10 09:36:12"
                                       << "";
    QTest::newRow("older client") << "01-02-Category_conflict-20261213-101010.lcw"
                                  << "01-02-Category.lcw" << 2 << nc << "2026-12-13 10:10:10"
                                  << "";
    QTest::newRow("dropbox") << "01-01-Category (Anna's conflicted copy 2026-12-13).lcw"
                             << "01-01-Category.lcw" << 1 << cd << "2026-12-13"
                             << "Anna";
    QTest::newRow("dropbox computer, numbered")
        << "01-03-Category (Anna's MacBook's conflicted copy 2026-12-13 (1)).lcw"
        << "01-03-Category.lcw" << 3 << cd << "2026-12-13"
        << "Anna's MacBook";
    QTest::newRow("typographic apostrophe") << "Column1 (Anna’s conflicted copy 2026-12-13).xml"
                                            << "Column1.xml" << 0 << cd << "2026-12-13"
                                            << "Anna";
    QTest::newRow("this program") << "01-03-Category.conflict-20261213-104200-LAPTOP.lcw"
                                  << "01-03-Category.lcw" << 3 << own << "2026-12-13 10:42:00"
                                  << "LAPTOP";
    QTest::newRow("this program, machine with dashes") << "Column1.conflict-20261213-104200-my-desk_2.xml"
                                                       << "Column1.xml" << 0 << own << "2026-12-13 10:42:00"
                                                       << "my-desk_2";
}

void TestConflictCopies::recognises()
{
    QFETCH(QString, name);
    QFETCH(QString, original);
    QFETCH(int, position);
    QFETCH(int, maker);
    QFETCH(QString, when);
    QFETCH(QString, device);

    const std::optional<ConflictCopy> copy = recogniseConflictCopy(name);
    QVERIFY(copy);
    QCOMPARE(copy->fileName, name);
    QCOMPARE(copy->originalName, original);
    QCOMPARE(copy->categoryPosition, position);
    QCOMPARE(int(copy->maker), maker);
    const bool withTime = when.size() > 10;
    QCOMPARE(copy->whenHasTime, withTime);
    QCOMPARE(copy->when.toString(withTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd")),
             when);
    QCOMPARE(copy->device, device);
}

void TestConflictCopies::nearMisses_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("the file itself") << "01-01-Category.lcw";
    QTest::newRow("numbered copy") << "01-01-Category (1).lcw";
    QTest::newRow("drive's machine suffix") << "01-01-Category-DESKTOP-4F2.lcw";
    QTest::newRow("position 21") << "01-21-Category.sync-conflict-20261213-101010-ABCDEF7.lcw";
    QTest::newRow("position 00") << "01-00-Category (conflicted copy 2026-12-13 101010).lcw";
    QTest::newRow("not our file") << "notes.sync-conflict-20261213-101010-ABCDEF7.txt";
    QTest::newRow("wrong suffix") << "01-01-Category.sync-conflict-20261213-101010-ABCDEF7.xml";
    QTest::newRow("month 13") << "01-01-Category.sync-conflict-20261313-101010-ABCDEF7.lcw";
    QTest::newRow("hour 25") << "01-01-Category (conflicted copy 2026-12-13 251010).lcw";
    QTest::newRow("short date") << "01-01-Category.sync-conflict-2026121-101010-ABCDEF7.lcw";
    QTest::newRow("device too long") << "01-01-Category.sync-conflict-20261213-101010-ABCDEF78.lcw";
    QTest::newRow("syncthing temporary") << ".syncthing.01-01-Category.lcw.tmp";
    QTest::newRow("our temporary file") << "LeafcupboardTempFile_{0f8fad5b-d9cb-469f-a165-70867728950e}.tmp";
    QTest::newRow("conflicted copy without date") << "01-01-Category (conflicted copy).lcw";
    QTest::newRow("dropbox without owner") << "01-01-Category (conflicted copy 2026-12-13).lcw";
    QTest::newRow("no space before bracket") << "01-01-Category(conflicted copy 2026-12-13 101010).lcw";
    QTest::newRow("text after the suffix") << "01-01-Category.sync-conflict-20261213-101010-ABCDEF7.lcw.bak";
    QTest::newRow("own shape without machine") << "01-01-Category.conflict-20261213-104200.lcw";
    QTest::newRow("lower case stem") << "01-01-category.sync-conflict-20261213-101010-ABCDEF7.lcw";
    QTest::newRow("empty") << "";
}

void TestConflictCopies::nearMisses()
{
    QFETCH(QString, name);
    QVERIFY(!recogniseConflictCopy(name));
}

void TestConflictCopies::ownNamesAreRecognised()
{
    // Whatever the machine is called, the name this program gives a copy reads back as its copy.
    const QDateTime when(QDate(2026, 12, 13), QTime(10, 42, 0));
    for (const QString &machine : {QStringLiteral("LAPTOP"), QStringLiteral("Anna's PC (home)"), QString(),
                                   QStringLiteral("Büro-Rechner"), QString(60, u'x')}) {
        for (const QString &file : {QStringLiteral("01-03-Category.lcw"), QStringLiteral("Column1.xml")}) {
            const QString name = conflictCopyName(file, when, machine);
            const std::optional<ConflictCopy> copy = recogniseConflictCopy(name);
            QVERIFY2(copy, qPrintable(name));
            QCOMPARE(copy->maker, ConflictMaker::ThisProgram);
            QCOMPARE(copy->originalName, file);
            QCOMPARE(copy->when, when);
        }
    }
}

void TestConflictCopies::findsCopiesInAFolder()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    for (const char *name : {"01-01-Category.lcw", "01-01-Category.sync-conflict-20261213-101010-ABCDEF7.lcw",
                             "Column1 (conflicted copy 2026-12-13 101010).xml", "01-01-Category (1).lcw", "readme.txt"})
        QVERIFY(fileops::writeFile(folder + QString::fromLatin1(name), "x"));
    QVERIFY(QDir().mkpath(folder + "01-02-Category.sync-conflict-20261213-101010-ABCDEF7.lcw")); // a folder
    const QList<ConflictCopy> copies = findConflictCopies(folder);
    QStringList names;
    for (const ConflictCopy &copy : copies)
        names << copy.fileName;
    QCOMPARE(names, QStringList({"01-01-Category.sync-conflict-20261213-101010-ABCDEF7.lcw",
                                 "Column1 (conflicted copy 2026-12-13 101010).xml"}));
    QVERIFY(findConflictCopies(folder + "missing/").isEmpty());
}

void TestConflictCopies::announcementSaysWhatWhoWhenWhere()
{
    const ConflictCopy copy = *recogniseConflictCopy(u"01-03-Category.sync-conflict-20261213-101010-ABCDEF7.lcw");
    const QString text = conflictCopyAnnouncement(copy, QStringLiteral("/home/anna/Notes/"), QStringLiteral("Work"));
    for (const char *part :
         {"the category \"Work\" (position 3, file 01-03-Category.lcw)", "Syncthing made it", "2026-12-13 at 10:10:10",
          "ABCDEF7", "/home/anna/Notes/01-03-Category.sync-conflict-20261213-101010-ABCDEF7.lcw",
          "keeps the version the sync engine chose", "Nothing has been deleted", "search (F3)"})
        QVERIFY2(text.contains(QLatin1String(part)), qPrintable(text));

    const ConflictCopy column = *recogniseConflictCopy(u"Column1 (Anna's conflicted copy 2026-12-13).xml");
    const QString columnText = conflictCopyAnnouncement(column, QStringLiteral("/n/"), QString());
    QVERIFY2(columnText.contains(QLatin1String("category column")), qPrintable(columnText));
    QVERIFY2(columnText.contains(QLatin1String("on 2026-12-13, from Anna")), qPrintable(columnText));
    QVERIFY2(!columnText.contains(QLatin1String("search")), qPrintable(columnText));

    const ConflictCopy unnamed = *recogniseConflictCopy(u"01-05-Category_conflict-20261213-101010.lcw");
    QVERIFY(conflictCopyAnnouncement(unnamed, QStringLiteral("/n/"), QStringLiteral("  "))
                .contains(QLatin1String("the category at position 5")));
}

void TestConflictCopies::announcedListSurvivesARestart()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    {
        AnnouncedConflictCopies told(folder);
        QVERIFY(!told.contains(QStringLiteral("a.lcw")));
        QVERIFY(told.add(QStringLiteral("a.lcw")));
        QVERIFY(told.add(QStringLiteral("Anna’s b.lcw")));
    }
    // Another run on the same machine added one meanwhile: neither list loses a name.
    AnnouncedConflictCopies later(folder);
    AnnouncedConflictCopies other(folder);
    QVERIFY(other.add(QStringLiteral("c.lcw")));
    QVERIFY(later.add(QStringLiteral("d.lcw")));
    // A list read before a copy was written and told sees it once it looks again.
    QVERIFY(!other.contains(QStringLiteral("d.lcw")));
    other.refresh();
    QVERIFY(other.contains(QStringLiteral("d.lcw")));
    AnnouncedConflictCopies restarted(folder);
    for (const char *name : {"a.lcw", "c.lcw", "d.lcw"})
        QVERIFY(restarted.contains(QString::fromLatin1(name)));
    QVERIFY(restarted.contains(QStringLiteral("Anna’s b.lcw")));
    QVERIFY(AnnouncedConflictCopies::listFile(folder).startsWith(machine::perMachineFolder(folder)));
}

void TestConflictCopies::copiesFollowAMove()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QStringList before{"01-03-Category.conflict-20261213-104200-LAPTOP.lcw",
                             "01-03-Category.sync-conflict-20261213-101010-ABCDEF7.lcw",
                             "01-04-Category (Anna's conflicted copy 2026-12-13).lcw",
                             "01-05-Category.sync-conflict-20261213-101010-ABCDEF7.lcw",
                             "Column1.sync-conflict-20250101-000000-Q2W3E4R.xml"};
    for (const QString &name : before)
        QVERIFY(fileops::writeFile(folder + name, name.toUtf8()));
    AnnouncedConflictCopies told(folder);
    QVERIFY(told.add(before[0]));

    QStringList renamed = swapConflictCopies(folder, 3, 4);
    renamed.sort();
    QCOMPARE(renamed, QStringList({"01-03-Category (Anna's conflicted copy 2026-12-13).lcw",
                                   "01-04-Category.conflict-20261213-104200-LAPTOP.lcw",
                                   "01-04-Category.sync-conflict-20261213-101010-ABCDEF7.lcw"}));
    QStringList names;
    for (const ConflictCopy &copy : findConflictCopies(folder))
        names << copy.fileName;
    QCOMPARE(names, QStringList({"01-03-Category (Anna's conflicted copy 2026-12-13).lcw",
                                 "01-04-Category.conflict-20261213-104200-LAPTOP.lcw",
                                 "01-04-Category.sync-conflict-20261213-101010-ABCDEF7.lcw",
                                 "01-05-Category.sync-conflict-20261213-101010-ABCDEF7.lcw",
                                 "Column1.sync-conflict-20250101-000000-Q2W3E4R.xml"}));
    // Each holds what it held, and only real copies are in the folder: nothing left aside.
    QCOMPARE(*fileops::readAll(folder + "01-04-Category.conflict-20261213-104200-LAPTOP.lcw"), before[0].toUtf8());
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(u".tmp").size(), 0);
    // The copy told about before the move is not told again under its new name.
    QVERIFY(AnnouncedConflictCopies(folder).contains("01-04-Category.conflict-20261213-104200-LAPTOP.lcw"));

    // A move back puts every name back.
    swapConflictCopies(folder, 4, 3);
    names.clear();
    for (const ConflictCopy &copy : findConflictCopies(folder))
        names << copy.fileName;
    QCOMPARE(names, before);
}

QTEST_GUILESS_MAIN(TestConflictCopies)
#include "tst_conflictcopies.moc"
