#include "base/Cp1252.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryEmptiness.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/TaggedLine.h"

#include <QFile>
#include <QTest>

using namespace lc;

namespace {

QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(LC_TEST_DATA_DIR "/storage/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// The lines the loader hands to parseCategoryLines.
QStringList linesAfterRoot(const QByteArray &bytes)
{
    QStringList lines = linesFromBytes(bytes);
    const int open = findLineWithTag(lines, u"<LeafcupboardCategory>");
    lines.erase(lines.begin(), lines.begin() + open + 1);
    return lines;
}

bool g_readersDisagree = false;

// Both readers must agree on every input; cleanup() checks it after every test.
CategoryParseResult parseBoth(const QByteArray &bytes)
{
    const CategoryParseResult fromBytes = parseCategoryFileBytes(bytes);
    // Contents that share the file's buffer are the same, and end with a NUL like any array.
    const CategoryParseResult shared = parseCategoryFileBuffer(QByteArray(bytes.constData(), bytes.size()));
    if (!(shared.document == fromBytes.document) || shared.state != fromBytes.state)
        g_readersDisagree = true;
    for (const CategoryPage &page : shared.document.pages)
        for (const CategoryField &field : page.fields)
            if (field.rtf.constData()[field.rtf.size()] != '\0')
                g_readersDisagree = true;
    if (fromBytes.state == RESULT_ERROREMPTY || !bytes.contains("<LeafcupboardCategory>")
        || fromBytes.document.pages.isEmpty())
        return fromBytes; // the loader stops before the reader
    const CategoryParseResult fromLines = parseCategoryLines(linesAfterRoot(bytes));
    if (!(fromBytes.document == fromLines.document) || fromBytes.state != fromLines.state)
        g_readersDisagree = true;
    return fromBytes;
}

CategoryField filledField(const QByteArray &rtf, const QString &description = QStringLiteral("Caption"))
{
    CategoryField f;
    f.descriptionText = description;
    f.contentEmpty = false;
    f.rtf = rtf;
    return f;
}

CategoryPage pageWith(int design, QList<CategoryField> fields, const QString &caption = QStringLiteral("Page"))
{
    CategoryPage p;
    p.caption = caption;
    p.design = design;
    p.fields = std::move(fields);
    return p;
}

const QByteArray kRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\r\n\\pard\\f0\\fs20 Hello\\par\r\n}\r\n";

} // namespace

class TestCategoryDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QVERIFY2(!std::exchange(g_readersDisagree, false), "byte reader and line reader disagree"); }
    void fixtureRoundTrip();
    void fixtureContent();
    void fixedForms();
    void clipboardPageBlock();
    void parseOutcomes_data();
    void parseOutcomes();
    void pageAndFieldLimits();
    void idsThatDoNotRunOn_data();
    void idsThatDoNotRunOn();
    void valuesOutsideTheCodePage_data();
    void valuesOutsideTheCodePage();
    void hugeLines();
    void colorsRead_data();
    void colorsRead();
    void colorsWritten_data();
    void colorsWritten();
    void writtenFields_data();
    void writtenFields();
    void contentCannotBreakStructure_data();
    void contentCannotBreakStructure();
    void valuesCannotBreakStructure();
    void emptiness();
    void deleteEmptyFields();
};

void TestCategoryDocument::fixtureRoundTrip()
{
    const QByteArray bytes = fixture("category_full.lcw");
    const CategoryParseResult parsed = parseBoth(bytes);
    QCOMPARE(parsed.state, RESULT_LOADSAVEOKAY);
    QCOMPARE(parseCategoryLines(linesAfterRoot(bytes)).document, parsed.document);
    const QByteArray written = serializeCategory(parsed.document, QStringLiteral("Küche & Garten"));
    QCOMPARE(written, bytes);
}

