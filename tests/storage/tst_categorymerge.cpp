/*
 * Tests the three-way merge of category documents and the page matching beneath it, using Qt
 * Test's data-driven slots. Rows mostly write documents as short notation strings turned into
 * CategoryDocument by doc(). The describe overloads turn merged documents and conflicts back into
 * such strings, so a failing comparison shows readable text. Each test feeds a base, this copy
 * (mine) and the other side (theirs) through mergeCategories or the page matcher, then checks the
 * merged pages, the 1-based positions of conflicting pages on each side and the conflict details.
 * Helpers build numbered pages and heavy freeform pages for the page-limit and size tests.
 */
#include "DocumentNotation.h"

#include "storage/CategoryMerge.h"
#include "storage/CategoryPageMatch.h"

#include <QSet>
#include <QTest>

using namespace lc;
using namespace lc::testing;

// Registers CategoryDocument with Qt's meta-type system so that QTest::addColumn and QFETCH can
// carry whole documents in windowFormOfAnUntouchedPage.
Q_DECLARE_METATYPE(lc::CategoryDocument)

namespace {

// Renders a field in the rows' notation. Empty content gives '_'. Otherwise it gives the text
// between the RTF header and the closing brace, or '?' when the RTF has another form. A field not
// in use gets a leading '~'. Example: rtf "{\rtf1 b1}\r\n" gives "b1", or "~b1" if unused.
QString describe(const CategoryField &field)
{
    QString text = QStringLiteral("_");
    if (!field.contentEmpty) {
        const QByteArray prefix = "{\\rtf1 ";
        const QByteArray suffix = "}\r\n";
        text = field.rtf.startsWith(prefix) && field.rtf.endsWith(suffix)
                   ? QString::fromUtf8(field.rtf.mid(prefix.size(), field.rtf.size() - prefix.size() - suffix.size()))
                   : QStringLiteral("?");
    }
    return field.inUse ? text : u'~' + text;
}

// Joins pages with '|'. Each page is its caption, then '^' and the title, then ':' and its fields
// joined by ','. A page A titled Old with fields a and x gives "A^Old:a,x", the form the merge
// rows are written in.
QString describe(const CategoryDocument &document)
{
    QStringList pages;
    for (const CategoryPage &page : document.pages) {
        QString head = page.caption;
        // A hidden title, or a shown one with no text, leaves no trace, so such a page describes
        // the same as an untitled one.
        if (page.title.shown && !page.title.text.isEmpty())
            head += u'^' + page.title.text;
        QStringList fields;
        for (const CategoryField &field : page.fields)
            fields.append(describe(field));
        pages.append(head + u':' + fields.join(u','));
    }
    return pages.join(u'|');
}

// Names the conflict kind and its 1-based page positions in theirs and in merged, where 0 means
// the page has no counterpart there. It then appends which parts clashed: caption, title,
// structure, or the numbers of the clashing fields.
QString describe(const CategoryMergeConflict &c)
{
    // Indexed by c.kind, so these names must stay in the order of CategoryMergeConflict's kind
    // values.
    static const char *const kinds[] = {"BothChanged", "DeletedThereChangedHere", "DeletedHereChangedThere",
                                        "NoRoomForPage", "OtherCategory"};
    QString text =
        QStringLiteral("%1 theirs=%2 merged=%3").arg(QLatin1String(kinds[c.kind])).arg(c.theirsPage).arg(c.mergedPage);
    if (c.caption)
        text += QStringLiteral(" caption");
    if (c.title)
        text += QStringLiteral(" title");
    if (c.structure)
        text += QStringLiteral(" structure");
    if (!c.fields.isEmpty()) {
        QStringList numbers;
        for (const int n : c.fields)
            numbers.append(QString::number(n));
        text += QStringLiteral(" fields=") + numbers.join(u',');
    }
    return text;
}

// Keeps the result's order, so rows can check the order of the conflicts as well as their content.
QStringList describe(const QList<CategoryMergeConflict> &conflicts)
{
    QStringList list;
    for (const CategoryMergeConflict &c : conflicts)
        list.append(describe(c));
    return list;
}

// Pages "P1".."Pn", each with one field "pN".
QString numberedPages(int first, int last, const QString &suffix = QString())
{
    QStringList pages;
    // numberedPages(1, 3) gives "P1:p1|P2:p2|P3:p3"; a suffix is added to every page, not only the
    // last.
    for (int i = first; i <= last; ++i)
        pages.append(QStringLiteral("P%1:p%1").arg(i) + suffix);
    return pages.join(u'|');
}

// A FREEFORM page with 64 fields, each in a place of its own.
CategoryPage bigPage(int number)
{
    CategoryPage page;
    page.caption = QStringLiteral("P%1").arg(number);
    page.design = FREEFORM;
    for (int k = 0; k < kMaxFields; ++k) {
        // Page and field numbers in the text keep every field's text distinct across pages. The
        // 900 padding characters make each page heavy.
        CategoryField field = textField(QStringLiteral("page %1 field %2 ").arg(number).arg(k) + QString(900, u'x'));
        field.descriptionText = QStringLiteral("Caption %1").arg(k);
        // Places the fields on an eight-by-eight grid with a 1200 step and size 1100, so no two
        // fields overlap. For example, field 10 sits at (2400, 1200).
        field.freeformRect = {(k % 8) * 1200, (k / 8) * 1200, 1100, 1100};
        page.fields.append(field);
    }
    return page;
}

} // namespace

