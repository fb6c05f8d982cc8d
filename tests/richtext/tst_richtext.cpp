/*
 * Tests for the rich-text layer: RTF reading and writing, plain-text extraction, paragraph
 * indents, link detection, emptiness checks and text protection. Most checks build a
 * QTextDocument, either in code through a Builder callback or by reading RTF from a fixture file
 * or an inline string. They then compare the result as text. signature flattens paragraph formats,
 * runs, empty-paragraph marks and pictures into lines, so a failed QCOMPARE shows which property
 * changed. The data-driven slots are paired with a _data slot of the same name that fills the rows
 * they run once each.
 */
#include "richtext/RichText.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

#include <functional>

using namespace lc::richtext;

namespace {

// Opens a file under the richtext folder of LC_TEST_DATA_DIR. qFatal stops the whole run, so a
// missing file cannot pass as empty input.
QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(LC_TEST_DATA_DIR "/richtext/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return f.readAll();
}

// The document's protection at a glance: '#' for a protected character, '.' for another, '/'
// between paragraphs, and 'E' / 'e' for an empty paragraph whose mark is / is not protected.
QString protectionMap(const QTextDocument &doc)
{
    QString map;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b != doc.begin())
            map += u'/';
        // A block's length counts its paragraph separator, so length 1 means the paragraph is
        // empty. Its block char format then stands for the mark. For example, "ab", then an empty
        // paragraph with a protected mark, maps to "../E".
        if (b.length() == 1) {
            map += b.charFormat().boolProperty(ProtectedProperty) ? u'E' : u'e';
            continue;
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const bool locked = it.fragment().charFormat().boolProperty(ProtectedProperty);
            // Fragments are runs of one format, so a run of five protected characters adds
            // "#####".
            map += QString(it.fragment().length(), locked ? u'#' : u'.');
        }
    }
    return map;
}

QString colorText(const QTextFormat &f, int property)
{
    // An absent brush and an explicit NoBrush both print "-", so they compare equal. Any other
    // brush prints QColor::name, a lowercase #rrggbb.
    if (!f.hasProperty(property) || f.brushProperty(property).style() == Qt::NoBrush)
        return QStringLiteral("-");
    return f.brushProperty(property).color().name();
}

QString charSignature(const QTextCharFormat &f)
{
    // Only the first family is compared.
    QStringList families = f.fontFamilies().toStringList();
    // Boldness is compared as weight >= DemiBold, so the exact weight number may change. A bold
    // 14-point Arial run with no colours, no protection, not hidden and no link gives
    // "Arial/14/b1i0u0s0/fg-/bg-/va0/p0h0/a".
    return QStringLiteral("%1/%2/b%3i%4u%5s%6/fg%7/bg%8/va%9/p%10h%11/a%12")
        .arg(families.value(0))
        .arg(f.fontPointSize())
        .arg(f.fontWeight() >= QFont::DemiBold)
        .arg(f.fontItalic())
        .arg(f.fontUnderline())
        .arg(f.fontStrikeOut())
        .arg(colorText(f, QTextFormat::ForegroundBrush), colorText(f, QTextFormat::BackgroundBrush))
        .arg(int(f.verticalAlignment()))
        .arg(f.boolProperty(ProtectedProperty))
        .arg(f.boolProperty(HiddenProperty))
        .arg(f.isAnchor() ? f.anchorHref() : QString());
}

QString imageSignature(const QTextDocument &doc, const QTextImageFormat &f)
{
    // The image is looked up by the format's name as a resource URL. An unresolved name yields a
    // null QImage, so sizes 0x0 and an empty pixel list are printed.
    const QImage img = doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
    QByteArray pixels;
    // Each pixel becomes its ARGB value in hex, followed by a comma. That text is hex-encoded
    // again and cut to 64 characters, so only the leading pixels enter the signature.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            pixels += QByteArray::number(img.pixel(x, y), 16) + ',';
    return QStringLiteral("img %1x%2 shown %3x%4 px[%5] orig %6:%7 p%8")
        .arg(img.width())
        .arg(img.height())
        .arg(f.width())
        .arg(f.height())
        .arg(QString::fromLatin1(pixels.toHex().left(64)))
        .arg(f.property(PictureKindProperty).toString(),
             QString::fromLatin1(f.property(PictureDataProperty).toByteArray().toHex()))
        .arg(f.boolProperty(ProtectedProperty));
}

// Everything this layer carries: text, paragraph and character formats, lists and pictures.
QStringList signature(const QTextDocument &doc)
{
    // One "P" line per paragraph, followed by one line per run indented two spaces. An empty
    // paragraph gets a "mark" line instead of runs.
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        // AlignAbsolute is masked off, so plain and absolute horizontal alignment compare equal.
        // Margins print with 17 significant digits, so any rounding a round trip adds shows up. A
        // paragraph outside a list prints list0.
        out << QStringLiteral("P a%1 l%2 fi%3 r%4 t%5 b%6 lh%7/%8 list%9")
                   .arg(int(bf.alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute))
                   .arg(bf.leftMargin(), 0, 'g', 17)
                   .arg(bf.textIndent(), 0, 'g', 17)
                   .arg(bf.rightMargin(), 0, 'g', 17)
                   .arg(bf.topMargin(), 0, 'g', 17)
                   .arg(bf.bottomMargin(), 0, 'g', 17)
                   .arg(bf.lineHeight(), 0, 'g', 17)
                   .arg(bf.lineHeightType())
                   .arg(b.textList() ? int(b.textList()->format().style()) : 0);
        // The mark's format is included so a lost format on an empty paragraph fails the
        // comparison.
        if (b.length() == 1)
            out << QStringLiteral("  mark ") + charSignature(b.charFormat());
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            // A picture fragment is described by its image, not by its object replacement
            // character.
            if (frag.charFormat().isImageFormat())
                out << QStringLiteral("  ") + imageSignature(doc, frag.charFormat().toImageFormat());
            else
                out << QStringLiteral("  [") + frag.text() + QStringLiteral("] ") + charSignature(frag.charFormat());
        }
    }
    return out;
}