void TestCategoryDocument::fixtureContent()
{
    const QByteArray bytes = fixture("category_full.lcw");
    const CategoryDocument doc = parseBoth(bytes).document;
    QCOMPARE(doc.pages.size(), 3);
    QVERIFY(!doc.markedEmpty);

    const CategoryPage &normal = doc.pages[0];
    QCOMPARE(normal.caption, QStringLiteral("Garten"));
    QVERIFY(normal.title.shown);
    QCOMPARE(normal.title.text, QStringLiteral("Gartenarbeit im Mai"));
    QCOMPARE(normal.title.fontColor, colors::clRed);
    QCOMPARE(normal.design, int(TWO_FIELDS_VERTICAL));
    QCOMPARE(normal.fields.size(), 2);
    QCOMPARE(normal.fields[0].descriptionBackground, TColor(0x00C0FFEE));
    QCOMPARE(normal.fields[0].background, colors::clCream);
    QVERIFY(!normal.fields[0].contentEmpty);
    QVERIFY(normal.fields[0].rtf.startsWith("{\\rtf1\\ansi"));
    QVERIFY(normal.fields[0].rtf.endsWith("}\r\n"));
    QVERIFY(normal.fields[0].rtf.contains("gie\\'dfen"));
    QVERIFY(!normal.fields[1].descriptionShown);
    QVERIFY(normal.fields[1].contentEmpty);
    QCOMPARE(normal.fields[1].background, TColor(0xE0E0E0));

    const CategoryPage &freeform = doc.pages[1];
    QCOMPARE(freeform.design, int(FREEFORM));
    QCOMPARE(freeform.fields.size(), 3);
    QCOMPARE(freeform.fields[0].freeformRect, (FreeformRect{100, 200, 4000, 3000}));
    QCOMPARE(freeform.fields[2].freeformRect, (FreeformRect{0, 9000, 10000, 1000}));
    QVERIFY(freeform.fields[1].rtf.contains("Zettel <wichtig> \"Notiz\""));

    const CategoryPage &hidden = doc.pages[2];
    QVERIFY(!hidden.title.shown);
    QCOMPARE(hidden.caption, QStringLiteral("-"));
    QCOMPARE(hidden.design, int(ONE_FIELD));

    // Every page block of the file ends with a lone CR.
    QCOMPARE(bytes.count("        </Page>\r        <Page id = \""), 2);
    QVERIFY(bytes.contains("        </Page>\r    </CategoryContent>\r\n"));
}

void TestCategoryDocument::fixedForms()
{
    const QByteArray shortForm = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                                 "<!-- Leafcupboard Category 1.0 - Do not change! -->\r\n"
                                 "<LeafcupboardCategory>\r\n"
                                 "<LeafcupboardCategoryIsEmpty> = \"TRUE\" </LeafcupboardCategoryIsEmpty>\r\n"
                                 "</LeafcupboardCategory>\r\n";
    QCOMPARE(shortFormCategoryBytes(), shortForm);
    QCOMPARE(createdEmptyCategoryBytes(), shortForm + " \r\n \r\n \r\n \r\n \r\n \r\n");

    // A blank name and empty pages give the short form, which loads as the default pages.
    CategoryDocument empty = defaultCategoryDocument();
    empty.pages[0].title.text = QStringLiteral("  \t");
    QCOMPARE(serializeCategory(empty, QStringLiteral(" ")), shortForm);
    for (const QByteArray &bytes : {shortForm, createdEmptyCategoryBytes()}) {
        const CategoryParseResult parsed = parseBoth(bytes);
        QCOMPARE(parsed.state, RESULT_LOADSAVEOKAY);
        QVERIFY(parsed.document.markedEmpty);
        QCOMPARE(parsed.document.pages.size(), 2);
        QCOMPARE(parsed.document.pages[0].design, int(FOUR_FIELDS_SQUARES));
        QCOMPARE(parsed.document.pages[1].design, int(ONE_FIELD));
        QVERIFY(!parsed.document.pages[1].fields[0].descriptionShown);
    }

    // Without pages there is nothing to keep: the short form, which reads back as the default.
    QCOMPARE(serializeCategory(CategoryDocument{}, QStringLiteral("Named")), shortForm);

    // A named category is written whole even when it is empty.
    const QByteArray named = serializeCategory(empty, QStringLiteral("Work"));
    QVERIFY(named.contains("<LeafcupboardCategoryIsEmpty> = \"FALSE\" </LeafcupboardCategoryIsEmpty>\r\n\r\n"
                           "    <CategoryConfiguration>\r\n"));
    QVERIFY(named.contains("            <categoryName>               = \"Work\" </categoryName>\r\n"));
    QVERIFY(named.endsWith("        </Page>\r    </CategoryContent>\r\n\r\n</LeafcupboardCategory>\r\n"));
    QCOMPARE(parseBoth(named).document.pages.size(), 2);
}