// Qt Test runs each private slot as a test. A slot named X_data fills the rows that X reads with
// QFETCH, and X runs once per row.
class TestCategoryMerge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageMatching_data();
    void pageMatching();
    void merge_data();
    void merge();
    void conflictDetails_data();
    void conflictDetails();
    void pageLimit_data();
    void pageLimit();
    void windowFormOfAnUntouchedPage_data();
    void windowFormOfAnUntouchedPage();
    void sameCategory_data();
    void sameCategory();
    void largeCategories();
};

// Rows give base and side in the notation and whether pages may pair by position. In "equal empty
// pages stay in place", without that option the empty base pages pair with the identical side
// pages at 1 and 3, leaving base page 2 without a partner. With it, all three pair in place.
void TestCategoryMerge::pageMatching_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("side");
    QTest::addColumn<bool>("byPosition");
    // For each page of base, its partner's tab position on the side (0 for none).
    QTest::addColumn<QList<int>>("partners");

    const QString abc = QStringLiteral("A:a|B:b|C:c");
    QTest::newRow("equal") << abc << abc << false << QList<int>{1, 2, 3};
    QTest::newRow("moved") << abc << "C:c|A:a|B:b" << false << QList<int>{2, 3, 1};
    QTest::newRow("edited") << abc << "A:a|B:b1|C:c" << false << QList<int>{1, 2, 3};
    QTest::newRow("edited and moved, one added") << abc << "B:b|N:n|C:c|A:a1" << false << QList<int>{4, 1, 3};
    QTest::newRow("unrelated") << "A:a|B:b"
                               << "X:x|Y:y" << false << QList<int>{0, 0};
    QTest::newRow("equal empty pages stay in place") << "-:_|-:_|-:_"
                                                     << "-:_|-:x|-:_" << false << QList<int>{1, 0, 3};
    QTest::newRow("rewritten in place") << "-:_|-:_|-:_"
                                        << "-:_|-:x|-:_" << true << QList<int>{1, 2, 3};
    // With byPosition, a two-field page does not pair in place with a one-field page, while page 2
    // still pairs on its content. The next row shows that a shared caption A is enough instead.
    QTest::newRow("in place needs the design") << "-:a,b|-:c"
                                               << "-:z|-:c" << true << QList<int>{0, 2};
    QTest::newRow("or the name") << "A:a,b|-:c"
                                 << "A:z|-:c" << true << QList<int>{1, 2};
    // Pairing by place is not applied when the page counts differ (three against four). Here a and
    // c are found by content at 1 and 4, and b stays unpaired.
    QTest::newRow("in place needs as many pages") << "-:a|-:b|-:c"
                                                  << "-:a|-:x|-:y|-:c" << true << QList<int>{1, 0, 4};
}

// Builds keys for both documents, aligns them and compares the 1-based partners. sideOfBase holds
// 0-based indexes with -1 for no partner, so adding one maps "no partner" to 0 as the rows expect.
void TestCategoryMerge::pageMatching()
{
    QFETCH(QString, base);
    QFETCH(QString, side);
    QFETCH(bool, byPosition);
    QFETCH(QList<int>, partners);

    const CategoryDocument baseDoc = doc(base);
    const CategoryDocument sideDoc = doc(side);
    const std::vector<pagematch::PageKey> baseKeys = pagematch::keysOf(baseDoc);
    const std::vector<pagematch::PageKey> sideKeys = pagematch::keysOf(sideDoc);
    const pagematch::Alignment al = pagematch::PageMatcher(baseKeys, sideKeys).align(byPosition);
    QList<int> found;
    for (const int s : al.sideOfBase)
        found.append(s + 1);
    QCOMPARE(found, partners);
    // Each pair must point both ways: the side page's baseOfSide entry gives back the base index.
    for (int b = 0; b < int(al.sideOfBase.size()); ++b) {
        if (al.baseMatched(b))
            QCOMPARE(al.baseOfSide[size_t(al.sideOfBase[size_t(b)])], b);
    }
}

