// Earlier versions of the categories: what every save replaced is kept, compressed, in the data
// folder; thinned as it ages; following a category that moves; and never a reason for a save to
// fail, not even on a full disk.
#include "base/Seams.h"
#include "storage/CategoryFile.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/ConflictCopies.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/GuardedSave.h"
#include "storage/VersionStore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace lc;

namespace {

// The fixed now for every store. Times given to keep are offsets from it, so slot and budget
// decisions are the same on each run.
const QDateTime kNoon(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);

// A category with one single-field page; in these tests only the title text tells two documents
// apart.
CategoryDocument onePage(const QString &title)
{
    CategoryDocument doc;
    CategoryPage page;
    page.caption = QStringLiteral("Page");
    page.title.text = title;
    page.design = ONE_FIELD;
    page.fields = {CategoryField{}};
    doc.pages.append(page);
    return doc;
}

// Compressible, as notes are, and different for each n.
QByteArray content(int n)
{
    // About 2000 lines cycling through 37 texts, so the compressed size is a small fraction of the
    // raw one. The first line makes each n distinct.
    QByteArray bytes = "version " + QByteArray::number(n) + "\r\n";
    for (int i = 0; i < 2000; ++i)
        bytes += "{\\rtf1 line " + QByteArray::number(i % 37) + " of the notes}\r\n";
    return bytes;
}

} // namespace

class TestVersionStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void keptVersionReadsBack();
    void fileNamesRoundTrip_data();
    void fileNamesRoundTrip();
    void burstOfSavesIsCoalesced();
    void budgetDropsOldestNeverNewest();
    void defaultBudgetFollowsTheNotes();
    void versionsFollowAMove();
    void damagedVersionReadsAsNone_data();
    void damagedVersionReadsAsNone();
    void conflictCopiesAreListed();
    void twoMachinesKeepingTheSameVersionWriteOneFile();
    void saveKeepsWhatItReplaced();
    void mergedSaveKeepsTheOtherCopysVersion();
    void fullDiskLeavesTheSaveAlone_data();
    void fullDiskLeavesTheSaveAlone();
    void leftoverOfAnEndedRunIsRemoved();
    void textIndexTravelsWithTheVersion();
    void indexingNeverHoldsUpTheExit();

private:
    // The temporary folder with a trailing slash, so file names can be appended directly. init
    // installs it as the program's data folder.
    QString data() const { return m_dir->path() + u'/'; }
    QString categoryPath(int position) const { return data() + categoryFileName(position); }
    // Paths relative to folder of every file below it, hidden ones included. Sorting makes
    // comparisons independent of listing order.
    QStringList filesUnder(const QString &folder) const
    {
        QStringList out;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(folder).relativeFilePath(it.next());
        out.sort();
        return out;
    }
    // Every store uses the same data folder. machineId marks this machine's files, and "Desk "
    // plus the id is the name recorded as having saved. The clock is fixed at kNoon so retention
    // decisions repeat.
    std::unique_ptr<VersionStore> store(const QString &machineId = QStringLiteral("m1"))
    {
        auto s = std::make_unique<VersionStore>(data(), machineId, QStringLiteral("Desk ") + machineId);
        s->setClock([] { return kNoon; });
        return s;
    }
    // Contents of a position's versions in the order versions() lists them. Unreadable ones show
    // as (damaged), so a failed comparison names them.
    static QList<QByteArray> contents(const VersionStore &store, int position)
    {
        QList<QByteArray> out;
        for (const CategoryVersion &v : store.versions(position))
            out << store.read(v).value_or("(damaged)");
        return out;
    }

    ScopedSeams m_seams;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestVersionStore::init()
{
    // A fresh folder per test function, made the data folder so code that finds it through the
    // seams uses this one.
    m_dir = std::make_unique<QTemporaryDir>();
    m_seams->dataFolder = data();
}