// Every run gets an explicit family and size, so written and read runs carry the same values. The
// default is Arial at 10 points.
QTextCharFormat baseFormat(const QString &family = QStringLiteral("Arial"), qreal size = 10)
{
    QTextCharFormat f;
    f.setFontFamilies({family});
    f.setFontPointSize(size);
    return f;
}

QImage testImage()
{
    // Every pixel differs: red rises by 50 per column, green by 80 per row, blue stays 200. For
    // example, pixel (2,1) is (100,80,200).
    QImage img(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            img.setPixel(x, y, qRgb(x * 50, y * 80, 200));
    return img;
}

using Builder = std::function<void(QTextDocument &, QTextCursor &)>;

// Makes the cursor's current block the first item of a new disc list.
void bulletList(QTextCursor &c)
{
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDisc);
    c.createList(lf);
}

// Returns the RTF written from what was just read. Tests compare it with the input to prove that
// writing is stable.
QByteArray roundTrip(const QByteArray &rtf, QTextDocument *doc)
{
    readRtf(rtf, doc);
    return writeRtf(*doc);
}

// Lines of the category file that the content must never reproduce.
const char *const anchorLines[] = {"                </FieldContent>",
                                   "                <FieldContent>",
                                   "            </Field>",
                                   "        </Page>",
                                   "    </CategoryContent>",
                                   "</LeafcupboardCategory>",
                                   "            <Field id = \"2\" >",
                                   "                <FieldPositon>"};

} // namespace

// Registers Builder so QTest::addColumn and QFETCH can hold a std::function in test data.
Q_DECLARE_METATYPE(Builder)

// A guard against hangs, not a speed target (speed is measured by bench_rtf); sanitizer
// builds run many times slower.
constexpr qint64 kHangLimitMs = 60000;

// Each slot ending in _data fills the table for the slot of the same name.
class TestRichText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void documentRoundTrip_data();
    void documentRoundTrip();
    void fileConstraints_data();
    void fileConstraints();
    void readsFixtures();
    void readsSyntax_data();
    void readsSyntax();
    void keepsMetafileBytes();
    void readsBitmapsAndNumbering();
    void hostileInputIsBounded_data();
    void hostileInputIsBounded();
    void writtenOnceIsStable_data();
    void writtenOnceIsStable();
    void picturesShareAPixelBudget();
    void emptiness_data();
    void emptiness();
    void links_data();
    void links();
    void protectedText();
};