// Each row has a base, this copy, the other side, the expected merge, and the 1-based positions of
// conflicting pages in theirs and in merged. Where both sides changed the same field, this copy's
// text is kept and the page is reported. Changes elsewhere from the other side still come through,
// as B1 does in "same field both sides".
void TestCategoryMerge::merge_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("mine");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("merged");
    QTest::addColumn<QList<int>>("conflictsTheirs");
    QTest::addColumn<QList<int>>("conflictsMerged");

    const QString abc = QStringLiteral("A:a|B:b|C:c");
    QTest::newRow("changed here only") << abc << "A:a|B:b1|C:c" << abc << "A:a|B:b1|C:c" << QList<int>()
                                       << QList<int>();
    QTest::newRow("changed there only") << abc << abc << "A:a|B:b1|C:c"
                                        << "A:a|B:b1|C:c" << QList<int>() << QList<int>();
    QTest::newRow("different pages") << abc << "A:a1|B:b|C:c"
                                     << "A:a|B:b|C:c1"
                                     << "A:a1|B:b|C:c1" << QList<int>() << QList<int>();
    QTest::newRow("different fields of one page") << "A:a,x|B:b"
                                                  << "A:a1,x|B:b"
                                                  << "A:a,x1|B:b"
                                                  << "A:a1,x1|B:b" << QList<int>() << QList<int>();
    QTest::newRow("caption here, field there") << "A:a|B:b"
                                               << "Renamed:a|B:b"
                                               << "A:a1|B:b"
                                               << "Renamed:a1|B:b" << QList<int>() << QList<int>();
    QTest::newRow("title there, field here") << "A^Old:a,x|B:b"
                                             << "A^Old:a,x1|B:b"
                                             << "A^New:a,x|B:b"
                                             << "A^New:a,x1|B:b" << QList<int>() << QList<int>();
    QTest::newRow("same field both sides") << "A:a|B:b"
                                           << "A:mine|B:b"
                                           << "A:theirs|B:b1"
                                           << "A:mine|B:b1" << QList<int>{1} << QList<int>{1};
    QTest::newRow("same change both sides") << "A:a|B:b"
                                            << "A:same|B:b"
                                            << "A:same|B:b1"
                                            << "A:same|B:b1" << QList<int>() << QList<int>();
    // Uncaptioned one-field pages pair by place, so a1 and a2 are two rewrites of the same page.
    // Page 1 conflicts and this copy's a1 is kept.
    QTest::newRow("single-field pages rewritten both sides") << "-:a|-:b"
                                                             << "-:a1|-:b"
                                                             << "-:a2|-:b"
                                                             << "-:a1|-:b" << QList<int>{1} << QList<int>{1};
    QTest::newRow("page added here") << "A:a|B:b"
                                     << "A:a|N:n|B:b"
                                     << "A:a|B:b1"
                                     << "A:a|N:n|B:b1" << QList<int>() << QList<int>();
    QTest::newRow("page added there") << "A:a|B:b"
                                      << "A:a1|B:b"
                                      << "A:a|B:b|N:n"
                                      << "A:a1|B:b|N:n" << QList<int>() << QList<int>();
    QTest::newRow("page added there in front") << "A:a|B:b"
                                               << "A:a1|B:b"
                                               << "N:n|A:a|B:b"
                                               << "N:n|A:a1|B:b" << QList<int>() << QList<int>();
    // Pages inserted into the same gap by both sides are all kept, with this copy's M before the
    // other side's T.
    QTest::newRow("pages added at one place on both sides") << "A:a|B:b"
                                                            << "A:a|M:m|B:b"
                                                            << "A:a|T:t|B:b"
                                                            << "A:a|M:m|T:t|B:b" << QList<int>() << QList<int>();
    // An identical page N added by both sides ends up in merged only once.
    QTest::newRow("one page added on both sides") << "A:a|B:b"
                                                  << "A:a1|N:n|B:b"
                                                  << "A:a|N:n|B:b1"
                                                  << "A:a1|N:n|B:b1" << QList<int>() << QList<int>();
    QTest::newRow("page added here before a page changed there") << abc << "A:a|N:n|B:b|C:c"
                                                                 << "A:a|B:b1|C:c"
                                                                 << "A:a|N:n|B:b1|C:c" << QList<int>() << QList<int>();
    QTest::newRow("page deleted here") << abc << "A:a|C:c"
                                       << "A:a|B:b|C:c1"
                                       << "A:a|C:c1" << QList<int>() << QList<int>();
    QTest::newRow("page deleted there") << abc << "A:a1|B:b|C:c"
                                        << "A:a|C:c"
                                        << "A:a1|C:c" << QList<int>() << QList<int>();
    QTest::newRow("pages deleted on both sides") << "A:a|B:b|C:c|D:d"
                                                 << "A:a|C:c|D:d"
                                                 << "A:a|B:b|D:d"
                                                 << "A:a|D:d" << QList<int>() << QList<int>();
    // The page deleted here but changed there comes back as B1 and is reported at 2 in theirs and
    // in merged. The reverse row also keeps B1 but reports only merged page 2, because theirs has
    // no such page.
    QTest::newRow("deleted here, changed there") << abc << "A:a|C:c"
                                                 << "A:a|B:b1|C:c"
                                                 << "A:a|B:b1|C:c" << QList<int>{2} << QList<int>{2};
    QTest::newRow("changed here, deleted there") << abc << "A:a|B:b1|C:c"
                                                 << "A:a|C:c"
                                                 << "A:a|B:b1|C:c" << QList<int>() << QList<int>{2};
    QTest::newRow("pages moved here, field changed there") << abc << "C:c|A:a|B:b"
                                                           << "A:a|B:b1|C:c"
                                                           << "C:c|A:a|B:b1" << QList<int>() << QList<int>();
    QTest::newRow("pages moved there, field changed here") << abc << "A:a1|B:b|C:c"
                                                           << "C:c|A:a|B:b"
                                                           << "C:c|A:a1|B:b" << QList<int>() << QList<int>();
    QTest::newRow("page moved and changed there, another changed here")
        << abc << "A:a|B:b1|C:c"
        << "C:c1|A:a|B:b"
        << "C:c1|A:a|B:b1" << QList<int>() << QList<int>();
    // With moves on both sides, this copy's order B, A, C, D wins, and the other side's C1 edit
    // still lands on C.
    QTest::newRow("pages moved on both sides, mine keeps its order")
        << "A:a|B:b|C:c|D:d"
        << "B:b|A:a|C:c|D:d"
        << "A:a|B:b|D:d|C:c1"
        << "B:b|A:a|C:c1|D:d" << QList<int>() << QList<int>();
    QTest::newRow("fields added there, another page changed here") << "A:a,b|B:c"
                                                                   << "A:a,b|B:c1"
                                                                   << "A:a,b,_|B:c"
                                                                   << "A:a,b,_|B:c1" << QList<int>() << QList<int>();
    // A structural change there (a third field) against a field edit here on the same page
    // conflicts. This copy's page A is kept and reported at 1, while B1 from the other side still
    // merges.
    QTest::newRow("fields added there, a field of the page changed here")
        << "A:a,b|B:c"
        << "A:a1,b|B:c"
        << "A:a,b,_|B:c1"
        << "A:a1,b|B:c1" << QList<int>{1} << QList<int>{1};
    // An unrelated other side leaves this copy as it is and reports both of its pages, with
    // nothing reported in merged.
    QTest::newRow("category swapped") << abc << "A:a1|B:b|C:c"
                                      << "X:x|Y:y"
                                      << "A:a1|B:b|C:c" << QList<int>{1, 2} << QList<int>();
}