void TestCategoryDocument::clipboardPageBlock()
{
    CategoryPage page = pageWith(ONE_FIELD, {filledField(kRtf)}, QStringLiteral("Notes"));
    page.title.shown = false;
    QByteArray block;
    writeCategoryPage(block, page, 4);
    QVERIFY(block.startsWith(
        "        <Page id = \"4\" >\r\n            <PageConfiguration>\r\n"
        "                <PageName>                              = \"Notes\" </PageName>\r\n"
        "                           <PageDescriptionLineVisible> = \"FALSE\" </PageDescriptionLineVisible>\r\n"
        "                <PageDesign>                            = \"ONE_FIELD\" </PageDesign>\r\n"));
    QVERIFY(block.contains(
        QByteArray("                <FieldContent>\r\n" + kRtf + "                </FieldContent>\r\n")));
    // The clipboard keeps the closing line's LF; only the category file steps back over it.
    QVERIFY(block.endsWith("            </Field>\r\n        </Page>\r\n"));
}

void TestCategoryDocument::parseOutcomes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("pages");

    const QByteArray head = "<?xml?>\r\n<LeafcupboardCategory>\r\n";
    const QByteArray tail = "</LeafcupboardCategory>\r\n";
    const QByteArray page1 = "        <Page id = \"1\" >\r\n";
    const QByteArray page2 = "        <Page id = \"2\" >\r\n";
    QTest::newRow("no page") << head + "x\r\n" + tail << int(RESULT_ERRORPARSE) << -1;
    QTest::newRow("only page 2") << head + page2 + tail << int(RESULT_ERRORINDEX) << 1;
    QTest::newRow("pages 1 and 2, nothing inside") << head + page1 + page2 + tail << int(RESULT_LOADSAVEOKAY) << 2;
    QTest::newRow("page id in other case")
        << head + "        <PAGE ID = \"1\" >\r\n" + tail << int(RESULT_LOADSAVEOKAY) << 1;
    QTest::newRow("page id with leading zero")
        << head + "        <Page id = \"01\" >\r\n" + tail << int(RESULT_ERRORPARSE) << -1;
    QTest::newRow("freeform without position block")
        << head + page1 + "x\r\nx\r\n<v> = \"FALSE\" </v>\r\n<PageDesign> = \"FREEFORM\" </PageDesign>\r\n"
               + "            <Field id = \"1\" >\r\n" + tail
        << int(RESULT_ERRORINDEX) << 1;
    QTest::newRow("root lines only") << head + tail << int(RESULT_ERRORPARSE) << -1;
    QTest::newRow("two lines") << QByteArray("<LeafcupboardCategory>\r\n</LeafcupboardCategory>")
                               << int(RESULT_ERROREMPTY) << 0;
    QTest::newRow("closing before opening")
        << QByteArray("</LeafcupboardCategory>\r\nx\r\n<LeafcupboardCategory>\r\n") << int(RESULT_ERRORINDEX) << 0;
    QTest::newRow("cut by NUL") << head + page1 + QByteArray("\0", 1) + tail << int(RESULT_ERRORINDEX) << 0;
}

void TestCategoryDocument::parseOutcomes()
{
    QFETCH(QByteArray, body);
    QFETCH(int, state);
    QFETCH(int, pages);
    const CategoryParseResult result = parseBoth(body);
    QCOMPARE(int(result.state), state);
    if (pages >= 0)
        QCOMPARE(result.document.pages.size(), pages);
}