void TestVersionStore::keptVersionReadsBack()
{
    auto versions = store();
    // 13 bytes with a NUL, a CRLF and a lone CR: stored content must come back byte for byte, not
    // as text.
    const QByteArray withNul("a\0b\r\nlone CR\r", 13);
    // The fourth argument names the machine that saved. Without it the store records its own name,
    // as three[0] shows.
    versions->keep(3, content(1), kNoon.addSecs(-3600), QStringLiteral("LAPTOP"));
    versions->keep(3, withNul, kNoon.addSecs(-60));
    // A local-time stamp is still listed in UTC and compares equal to the UTC time.
    versions->keep(4, content(2), kNoon.addSecs(-120).toLocalTime());
    // keep writes in the background, so waitForWrites comes before any listing or reading.
    versions->waitForWrites();

    const QList<CategoryVersion> three = versions->versions(3);
    QCOMPARE(three.size(), 2);
    QCOMPARE(three[0].time, kNoon.addSecs(-60));
    QCOMPARE(three[0].time.timeSpec(), Qt::UTC);
    QCOMPARE(three[0].machine, QStringLiteral("Desk m1")); // this machine saved it
    QCOMPARE(three[1].machine, QStringLiteral("LAPTOP"));
    QCOMPARE(three[1].kind, VersionKind::Kept);
    QCOMPARE(three[1].position, 3);
    // Versions lie under the hidden program folder, in a two-digit folder per position.
    QVERIFY(three[1].path.startsWith(data() + u".leafcupboard-lite/versions/03/"));
    QCOMPARE(versions->read(three[0]), withNul);
    QCOMPARE(versions->read(three[1]), content(1));
    // Compressed: the notes' text takes a fraction of its size.
    QVERIFY(three[1].storedBytes > 0 && three[1].storedBytes < content(1).size() / 4);
    // usedBytes is the sum of the stored, compressed sizes over all positions.
    QCOMPARE(versions->usedBytes(), three[0].storedBytes + three[1].storedBytes + versions->versions(4)[0].storedBytes);

    // Every category's, newest first; a new store finds them on disk.
    auto again = store();
    const QList<CategoryVersion> all = again->allVersions();
    QCOMPARE(all.size(), 3);
    QCOMPARE(all[0].position, 3);
    QCOMPARE(all[1].position, 4);
    QCOMPARE(all[1].time, kNoon.addSecs(-120));
    QCOMPARE(all[2].time, kNoon.addSecs(-3600));
    // No temporary file is left behind.
    QCOMPARE(filesUnder(versions->folder()).filter(QStringLiteral(".tmp")), QStringList());
}

void TestVersionStore::fileNamesRoundTrip_data()
{
    QTest::addColumn<QString>("savedBy");
    QTest::addColumn<bool>("beforeRestore");
    QTest::newRow("plain") << "LAPTOP" << false;
    QTest::newRow("unknown") << "" << false;
    QTest::newRow("separators and dots") << "my_pc.local_2" << false;
    QTest::newRow("not ASCII, slashes, percent") << "Jürgen's Rechner / 100% ✓" << false;
    QTest::newRow("replaced by a restore") << "LAPTOP" << true;
    QTest::newRow("a machine named like the restore mark") << "pc.before-restore" << false;
    QTest::newRow("unknown machine, replaced by a restore") << "" << true;
}