// One row per feature. Each row builds a document in code that documentRoundTrip writes, reads
// back and compares.
void TestRichText::documentRoundTrip_data()
{
    QTest::addColumn<Builder>("build");
    // The changed run is framed by plain runs, so the check also covers the format switching back
    // after the styled run.
    const auto styled = [](std::function<void(QTextCharFormat &)> change) {
        return Builder([change](QTextDocument &, QTextCursor &c) {
            c.insertText(QStringLiteral("plain "), baseFormat());
            QTextCharFormat f = baseFormat();
            change(f);
            c.insertText(QStringLiteral("styled"), f);
            c.insertText(QStringLiteral(" plain"), baseFormat());
        });
    };
    QTest::newRow("bold") << styled([](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); });
    QTest::newRow("italic") << styled([](QTextCharFormat &f) { f.setFontItalic(true); });
    QTest::newRow("underline") << styled([](QTextCharFormat &f) { f.setFontUnderline(true); });
    QTest::newRow("strike-out") << styled([](QTextCharFormat &f) { f.setFontStrikeOut(true); });
    QTest::newRow("all styles") << styled([](QTextCharFormat &f) {
        f.setFontWeight(QFont::Bold);
        f.setFontItalic(true);
        f.setFontUnderline(true);
        f.setFontStrikeOut(true);
    });
    // One run per size from 6 to 30 points, each showing its own number.
    QTest::newRow("size steps") << Builder([](QTextDocument &, QTextCursor &c) {
        for (int size = 6; size <= 30; ++size)
            c.insertText(QString::number(size), baseFormat(QStringLiteral("Arial"), size));
    });
    // Each run's text is its own colour name, so a mismatch names itself. The plain space after
    // each one resets the colour.
    QTest::newRow("14 text colours") << Builder([](QTextDocument &, QTextCursor &c) {
        const QList<QColor> colours = {QColor(255, 0, 0),     QColor(0, 0, 255),    QColor(0, 255, 0),
                                       QColor(255, 255, 0),   QColor(255, 0, 255),  QColor(192, 192, 192),
                                       QColor(0, 0, 0),       QColor(128, 0, 0),    QColor(0, 0, 128),
                                       QColor(0, 128, 0),     QColor(0, 255, 255),  QColor(128, 0, 128),
                                       QColor(128, 128, 128), QColor(255, 255, 255)};
        for (const QColor &colour : colours) {
            QTextCharFormat f = baseFormat();
            f.setForeground(colour);
            c.insertText(colour.name(), f);
            c.insertText(QStringLiteral(" "), baseFormat());
        }
    });
    QTest::newRow("character background") << styled([](QTextCharFormat &f) { f.setBackground(QColor(255, 255, 102)); });
    QTest::newRow("font names") << Builder([](QTextDocument &, QTextCursor &c) {
        c.insertText(QStringLiteral("a"), baseFormat(QStringLiteral("Times New Roman")));
        c.insertText(QStringLiteral("b"), baseFormat(QStringLiteral("Courier New")));
        c.insertText(QStringLiteral("c"), baseFormat(QStringLiteral("Comic Sans MS")));
    });
    QTest::newRow("protected") << styled([](QTextCharFormat &f) { f.setProperty(ProtectedProperty, true); });
    QTest::newRow("centre and left") << Builder([](QTextDocument &, QTextCursor &c) {
        QTextBlockFormat centre;
        centre.setAlignment(Qt::AlignHCenter);
        c.setBlockFormat(centre);
        c.insertText(QStringLiteral("centred"), baseFormat());
        // A default block format puts the second paragraph back to the default alignment.
        c.insertBlock(QTextBlockFormat(), baseFormat());
        c.insertText(QStringLiteral("left"), baseFormat());
    });
    QTest::newRow("bullets, first indent 5") << Builder([](QTextDocument &, QTextCursor &c) {
        c.insertText(QStringLiteral("before"), baseFormat());
        QTextBlockFormat bf;
        // Per the fixture check below, the triple is first-line start, extra indent of the
        // following lines, and right indent, in twips. Here every line starts 100 in.
        setParagraphIndents(bf, {100, 0, 0});
        c.insertBlock(bf, baseFormat());
        bulletList(c);
        c.insertText(QStringLiteral("one"), baseFormat());
        QTextList *list = c.currentList();
        c.insertBlock(bf, baseFormat());
        // The new block was inserted with a format holding no list, so it must be added to the
        // list explicitly.
        list->add(c.block());
        c.insertText(QStringLiteral("two"), baseFormat());
        // A default block format ends both the list and the indent.
        c.insertBlock(QTextBlockFormat(), baseFormat());
        c.insertText(QStringLiteral("after"), baseFormat());
    });
    QTest::newRow("indent steps of 10") << Builder([](QTextDocument &, QTextCursor &c) {
        for (int step = 0; step <= 5; ++step) {
            QTextBlockFormat bf;
            setParagraphIndents(bf, {step * 200, step * 20, step * 200 + 100});
            if (step)
                c.insertBlock(bf, baseFormat());
            else
                c.setBlockFormat(bf);
            c.insertText(QStringLiteral("indented"), baseFormat());
        }
    });
    QTest::newRow("empty paragraphs keep their format") << Builder([](QTextDocument &, QTextCursor &c) {
        // The first paragraph stays empty with a Courier New 14 mark, and the second is empty with
        // an Arial 8 mark. The final insertBlock leaves an empty paragraph at the end. Only the
        // signature's mark lines can tell these apart.
        c.setBlockCharFormat(baseFormat(QStringLiteral("Courier New"), 14));
        c.insertBlock(QTextBlockFormat(), baseFormat(QStringLiteral("Arial"), 8));
        c.insertBlock(QTextBlockFormat(), baseFormat());
        c.insertText(QStringLiteral("text"), baseFormat());
        c.insertBlock(QTextBlockFormat(), baseFormat());
    });
    QTest::newRow("special characters") << Builder([](QTextDocument &, QTextCursor &c) {
        // Mixes RTF syntax characters (backslash, braces), characters beyond Latin-1, a line
        // separator, a tab, no-break space, soft and non-breaking hyphens, and a character outside
        // the BMP that needs a surrogate pair.
        c.insertText(QStringLiteral("Gr\u00fc\u00dfe \u20ac \\ { } < > ; \" tab\there line") + QChar(0x2028)
                         + QStringLiteral("break nbsp\u00a0soft\u00adhyphen\u2011 \u0393\u03b1 \U0001F4A9 \u4e2d"),
                     baseFormat());
    });
    QTest::newRow("link") << Builder([](QTextDocument &, QTextCursor &c) {
        QTextCharFormat link = baseFormat();
        link.setAnchor(true);
        // The target holds quotes and a backslash, which the written link must carry through
        // intact.
        link.setAnchorHref(QStringLiteral("http://example.com/x?a=\"b\"&c=\\d"));
        link.setFontUnderline(true);
        c.insertText(QStringLiteral("see "), baseFormat());
        c.insertText(QStringLiteral("example"), link);
        c.insertText(QStringLiteral(" end"), baseFormat());
    });
    // The same image appears at natural size and scaled to 20x12, so both the shown size and the
    // pixels are checked.
    QTest::newRow("picture") << Builder([](QTextDocument &doc, QTextCursor &c) {
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mem:pic")), testImage());
        c.insertText(QStringLiteral("a picture "), baseFormat());
        QTextImageFormat img;
        img.setName(QStringLiteral("mem:pic"));
        c.insertImage(img);
        QTextImageFormat scaled = img;
        scaled.setWidth(20);
        scaled.setHeight(12);
        c.insertImage(scaled);
    });
    QTest::newRow("only a picture") << Builder([](QTextDocument &doc, QTextCursor &c) {
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mem:pic")), testImage());
        QTextImageFormat img;
        img.setName(QStringLiteral("mem:pic"));
        c.insertImage(img);
    });
}

// The indent triples are compared apart from the signature because they are derived from several
// block-format values at once.
void TestRichText::documentRoundTrip()
{
    QFETCH(Builder, build);
    QTextDocument original;
    QTextCursor cursor(&original);
    build(original, cursor);
    QList<ParagraphIndents> indents;
    for (QTextBlock b = original.begin(); b.isValid(); b = b.next())
        indents << paragraphIndents(b.blockFormat());

    // The first write may not equal the input RTF. From then on, RTF to document to RTF must
    // return the same bytes.
    const QByteArray first = writeRtf(original);
    QTextDocument read;
    readRtf(first, &read);
    QCOMPARE(signature(read), signature(original));
    QList<ParagraphIndents> readIndents;
    for (QTextBlock b = read.begin(); b.isValid(); b = b.next())
        readIndents << paragraphIndents(b.blockFormat());
    QVERIFY(readIndents == indents);

    // RTF -> document -> RTF is stable from the first round on.
    QTextDocument again;
    const QByteArray second = roundTrip(first, &again);
    QCOMPARE(second, first);
}