// Compares the notation string for a readable diff, then whole-document equality, which also
// covers what describe leaves out, such as design.
void TestCategoryMerge::merge()
{
    QFETCH(QString, base);
    QFETCH(QString, mine);
    QFETCH(QString, theirs);
    QFETCH(QString, merged);
    QFETCH(QList<int>, conflictsTheirs);
    QFETCH(QList<int>, conflictsMerged);

    const CategoryMergeResult result = mergeCategories(doc(base), doc(mine), doc(theirs));
    QCOMPARE(describe(result.merged), merged);
    QVERIFY(result.merged == doc(merged));
    QCOMPARE(result.conflictPagesTheirs, conflictsTheirs);
    QCOMPARE(result.conflictPagesMerged, conflictsMerged);
    QCOMPARE(result.hasConflicts(), !conflictsTheirs.isEmpty() || !conflictsMerged.isEmpty());

    // The sides swapped give the same pages when nothing conflicts.
    if (!result.hasConflicts()) {
        const CategoryMergeResult swapped = mergeCategories(doc(base), doc(theirs), doc(mine));
        QVERIFY(!swapped.hasConflicts());
        QCOMPARE(describe(swapped.merged).split(u'|', Qt::SkipEmptyParts).size(),
                 merged.split(u'|', Qt::SkipEmptyParts).size());
    }
}