void TestVersionStore::fileNamesRoundTrip()
{
    QFETCH(QString, savedBy);
    QFETCH(bool, beforeRestore);
    // A time with milliseconds and a 64-bit hash whose top byte is zero must both survive the trip
    // through the name.
    const VersionStore::NameParts parts{QDateTime(QDate(2026, 3, 29), QTime(2, 30, 5, 7), Qt::UTC),
                                        0x00ab'cdef'0123'4567ULL, QStringLiteral("a1B2"), savedBy, beforeRestore};
    const QString name = VersionStore::versionFileName(parts);
    // Whatever savedBy holds, including slashes, spaces and non-ASCII text, the name stays one
    // path component without spaces and under 200 characters.
    QVERIFY2(!name.contains(u'/') && !name.contains(u' ') && name.size() < 200, qPrintable(name));
    const std::optional<VersionStore::NameParts> back = VersionStore::parseVersionFileName(name);
    QVERIFY(back);
    QCOMPARE(back->time, parts.time);
    QCOMPARE(back->hash, parts.hash);
    QCOMPARE(back->keeperId, parts.keeperId);
    QCOMPARE(back->savedBy, savedBy);
    QCOMPARE(back->beforeRestore, beforeRestore);
    // Each of these must be rejected: a category file name, a temporary file, a changed first
    // character, the letter g put at index 20, an extra underscore before the extension, and 13
    // put at index 4.
    QVERIFY(!VersionStore::parseVersionFileName(QStringLiteral("01-03-Category.lcw")));
    QVERIFY(!VersionStore::parseVersionFileName(name + QStringLiteral(".tmp")));
    QVERIFY(!VersionStore::parseVersionFileName(QString(name).replace(0, 1, u'x')));
    QVERIFY(!VersionStore::parseVersionFileName(QString(name).replace(20, 1, u'g')));
    QVERIFY(!VersionStore::parseVersionFileName(QString(name).insert(name.size() - 4, u'_')));
    QVERIFY(!VersionStore::parseVersionFileName(QString(name).replace(4, 2, QStringLiteral("13"))));
}

void TestVersionStore::burstOfSavesIsCoalesced()
{
    auto versions = store();
    // Autosaves every two minutes in the slot 11:50-12:00, one in the slot before.
    versions->keep(1, content(0), kNoon.addSecs(-15 * 60));
    for (int i = 1; i <= 5; ++i)
        versions->keep(1, content(i), kNoon.addSecs(-(11 - 2 * i) * 60));
    versions->waitForWrites();
    const QList<CategoryVersion> kept = versions->versions(1);
    // Only the last of the burst and the one from the previous slot stay. Just two files exist, so
    // dropped versions are also removed from disk.
    QCOMPARE(kept.size(), 2);
    QCOMPARE(kept[0].time, kNoon.addSecs(-60));
    QCOMPARE(contents(*versions, 1), (QList<QByteArray>{content(5), content(0)}));
    QCOMPARE(filesUnder(versions->folder()).size(), 2);

    // What a restore replaced is no step of a burst: the later versions grew out of another one.
    versions->keep(1, content(6), kNoon.addSecs(-50), VersionStore::ReplacedBy::Restore);
    versions->keep(1, content(7), kNoon.addSecs(-40));
    versions->keep(1, content(8), kNoon.addSecs(-30));
    versions->waitForWrites();
    // content(7) is dropped in favour of content(8), but content(6), which a restore replaced,
    // stays beside the newest.
    QCOMPARE(contents(*versions, 1), (QList<QByteArray>{content(8), content(6), content(0)}));
    QVERIFY(versions->versions(1)[1].beforeRestore);
    QVERIFY(!versions->versions(1)[0].beforeRestore);
}

void TestVersionStore::budgetDropsOldestNeverNewest()
{
    auto versions = store();
    // A budget of 1 byte is accepted as given, though no version fits it.
    versions->setBudgetBytes(1);
    QCOMPARE(versions->budgetBytes(), 1);
    versions->keep(1, content(1), kNoon.addDays(-3));
    versions->keep(2, content(2), kNoon.addDays(-2));
    versions->keep(2, content(3), kNoon.addDays(-1));
    versions->waitForWrites();
    // Far over the budget: each category keeps its newest, nothing else.
    QCOMPARE(contents(*versions, 1), QList<QByteArray>{content(1)});
    QCOMPARE(contents(*versions, 2), QList<QByteArray>{content(3)});

    // Room for two: the oldest goes first, across categories.
    versions->setBudgetBytes(versions->usedBytes() + 100);
    // The new hour-old version makes category 2's 1-day version no longer its newest. As the
    // oldest version that is not a newest, it goes to fit the budget.
    versions->keep(2, content(4), kNoon.addSecs(-3600));
    versions->waitForWrites();
    QCOMPARE(contents(*versions, 1), QList<QByteArray>{content(1)});
    QCOMPARE(contents(*versions, 2), QList<QByteArray>{content(4)});
    // Zero does not mean no budget: it falls back to kMinimumBudget.
    versions->setBudgetBytes(0);
    QCOMPARE(versions->budgetBytes(), VersionStore::kMinimumBudget);
}

void TestVersionStore::defaultBudgetFollowsTheNotes()
{
    auto versions = store();
    QCOMPARE(versions->budgetBytes(), VersionStore::kMinimumBudget);
    // Two files of an eighth of the minimum make a quarter of it. Times kBudgetPerNotesByte this
    // exceeds the minimum. The budget is worked out from the category files when asked, since they
    // are written after the store was made.
    const qint64 big = VersionStore::kMinimumBudget / 8;
    QVERIFY(fileops::writeFile(categoryPath(1), QByteArray(big, 'x')));
    QVERIFY(fileops::writeFile(categoryPath(20), QByteArray(big, 'y')));
    // Ten times the notes, once they outgrow the least budget.
    QCOMPARE(versions->budgetBytes(), 2 * big * VersionStore::kBudgetPerNotesByte);
}

void TestVersionStore::versionsFollowAMove()
{
    auto versions = store();
    versions->keep(3, content(3), kNoon.addSecs(-3600));
    versions->keep(5, content(5), kNoon.addSecs(-3600));
    versions->waitForWrites();

    // 3 and 4 change places: position 4 has never had versions.
    versions->swap(3, 4);
    QCOMPARE(contents(*versions, 3), QList<QByteArray>{});
    QCOMPARE(contents(*versions, 4), QList<QByteArray>{content(3)});
    // 4 and 5 both have some.
    versions->swap(4, 5);
    QCOMPARE(contents(*versions, 4), QList<QByteArray>{content(5)});
    QCOMPARE(contents(*versions, 5), QList<QByteArray>{content(3)});
    // The listed position follows the folder the version lies in now, not the one it was kept at.
    QCOMPARE(versions->versions(5)[0].position, 5);

    // A version handed over just before the move goes with its category, written or not yet.
    versions->keep(5, content(50), kNoon.addSecs(-60));
    // The swap takes along a version whose write may still be pending. Waiting only afterwards
    // shows that the write lands at the new position.
    versions->swap(5, 6);
    versions->waitForWrites();
    QCOMPARE(contents(*versions, 6), (QList<QByteArray>{content(50), content(3)}));
    QCOMPARE(contents(*versions, 5), QList<QByteArray>{});

    // A category renamed keeps its file name, so it keeps its versions.
    QVERIFY(fileops::writeFile(categoryPath(6), serializeCategory(onePage(u"a"_qs), QStringLiteral("Old name"))));
    // The file's modification time, half an hour back, becomes the kept version's time. It falls
    // in a slot apart from content(50)'s and content(3)'s, so all three stay.
    QVERIFY(fileops::setLastModified(categoryPath(6), kNoon.addSecs(-30 * 60)));
    StorageSession session;
    session.versions = versions.get();
    QCOMPARE(saveCategoryFile(categoryPath(6), onePage(u"a"_qs), QStringLiteral("New name"), session).outcome,
             SaveOutcome::Saved);
    versions->waitForWrites();
    QCOMPARE(versions->versions(6).size(), 3);
    // The middle version by time holds the file as it was before the save, still carrying the old
    // name.
    QCOMPARE(categoryNameInFile(*versions->read(versions->versions(6)[1])), QStringLiteral("Old name"));
    // Nothing is left aside by the moves.
    QCOMPARE(QDir(versions->folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), (QStringList{"04", "06"}));
}

void TestVersionStore::damagedVersionReadsAsNone_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("cut short") << "cut";
    QTest::newRow("a byte changed") << "flip";
    QTest::newRow("empty") << "empty";
    QTest::newRow("gone") << "gone";
    QTest::newRow("the length says more than there is") << "longer";
    QTest::newRow("the length says gigabytes") << "huge";
    QTest::newRow("the compressed stream's header changed") << "stream";
    QTest::newRow("the content's hash changed") << "hash";
}

