// A version's text index may only ever rule a version out when the versions search would find
// nothing in it: held against the search itself over texts in every place a page holds them, in
// RTF as other writers make it, with the foldings both search rules apply.
#include "richtext/RichText.h"
#include "storage/CategoryWriter.h"
#include "workspace/VersionSearch.h"
#include "workspace/VersionTextIndex.h"

#include <QDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace lc;

namespace {

struct PageTexts {
    QString caption = QStringLiteral("-");
    QString title;
    QString description;
    QByteArray rtf; // the field's content; empty: none
};

QByteArray categoryBytes(const QList<PageTexts> &pages)
{
    CategoryDocument document;
    for (const PageTexts &texts : pages) {
        CategoryPage page;
        page.caption = texts.caption;
        page.title.text = texts.title;
        page.design = ONE_FIELD;
        CategoryField field;
        field.descriptionText = texts.description;
        if (!texts.rtf.isEmpty()) {
            field.contentEmpty = false;
            field.rtf = texts.rtf;
        }
        page.fields.append(field);
        document.pages.append(page);
    }
    return serializeCategory(document, QStringLiteral("Cat"));
}

// Texts of a field as the window reads it that a user could search for: from each paragraph its
// start, middle and end, a dozen characters each (within the Basic Multilingual Plane).
QStringList probesOf(const QByteArray &rtf)
{
    QTextDocument document;
    richtext::readRtf(rtf, &document);
    QStringList probes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (text.size() < 3)
            continue;
        const qsizetype length = std::min<qsizetype>(12, text.size());
        for (const qsizetype at : {qsizetype(0), (text.size() - length) / 2, text.size() - length}) {
            const QString probe = text.mid(at, length);
            if (!probe.trimmed().isEmpty()
                && std::none_of(probe.begin(), probe.end(), [](QChar c) { return c.isSurrogate(); }))
                probes << probe;
        }
    }
    probes.removeDuplicates();
    return probes;
}

// A field as a rich-edit control writes one.
QByteArray richEdit(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}\r\n"
           "\\viewkind4\\uc1\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang7 "
           + body + "\\par\r\n}\r\n";
}

} // namespace

class TestVersionTextIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void neverRulesOutWhatTheSearchFinds_data()
    {
        QTest::addColumn<QList<PageTexts>>("pages");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found"); // by the versions search

        const QList<PageTexts> places{
            {QStringLiteral("Recipes"), QStringLiteral("Apple pie"), QStringLiteral("Ingredients"),
             richEdit("Flour, {\\b butter}\\par\r\nsugar\\line and \\'c4pfel ma\\u223?e")},
            {QStringLiteral("Garden"), QString(), QString(), richEdit("The plum\\~tree by the wall")},
        };
        QTest::newRow("page name, other case") << places << "RECIPE" << true;
        QTest::newRow("title") << places << "le pi" << true;
        QTest::newRow("description") << places << "gredient" << true;
        QTest::newRow("field, split by a control word") << places << "Flour, butter" << true;
        QTest::newRow("field, across a line break in a paragraph") << places << "sugar\u2028and" << true;
        QTest::newRow("field, accented letter in another case") << places << "äPFEL" << true;
        QTest::newRow("field, a character by its code") << places << "maße" << true;
        QTest::newRow("field, non-breaking space found as a blank") << places << "plum tree" << true;
        QTest::newRow("across two paragraphs: nothing") << places << "butter sugar" << false;
        QTest::newRow("absent") << places << "cherry crumble" << false;
        QTest::newRow("absent, every letter present") << places << "tear flour" << false;

        const QList<PageTexts> cyrillic{
            {QStringLiteral("Список"), QString(), QString(),
             "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 "
             "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par\r\n}\r\n"},
        };
        QTest::newRow("field in another code page") << cyrillic << "привет" << true;
        QTest::newRow("page name beyond Windows-1252") << cyrillic << "писок" << true;
        QTest::newRow("another code page, absent") << cyrillic << "пока" << false;
        QTest::newRow("plain text field")
            << QList<PageTexts>{{QStringLiteral("-"), {}, {}, "just plain words"}} << "PLAIN WORD" << true;
    }
    void neverRulesOutWhatTheSearchFinds()
    {
        QFETCH(QList<PageTexts>, pages);
        QFETCH(QString, text);
        QFETCH(bool, found);
        const QByteArray bytes = categoryBytes(pages);
        QCOMPARE(!versionPagesHolding(bytes, text).isEmpty(), found);
        const QByteArray index = versionTextIndex(bytes);
        QVERIFY(!index.isEmpty());
        const bool mayHold = VersionIndexQuery(text).mayHold(index);
        if (found)
            QVERIFY(mayHold);
        else
            QVERIFY2(!mayHold, "a small category's index rules a text with absent trigrams out");
    }

    // Fields as other programs wrote them (the RTF corpus beside the repository), cut short, and
    // one of several megabytes: every text the versions search finds in them, the index lets by.
    void otherWritersFieldsAreNeverRuledOut_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        const QDir corpus(QStringLiteral(LC_SOURCE_DIR "/../shared/corpus-rtf"));
        QFile manifest(corpus.filePath(QStringLiteral("MANIFEST.tsv")));
        if (manifest.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> rows = manifest.readAll().split('\n');
            for (const QByteArray &row : rows.mid(1)) {
                const QString file = QString::fromUtf8(row.split('\t').value(0));
                QFile in(corpus.filePath(file));
                if (file.isEmpty() || !in.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray bytes = in.readAll();
                QTest::newRow(qPrintable(file)) << bytes;
                QTest::newRow(qPrintable(file + QStringLiteral(", cut short"))) << bytes.left(bytes.size() * 2 / 3);
            }
        }
        QByteArray huge;
        for (int i = 0; huge.size() < 4 * 1024 * 1024; ++i)
            huge += "Zeile " + QByteArray::number(i) + " mit {\\b fett} und \\'e4\\u8364? Text\\par\r\n";
        QTest::newRow("rich-edit field of 4 MB") << richEdit(huge);
    }
    void otherWritersFieldsAreNeverRuledOut()
    {
        QFETCH(QByteArray, rtf);
        const QByteArray bytes = categoryBytes({{QStringLiteral("Page"), {}, {}, rtf}});
        const QByteArray index = versionTextIndex(bytes);
        QVERIFY(!index.isEmpty());
        const QStringList probes = probesOf(rtf);
        int checked = 0;
        // The huge field's paragraphs differ only in their numbers: a sample serves.
        for (qsizetype i = 0; i < probes.size(); i += std::max<qsizetype>(1, probes.size() / 40)) {
            if (versionPagesHolding(bytes, probes[i]).isEmpty())
                continue;
            ++checked;
            QVERIFY2(VersionIndexQuery(probes[i]).mayHold(index), qPrintable(probes[i]));
        }
        if (!probes.isEmpty())
            QVERIFY(checked > 0);
    }

    // Where the index cannot tell, it never rules out.
    void cannotTellSaysMayHold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("index");
        const QByteArray index = versionTextIndex(categoryBytes({{QStringLiteral("Page"), {}, {}, richEdit("words")}}));
        QTest::newRow("shorter than three") << "zq" << index;
        QTest::newRow("beyond the Basic Multilingual Plane") << "zq\U0001F600zq" << index;
        QTest::newRow("no index") << "zqzq" << QByteArray();
        QTest::newRow("another format") << "zqzq" << QByteArray("\x02").append(index.mid(1));
        QTest::newRow("cut short") << "zqzq" << index.chopped(1);
        QTest::newRow("size out of range") << "zqzq" << QByteArray("\x01\xff", 2).append(index.mid(2));
    }
    void cannotTellSaysMayHold()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, index);
        QVERIFY(VersionIndexQuery(text).mayHold(index));
    }

    // A category that a version search cannot read as one gets no index (it is read in full).
    void noIndexForWhatIsNoCategory()
    {
        QVERIFY(versionTextIndex("not a category file at all").isEmpty());
        const std::atomic_bool stop{true};
        QVERIFY(versionTextIndex(categoryBytes({{QStringLiteral("P"), {}, {}, richEdit("text")}}), &stop).isEmpty());
    }

    // On a large category the filter stays small and still rules out most texts that are absent.
    void largeCategoryRulesOutAbsentTexts()
    {
        QList<PageTexts> pages;
        for (int p = 0; p < 50; ++p) {
            QByteArray body;
            for (int w = 0; w < 400; ++w)
                body += "word" + QByteArray::number(p * 1000 + w) + ' ';
            pages.append({QStringLiteral("Page %1").arg(p), {}, {}, richEdit(body)});
        }
        const QByteArray bytes = categoryBytes(pages);
        const QByteArray index = versionTextIndex(bytes);
        QVERIFY(index.size() < bytes.size() / 8);
        int ruledOut = 0;
        for (int i = 0; i < 100; ++i)
            ruledOut += VersionIndexQuery(QStringLiteral("lost text %1").arg(i)).mayHold(index) ? 0 : 1;
        QVERIFY2(ruledOut >= 95, qPrintable(QString::number(ruledOut)));
        QVERIFY(VersionIndexQuery(QStringLiteral("WORD49399")).mayHold(index));
    }
};

QTEST_MAIN(TestVersionTextIndex)
#include "tst_versiontextindex.moc"