void TestCategoryDocument::pageAndFieldLimits()
{
    // 51 pages of 70 fields each: 50 pages load, 64 fields each, in order; field numbers start
    // again on every page thanks to the overwritten anchors.
    CategoryDocument doc;
    for (int p = 0; p < 51; ++p) {
        QList<CategoryField> fields;
        for (int f = 0; f < 70; ++f)
            fields.append(
                filledField(QByteArray("{\\rtf1 p") + QByteArray::number(p) + " f" + QByteArray::number(f) + "}\r\n",
                            QString::number(f)));
        doc.pages.append(pageWith(FREEFORM, fields, QString::number(p)));
    }
    const QByteArray bytes = serializeCategory(doc, QStringLiteral("Big"));
    QCOMPARE(bytes.count("<Page id = "), 51);
    QCOMPARE(bytes.count("<Field id = "), 51 * 64); // the writer stops at the page limit too
    // The line reader scans the whole list for every anchor; too slow for this size.
    const CategoryParseResult parsed = parseCategoryFileBytes(bytes);
    QCOMPARE(parsed.state, RESULT_LOADSAVEOKAY);
    QCOMPARE(parsed.document.pages.size(), 50);
    QCOMPARE(parsed.document.pages[49].caption, QStringLiteral("49"));
    QCOMPARE(parsed.document.pages[49].fields.size(), 64);
    QCOMPARE(parsed.document.pages[49].fields[63].rtf, QByteArray("{\\rtf1 p49 f63}\r\n"));
    QCOMPARE(parsed.document.pages[7].fields[5].descriptionText, QStringLiteral("5"));
}

void TestCategoryDocument::idsThatDoNotRunOn_data()
{
    QTest::addColumn<QList<int>>("pageIds");
    QTest::addColumn<QList<int>>("fieldIds"); // of every page
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("pages");

    const QList<int> fields{1, 2};
    QTest::newRow("pages 1 2 3") << QList<int>{1, 2, 3} << fields << int(RESULT_LOADSAVEOKAY) << 3;
    QTest::newRow("pages 1 2 4") << QList<int>{1, 2, 4} << fields << int(RESULT_LOADSAVEOKAY) << 3;
    QTest::newRow("pages 1 2 3 50") << QList<int>{1, 2, 3, 50} << fields << int(RESULT_LOADSAVEOKAY) << 4;
    QTest::newRow("pages 1 2 2 3") << QList<int>{1, 2, 2, 3} << fields << int(RESULT_LOADSAVEOKAY) << 4;
    QTest::newRow("pages 2 1 moved by hand") << QList<int>{2, 1} << fields << int(RESULT_LOADSAVEOKAY) << 2;
    QTest::newRow("page 77 after page 1") << QList<int>{1, 77} << fields << int(RESULT_LOADSAVEOKAY) << 2;
    QTest::newRow("fields 1 2 4") << QList<int>{1, 2} << QList<int>{1, 2, 4} << int(RESULT_LOADSAVEOKAY) << 2;
    QTest::newRow("fields 2 3") << QList<int>{1, 2, 3} << QList<int>{2, 3} << int(RESULT_LOADSAVEOKAY) << 3;
    // Without a page 1 the file is damaged; the repair keeps the original aside.
    QTest::newRow("pages 2 3") << QList<int>{2, 3} << fields << int(RESULT_ERRORINDEX) << -1;
}

