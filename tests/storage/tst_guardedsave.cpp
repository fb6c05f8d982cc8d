// A save that meets a file another copy wrote since this copy read it: nothing is overwritten
// unseen. Every text that was saved anywhere ends in the category file or in a conflict copy the
// result names.
#include "base/Messages.h"
#include "base/Seams.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/FileOps.h"
#include "storage/GuardedSave.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace lc;

Q_DECLARE_METATYPE(lc::FoundOnDisk)

namespace {

CategoryDocument twoPages(const QString &name)
{
    CategoryDocument doc;
    for (int i = 1; i <= 2; ++i) {
        CategoryPage page;
        page.caption = name + QString::number(i);
        page.title.text = QStringLiteral("title %1 of %2").arg(i).arg(name);
        page.design = ONE_FIELD;
        page.fields = {CategoryField{}};
        doc.pages.append(page);
    }
    return doc;
}

TColumn columnNamed(const QStringList &names)
{
    TColumn column;
    resetColumn(column);
    for (int i = 0; i < names.size(); ++i)
        column.columnCategories[std::size_t(i)].categoryName = names[i];
    return column;
}

} // namespace

class TestGuardedSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void saveOverChangedFile_data();
    void saveOverChangedFile();
    void nameInFile();
    void unwritableConflictCopyReplacesNothing();
    void conflictCopyMergedOnto_data();
    void conflictCopyMergedOnto();
    void mergeColumns_data();
    void mergeColumns();
    void columnSaveOverChangedFile();

private:
    QString path() const { return m_dir->filePath(QStringLiteral("01-03-Category.lcw")); }
    QStringList conflictCopies() const
    {
        return QDir(m_dir->path()).entryList({QStringLiteral("*.conflict-*")}, QDir::Files);
    }

    ScopedSeams m_seams;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestGuardedSave::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_seams->dataFolder = m_dir->path() + u'/';
}

void TestGuardedSave::saveOverChangedFile_data()
{
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<FoundOnDisk>("found");
    QTest::addColumn<bool>("conflictExpected");

    QTest::newRow("not changed") << "none" << FoundOnDisk::Unchanged << false;
    QTest::newRow("changed another page") << "other page" << FoundOnDisk::Changed << false;
    QTest::newRow("changed the same field") << "same field" << FoundOnDisk::Changed << true;
    QTest::newRow("changed again while merging") << "twice" << FoundOnDisk::Changed << false;
    QTest::newRow("file deleted") << "deleted" << FoundOnDisk::Missing << false;
    QTest::newRow("another category moved in") << "swapped" << FoundOnDisk::OtherCategory << true;
    // The column was read again since: it names the category moved in at this position.
    QTest::newRow("another category moved in, column read again")
        << "swapped, column read" << FoundOnDisk::OtherCategory << true;
}