void TestVersionStore::damagedVersionReadsAsNone()
{
    QFETCH(QString, damage);
    auto versions = store();
    versions->keep(2, content(1), kNoon.addSecs(-60));
    versions->waitForWrites();
    // The one version kept, whose stored file the rows below damage.
    const CategoryVersion version = versions->versions(2).value(0);
    QByteArray stored = *fileops::readAll(version.path);
    // Damage to the whole file: half cut off, a byte near the end flipped, or every byte removed.
    if (damage == u"cut")
        stored.chop(stored.size() / 2);
    else if (damage == u"flip")
        stored[stored.size() - 10] = char(stored[stored.size() - 10] ^ 0x55);
    else if (damage == u"empty")
        stored.clear();
    // The magic word (4 bytes) and the content's hash (8), then the length (4) and the stream.
    constexpr qsizetype head = 12;
    // Raising the length's last byte claims one byte more than the stream has. 0x7f in its first
    // byte claims gigabytes. Either must read as no result.
    if (damage == u"longer")
        stored[head + 3] = char(stored[head + 3] + 1);
    else if (damage == u"huge")
        stored[head] = char(0x7f);
    else if (damage == u"stream")
        stored[head + 4] = char(stored[head + 4] ^ 0x01);
    else if (damage == u"hash")
        stored[head - 1] = char(stored[head - 1] ^ 0x01);
    QVERIFY(damage == u"gone" ? QFile::remove(version.path) : fileops::writeFile(version.path, stored));
    // Every kind of damage reads as nullopt, never as wrong content.
    QCOMPARE(versions->read(version), std::nullopt);
}