// Texts that could break the category file around the RTF: lines equal to its tag lines, control
// characters, a very long line, and nothing at all.
void TestRichText::fileConstraints_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("closing content anchor") << QStringLiteral("                </FieldContent>");
    QTest::newRow("anchor on its own line") << QStringLiteral("x\n                </FieldContent>\ny");
    QTest::newRow("several anchors") << QStringLiteral(
        "\n            </Field>\n        </Page>\n</LeafcupboardCategory>\n");
    QTest::newRow("line break then anchor")
        << QStringLiteral("a") + QChar(0x2028) + QStringLiteral("                <FieldContent>");
    QTest::newRow("control characters") << QStringLiteral("nul") + QChar(0) + QStringLiteral("cr\rlf\n\x01\x1f");
    QTest::newRow("long line") << QString(5000, u'<');
    QTest::newRow("empty") << QString();
}

void TestRichText::fileConstraints()
{
    QFETCH(QString, text);
    QTextDocument doc;
    QTextCursor(&doc).insertText(text, baseFormat());
    const QByteArray rtf = writeRtf(doc);

    // The output ends with the closing brace and a CR LF.
    QVERIFY(rtf.endsWith("}\r\n"));
    QVERIFY(!rtf.contains('\0'));
    QVERIFY(!rtf.contains('<')); // every tag line of the category file has one
    // Lines as the category file's reader splits them: CR LF, lone CR and lone LF all end a line.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    // The split leaves an empty last element after the final line break, so it is left out below.
    const QStringList lines = QString::fromLatin1(rtf).split(lineEnd);
    // No line may start with a space or plain text, so no line can match an anchor line; each of
    // those starts with spaces. A line must start with a brace, backslash, digit or lowercase hex
    // letter.
    static const QRegularExpression lineStart(QStringLiteral("^[{}\\\\0-9a-f]"));
    for (const QString &line : lines.mid(0, lines.size() - 1)) {
        QVERIFY2(lineStart.match(line).hasMatch(), qPrintable(line));
        for (const char *anchor : anchorLines)
            QVERIFY(line.compare(QLatin1String(anchor), Qt::CaseInsensitive) != 0);
    }
    // Every byte is printable ASCII, CR or LF.
    for (char c : rtf)
        QVERIFY2(uchar(c) < 0x80 && (uchar(c) >= 0x20 || c == '\r' || c == '\n'), "non-ASCII or control byte");
    // The category loader hands the content back as its lines, each with CR LF appended.
    QCOMPARE(lines.mid(0, lines.size() - 1).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
             QString::fromLatin1(rtf));

    // The text comes back, less the control characters a text field cannot hold.
    QTextDocument back;
    readRtf(rtf, &back);
    // Drops 0x00 to 0x08 and 0x0B to 0x1F but keeps tab and LF. So "nul", NUL, "cr", CR, "lf", LF,
    // 0x01, 0x1F must come back as "nulcrlf" and a newline.
    QCOMPARE(plainText(back), plainText(doc).remove(QRegularExpression(QStringLiteral("[\\x00-\\x08\\x0b-\\x1f]"))));
}