void TestCategoryDocument::idsThatDoNotRunOn()
{
    QFETCH(QList<int>, pageIds);
    QFETCH(QList<int>, fieldIds);
    QFETCH(int, state);
    QFETCH(int, pages);

    // Pages "A", "B", ... with fields whose captions name page and field; then the ids in the
    // file are replaced by the row's.
    CategoryDocument doc;
    for (int p = 0; p < pageIds.size(); ++p) {
        QList<CategoryField> list;
        for (int f = 0; f < fieldIds.size(); ++f)
            list.append(filledField("{\\rtf1 " + QByteArray::number(p) + "." + QByteArray::number(f) + "}\r\n",
                                    QStringLiteral("%1.%2").arg(p).arg(f)));
        doc.pages.append(pageWith(fieldIds.size() > 2 ? THREE_FIELDS_VERTICAL : TWO_FIELDS_VERTICAL, list, QString(QChar(u'A' + p))));
    }
    QByteArray bytes = serializeCategory(doc, QStringLiteral("Ids"));
    for (int p = 0; p < pageIds.size(); ++p) {
        const QByteArray from = "        <Page id = \"" + QByteArray::number(p + 1) + "\" >";
        const qsizetype at = bytes.indexOf(from);
        QVERIFY(at >= 0);
        bytes.replace(at, from.size(), QByteArray("        <PAGE ID = \"" + QByteArray::number(pageIds[p]) + "\" >"));
        qsizetype fieldAt = at;
        for (int f = 0; f < fieldIds.size(); ++f) {
            const QByteArray field = "            <Field id = \"" + QByteArray::number(f + 1) + "\" >";
            fieldAt = bytes.indexOf(field, fieldAt);
            QVERIFY(fieldAt >= 0);
            bytes.replace(fieldAt, field.size(),
                          QByteArray("            <FIELD ID = \"" + QByteArray::number(fieldIds[f]) + "\" >"));
        }
    }
    const CategoryParseResult result = parseBoth(bytes);
    QCOMPARE(int(result.state), state);
    if (pages < 0)
        return;
    // Every page and field, in file order, with its own content; a save writes them all again.
    QCOMPARE(result.document.pages.size(), pages);
    for (int p = 0; p < pages; ++p) {
        const CategoryPage &page = result.document.pages[p];
        QCOMPARE(page.caption, QString(QChar(u'A' + p)));
        QCOMPARE(page.fields.size(), fieldIds.size());
        for (int f = 0; f < fieldIds.size(); ++f) {
            QCOMPARE(page.fields[f].descriptionText, QStringLiteral("%1.%2").arg(p).arg(f));
            QCOMPARE(page.fields[f].rtf, "{\\rtf1 " + QByteArray::number(p) + "." + QByteArray::number(f) + "}\r\n");
        }
    }
    const QByteArray again = serializeCategory(result.document, QStringLiteral("Ids"));
    QCOMPARE(again.count("<Page id = "), pages);
    QCOMPARE(parseCategoryFileBytes(again).document, result.document);
}

void TestCategoryDocument::valuesOutsideTheCodePage_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("polish") << QString::fromUtf8("Plan zażółć");
    QTest::newRow("cyrillic") << QString::fromUtf8("Ж");
    QTest::newRow("emoji and cjk") << QString::fromUtf8("😀 中文 ✓");
    QTest::newRow("typed reference") << QStringLiteral("&#65; &#x41; &#38;");
    QTest::newRow("code page only") << QString::fromUtf8("Grüße € AT&T");
}

void TestCategoryDocument::valuesOutsideTheCodePage()
{
    QFETCH(QString, text);
    CategoryDocument doc;
    CategoryPage page = pageWith(TWO_FIELDS_VERTICAL, {filledField(kRtf, text), filledField(kRtf, u"b" + text)}, text);
    page.title.text = u"t " + text;
    doc.pages = {page};
    const QByteArray bytes = serializeCategory(doc, u"n " + text);
    QVERIFY(cp1252::decode(bytes).contains(u"n " + encodeValueText(text)));
    const CategoryParseResult read = parseBoth(bytes);
    QCOMPARE(read.state, RESULT_LOADSAVEOKAY);
    QCOMPARE(read.document, doc);
    QCOMPARE(categoryNameInFile(bytes), std::optional<QString>(u"n " + text));

    // A file an editor saved as UTF-8 with a byte-order mark holds the characters themselves;
    // they come through a save and a load. (A reference typed there is a reference.)
    if (text.contains(u"&#"))
        return;
    QString raw = cp1252::decode(serializeCategory(doc, QStringLiteral("n")));
    raw.replace(encodeValueText(text), text);
    const QByteArray utf8 = "\xEF\xBB\xBF" + raw.toUtf8();
    const CategoryParseResult fromUtf8 = parseCategoryFileBytes(utf8);
    QCOMPARE(fromUtf8.state, RESULT_LOADSAVEOKAY);
    QCOMPARE(fromUtf8.document, doc);
    QCOMPARE(parseCategoryFileBytes(serializeCategory(fromUtf8.document, QStringLiteral("n"))).document, doc);
}