void TestGuardedSave::saveOverChangedFile()
{
    QFETCH(QString, theirs);
    QFETCH(FoundOnDisk, found);
    QFETCH(bool, conflictExpected);

    // This copy read the base; it edits page 1's title.
    const CategoryDocument base = twoPages(QStringLiteral("P"));
    const QByteArray baseBytes = serializeCategory(base, QStringLiteral("Work"));
    QVERIFY(fileops::writeFile(path(), baseBytes));
    DiskVersion known = DiskVersion::of(path(), baseBytes);
    CategoryDocument mine = base;
    mine.pages[0].title.text = QStringLiteral("MINE on page 1");

    // Meanwhile another copy wrote the file.
    CategoryDocument other = base;
    QString otherName = QStringLiteral("Work");
    QStringList theirTexts;
    if (theirs == u"other page" || theirs == u"twice") {
        other.pages[1].title.text = QStringLiteral("THEIRS on page 2");
        theirTexts << other.pages[1].title.text;
    } else if (theirs == u"same field") {
        other.pages[0].title.text = QStringLiteral("THEIRS on page 1");
        theirTexts << other.pages[0].title.text;
    } else if (theirs.startsWith(u"swapped")) {
        other = twoPages(QStringLiteral("Q"));
        other.pages[0].title.text = QStringLiteral("THEIRS, another category");
        otherName = QStringLiteral("Home");
        theirTexts << other.pages[0].title.text;
    }
    const QByteArray otherBytes = serializeCategory(other, otherName);
    if (theirs == u"deleted")
        QVERIFY(QFile::remove(path()));
    else if (theirs != u"none")
        QVERIFY(fileops::writeFile(path(), otherBytes));

    StorageSession session;
    int asked = 0;
    session.whoLastWrote = [&](const QString &) {
        // Right after the file was read: it changes once more before the merged file is in place.
        if (theirs == u"twice" && asked++ == 0) {
            CategoryDocument again = other;
            again.pages[1].fields[0].contentEmpty = false;
            again.pages[1].fields[0].rtf = "{\\rtf1 THEIRS AGAIN}\r\n";
            fileops::writeFile(path(), serializeCategory(again, QStringLiteral("Work")));
            theirTexts << QStringLiteral("THEIRS AGAIN");
        }
        return QStringLiteral("LAPTOP");
    };

    const QString columnName = theirs == u"swapped, column read" ? otherName : QStringLiteral("Work");
    const GuardedCategorySave saved = saveCategoryGuarded(path(), mine, columnName, baseBytes, known, session);
    QCOMPARE(saved.found, found);
    const QByteArray inFile = *fileops::readAll(path());
    const QByteArray inCopy = saved.conflictCopy.isEmpty() ? QByteArray() : *fileops::readAll(saved.conflictCopy);
    if (saved.conflictCopy.isEmpty())
        QCOMPARE(conflictCopies(), QStringList());
    else
        QVERIFY(conflictCopies().contains(QFileInfo(saved.conflictCopy).fileName()));
    if (conflictExpected)
        QVERIFY(!saved.conflictCopy.isEmpty());
    QVERIFY(!saved.conflictCopy.contains(u"-Category.lcw"));

    if (found == FoundOnDisk::OtherCategory) {
        // The other category stays untouched; this copy's version is kept beside it.
        QCOMPARE(saved.outcome, SaveOutcome::Failed);
        QCOMPARE(inFile, otherBytes);
        QVERIFY(inCopy.contains("MINE on page 1"));
        // The copy holds this copy's category under its own name, whatever the column says now.
        QCOMPARE(categoryNameInFile(inCopy).value_or(QString()), QStringLiteral("Work"));
        QCOMPARE(saved.theirCategoryName, QStringLiteral("Home"));
        QVERIFY(otherCategoryMessage(saved, QStringLiteral("Work"), 3).contains(saved.conflictCopy));
        return;
    }
    QCOMPARE(saved.outcome, SaveOutcome::Saved);
    QCOMPARE(saved.written, inFile);
    QVERIFY(unchangedSince(path(), known));
    QVERIFY(inFile.contains("MINE on page 1"));
    for (const QString &text : theirTexts)
        QVERIFY2(inFile.contains(text.toLatin1()) || inCopy.contains(text.toLatin1()), qPrintable(text));
    if (!saved.conflictCopy.isEmpty()) {
        QVERIFY(saved.conflictCopy.contains(u"LAPTOP"));
        QVERIFY(!saved.conflictPages.isEmpty());
        const QString message = categoryConflictMessage(saved, QStringLiteral("Work"), 3);
        QVERIFY(message.contains(u"\"Work\" (position 3)"));
        QVERIFY(message.contains(u"LAPTOP"));
        QVERIFY(message.contains(saved.conflictCopy));
        for (const QString &caption : saved.conflictPages)
            QVERIFY(message.contains(u'"' + caption + u'"'));
    }
    if (theirs == u"same field")
        QCOMPARE(saved.conflictPages.first(), QStringLiteral("P1"));
    if (found == FoundOnDisk::Changed)
        QCOMPARE(serializeCategory(saved.merged, QStringLiteral("Work")), inFile);
}

void TestGuardedSave::nameInFile()
{
    QCOMPARE(categoryNameInFile(serializeCategory(twoPages("P"), QStringLiteral("Ärger & \"Mehr\""))).value_or(QString()),
             QStringLiteral("Ärger & \"Mehr\""));
    QCOMPARE(categoryNameInFile(serializeCategory(CategoryDocument{}, QString())).value_or(QString()), QString());
    QCOMPARE(categoryNameInFile(QByteArray()).value_or(QString()), QString());
}