void TestRichText::readsFixtures()
{
    QTextDocument doc;

    // The Windows control's stream: NUL-terminated, cp1252 escapes.
    ReadResult r = readRtf(fixture("umlauts.rtf"), &doc);
    QVERIFY(r.ok);
    QVERIFY(!r.malformed);
    QCOMPARE(plainText(doc), QStringLiteral("Gr\u00fc\u00dfe aus K\u00f6ln: \u00c4rger \u00fcber \u00d6l, 5 \u20ac"));
    // The first run of the document carries the font from the stream.
    QCOMPARE(doc.begin().begin().fragment().charFormat().fontPointSize(), 10.0);
    QCOMPARE(doc.begin().begin().fragment().charFormat().fontFamilies().toStringList(),
             QStringList{QStringLiteral("Times New Roman")});

    // The same document is reused for each fixture, so these checks rely on readRtf replacing what
    // it held before.
    readRtf(fixture("bullets.rtf"), &doc);
    QCOMPARE(plainText(doc), QStringLiteral("Einkauf\nMilch\nBrot\neinger\u00fcckt"));
    QTextBlock b = doc.begin();
    QVERIFY(!b.textList());
    b = b.next();
    QVERIFY(b.textList());
    QCOMPARE(b.textList()->format().style(), QTextListFormat::ListDisc);
    // The margins are twips divided by TwipsPerUnit. The negative text indent is the hanging first
    // line.
    QCOMPARE(b.blockFormat().leftMargin(), 300 / TwipsPerUnit);
    QCOMPARE(b.blockFormat().textIndent(), -200 / TwipsPerUnit);
    // \li300\fi-200: the first line starts at 100 twips, the following ones 200 further in.
    QCOMPARE(paragraphIndents(b.blockFormat()), (ParagraphIndents{100, 200, 0}));
    // Both bullet paragraphs belong to one QTextList.
    QCOMPARE(b.next().textList(), b.textList());
    QVERIFY(!b.next().next().textList());
    QCOMPARE(b.next().next().blockFormat().leftMargin(), 100.0);

    readRtf(fixture("colors.rtf"), &doc);
    QCOMPARE(doc.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QStringList runs;
    for (auto it = doc.begin().begin(); !it.atEnd(); ++it)
        runs << it.fragment().text() + u'=' + charSignature(it.fragment().charFormat());
    // One run per change of format. The run after the red one has no foreground at all ("fg-"),
    // not black.
    QCOMPARE(runs, QStringList({
                       "rot=Arial/14/b0i0u0s0/fg#ff0000/bg-/va0/p0h0/a",
                       " auto =Arial/14/b0i0u0s0/fg-/bg-/va0/p0h0/a",
                       "marine auf gelb=Arial/14/b0i0u0s0/fg#000080/bg#ffff66/va0/p0h0/a",
                       " fett=Arial/14/b1i0u0s0/fg-/bg-/va0/p0h0/a",
                       " kursiv=Arial/14/b0i1u0s0/fg-/bg-/va0/p0h0/a",
                       " unter=Arial/14/b0i0u1s0/fg-/bg-/va0/p0h0/a",
                       " durch=Arial/14/b0i0u0s1/fg-/bg-/va0/p0h0/a",
                   }));

    // pictures counts every picture read; placeholders counts those that are not shown as images.
    r = readRtf(fixture("picture.rtf"), &doc);
    QCOMPARE(r.pictures, 1);
    QCOMPARE(r.placeholders, 0);
    QVERIFY(holdsEmbeddedObjects(doc));
    QTextFragment pic;
    for (auto it = doc.begin().begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
            pic = it.fragment();
    QVERIFY(pic.isValid());
    const QImage img =
        doc.resource(QTextDocument::ImageResource, QUrl(pic.charFormat().toImageFormat().name())).value<QImage>();
    QCOMPARE(img.size(), QSize(3, 2));
    QCOMPARE(img.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(img.pixel(2, 1), qRgb(128, 128, 128));
    QCOMPARE(pic.charFormat().toImageFormat().width(), 6.0); // \picwgoal90 = 6 units, twice its pixels

    readRtf(fixture("protected.rtf"), &doc);
    QCOMPARE(plainText(doc), QStringLiteral("frei gesch\u00fctzt frei"));
    // "frei " gives 5 free characters, "geschützt" 9 protected ones, and " frei" 5 free ones
    // again.
    QCOMPARE(protectionMap(doc), QStringLiteral(".....#########....."));

    r = readRtf(fixture("richedit.rtf"), &doc);
    QVERIFY(!r.malformed);
    // The picture that is not shown reads as U+FFFC and counts as a placeholder.
    QCOMPARE(r.placeholders, 1);
    QCOMPARE(plainText(doc), QStringLiteral("Siehe http://example.com und\nzweite Zeile \u20ac \U0001F4A9\n\uFFFC"));
    const QTextCharFormat link = doc.begin().begin().fragment().charFormat();
    QTextCharFormat linkRun;
    // The last anchored run is taken as the link.
    for (auto it = doc.begin().begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isAnchor())
            linkRun = it.fragment().charFormat();
    QCOMPARE(linkRun.anchorHref(), QStringLiteral("http://example.com/a?b=1"));
    QVERIFY(linkRun.fontUnderline());
    // The first paragraph has proportional spacing of 115 percent and a 200-twip gap after it.
    QCOMPARE(doc.begin().blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    QCOMPARE(doc.begin().blockFormat().lineHeight(), 115.0);
    QCOMPARE(doc.begin().blockFormat().bottomMargin(), 200 / TwipsPerUnit);
    Q_UNUSED(link);
}

// Each row pairs raw RTF with the plain text it must read as.
void TestRichText::readsSyntax_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::newRow("unicode with fallback")
        << QByteArray("{\\rtf1\\uc2 a\\u8364\\'80\\'80b\\uc0\\u915 c}") << QStringLiteral("a\u20acb\u0393c");
    // A fallback count of 3 would swallow "x", but skipping stops at the group's end, so "yz"
    // survive.
    QTest::newRow("fallback ends with the group")
        << QByteArray("{\\rtf1\\uc3{\\u8364 x}yz}") << QStringLiteral("\u20acyz");
    QTest::newRow("document code page") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}")
                                        << QStringLiteral("\u041f\u0440\u0438");
    // The same escaped byte reads as two different characters under the two fonts, because font 1
    // declares its own charset.
    QTest::newRow("font charset") << QByteArray("{\\rtf1{\\fonttbl{\\f0 A;}{\\f1\\fcharset238 B;}}\\f1\\'b9\\f0\\'b9}")
                                  << QStringLiteral("\u0105\u00b9");
    // The lead byte is escaped while the trail byte is the literal letter "e"; the pair still
    // decodes as one character.
    QTest::newRow("double-byte with literal trail")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0\\'82\\'a0\\'83e}")
        << QStringLiteral("\u3042\u30c6");
    // Text in a symbol-charset font maps into the private-use range, so "a" becomes U+F061.
    QTest::newRow("symbol font") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0 a}")
                                 << QStringLiteral("\uf061");
    QTest::newRow("ignorable destinations")
        << QByteArray("{\\rtf1{\\*\\unknown skip{\\b me}}a{\\*\\generator x;}b}") << QStringLiteral("ab");
    // Known destinations that hold no body text are skipped with their content.
    QTest::newRow("skipped destinations")
        << QByteArray("{\\rtf1{\\info{\\title t}}{\\stylesheet{s;}}{\\header h}a{\\footnote f}}")
        << QStringLiteral("a");
    QTest::newRow("unknown words ignored") << QByteArray("{\\rtf1\\foo\\bar-12 a\\baz b}") << QStringLiteral("ab");
    // \bin3 takes the three bytes after its delimiter space, "}}\", as data. The next "}" closes
    // the group, "b" is text, the following "}" ends the document, and "c" is ignored.
    QTest::newRow("bin data skipped") << QByteArray("{\\rtf1 a{\\*\\x\\bin3 }}\\}b}c") << QStringLiteral("ab");
    QTest::newRow("symbols") << QByteArray(
        "{\\rtf1 \\{\\}\\\\\\~\\-\\_\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet}")
                             << QStringLiteral("{}\\\u00a0\u00ad\u2011\u2014\u2013\u2018\u2019\u201c\u201d\u2022");
    // \par and \line both become a line break and \tab a tab. The closing \par adds nothing after
    // "d".
    QTest::newRow("par, line, tab") << QByteArray("{\\rtf1 a\\par b\\line c\\tab d\\par}")
                                    << QStringLiteral("a\nb\nc\td");
    // The last \par ends the second, empty paragraph, so the text ends with one line break.
    QTest::newRow("final par ends the last paragraph") << QByteArray("{\\rtf1 a\\par\\par}") << QStringLiteral("a\n");
    QTest::newRow("list markers are not text")
        << QByteArray("{\\rtf1{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}a\\par{\\listtext 1.\\tab}\\ls1 b}")
        << QStringLiteral("a\nb");
    QTest::newRow("upr takes the unicode part")
        << QByteArray("{\\rtf1{\\upr{G}{\\*\\ud{\\u915?}}}}") << QStringLiteral("\u0393");
    // Groups left open at the end of input are closed, and their text is kept.
    QTest::newRow("truncated") << QByteArray("{\\rtf1 a{\\b b{\\i c") << QStringLiteral("abc");
    QTest::newRow("junk after the end") << QByteArray("{\\rtf1 a}}}b{c") << QStringLiteral("a");
    QTest::newRow("junk before the start") << QByteArray("xx{\\rtf1 a}") << QStringLiteral("a");
    // Input without an RTF header is read as plain text. CR LF becomes one line break and the high
    // byte becomes "ä".
    QTest::newRow("not rtf") << QByteArray("plain \xe4\r\nsecond") << QStringLiteral("plain \u00e4\nsecond");
    // Each table cell, and the text after the row, becomes its own paragraph.
    QTest::newRow("table cells") << QByteArray("{\\rtf1\\trowd\\cellx100\\cellx200\\intbl a\\cell b\\cell\\row c}")
                                 << QStringLiteral("a\nb\nc");
}

void TestRichText::readsSyntax()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    readRtf(rtf, &doc);
    QCOMPARE(plainText(doc), text);
}