// Rows list the expected conflicts as describe strings, in the result's order, and whether the
// other side was judged a different category.
void TestCategoryMerge::conflictDetails_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("mine");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QStringList>("conflicts");
    QTest::addColumn<bool>("otherCategory");

    // Field 1 was changed on both sides and is the only clash. Fields 2 and 3 changed on one side
    // each, and page B's change from there merges.
    QTest::newRow("same field") << "A:a,x,y|B:b"
                                << "A:m,x1,y|B:b"
                                << "A:t,x,y1|B:b1" << QStringList{"BothChanged theirs=1 merged=1 fields=1"} << false;
    QTest::newRow("caption and title") << "A^T:a|B:b"
                                       << "M^TM:a|B:b"
                                       << "T^TT:a|B:b1" << QStringList{"BothChanged theirs=1 merged=1 caption title"}
                                       << false;
    // A field edit here against an added field there is reported as a structure clash, not by
    // field. The next row shows that two different structural changes give the same report.
    QTest::newRow("structure") << "A:a,b|B:c"
                               << "A:a1,b|B:c"
                               << "A:a,b,_|B:c" << QStringList{"BothChanged theirs=1 merged=1 structure"} << false;
    QTest::newRow("structures changed differently")
        << "A:a,b|B:c"
        << "A:a|B:c"
        << "A:a,b,_|B:c" << QStringList{"BothChanged theirs=1 merged=1 structure"} << false;
    // theirs=0 because the other side has no page B any more; merged=2 is where this copy's B1
    // stays.
    QTest::newRow("deleted there, changed here")
        << "A:a|B:b|C:c"
        << "A:a|B:b1|C:c"
        << "A:a|C:c" << QStringList{"DeletedThereChangedHere theirs=0 merged=2"} << false;
    QTest::newRow("deleted here, changed there")
        << "A:a|B:b|C:c"
        << "A:a|C:c"
        << "A:a|B:b1|C:c" << QStringList{"DeletedHereChangedThere theirs=2 merged=2"} << false;
    // Only the other side moved pages: its order counts.
    QTest::newRow("several, in the order of merged")
        << "A:a|B:b|C:c|D:d"
        << "A:m|B:b|C:c1|D:d"
        << "D:d|A:t|B:b"
        << QStringList{"BothChanged theirs=2 merged=2 fields=1", "DeletedThereChangedHere theirs=0 merged=4"} << false;
    // For a different category, every page of the other side is reported with merged=0, and this
    // copy's document is kept.
    QTest::newRow("another category") << "A:a|B:b"
                                      << "A:a1|B:b"
                                      << "X:x|Y:y|Z:z"
                                      << QStringList{"OtherCategory theirs=1 merged=0",
                                                     "OtherCategory theirs=2 merged=0",
                                                     "OtherCategory theirs=3 merged=0"}
                                      << true;
    // Nothing here to keep: the file is shown as it is.
    QTest::newRow("another category, no edit here") << "A:a|B:b"
                                                    << "A:a|B:b"
                                                    << "X:x" << QStringList() << true;
    // A fresh empty category in the file (a machine that joined late) is no evidence of being
    // the same: this copy's pages are not deleted by it.
    QTest::newRow("emptied there") << "A:a|B:b"
                                   << "A:a1|B:b"
                                   << "-:_,_,_,_|-:_"
                                   << QStringList{"OtherCategory theirs=1 merged=0", "OtherCategory theirs=2 merged=0"}
                                   << true;
}

// For a different category, merged must be this copy when it has edits to keep, and the other
// side's document when there are none.
void TestCategoryMerge::conflictDetails()
{
    QFETCH(QString, base);
    QFETCH(QString, mine);
    QFETCH(QString, theirs);
    QFETCH(QStringList, conflicts);
    QFETCH(bool, otherCategory);

    const CategoryMergeResult result = mergeCategories(doc(base), doc(mine), doc(theirs));
    QCOMPARE(describe(result.conflicts), conflicts);
    QCOMPARE(result.otherCategory, otherCategory);
    QCOMPARE(result.hasConflicts(), !conflicts.isEmpty());
    if (otherCategory)
        QVERIFY(result.merged == doc(conflicts.isEmpty() ? theirs : mine));
    // Whatever conflicts, every text this copy wrote is in merged.
    auto texts = [](const CategoryDocument &document) {
        QSet<QByteArray> set;
        for (const CategoryPage &page : document.pages) {
            for (const CategoryField &field : page.fields)
                set.insert(field.rtf);
        }
        return set;
    };
    // The set difference mine minus base gives the texts written here, and each one must survive
    // the merge whatever the conflicts. Texts shared with base may leave, for instance when the
    // other side deleted their page.
    const QSet<QByteArray> kept = texts(result.merged);
    for (const QByteArray &text : texts(doc(mine)) - texts(doc(base)))
        QVERIFY2(kept.contains(text), text.constData());
}