void TestGuardedSave::unwritableConflictCopyReplacesNothing()
{
    const CategoryDocument base = twoPages(QStringLiteral("P"));
    const QByteArray baseBytes = serializeCategory(base, QStringLiteral("Work"));
    QVERIFY(fileops::writeFile(path(), baseBytes));
    DiskVersion known = DiskVersion::of(path(), baseBytes);
    CategoryDocument mine = base;
    mine.pages[0].title.text = QStringLiteral("MINE on page 1");
    CategoryDocument other = base;
    other.pages[0].title.text = QStringLiteral("THEIRS on page 1");
    const QByteArray otherBytes = serializeCategory(other, QStringLiteral("Work"));
    QVERIFY(fileops::writeFile(path(), otherBytes));

    StorageSession session;
    GuardedCategorySave saved;
    {
        // The folder takes no new file: the conflict copy cannot be written.
        ScopedFault fault([](FileOp op, const QString &) { return op == FileOp::Create || op == FileOp::Rename; });
        saved = saveCategoryGuarded(path(), mine, QStringLiteral("Work"), baseBytes, known, session);
    }
    QCOMPARE(saved.outcome, SaveOutcome::Failed);
    QVERIFY(saved.conflictCopyFailed);
    QCOMPARE(*fileops::readAll(path()), otherBytes);
    QCOMPARE(conflictCopies(), QStringList());
    const QString message = conflictCopyFailedMessage(saved, QStringLiteral("Work"), 3, m_seams->dataFolder);
    for (const QString &part : {QStringLiteral("\"Work\" (position 3) was not saved"), m_seams->dataFolder,
                                QStringLiteral("next save")})
        QVERIFY2(message.contains(part), qPrintable(message));
}

void TestGuardedSave::conflictCopyMergedOnto_data()
{
    // The file's version changed page 1's title, the copy's version page 2's (unless said
    // otherwise); the bases this copy knows, newest first.
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QStringList>("bases");
    QTest::addColumn<bool>("merged");

    QTest::newRow("both made from the base") << "page 2" << QStringList{"base"} << true;
    // The base is this copy's own save that won; the version before it is what both came from.
    QTest::newRow("the earlier base") << "page 2" << QStringList{"file", "base"} << true;
    QTest::newRow("no base known") << "page 2" << QStringList{} << false;
    // This copy wrote what is in the copy, or what is in the file: what the other side was made
    // from is not known.
    QTest::newRow("base is the copy") << "page 2" << QStringList{"copy"} << false;
    QTest::newRow("base is the file") << "page 2" << QStringList{"file"} << false;
    QTest::newRow("both changed the same title") << "page 1" << QStringList{"base"} << false;
    QTest::newRow("the copy holds another category") << "other category" << QStringList{"base"} << false;
}

void TestGuardedSave::conflictCopyMergedOnto()
{
    QFETCH(QString, copy);
    QFETCH(QStringList, bases);
    QFETCH(bool, merged);

    CategoryDocument base = twoPages(QStringLiteral("P"));
    for (CategoryPage &page : base.pages) {
        page.fields[0].contentEmpty = false;
        page.fields[0].rtf = "{\\rtf1 text of " + page.caption.toLatin1() + "}\r\n";
    }
    CategoryDocument inFile = base;
    inFile.pages[0].title.text = QStringLiteral("FILE on page 1");
    CategoryDocument inCopy = base;
    if (copy == u"page 2")
        inCopy.pages[1].title.text = QStringLiteral("COPY on page 2");
    else if (copy == u"page 1")
        inCopy.pages[0].title.text = QStringLiteral("COPY on page 1");
    else
        inCopy = twoPages(QStringLiteral("Q"));
    const QByteArray fileBytes = serializeCategory(inFile, QStringLiteral("Work"));
    const QByteArray copyBytes =
        serializeCategory(inCopy, copy == u"other category" ? QStringLiteral("Home") : QStringLiteral("Work"));
    QList<QByteArray> candidates;
    for (const QString &which : bases) {
        candidates << (which == u"base"   ? serializeCategory(base, QStringLiteral("Work"))
                       : which == u"file" ? fileBytes
                                          : copyBytes);
    }

    const std::optional<CategoryDocument> result = mergeConflictCopyOnto(fileBytes, copyBytes, candidates);
    QCOMPARE(result.has_value(), merged);
    if (!merged)
        return;
    // Both sides' changes, nothing else lost.
    QCOMPARE(result->pages.size(), 2);
    QCOMPARE(result->pages[0].title.text, QStringLiteral("FILE on page 1"));
    QCOMPARE(result->pages[1].title.text, QStringLiteral("COPY on page 2"));
    QCOMPARE(result->pages[1].fields[0].rtf, base.pages[1].fields[0].rtf);
    const QString message =
        conflictCopyMergedMessage(QStringLiteral("/notes/x.sync-conflict-1.lcw"), QStringLiteral("Work"), 3);
    QVERIFY(message.contains(u"\"Work\" (position 3)"));
    QVERIFY(message.contains(u"/notes/x.sync-conflict-1.lcw"));
}