void TestRichText::keepsMetafileBytes()
{
    // A picture this program cannot show is a placeholder, and its bytes survive every save.
    QTextDocument doc;
    const ReadResult r = readRtf(fixture("richedit.rtf"), &doc);
    QCOMPARE(r.placeholders, 1);
    QByteArray rtf = writeRtf(doc);
    // Two further round trips, three writes in all, must keep the placeholder's size words and
    // data unchanged, including the line break before the hex.
    for (int round = 0; round < 2; ++round)
        rtf = roundTrip(rtf, &doc);
    QVERIFY(rtf.contains(
        "\\picw2117\\pich1323\\picwgoal1200\\pichgoal750\\wmetafile8\r\n0100090000036c00000000000000000000000000}"));
}

void TestRichText::readsBitmapsAndNumbering()
{
    QTextDocument doc;
    // A device-independent bitmap (2 x 1 pixels, blue and red) becomes an image written as PNG.
    ReadResult r = readRtf(
        QByteArray(
            "{\\rtf1{\\pict\\dibitmap0\\picw2\\pich1 "
            "28000000020000000100000001001800000000000800000000000000000000000000000000000000ff00000000ff0000}}"),
        &doc);
    QCOMPARE(r.pictures, 1);
    QCOMPARE(r.placeholders, 0);
    const QTextImageFormat f = doc.begin().begin().fragment().charFormat().toImageFormat();
    const QImage img = doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
    QCOMPARE(img.size(), QSize(2, 1));
    QCOMPARE(img.pixel(0, 0), qRgb(0, 0, 255));
    QCOMPARE(img.pixel(1, 0), qRgb(255, 0, 0));
    // The bitmap is written back as PNG.
    QVERIFY(writeRtf(doc).contains("\\pngblip"));

    // Numbering as the Windows control writes it, and formats it keeps that this program does not make.
    const QByteArray numbered(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 "
        "{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pnindent0\\pnstart1\\pndec{\\pntxta.}}\\fi-360\\li720 one\\par"
        "{\\pntext 2.\\tab}two\\par\\pard{\\*\\pn\\pnlvlbody\\pnlcltr{\\pntxta)}}a\\par"
        "\\pard x\\super 2\\nosupersub\\sub i\\nosupersub\\v hidden\\v0\\qj\\par}");
    readRtf(numbered, &doc);
    QCOMPARE(plainText(doc), QStringLiteral("one\ntwo\na\nx2ihidden"));
    QTextBlock b = doc.begin();
    QCOMPARE(b.textList()->format().style(), QTextListFormat::ListDecimal);
    QCOMPARE(b.next().textList(), b.textList());
    QCOMPARE(b.next().next().textList()->format().style(), QTextListFormat::ListLowerAlpha);
    QCOMPARE(b.next().next().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    // These formats, which the program never creates itself, must survive a write and a second
    // read.
    const QStringList read = signature(doc);
    QTextDocument again;
    readRtf(writeRtf(doc), &again);
    QCOMPARE(signature(again), read);
}

// Each row must read to the expected text within kHangLimitMs and survive a write and read again.
void TestRichText::hostileInputIsBounded_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    // 200000 nested groups around one letter.
    QTest::newRow("deep nesting") << QByteArray("{\\rtf1 a") + QByteArray(200000, '{') + "b" + QByteArray(200000, '}')
                                         + "c}"
                                  << QStringLiteral("abc");
    // A \bin length far beyond the end of input.
    QTest::newRow("huge bin length") << QByteArray("{\\rtf1 a{\\pict\\pngblip\\bin999999999999 xyz}}")
                                     << QStringLiteral("a");
    QTest::newRow("negative bin length") << QByteArray("{\\rtf1 a\\bin-5 b}") << QStringLiteral("ab");
    // Extreme picture sizes still yield one placeholder between the letters.
    QTest::newRow("huge picture dimensions") << QByteArray(
        "{\\rtf1 a{\\pict\\wmetafile8\\picw2000000000\\pich2000000000\\picwgoal2000000000\\pichgoal-7 00}b}")
                                             << QStringLiteral("a\uFFFCb");
    // A PNG cut off after its signature becomes a placeholder.
    QTest::newRow("bad png") << QByteArray("{\\rtf1 {\\pict\\pngblip 89504e470d0a1a0a0000}}")
                             << QStringLiteral("\uFFFC");
    // \fs, \f and \cf with out-of-range values must not stop the text from being read.
    QTest::newRow("huge parameters") << QByteArray(
        "{\\rtf1\\fs99999999999999\\f-99999999999 \\cf77777777\\uc999999 a\\u99999999 bcdefghijklmnopqrstuvwxyz}")
                                     << QStringLiteral("arstuvwxyz"); // \\uc16 skips b to q
    // 100000 alternating bold and italic runs in one paragraph.
    QTest::newRow("one paragraph of many runs")
        << QByteArray("{\\rtf1 ") + QByteArray("{\\b x}{\\i y}").repeated(50000) + "}"
        << QStringLiteral("xy").repeated(50000);
    QTest::newRow("many huge metafiles")
        << QByteArray("{\\rtf1 ") + QByteArray("{\\pict\\wmetafile8\\picwgoal99999\\pichgoal99999 00}").repeated(20000)
               + "}"
        << QString(20000, QChar(0xFFFC));
    // 20000 font-table entries, all with the same number.
    QTest::newRow("many fonts") << QByteArray("{\\rtf1{\\fonttbl") + QByteArray("{\\f1 x;}").repeated(20000) + "}a}"
                                << QStringLiteral("a");
}