void TestCategoryDocument::hugeLines()
{
    // A 4 MB line of field content and a 1 MB title (generated: too large to keep as files).
    CategoryDocument doc;
    const QByteArray line = "{\\rtf1 " + QByteArray(4 * 1024 * 1024, 'x') + "}\r\n";
    CategoryPage page = pageWith(ONE_FIELD, {filledField(line)});
    page.title.text = QString(1024 * 1024, u'\u017c'); // outside the code page: written as references
    doc.pages = {page, pageWith(ONE_FIELD, {filledField(kRtf)})};
    const QByteArray bytes = serializeCategory(doc, QStringLiteral("Big"));
    const CategoryParseResult read = parseBoth(bytes);
    QCOMPARE(read.state, RESULT_LOADSAVEOKAY);
    QCOMPARE(read.document.pages.size(), 2);
    QCOMPARE(read.document.pages[0].fields[0].rtf.size(), line.size());
    QCOMPARE(read.document.pages[0].title.text, page.title.text);
    QCOMPARE(read.document.pages[1].fields[0].rtf, kRtf);
}

void TestCategoryDocument::colorsRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("identifier") << "clRed" << int(colors::clRed);
    QTest::newRow("upper case") << "CLRED" << int(colors::clRed);
    QTest::newRow("mixed case") << "ClReD" << int(colors::clRed);
    QTest::newRow("hex") << "$000000FF" << int(colors::clRed);
    QTest::newRow("decimal") << "255" << int(colors::clRed);
    QTest::newRow("system colour") << "clWindow" << int(colors::clWindow);
    QTest::newRow("fallback word") << "ClWhite" << int(colors::clWhite);
    QTest::newRow("no colour") << "pink" << -2;
    QTest::newRow("empty") << "" << -2;
    QTest::newRow("not storable") << "$12345678" << -2;
}

void TestCategoryDocument::colorsRead()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    const std::optional<TColor> color = stringToColor(text);
    if (expected == -2) {
        QVERIFY(!color);
        // In a file the line's fallback takes its place.
        QCOMPARE(stringToColorOr(text, colors::clBlack), colors::clBlack);
    } else {
        QCOMPARE(color.value_or(-1), TColor(expected));
    }
}

void TestCategoryDocument::colorsWritten_data()
{
    QTest::addColumn<int>("color");
    QTest::addColumn<QByteArray>("fontLine");
    QTest::addColumn<QByteArray>("backLine");
    QTest::newRow("identifier") << int(colors::clMoneyGreen) << QByteArray("= \"clMoneyGreen\" <")
                                << QByteArray("= \"clMoneyGreen\" <");
    QTest::newRow("number") << 0x00123456 << QByteArray("= \"$00123456\" <") << QByteArray("= \"$00123456\" <");
    QTest::newRow("system") << int(colors::clBtnFace) << QByteArray("= \"clBtnFace\" <")
                            << QByteArray("= \"clBtnFace\" <");
    QTest::newRow("not storable") << 0x12345678 << QByteArray("= \"ClBlack\" <") << QByteArray("= \"ClWhite\" <");
}

void TestCategoryDocument::colorsWritten()
{
    QFETCH(int, color);
    QFETCH(QByteArray, fontLine);
    QFETCH(QByteArray, backLine);
    CategoryPage page = pageWith(ONE_FIELD, {filledField(kRtf)});
    page.title.fontColor = color;
    page.title.background = color;
    QByteArray block;
    writeCategoryPage(block, page, 1);
    QVERIFY(block.contains(QByteArray("<PageDescriptionLineFontColor>          " + fontLine)));
    QVERIFY(block.contains(QByteArray("<PageDescriptionLineBackgroundColor>    " + backLine)));
}

void TestCategoryDocument::writtenFields_data()
{
    QTest::addColumn<int>("design");
    QTest::addColumn<QList<bool>>("inUse");
    QTest::addColumn<QList<int>>("written");
    QTest::newRow("gap renumbered") << int(FOUR_FIELDS_SQUARES) << QList<bool>{true, false, true} << QList<int>{1, 3};
    QTest::newRow("beyond design count") << int(ONE_FIELD) << QList<bool>{true, true, true} << QList<int>{1};
    QTest::newRow("no design visits field 1") << int(DESIGN_UNDEFINED) << QList<bool>{true, true} << QList<int>{1};
    QTest::newRow("freeform all in use") << int(FREEFORM) << QList<bool>{false, true, true, false, true}
                                         << QList<int>{2, 3, 5};
    QTest::newRow("no fields") << int(NINE_FIELDS_THREE_COLUMNS) << QList<bool>{} << QList<int>{};
}