void TestVersionStore::conflictCopiesAreListed()
{
    auto versions = store();
    versions->keep(3, content(1), kNoon.addSecs(-60));
    versions->waitForWrites();
    // A local-time moment; the listing gives it back converted to UTC.
    const QDateTime mine = QDateTime(QDate(2026, 12, 13), QTime(10, 42), Qt::LocalTime);
    // ours is named by this program's conflictCopyName; engine follows a sync engine's naming of
    // its conflict copies.
    const QString ours = conflictCopyName(categoryFileName(3), mine, QStringLiteral("LAPTOP"));
    const QString engine = QStringLiteral("01-03-Category.sync-conflict-20261212-090000-ABCDEFG.lcw");
    QVERIFY(fileops::writeFile(data() + ours, "ours"));
    QVERIFY(fileops::writeFile(data() + engine, "the engine's"));
    // A copy of category 4 must not appear in category 3's list.
    QVERIFY(fileops::writeFile(data() + conflictCopyName(categoryFileName(4), mine, QStringLiteral("X")), "4"));

    const QList<CategoryVersion> three = versions->versions(3);
    // The kept version and both copies of category 3, in this order: the kept one, this program's
    // copy, the engine's copy.
    QCOMPARE(three.size(), 3);
    QCOMPARE(three[1].kind, VersionKind::ThisProgramConflictCopy);
    QCOMPARE(three[1].time, mine.toUTC());
    QCOMPARE(three[1].machine, QStringLiteral("LAPTOP"));
    QCOMPARE(versions->read(three[1]), QByteArray("ours"));
    QCOMPARE(three[2].kind, VersionKind::SyncEngineConflictCopy);
    QCOMPARE(versions->read(three[2]), QByteArray("the engine's"));
    // Copies are the user's files in the data folder: they neither count nor go.
    QCOMPARE(versions->usedBytes(), three[0].storedBytes);
    // allVersions lists the copies too: the kept version and two copies of 3, plus the copy of 4.
    QCOMPARE(versions->allVersions().size(), 4);
}

void TestVersionStore::twoMachinesKeepingTheSameVersionWriteOneFile()
{
    // Two stores on one folder stand for two machines using the same data folder.
    auto desk = store(QStringLiteral("desk"));
    auto laptop = store(QStringLiteral("laptop"));
    // Both replaced the same version (each merged the other's save over it).
    desk->keep(1, content(1), kNoon.addSecs(-60), QStringLiteral("Desk"));
    desk->waitForWrites();
    // Same position, time, content and saver as the desk's file: the laptop writes no second file
    // for it.
    laptop->keep(1, content(1), kNoon.addSecs(-60), QStringLiteral("Desk"));
    // The same moment with other content is another version, in a file of the laptop's.
    laptop->keep(2, content(2), kNoon.addSecs(-60), QStringLiteral("Desk"));
    laptop->waitForWrites();
    QCOMPARE(desk->versions(1).size(), 1);
    const QStringList files = filesUnder(desk->folder());
    // One file per distinct version; each file's name carries the id of the machine that wrote it.
    QCOMPARE(files.size(), 2);
    QVERIFY(files[0].startsWith(u"01/") && files[0].contains(u"_desk_"));
    QVERIFY(files[1].startsWith(u"02/") && files[1].contains(u"_laptop_"));
}