void TestRichText::hostileInputIsBounded()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    QElapsedTimer timer;
    timer.start();
    readRtf(rtf, &doc);
    QCOMPARE(plainText(doc), text);
    // Only the read is timed. The write and second read below check the text alone.
    QVERIFY(timer.elapsed() < kHangLimitMs);
    QTextDocument back;
    readRtf(writeRtf(doc), &back);
    QCOMPARE(plainText(back), text);
}

// Documents whose first write loses something the file cannot hold: from then on every write
// must give the same RTF, or every save would change the field. fields: the \field groups of
// the first write; family: the font name the text has after the write.
void TestRichText::writtenOnceIsStable_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<int>("fields");
    QTest::addColumn<QString>("family");
    // Builds the document by reading RTF instead of in code.
    const auto fromRtf = [](const QByteArray &rtf) {
        return Builder([rtf](QTextDocument &doc, QTextCursor &) { readRtf(rtf, &doc); });
    };
    // Two adjacent links with the same format except target and colour.
    const auto links = [](const QString &firstHref, const QString &secondHref) {
        return Builder([=](QTextDocument &, QTextCursor &c) {
            QTextCharFormat f = baseFormat();
            f.setAnchor(true);
            f.setFontUnderline(true);
            f.setAnchorHref(firstHref);
            c.insertText(QStringLiteral("one"), f);
            f.setAnchorHref(secondHref);
            f.setForeground(QColor(0, 0, 255));
            c.insertText(QStringLiteral("two"), f);
        });
    };
    // Fields nested in a field's result; the outer target holds a control character.
    QTest::newRow("adjacent fields, one target as written")
        << fromRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red0\\green0\\blue255;}\\f0"
                   "{\\field{\\*\\fldinst{HYPERLINK \"http://a.b/\\'01c\"}}{\\fldrslt{\\ul x"
                   "{\\field{\\*\\fldinst{HYPERLINK \"http://a.b/c\"}}{\\fldrslt{\\cf1 y}}}z}}}}")
        << 1 << QStringLiteral("Arial");
    // The targets differ only in a control character. After the write they merge into one field,
    // as the count of 1 shows.
    QTest::newRow("links whose targets differ in control characters") << links(QStringLiteral("http://a.b/\x01"
                                                                                              "c"),
                                                                               QStringLiteral("http://a.b/c"))
                                                                      << 1 << QStringLiteral("Arial");
    // A target of nothing but control characters leaves no field at all.
    QTest::newRow("link target of control characters only")
        << links(QStringLiteral("\x01\x02"), QStringLiteral("\x03")) << 0 << QStringLiteral("Arial");
    // Only one field remains, so the two long targets are equal once written.
    QTest::newRow("long link target") << links(QString(5000, u'x'), QString(4096, u'x')) << 1
                                      << QStringLiteral("Arial");
    // The font name's bytes are decoded with the document's code page 1251.
    QTest::newRow("font name in the document's code page")
        << fromRtf("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fnil \\'cf\\'f0\\'e8;}}\\f0 a}") << 0
        << QStringLiteral("\u041f\u0440\u0438");
    QTest::newRow("font name in unicode escapes")
        << fromRtf("{\\rtf1{\\fonttbl{\\f0\\fnil \\u915?\\u-3?\\u1103?x;}}\\f0 a}") << 0
        << QStringLiteral("\u0393\ufffd\u044fx");
    const QByteArray longName = QByteArray("\\'c3").repeated(300);
    // 300 escaped characters come back as a name of 256.
    QTest::newRow("font name longer than a name is kept")
        << fromRtf("{\\rtf1\\ansi\\ansicpg1253{\\fonttbl{\\f0\\fnil " + longName + ";}}\\f0 a}") << 0
        << QString(256, QChar(0x0393));
    // Both names are cut to the same 256 characters, so both runs end with one font.
    QTest::newRow("long font names alike in their first 256 characters")
        << Builder([](QTextDocument &, QTextCursor &c) {
               c.insertText(QStringLiteral("a"), baseFormat(QString(256, u'n') + QStringLiteral("one")));
               c.insertText(QStringLiteral("b"), baseFormat(QString(256, u'n') + QStringLiteral("two")));
           })
        << 0 << QString(256, u'n');
}

void TestRichText::writtenOnceIsStable()
{
    QFETCH(Builder, build);
    QFETCH(int, fields);
    QFETCH(QString, family);
    QTextDocument original;
    QTextCursor cursor(&original);
    build(original, cursor);

    const QByteArray first = writeRtf(original);
    // Counts the field groups in the first write.
    QCOMPARE(int(first.count("{\\field")), fields);
    QTextDocument read;
    const QByteArray second = roundTrip(first, &read);
    QCOMPARE(second, first);
    QCOMPARE(plainText(read), plainText(original));
    // The family of the first run after reading the written RTF.
    QCOMPARE(read.begin().begin().fragment().charFormat().fontFamilies().toStringList().value(0), family);
}