void TestCategoryDocument::writtenFields()
{
    QFETCH(int, design);
    QFETCH(QList<bool>, inUse);
    QFETCH(QList<int>, written);
    QList<CategoryField> fields;
    for (int i = 0; i < inUse.size(); ++i) {
        CategoryField f = filledField(kRtf, QString::number(i + 1));
        f.inUse = inUse[i];
        fields.append(f);
    }
    const CategoryPage page = pageWith(design, fields);
    QCOMPARE(writtenFieldNumbers(page), written);

    CategoryDocument doc;
    doc.pages.append(page);
    const CategoryParseResult parsed = parseBoth(serializeCategory(doc, QStringLiteral("n")));
    QCOMPARE(parsed.state, RESULT_LOADSAVEOKAY);
    const QList<CategoryField> &read = parsed.document.pages[0].fields;
    QCOMPARE(read.size(), written.size());
    for (int n = 0; n < written.size(); ++n)
        QCOMPARE(read[n].descriptionText, QString::number(written[n])); // ids without gaps
}

void TestCategoryDocument::contentCannotBreakStructure_data()
{
    QTest::addColumn<QByteArray>("rtf");
    const QByteArray open = "{\\rtf1\\ansi\r\n";
    QTest::newRow("content end") << open + "                </FieldContent>\r\n}\r\n";
    QTest::newRow("content end, other case") << open + "                </FIELDCONTENT>\r\n}\r\n";
    QTest::newRow("next field") << open + "            <Field id = \"2\" >\r\n}\r\n";
    QTest::newRow("next page") << open + "        <Page id = \"2\" >\r\n}\r\n";
    QTest::newRow("position block") << open + "                <FieldPositon>\r\n}\r\n";
    QTest::newRow("end of file") << open + "</LeafcupboardCategory>\r\n}\r\n";
    QTest::newRow("empty marker")
        << open + "<LeafcupboardCategoryIsEmpty> = \"TRUE\" </LeafcupboardCategoryIsEmpty>\r\n}\r\n";
    QTest::newRow("lone LF and CR") << open + "a\n                </FieldContent>\r}";
    QTest::newRow("NUL and no final line end") << open + QByteArray("x\0y\r\n", 5) + "}";
    QTest::newRow("category information") << open + "        <CategoryInformation>\r\n}\r\n";
}

void TestCategoryDocument::contentCannotBreakStructure()
{
    QFETCH(QByteArray, rtf);
    CategoryDocument doc;
    doc.pages.append(
        pageWith(FREEFORM, {filledField(rtf, QStringLiteral("one")), filledField(kRtf, QStringLiteral("two"))}));
    doc.pages.append(
        pageWith(TWO_FIELDS_VERTICAL, {filledField(rtf, QStringLiteral("three"))}, QStringLiteral("second")));
    const QByteArray bytes = serializeCategory(doc, QStringLiteral("Safe"));
    QVERIFY(!bytes.contains('\0'));

    const CategoryParseResult parsed = parseBoth(bytes);
    QCOMPARE(parsed.state, RESULT_LOADSAVEOKAY);
    QCOMPARE(parsed.document.pages.size(), 2);
    QCOMPARE(parsed.document.pages[0].fields.size(), 2);
    QCOMPARE(parsed.document.pages[0].fields[1].descriptionText, QStringLiteral("two"));
    QCOMPARE(parsed.document.pages[0].fields[1].rtf, kRtf);
    QCOMPARE(parsed.document.pages[1].caption, QStringLiteral("second"));
    // Only line breaks (which RTF ignores) and NULs differ.
    auto withoutBreaks = [](QByteArray b) {
        b.replace('\r', QByteArray());
        b.replace('\n', QByteArray());
        b.replace('\0', QByteArray());
        return b;
    };
    QCOMPARE(withoutBreaks(parsed.document.pages[0].fields[0].rtf), withoutBreaks(rtf));
    QCOMPARE(withoutBreaks(parsed.document.pages[1].fields[0].rtf), withoutBreaks(rtf));
    // Written again, the content no longer changes.
    QCOMPARE(serializeCategory(parsed.document, QStringLiteral("Safe")),
             serializeCategory(parseBoth(serializeCategory(parsed.document, QStringLiteral("Safe"))).document,
                               QStringLiteral("Safe")));
}