void TestVersionStore::saveKeepsWhatItReplaced()
{
    auto versions = store();
    StorageSession session;
    session.versions = versions.get();
    // missing: the save expects no file at the path yet.
    DiskVersion known = DiskVersion::missing();
    // A new file replaces nothing.
    GuardedCategorySave saved =
        saveCategoryGuarded(categoryPath(3), onePage(u"one"_qs), u"Work"_qs, std::nullopt, known, session);
    QCOMPARE(saved.outcome, SaveOutcome::Saved);
    const QByteArray first = saved.written;
    const QDateTime firstWritten = fileops::lastModified(categoryPath(3))->toUTC();
    versions->waitForWrites();
    // A first save replaces no file, so nothing is kept.
    QCOMPARE(versions->versions(3).size(), 0);

    // Saving "two" over the first bytes keeps those bytes as a version.
    saved = saveCategoryGuarded(categoryPath(3), onePage(u"two"_qs), u"Work"_qs, first, known, session);
    QCOMPARE(saved.outcome, SaveOutcome::Saved);
    const QByteArray second = saved.written;
    // The same content again replaces nothing worth keeping.
    saved = saveCategoryGuarded(categoryPath(3), onePage(u"two"_qs), u"Work"_qs, second, known, session);
    QCOMPARE(saved.outcome, SaveOutcome::Saved);
    versions->waitForWrites();
    const QList<CategoryVersion> kept = versions->versions(3);
    QCOMPARE(kept.size(), 1);
    // Only the first content is kept; saving identical bytes added no version.
    QCOMPARE(versions->read(kept[0]), first);
    // When that content was saved: the replaced file's write time, to the millisecond.
    QCOMPARE(kept[0].time, QDateTime::fromMSecsSinceEpoch(firstWritten.toMSecsSinceEpoch(), Qt::UTC));
    QCOMPARE(kept[0].machine, QStringLiteral("Desk m1"));

    // A file that is not one of the data folder's categories keeps nothing.
    QVERIFY(QDir().mkpath(data() + u"elsewhere"));
    // Same file name but outside the data folder: saving there keeps nothing, and the count stays
    // 1.
    const QString other = data() + u"elsewhere/" + categoryFileName(3);
    QVERIFY(fileops::writeFile(other, first));
    QCOMPARE(saveCategoryFile(other, onePage(u"x"_qs), u"Work"_qs, session).outcome, SaveOutcome::Saved);
    versions->waitForWrites();
    QCOMPARE(versions->allVersions().size(), 1);
}

void TestVersionStore::mergedSaveKeepsTheOtherCopysVersion()
{
    auto versions = store();
    StorageSession session;
    session.versions = versions.get();
    // Every file's last writer is reported as LAPTOP; the kept version's machine comes from here.
    session.whoLastWrote = [](const QString &) { return QStringLiteral("LAPTOP"); };
    CategoryDocument base = onePage(u"base"_qs);
    base.pages.append(onePage(u"second"_qs).pages[0]);
    base.pages[1].caption = QStringLiteral("Second");
    const QByteArray baseBytes = serializeCategory(base, u"Work"_qs);
    QVERIFY(fileops::writeFile(categoryPath(2), baseBytes));
    DiskVersion known = DiskVersion::of(categoryPath(2), baseBytes);
    // Another machine saved a change to page 2 over the base (and kept the base there).
    CategoryDocument theirs = base;
    theirs.pages[1].title.text = QStringLiteral("THEIRS");
    const QByteArray theirBytes = serializeCategory(theirs, u"Work"_qs);
    // A short pause so their write gets a later modification time than the base.
    QTest::qWait(5);
    QVERIFY(fileops::writeFile(categoryPath(2), theirBytes));
    const QDateTime theirTime = fileops::lastModified(categoryPath(2))->toUTC();

    CategoryDocument mine = base;
    mine.pages[0].title.text = QStringLiteral("MINE");
    // baseBytes is what this copy last read, and known is its disk state. The file now holds
    // theirs, so the save finds it changed and still saves.
    const GuardedCategorySave saved = saveCategoryGuarded(categoryPath(2), mine, u"Work"_qs, baseBytes, known, session);
    QCOMPARE(saved.found, FoundOnDisk::Changed);
    QCOMPARE(saved.outcome, SaveOutcome::Saved);
    versions->waitForWrites();
    // What was replaced is the other machine's version, not this copy's base.
    const QList<CategoryVersion> kept = versions->versions(2);
    QCOMPARE(kept.size(), 1);
    // The kept bytes are theirs, with their machine and their file's time, not the base this copy
    // started from.
    QCOMPARE(versions->read(kept[0]), theirBytes);
    QCOMPARE(kept[0].machine, QStringLiteral("LAPTOP"));
    QCOMPARE(kept[0].time, QDateTime::fromMSecsSinceEpoch(theirTime.toMSecsSinceEpoch(), Qt::UTC));
}