// Rows are sized around a limit of fifty pages. Pages added there that do not fit are left out of
// merged and reported at their position in theirs.
void TestCategoryMerge::pageLimit_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("mine");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("merged");
    QTest::addColumn<QList<int>>("conflictsTheirs");

    // Every row: this copy changed page 1, the other side page 3.
    const QString changedHere = QStringLiteral("P1:here|");
    QTest::newRow("room for both sides' pages")
        << numberedPages(1, 45) << changedHere + numberedPages(2, 45) + "|M1:m|M2:m"
        << numberedPages(1, 2) + "|P3:there|" + numberedPages(4, 45) + "|T1:t|T2:t|T3:t"
        << changedHere + "P2:p2|P3:there|" + numberedPages(4, 45) + "|M1:m|M2:m|T1:t|T2:t|T3:t" << QList<int>();
    // 48 base pages plus this copy's M1 and M2 make fifty, so T1 and T2, at 49 and 50 in theirs,
    // have no room.
    QTest::newRow("this copy full, pages added there")
        << numberedPages(1, 48) << changedHere + numberedPages(2, 48) + "|M1:m|M2:m"
        << numberedPages(1, 2) + "|P3:there|" + numberedPages(4, 48) + "|T1:t|T2:t"
        << changedHere + "P2:p2|P3:there|" + numberedPages(4, 48) + "|M1:m|M2:m" << QList<int>{49, 50};
    // 47 plus 2 leaves one place. T1 is merged, and T2, at 49 in theirs, is reported.
    QTest::newRow("one of the pages added there fits")
        << numberedPages(1, 47) << changedHere + numberedPages(2, 47) + "|M1:m|M2:m"
        << numberedPages(1, 2) + "|P3:there|" + numberedPages(4, 47) + "|T1:t|T2:t"
        << changedHere + "P2:p2|P3:there|" + numberedPages(4, 47) + "|M1:m|M2:m|T1:t" << QList<int>{49};
    // The other side deleted P50 and added T1, so the merge stays at fifty pages and nothing
    // conflicts.
    QTest::newRow("a page deleted there makes room")
        << numberedPages(1, 50) << changedHere + numberedPages(2, 50)
        << numberedPages(1, 2) + "|P3:there|" + numberedPages(4, 49) + "|T1:t"
        << changedHere + "P2:p2|P3:there|" + numberedPages(4, 49) + "|T1:t" << QList<int>();
}

// Besides the expected pages, every conflict must be NoRoomForPage and none may point into merged,
// since a page that did not fit is not in it.
void TestCategoryMerge::pageLimit()
{
    QFETCH(QString, base);
    QFETCH(QString, mine);
    QFETCH(QString, theirs);
    QFETCH(QString, merged);
    QFETCH(QList<int>, conflictsTheirs);

    const CategoryMergeResult result = mergeCategories(doc(base), doc(mine), doc(theirs));
    QCOMPARE(describe(result.merged), merged);
    QVERIFY(result.merged.pages.size() <= kMaxPages);
    QCOMPARE(result.conflictPagesTheirs, conflictsTheirs);
    QVERIFY(result.conflictPagesMerged.isEmpty());
    for (const CategoryMergeConflict &c : result.conflicts)
        QCOMPARE(c.kind, CategoryMergeConflict::NoRoomForPage);
    // Every page the other side added is either merged or reported.
    const CategoryDocument theirsDoc = doc(theirs);
    // The loop counts from 1 to match conflictPagesTheirs. A T page is accounted for if merged
    // holds an equal page or its position was reported.
    for (int t = 1; t <= theirsDoc.pages.size(); ++t) {
        if (theirsDoc.pages[t - 1].caption.startsWith(u'T'))
            QVERIFY(result.merged.pages.contains(theirsDoc.pages[t - 1]) || conflictsTheirs.contains(t));
    }
}