void TestRichText::picturesShareAPixelBudget()
{
    // Small compressed pictures of 4 M pixels each: the document takes 16 of them, the rest are
    // placeholders that keep their bytes.
    QImage big(2048, 2048, QImage::Format_RGB32);
    big.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(big.save(&buffer, "png"));
    // The plain white image compresses well, so the input stays small while the pixel count is
    // large.
    QVERIFY(png.size() < 100000);
    const QByteArray pict = "{\\pict\\pngblip " + png.toHex() + "}";
    QTextDocument doc;
    const ReadResult r = readRtf(QByteArray("{\\rtf1 " + pict.repeated(20) + "}"), &doc);
    QCOMPARE(r.pictures, 20);
    QCOMPARE(r.placeholders, 4);
    // All 20 pictures' data, identified by their first 64 hex characters, appear in the output,
    // whether shown or kept as placeholders.
    QCOMPARE(writeRtf(doc).count(png.toHex().left(64)), 20);
}

// Blanks, tabs and breaks alone count as empty. A no-break space, a picture or a metafile
// placeholder counts as content.
void TestRichText::emptiness_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("empty");
    QTest::newRow("nothing") << QByteArray("{\\rtf1}") << true;
    QTest::newRow("blanks, tabs and breaks") << QByteArray("{\\rtf1  \\tab\\par\\line\\par   \\par}") << true;
    QTest::newRow("one letter") << QByteArray("{\\rtf1 \\par x}") << false;
    QTest::newRow("non-breaking space is text") << QByteArray("{\\rtf1 \\~}") << false;
    // The fixture's caption text is removed so only the picture remains.
    QTest::newRow("only a picture") << fixture("picture.rtf").replace("Bild: ", "") << false;
    QTest::newRow("only a metafile") << QByteArray("{\\rtf1{\\pict\\wmetafile8 0100}}") << false;
}

void TestRichText::emptiness()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, empty);
    QTextDocument doc;
    readRtf(rtf, &doc);
    QCOMPARE(checkIfTextFieldIsEmpty(doc), empty);
}

// Each row lists the link texts findLinks must report, in order.
void TestRichText::links_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("links");
    QTest::newRow("www") << QStringLiteral("see www.example.com for more") << QStringList{"www.example.com"};
    // A trailing comma or full stop is not part of the link.
    QTest::newRow("http and https") << QStringLiteral("http://a.b/c?d=e, https://x.y/z.")
                                    << QStringList{"http://a.b/c?d=e", "https://x.y/z"};
    QTest::newRow("ftp and news") << QStringLiteral("ftp://f.org/pub ftp.g.org news:comp.lang")
                                  << QStringList{"ftp://f.org/pub", "ftp.g.org", "news:comp.lang"};
    QTest::newRow("letter case") << QStringLiteral("WWW.Example.COM HTTP://X.Y")
                                 << QStringList{"WWW.Example.COM", "HTTP://X.Y"};
    // Balanced parentheses inside a link stay; the brackets around a link do not.
    QTest::newRow("brackets") << QStringLiteral("(www.a.org/x_(y)) [http://b.org]")
                              << QStringList{"www.a.org/x_(y)", "http://b.org"};
    // A prefix inside a word starts no link.
    QTest::newRow("not inside words") << QStringLiteral("awww.x.org mailhttp://y") << QStringList{};
    QTest::newRow("prefix alone") << QStringLiteral("www. http:// news:") << QStringList{};
    QTest::newRow("ends at line breaks") << QStringLiteral("www.a.org\nwww.b.org\tx")
                                         << QStringList{"www.a.org", "www.b.org"};
    // Text after "@" or inside a file path is not a web link.
    QTest::newRow("mail and files are no web links") << QStringLiteral("me@www.x.org c:\\www.txt") << QStringList{};
}

void TestRichText::links()
{
    QFETCH(QString, text);
    QFETCH(QStringList, links);
    QStringList found;
    for (const LinkRange &l : findLinks(text))
        found << text.mid(l.start, l.length);
    QCOMPARE(found, links);
    if (!links.isEmpty()) {
        const qsizetype at = text.indexOf(links.first());
        QCOMPARE(linkAt(text, at + 1), (LinkRange{at, links.first().size()}));
        // The position just past the end is outside the link and gives an empty LinkRange. In the
        // example above that is 19.
        QCOMPARE(linkAt(text, at + links.first().size()), LinkRange{});
    }
}

// \protect covers "locked", the whole second paragraph and the empty third one until \protect0.
void TestRichText::protectedText()
{
    const QByteArray rtf(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 open \\protect locked\\par more\\par\\par\\protect0 free}");
    QTextDocument doc;
    readRtf(rtf, &doc);
    // The empty paragraph's mark is protected too (E).
    QCOMPARE(protectionMap(doc), QStringLiteral(".....######/####/E/...."));

    // liftProtection reports true when it removed protection. The second call finds none and
    // returns false.
    QVERIFY(liftProtection(&doc));
    QCOMPARE(protectionMap(doc), QStringLiteral(".........../..../e/...."));
    QVERIFY(!liftProtection(&doc));
    // Nothing but the protection changed.
    QTextDocument unprotected;
    // The same RTF with both protect words removed, so the document reads as never protected.
    readRtf(QByteArray(rtf).replace("\\protect0", "").replace("\\protect ", ""), &unprotected);
    QCOMPARE(signature(doc), signature(unprotected));
    // The written RTF carries no protection marker.
    QVERIFY(!writeRtf(doc).contains("\\protect"));
}

QTEST_MAIN(TestRichText)
#include "tst_richtext.moc"