void TestVersionStore::fullDiskLeavesTheSaveAlone_data()
{
    QTest::addColumn<int>("failing");
    // Each row fails one file operation, and only for paths inside the versions folder.
    QTest::newRow("version cannot be created") << int(FileOp::Create);
    QTest::newRow("version cannot be written") << int(FileOp::Write);
    QTest::newRow("version cannot be put in place") << int(FileOp::Rename);
}

void TestVersionStore::fullDiskLeavesTheSaveAlone()
{
    QFETCH(int, failing);
    auto versions = store();
    StorageSession session;
    session.versions = versions.get();
    const QByteArray before = serializeCategory(onePage(u"before"_qs), u"Work"_qs);
    QVERIFY(fileops::writeFile(categoryPath(7), before));
    {
        // Only the versions' folder is full.
        const ScopedFault full([failing, folder = versions->folder()](FileOp op, const QString &path) {
            return int(op) == failing && path.startsWith(folder);
        });
        // The save comes first and succeeds; the version is left out.
        const CategorySaveResult saved = saveCategoryFile(categoryPath(7), onePage(u"after"_qs), u"Work"_qs, session);
        QCOMPARE(saved.outcome, SaveOutcome::Saved);
        // The file on disk is exactly what the save reports having written.
        QCOMPARE(*fileops::readAll(categoryPath(7)), saved.bytes);
    }
    versions->waitForWrites();
    QCOMPARE(versions->versions(7).size(), 0);
    // No partial or temporary version file is left, and no error is reported to the user.
    QCOMPARE(filesUnder(versions->folder()), QStringList());
    QCOMPARE(session.saveErrorReported, false);

    // With room again, the next save keeps its version.
    QCOMPARE(saveCategoryFile(categoryPath(7), onePage(u"later"_qs), u"Work"_qs, session).outcome, SaveOutcome::Saved);
    versions->waitForWrites();
    QCOMPARE(versions->versions(7).size(), 1);
    // The kept version is the file this save replaced, written during the fault, and it carries
    // the category name Work.
    QCOMPARE(categoryNameInFile(*versions->read(versions->versions(7)[0])), QStringLiteral("Work"));
}

void TestVersionStore::leftoverOfAnEndedRunIsRemoved()
{
    auto versions = store();
    QVERIFY(QDir().mkpath(versions->folder()));
    // Temporary names carry the writing machine's id; m1 is this store's.
    const QString old = versions->folder() + u"incoming-m1-1.tmp";
    const QString young = versions->folder() + u"incoming-m1-2.tmp";
    const QString otherMachine = versions->folder() + u"incoming-m2-1.tmp";
    const QString otherMachineDead = versions->folder() + u"incoming-m2-2.tmp";
    for (const QString &path : {old, young, otherMachine, otherMachineDead})
        QVERIFY(fileops::writeFile(path, "half a version"));
    // This machine's one is an hour old. Of m2's, one is an hour old and one two days old. young
    // keeps the current time.
    QVERIFY(fileops::setLastModified(old, QDateTime::currentDateTime().addSecs(-3600)));
    QVERIFY(fileops::setLastModified(otherMachine, QDateTime::currentDateTime().addSecs(-3600)));
    QVERIFY(fileops::setLastModified(otherMachineDead, QDateTime::currentDateTime().addDays(-2)));
    // One keep is enough for the leftovers to be checked, so they are cleared by the time its
    // write is waited for.
    versions->keep(1, content(1), kNoon);
    versions->waitForWrites();
    // This machine's old one goes, and another machine's of days ago; one that may be at work
    // stays.
    QVERIFY(!QFileInfo::exists(old));
    QVERIFY(!QFileInfo::exists(otherMachineDead));
    QVERIFY(QFileInfo::exists(young));
    QVERIFY(QFileInfo::exists(otherMachine));
    QCOMPARE(versions->versions(1).size(), 1);
}

