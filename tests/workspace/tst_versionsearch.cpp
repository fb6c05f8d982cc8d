#include "storage/CategoryWriter.h"
#include "workspace/VersionSearch.h"

#include <QTest>
#include <QThread>

using namespace lc;

namespace {

// A category with one page per text: "Caption=field text"; an RTF field the way a rich-text
// control writes one (a font table, a control word inside the word searched for).
QByteArray categoryBytes(const QStringList &pages)
{
    CategoryDocument document;
    for (const QString &spec : pages) {
        CategoryPage page;
        page.caption = spec.section(u'=', 0, 0);
        page.design = ONE_FIELD;
        CategoryField field;
        const QString text = spec.section(u'=', 1);
        if (!text.isEmpty()) {
            field.contentEmpty = false;
            field.rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + text.toLatin1() + "\\par\r\n}\r\n";
        }
        page.fields.append(field);
        document.pages.append(page);
    }
    return serializeCategory(document, QStringLiteral("Cat"));
}

} // namespace

class TestVersionSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsPages_data()
    {
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("expected");

        const QStringList three{QStringLiteral("A=apple pie"), QStringLiteral("B=banana"), QStringLiteral("C=Apple tree")};
        QTest::newRow("case ignored, two pages") << three << "APPLE" << QList<int>{1, 3};
        QTest::newRow("inside a word") << three << "nan" << QList<int>{2};
        QTest::newRow("absent") << three << "cherry" << QList<int>{};
        QTest::newRow("page name") << QStringList{QStringLiteral("Recipes=x"), QStringLiteral("B=y")} << "recip"
                                   << QList<int>{1};
        QTest::newRow("split by a control word")
            << QStringList{QStringLiteral("A=bo{\\b ld}er"), QStringLiteral("B=bold")} << "bolder" << QList<int>{1};
        QTest::newRow("empty text") << three << "" << QList<int>{};
    }
    void findsPages()
    {
        QFETCH(QStringList, pages);
        QFETCH(QString, text);
        QFETCH(QList<int>, expected);
        QList<int> found;
        for (const ConflictCopyPageHit &hit : versionPagesHolding(categoryBytes(pages), text))
            found << hit.page;
        QCOMPARE(found, expected);
    }

    // Hits come in the order of the list (newest first), whichever worker found them; versions
    // that cannot be read or do not read as a category are no hits.
    void searchesManyVersionsInOrder()
    {
        QList<std::optional<QByteArray>> versions;
        QList<int> expected;
        for (int i = 0; i < 200; ++i) {
            if (i % 37 == 5) {
                versions << std::nullopt;
                continue;
            }
            if (i % 41 == 7) {
                versions << QByteArray("not a category file at all, only lost words");
                continue;
            }
            const bool holds = i % 3 == 0;
            versions << categoryBytes({QStringLiteral("P=nothing here"),
                                       holds ? QStringLiteral("Q=the lost words") : QStringLiteral("Q=other")});
            if (holds)
                expected << i;
        }
        // The hits are told as they are known, in order, each once, before the search returns.
        QList<VersionTextHit> told;
        int decided = 0;
        const QList<VersionTextHit> hits = searchVersions(
            int(versions.size()),
            [&](int i) {
                QThread::usleep(1000); // slow enough that some hits wait for a later telling
                return versions[i];
            },
            QStringLiteral("Lost Words"), nullptr,
            [&](int nowDecided, const QList<VersionTextHit> &newHits) {
                QVERIFY(nowDecided > decided);
                for (const VersionTextHit &hit : newHits)
                    QVERIFY(hit.index >= decided && hit.index < nowDecided);
                decided = nowDecided;
                told << newHits;
            });
        QCOMPARE(decided, int(versions.size()));
        QCOMPARE(told, hits);
        QList<int> found;
        for (const VersionTextHit &hit : hits) {
            found << hit.index;
            QCOMPARE(hit.pages.size(), 1);
            QCOMPARE(hit.pages[0].page, 2);
            QCOMPARE(hit.pages[0].caption, QStringLiteral("Q"));
        }
        QCOMPARE(found, expected);
    }

    void stops()
    {
        std::atomic_bool stop{true};
        const QByteArray bytes = categoryBytes({QStringLiteral("A=word")});
        QVERIFY(searchVersions(50, [&](int) { return std::optional<QByteArray>(bytes); }, QStringLiteral("word"), &stop)
                    .isEmpty());
    }
};

QTEST_MAIN(TestVersionSearch)
#include "tst_versionsearch.moc"