void TestCategoryMerge::windowFormOfAnUntouchedPage_data()
{
    // The file's form of a page, and the same page as the window collects it: what the file does
    // not keep must not read as a change here. The other side changes field 2.
    QTest::addColumn<CategoryDocument>("base");
    QTest::addColumn<CategoryDocument>("mine");
    QTest::addColumn<bool>("conflict");

    // An extra field here that is not in use, with text, is not a change.
    const CategoryDocument base = doc(QStringLiteral("A:a,b|B:c"));
    CategoryDocument mine = base;
    mine.pages[0].fields.append(textField(QStringLiteral("hidden")));
    mine.pages[0].fields.last().inUse = false;
    QTest::newRow("field not in use keeps its text") << base << mine << false;

    // The base has a four-squares design with two stored fields. Here the window adds two unused
    // fields, one with text, which must not count.
    mine = base;
    mine.pages[0].design = FOUR_FIELDS_SQUARES;
    mine.pages[0].fields.append(textField(QStringLiteral("_")));
    mine.pages[0].fields.append(textField(QStringLiteral("gone")));
    mine.pages[0].fields[2].inUse = false;
    mine.pages[0].fields[3].inUse = false;
    CategoryDocument fourFields = base;
    fourFields.pages[0].design = FOUR_FIELDS_SQUARES;
    QTest::newRow("fields the design hides") << fourFields << mine << false;

    // A hidden title in the file against a shown but empty title here is not a change.
    CategoryDocument hiddenTitle = base;
    hiddenTitle.pages[0].title.shown = false;
    mine = base;
    mine.pages[0].title.shown = true;
    QTest::newRow("hidden title shown empty") << hiddenTitle << mine << false;

    // The text and colour of a field caption the file keeps hidden do not count as edits here.
    CategoryDocument hiddenCaption = base;
    hiddenCaption.pages[0].fields[1].descriptionShown = false;
    mine = hiddenCaption;
    mine.pages[0].fields[1].descriptionText = QStringLiteral("old caption");
    mine.pages[0].fields[1].descriptionBackground = colors::clRed;
    QTest::newRow("text of a hidden caption") << hiddenCaption << mine << false;

    // Freeform rectangles: offsets of a few units (12 and 20 on position, 12 and 25 on size) read
    // as the same place. Moving x from 5000 to 5200 in the next row is a real change and must
    // conflict.
    CategoryDocument freeform = base;
    freeform.pages[0].design = FREEFORM;
    freeform.pages[0].fields[0].freeformRect = {0, 0, 5000, 10000};
    freeform.pages[0].fields[1].freeformRect = {5000, 0, 5000, 10000};
    mine = freeform;
    mine.pages[0].fields[1].freeformRect = {5012, 20, 4988, 9975};
    QTest::newRow("freeform place through pixels") << freeform << mine << false;

    mine = freeform;
    mine.pages[0].fields[1].freeformRect = {5200, 0, 4800, 10000};
    QTest::newRow("freeform field moved here") << freeform << mine << true;

    // A real edit (a background colour) on the page the other side changed must conflict.
    mine = base;
    mine.pages[0].fields[1].background = colors::clYellow;
    QTest::newRow("field coloured here") << base << mine << true;
}

// The other side rewrites field 2 of page 1, so every row is a one-sided change unless mine also
// changed page 1.
void TestCategoryMerge::windowFormOfAnUntouchedPage()
{
    QFETCH(CategoryDocument, base);
    QFETCH(CategoryDocument, mine);
    QFETCH(bool, conflict);

    CategoryDocument theirs = base;
    theirs.pages[0].fields[1] = textField(QStringLiteral("b there"));
    // Keeps the base rectangle, so in the freeform rows the other side's field differs from base
    // only in its text.
    theirs.pages[0].fields[1].freeformRect = base.pages[0].fields[1].freeformRect;
    // Another page changed here, so that the merge has both sides to weigh.
    mine.pages[1].fields[0] = textField(QStringLiteral("c here"));

    const CategoryMergeResult result = mergeCategories(base, mine, theirs);
    QCOMPARE(result.hasConflicts(), conflict);
    QCOMPARE(result.merged.pages.size(), 2);
    // Page 2 always comes from this copy, since the other side leaves it alone.
    QVERIFY(result.merged.pages[1] == mine.pages[1]);
    // With a conflict, this copy's page 1 is kept and reported at position 1 in theirs.
    if (conflict) {
        QCOMPARE(result.conflictPagesTheirs, QList<int>{1});
        QVERIFY(result.merged.pages[0] == mine.pages[0]);
    } else {
        // Without a conflict, page 1 carries the other side's stored content but keeps this copy's
        // field count, so unused fields survive. The last two checks confirm each row's premise:
        // only theirs really differs from base.
        QVERIFY(equivalentPages(result.merged.pages[0], theirs.pages[0]));
        // What only the window holds stays with it.
        QCOMPARE(result.merged.pages[0].fields.size(), mine.pages[0].fields.size());
        QVERIFY(!equivalentPages(base.pages[0], theirs.pages[0]));
        QVERIFY(equivalentPages(base.pages[0], mine.pages[0]));
    }
}