void TestCategoryDocument::valuesCannotBreakStructure()
{
    const QString tricky = QStringLiteral("a\" <b\" </PageName> \"c");
    const QString longText = QString(300, u'x');
    CategoryPage page = pageWith(
        FOUR_FIELDS_SQUARES,
        {filledField(kRtf, QStringLiteral("line\r\n        <Page id = \"2\" >\rend")), filledField(kRtf, tricky)},
        QStringLiteral("cap\ntion"));
    page.title.text = longText;
    CategoryDocument doc;
    doc.pages.append(page);
    const QByteArray bytes = serializeCategory(doc, QStringLiteral("name\rwith break"));
    QVERIFY(bytes.contains("            <categoryName>               = \"name with break\" </categoryName>\r\n"));

    const CategoryParseResult parsed = parseBoth(bytes);
    QCOMPARE(parsed.state, RESULT_LOADSAVEOKAY);
    QCOMPARE(parsed.document.pages.size(), 1);
    const CategoryPage &read = parsed.document.pages[0];
    QCOMPARE(read.caption, QStringLiteral("cap tion"));
    QCOMPARE(read.title.text, longText); // no length limit on reading back
    QCOMPARE(read.fields.size(), 2);
    QCOMPARE(read.fields[0].descriptionText, QStringLiteral("line          <Page id = \"2\" > end"));
    QCOMPARE(read.fields[1].descriptionText, tricky);
    QCOMPARE(read.fields[1].rtf, kRtf);
}

void TestCategoryDocument::emptiness()
{
    CategoryPage page = pageWith(FOUR_FIELDS_SQUARES, {CategoryField{}, CategoryField{}}, QStringLiteral(" - "));
    QVERIFY(checkIfPageIsEmpty(page));
    page.title.text = QStringLiteral("\t\r\n ");
    QVERIFY(checkIfPageIsEmpty(page));

    // A caption of a hidden description does not count; one of a shown description does.
    page.fields[1].descriptionShown = false;
    page.fields[1].descriptionText = QStringLiteral("kept");
    QVERIFY(checkIfPageIsEmpty(page));
    page.fields[0].descriptionText = QStringLiteral("x");
    QVERIFY(!checkIfPageIsEmpty(page));
    QVERIFY(checkIfFieldsEmptyOnPageBeginningWith(page, 2, 4));
    page.fields[0].descriptionText.clear();

    // The caller decides about the content: a hidden field with text counts too.
    page.fields[1].inUse = false;
    page.fields[1].contentEmpty = false;
    QVERIFY(!checkIfPageIsEmpty(page));
    QVERIFY(checkIfPageIsEmpty(page, [](const CategoryField &) { return true; }));
    page.fields[1].contentEmpty = true;

    page.caption = QStringLiteral("Named");
    QVERIFY(!checkIfPageIsEmpty(page));
    page.caption = QStringLiteral("-");
    page.title.shown = false;
    page.title.text = QStringLiteral("hidden title");
    QVERIFY(checkIfPageIsEmpty(page));

    CategoryDocument doc;
    doc.pages = {page, page};
    QVERIFY(checkIfWholeCategoryIsEmpty(doc, QString()));
    QVERIFY(!checkIfWholeCategoryIsEmpty(doc, QStringLiteral("Name")));
    doc.pages[1].fields[0].contentEmpty = false;
    QVERIFY(!checkIfWholeCategoryIsEmpty(doc, QString()));
}

void TestCategoryDocument::deleteEmptyFields()
{
    CategoryPage page =
        pageWith(FOUR_FIELDS_SQUARES, {filledField(kRtf), CategoryField{}, CategoryField{}, filledField(kRtf)});
    page.fields[1].descriptionText.clear();
    QVERIFY(!checkIfEnoughEmptyFieldsAndDeleteThem(page, 1, {}));
    QVERIFY(page.fields[1].inUse);

    int renumbered = 0;
    QVERIFY(checkIfEnoughEmptyFieldsAndDeleteThem(page, 2, [&](CategoryPage &) { ++renumbered; }));
    QCOMPARE(renumbered, 1);
    QCOMPARE(writtenFieldNumbers(page), (QList<int>{1, 4}));
}

QTEST_GUILESS_MAIN(TestCategoryDocument)
#include "tst_categorydocument.moc"