void TestGuardedSave::mergeColumns_data()
{
    QTest::addColumn<QStringList>("base");
    QTest::addColumn<QStringList>("mine");
    QTest::addColumn<QStringList>("theirs");
    QTest::addColumn<QStringList>("merged");
    QTest::addColumn<QList<int>>("conflicts");

    QTest::newRow("one side each") << QStringList{"a", "b", "c"} << QStringList{"A", "b", "c"}
                                   << QStringList{"a", "b", "C"} << QStringList{"A", "b", "C"} << QList<int>{};
    QTest::newRow("same change on both") << QStringList{"a", "b"} << QStringList{"x", "b"} << QStringList{"x", "b"}
                                         << QStringList{"x", "b"} << QList<int>{};
    QTest::newRow("both changed one entry") << QStringList{"a", "b"} << QStringList{"mine", "b"}
                                            << QStringList{"theirs", "B"} << QStringList{"mine", "B"}
                                            << QList<int>{1};
}

void TestGuardedSave::mergeColumns()
{
    QFETCH(QStringList, base);
    QFETCH(QStringList, mine);
    QFETCH(QStringList, theirs);
    QFETCH(QStringList, merged);
    QFETCH(QList<int>, conflicts);
    QList<int> found;
    const TColumn result = lc::mergeColumns(columnNamed(base), columnNamed(mine), columnNamed(theirs), &found);
    QCOMPARE(result, columnNamed(merged));
    QCOMPARE(found, conflicts);

    // A colour is part of the entry: changed on one side only, it is taken.
    TColumn coloured = columnNamed(base);
    coloured.columnCategories[1].categoryColor = CATEGORYRED;
    QCOMPARE(lc::mergeColumns(columnNamed(base), columnNamed(base), coloured, nullptr).columnCategories[1].categoryColor,
             CATEGORYRED);
}

void TestGuardedSave::columnSaveOverChangedFile()
{
    const QString file = m_dir->filePath(QStringLiteral("Column1.xml"));
    const QByteArray baseBytes = serializeColumn(columnNamed({"Work", "Home", "Ideas"}));
    QVERIFY(fileops::writeFile(file, baseBytes));
    DiskVersion known = DiskVersion::of(file, baseBytes);
    // The other machine renamed 2 and 3; this copy renamed 1 and 3.
    const QByteArray theirBytes = serializeColumn(columnNamed({"Work", "House", "Plans"}));
    QVERIFY(fileops::writeFile(file, theirBytes));
    StorageSession session;
    const GuardedColumnSave saved =
        saveColumnGuarded(columnNamed({"Job", "Home", "Thoughts"}), file, baseBytes, known, session);
    QCOMPARE(saved.result, 0);
    QCOMPARE(saved.found, FoundOnDisk::Changed);
    const TColumn inFile = parseColumnFileBytes(*fileops::readAll(file));
    QCOMPARE(inFile, columnNamed({"Job", "House", "Thoughts"}));
    QCOMPARE(saved.conflictEntries, QList<int>{3});
    QCOMPARE(*fileops::readAll(saved.conflictCopy), theirBytes);
    QVERIFY(saved.conflictCopy.endsWith(u".xml"));
    const QString message = columnConflictMessage(saved);
    QVERIFY(message.contains(u"3 \"Thoughts\""));
    QVERIFY(message.contains(saved.conflictCopy));
    QVERIFY(message.contains(u"another computer"));
    QVERIFY(unchangedSince(file, known));
}

QTEST_GUILESS_MAIN(TestGuardedSave)
#include "tst_guardedsave.moc"