// Rows decide whether the other side's file is the same category as base, from page contents and
// the two category names, which are left empty in the first rows.
void TestCategoryMerge::sameCategory_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("theirsName");
    QTest::addColumn<bool>("same");

    const QString abcd = QStringLiteral("A:a|B:b|C:c|D:d");
    QTest::newRow("unchanged") << abcd << abcd << ""
                               << "" << true;
    QTest::newRow("edited, added and moved") << abcd << "D:d|A:a1|B:b|N:n|C:c"
                                             << ""
                                             << "" << true;
    // One of four pages surviving is enough when the names say nothing. In the next row no page
    // survives, so it is judged a different category.
    QTest::newRow("a quarter of the pages left") << abcd << "A:a|X:x|Y:y|Z:z"
                                                 << ""
                                                 << "" << true;
    QTest::newRow("no page left") << abcd << "X:x|Y:y|Z:z"
                                  << ""
                                  << "" << false;
    // Shared empty pages do not count as surviving, so only A against X decides, and they differ.
    QTest::newRow("empty pages are no evidence") << "A:a|-:_,_"
                                                 << "X:x|-:_,_"
                                                 << ""
                                                 << "" << false;
    // A base with no text at all gives nothing to contradict, so the other file is taken as the
    // same.
    QTest::newRow("base without text") << "-:_|-:_"
                                       << "X:x"
                                       << ""
                                       << "" << true;
    // Different names raise the bar: one page in four is not enough, while three in four, one of
    // them edited, is.
    QTest::newRow("other name, a quarter left") << abcd << "A:a|X:x|Y:y|Z:z"
                                                << "Work"
                                                << "Home" << false;
    QTest::newRow("other name, most pages left") << abcd << "A:a|B:b|C:c1|Z:z"
                                                 << "Work"
                                                 << "Home" << true;
    // Surrounding spaces do not make names differ.
    QTest::newRow("same name") << abcd << "A:a|X:x|Y:y|Z:z"
                               << "Work"
                               << " Work " << true;
}

void TestCategoryMerge::sameCategory()
{
    QFETCH(QString, base);
    QFETCH(QString, theirs);
    QFETCH(QString, baseName);
    QFETCH(QString, theirsName);
    QFETCH(bool, same);

    QCOMPARE(looksLikeSameCategory(doc(base), doc(theirs), baseName, theirsName), same);
}

void TestCategoryMerge::largeCategories()
{
    // Fifty full freeform pages. Here: field 3 of every fifth page changed, page 22 deleted, a
    // page added after page 10. There: field 5 of every seventh page changed, the last page moved
    // to the front.
    CategoryDocument base;
    for (int i = 1; i <= kMaxPages; ++i)
        base.pages.append(bigPage(i));
    // Returns a copy of the page with 1-based field number field rewritten to its caption and
    // side. For example, field 3 of P35 becomes "P35 here".
    auto changed = [](CategoryPage page, int field, const char *side) {
        page.fields[field - 1].rtf = rtfOf(QStringLiteral("%1 %2").arg(page.caption, QLatin1String(side)));
        return page;
    };
    CategoryDocument mine;
    CategoryDocument theirs;
    for (int i = 1; i <= kMaxPages; ++i) {
        const CategoryPage &page = base.pages[i - 1];
        // Page 22 is dropped here. The other side never changes it, since 22 is no multiple of 7,
        // so the deletion is clean.
        if (i != 22)
            mine.pages.append(i % 5 == 0 ? changed(page, 3, "here") : page);
        // The new page 99 goes right after page 10 in this copy.
        if (i == 10)
            mine.pages.append(bigPage(99));
        theirs.pages.append(i % 7 == 0 ? changed(page, 5, "there") : page);
    }
    // Moves the last page, P50, to the front of theirs.
    theirs.pages.move(kMaxPages - 1, 0);

    // The expected order follows the other side's move, P50 first. Page 99 comes after P10, with 0
    // in the list standing for it. That makes 1 + 10 + 1 + 38 = 50 pages, 22 being gone.
    CategoryDocument expected;
    for (int i : QList<int>{50, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}) {
        if (i == 0) {
            expected.pages.append(bigPage(99));
            continue;
        }
        expected.pages.append(base.pages[i - 1]);
    }
    for (int i = 11; i <= 49; ++i) {
        if (i != 22)
            expected.pages.append(base.pages[i - 1]);
    }
    for (CategoryPage &page : expected.pages) {
        // Caption "P35" gives 35; page 99 is new and has no edits. P35 gets both edits, on fields
        // 3 and 5, so it merges without conflict. P50, a multiple of 5, carries this copy's edit
        // at the front.
        const int i = page.caption.mid(1).toInt();
        if (i == 99)
            continue;
        if (i % 5 == 0)
            page = changed(page, 3, "here");
        if (i % 7 == 0)
            page = changed(page, 5, "there");
    }

    const CategoryMergeResult result = mergeCategories(base, mine, theirs);
    QVERIFY(!result.hasConflicts());
    QCOMPARE(result.merged.pages.size(), kMaxPages);
    // Comparing captions first shows where the order goes wrong before the full equality check.
    for (int t = 0; t < kMaxPages; ++t)
        QCOMPARE(result.merged.pages[t].caption, expected.pages[t].caption);
    QVERIFY(result.merged == expected);
}

// Expands to a main that runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCategoryMerge)
#include "tst_categorymerge.moc"