void TestVersionStore::textIndexTravelsWithTheVersion()
{
    auto versions = store();
    versions->keep(1, content(1), kNoon.addSecs(-7200)); // kept before the indexer was set
    versions->waitForWrites();
    // The indexer gets the content and a flag asking it to hurry. What it returns is stored in the
    // version file after the compressed stream.
    versions->setIndexer(
        [](const QByteArray &bytes, const std::atomic_bool &) -> QByteArray { return "index of " + bytes.left(9); });
    versions->keep(1, content(2), kNoon.addSecs(-60));
    versions->waitForWrites();
    const QList<CategoryVersion> kept = versions->versions(1);
    QCOMPARE(kept.size(), 2);
    const QByteArray withIndex = *fileops::readAll(kept[0].path);
    const QByteArray without = *fileops::readAll(kept[1].path);
    // The index is "index of " plus content(2)'s first nine bytes, "version 2".
    QCOMPARE(VersionStore::indexOfVersion(withIndex), QByteArrayView("index of version 2"));
    QVERIFY(VersionStore::indexOfVersion(without).isEmpty());
    // The index follows the compressed stream, which reads as before (also as older builds read it).
    QCOMPARE(VersionStore::decodeVersion(withIndex), content(2));
    // The stream starts after the 12-byte head, so qUncompress on the rest still yields the
    // content despite the index after it.
    QCOMPARE(qUncompress(withIndex.mid(12)), content(2));

    // A search's filter is asked about the index; a version without one is always read.
    int asked = 0;
    const VersionStore::IndexFilter rejects = [&](QByteArrayView index) {
        ++asked;
        return !index.startsWith("index of");
    };
    // A filter returning false skips the version: read gives nullopt.
    QCOMPARE(versions->read(kept[0], rejects), std::nullopt);
    QCOMPARE(versions->read(kept[0], [](QByteArrayView) { return true; }), content(2));
    // A version without an index does not consult the filter, so asked counts only the first read.
    QCOMPARE(versions->read(kept[1], rejects), content(1));
    QCOMPARE(asked, 1);

    // A damaged index is no index: it must not hide a version that holds the text.
    QByteArray damaged = withIndex;
    // Flips one bit 16 + 3 bytes from the end, inside the stored index, so the index no longer
    // checks out.
    const qsizetype inIndex = damaged.size() - 16 - 3;
    damaged[inIndex] = char(damaged[inIndex] ^ 0x20);
    QVERIFY(fileops::writeFile(kept[0].path, damaged));
    QVERIFY(VersionStore::indexOfVersion(damaged).isEmpty());
    // With the index unreadable, the filter is not applied and the content is read.
    QCOMPARE(versions->read(kept[0], rejects), content(2));
}

void TestVersionStore::indexingNeverHoldsUpTheExit()
{
    auto versions = store();
    std::atomic_bool started{false};
    // An index that would take as long as it is let: the exit's wait tells it to give up.
    versions->setIndexer([&](const QByteArray &, const std::atomic_bool &hurry) {
        started = true;
        // Without hurry, the indexer would run for up to 20 seconds.
        QDeadlineTimer limit(20000);
        while (!hurry && !limit.hasExpired())
            QThread::msleep(1);
        return QByteArray("late index");
    });
    versions->keep(1, content(1), kNoon.addSecs(-60));
    QTRY_VERIFY(started.load());
    QElapsedTimer waited;
    waited.start();
    // With a 10-second limit the wait returns true in under 5 seconds: hurry ends the indexer
    // early, and the write finishes.
    QVERIFY(versions->waitForWrites(10000));
    QVERIFY(waited.elapsed() < 5000);
    const QList<CategoryVersion> kept = versions->versions(1);
    QCOMPARE(kept.size(), 1);
    // The index made under hurry is not stored, yet the version itself is written and reads back.
    QVERIFY(VersionStore::indexOfVersion(*fileops::readAll(kept[0].path)).isEmpty());
    QCOMPARE(versions->read(kept[0]), content(1));
}

QTEST_GUILESS_MAIN(TestVersionStore)
#include "tst_versionstore.moc"
