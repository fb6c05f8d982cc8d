#include "DocumentNotation.h"

#include "storage/CategoryChanges.h"

#include <QTest>

using namespace lc;
using namespace lc::changes;
using namespace lc::testing;

namespace {

// The comparison as "=A ~B(t,c,f2) -C +D": same, changed (what), only older, only newer; each
// page named by its caption.
QString describe(const QList<PageComparison> &list, const CategoryDocument &older, const CategoryDocument &newer)
{
    QStringList out;
    for (const PageComparison &c : list) {
        switch (c.change) {
        case PageChange::Same:
            out << u'=' + older.pages[c.olderPage].caption;
            break;
        case PageChange::OnlyInOlder:
            out << u'-' + older.pages[c.olderPage].caption;
            break;
        case PageChange::OnlyInNewer:
            out << u'+' + newer.pages[c.newerPage].caption;
            break;
        case PageChange::Changed: {
            QStringList what;
            if (c.differences.caption)
                what << QStringLiteral("c");
            if (c.differences.title)
                what << QStringLiteral("t");
            if (c.differences.design)
                what << QStringLiteral("d");
            for (int f : c.differences.fields)
                what << QStringLiteral("f%1").arg(f);
            out << u'~' + newer.pages[c.newerPage].caption + u'(' + what.join(u',') + u')';
            break;
        }
        }
    }
    return out.join(u' ');
}

} // namespace

class TestCategoryChanges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void comparesCategories_data()
    {
        QTest::addColumn<QString>("older");
        QTest::addColumn<QString>("newer");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("count");

        QTest::newRow("same") << "A:x|B:y" << "A:x|B:y" << "=A =B" << 0;
        QTest::newRow("deleted page") << "A:x|B:lost words|C:z" << "A:x|C:z" << "=A -B =C" << 1;
        QTest::newRow("added page at start") << "A:x" << "N:new|A:x" << "+N =A" << 1;
        QTest::newRow("added page in the middle") << "A:x|C:z" << "A:x|N:new|C:z" << "=A +N =C" << 1;
        QTest::newRow("one field edited") << "A:x,y,z,w|B:q" << "A:x,Y,z,w|B:q" << "~A(f2) =B" << 1;
        QTest::newRow("title edited") << "A^one:x,y" << "A^two:x,y" << "~A(t)" << 1;
        QTest::newRow("renamed page") << "Old:x,y,z" << "New:x,y,z" << "~New(c)" << 1;
        QTest::newRow("design changed") << "A:x,y" << "A:x,y,_" << "~A(d,f3)" << 1;
        QTest::newRow("moved pages") << "A:a|B:b|C:c" << "C:c|A:a|B:b" << "=A =B =C" << 0;
        QTest::newRow("edited in place beyond recognition") << "A:a one|B:b two" << "X:q nine|Y:r ten"
                                                            << "~X(c,f1) ~Y(c,f1)" << 2;
        QTest::newRow("named page rewritten while another went")
            << "A:a|B:b one,b two|C:c one,c two" << "A:a|C:c new,c newer" << "=A -B ~C(f1,f2)" << 2;
        QTest::newRow("nothing in common") << "A:a|B:b two" << "X:q,r" << "+X -A -B" << 3;
        QTest::newRow("empty category is the default pages") << "" << "" << "=- =-" << 0;
    }
    void comparesCategories()
    {
        QFETCH(QString, older);
        QFETCH(QString, newer);
        QFETCH(QString, expected);
        QFETCH(int, count);
        const CategoryDocument a = older.isEmpty() ? CategoryDocument() : doc(older);
        const CategoryDocument b = newer.isEmpty() ? CategoryDocument() : doc(newer);
        const QList<PageComparison> list = compareCategories(a, b);
        const CategoryDocument &shownOlder = a.pages.isEmpty() ? defaultCategoryDocument() : a;
        const CategoryDocument &shownNewer = b.pages.isEmpty() ? defaultCategoryDocument() : b;
        QCOMPARE(describe(list, shownOlder, shownNewer), expected);
        QCOMPARE(changedPageCount(list), count);
    }

    // What the file does not keep is no change: a hidden title's text, a field out of use.
    void ignoresWhatTheFileDoesNotKeep()
    {
        CategoryPage a = pageOf(QStringLiteral("A:x,y"));
        CategoryPage b = a;
        a.title.shown = b.title.shown = false;
        a.title.text = QStringLiteral("hidden one");
        b.title.text = QStringLiteral("hidden two");
        a.fields.append(textField(QStringLiteral("unused")));
        a.fields.last().inUse = false;
        QVERIFY(!comparePages(a, b).any());

        b.fields[0].background = 0x00E0E0FF;
        QCOMPARE(comparePages(a, b).fields, QList<int>{1});
        b = a;
        b.fields[1].descriptionText = QStringLiteral("new caption");
        QCOMPARE(comparePages(a, b).fields, QList<int>{2});
    }
};

QTEST_GUILESS_MAIN(TestCategoryChanges)
#include "tst_categorychanges.moc"
