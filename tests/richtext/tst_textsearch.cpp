// The text fields' find, and the direct RTF text scan held against readRtf plus that find.
#include "richtext/RichText.h"
#include "richtext/RtfTextScan.h"
#include "richtext/TextMatch.h"

#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace lc::richtext;

namespace {

// Gives the reference answer for the scanner tests: it reads the RTF into a fresh document with
// readRtf and reports whether findInDocument finds the word from position 0.
bool readAndFind(const QByteArray &rtf, const QString &text)
{
    QTextDocument doc;
    readRtf(rtf, &doc);
    return findInDocument(doc, text, 0) >= 0;
}

// Turns a scan result into its name so that a failed QCOMPARE prints readable values instead of
// numbers; a value outside the three cases gives "?".
const char *name(RtfScanResult r)
{
    switch (r) {
    case RtfScanResult::NoMatch:
        return "NoMatch";
    case RtfScanResult::Match:
        return "Match";
    case RtfScanResult::Undecided:
        return "Undecided";
    }
    return "?";
}

// Puts a body into a full RTF header and closes it with a paragraph end. Font 0 has charset 0,
// font 1 charset 2 and font 2 charset 204, and a one-entry colour table is included. Several rows
// rely on these fonts, and on words such as Arial and red255 being present in the bytes without
// being shown text.
QByteArray wrap(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 "
           "Symbol;}{\\f2\\fnil\\fcharset204 Arial Cyr;}}{\\colortbl ;\\red255\\green0\\blue0;}\r\n\\viewkind4\\uc1"
           "\\pard\\f0\\fs20 "
           + body + "\\par\r\n}\r\n";
}

} // namespace

class TestTextSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matcherAgreesWithDocumentFind_data();
    void matcherAgreesWithDocumentFind();
    void streamMatcherAgreesWithBlockFind();
    void scanAgreesWithReader_data();
    void scanAgreesWithReader();
    void generatedRtfNeverMissesAHit();
    void hostileInputStaysFast();
};

void TestTextSearch::matcherAgreesWithDocumentFind_data()
{
    // Each row gives a plain text, a needle and a start position; expected is the selection start
    // of the first hit, or -1 for none.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("expected");

    QTest::newRow("case") << u"Notebook and NOTE"_qs << u"note"_qs << 0 << 0;
    // Starting at 1 passes the hit at 0; "Notebook and " is 13 characters long, so NOTE is found
    // at 13.
    QTest::newRow("from skips first") << u"Notebook and NOTE"_qs << u"note"_qs << 1 << 13;
    QTest::newRow("umlaut folds") << u"\u00c4rger"_qs << u"\u00e4r"_qs << 0 << 0;
    QTest::newRow("long s folds to s") << u"Ma\u017f"_qs << u"mas"_qs << 0 << 0;
    // The sharp s is not expanded to "ss", so the seven-character needle cannot match the
    // seven-character "Strasse" and the answer is -1.
    QTest::newRow("sharp s stays") << u"Strasse"_qs << u"stra\u00dfe"_qs << 0 << -1;
    QTest::newRow("final sigma") << u"\u039f\u03a3"_qs << u"\u03bf\u03c2"_qs << 0 << 0;
    QTest::newRow("nbsp in text is a blank") << u"a\u00a0b"_qs << u"a b"_qs << 0 << 0;
    // The text's no-break space is matched as a plain blank, so a needle that holds a no-break
    // space has nothing to match.
    QTest::newRow("nbsp in word never found") << u"a\u00a0b"_qs << u"a\u00a0b"_qs << 0 << -1;
    QTest::newRow("not across paragraphs") << u"ab\ncd"_qs << u"bc"_qs << 0 << -1;
    // The block break takes one position, so the second paragraph begins at 3.
    QTest::newRow("second paragraph") << u"ab\ncd"_qs << u"CD"_qs << 0 << 3;
    // A line separator stays inside its block, so a needle may run across it.
    QTest::newRow("line separator is a character") << u"ab\u2028cd"_qs << u"b\u2028c"_qs << 0 << 1;
    QTest::newRow("tab") << u"a\tb"_qs << u"A\tB"_qs << 0 << 0;
    QTest::newRow("single space") << u"ab cd"_qs << u" "_qs << 0 << 2;
    QTest::newRow("beyond the end") << u"ab"_qs << u"a"_qs << 5 << -1;
    QTest::newRow("empty word") << u"ab"_qs << QString() << 0 << -1;
    // The character outside the BMP is a surrogate pair, so positions count UTF-16 units and the
    // hit is at 1.
    QTest::newRow("beyond BMP") << u"x\U0001D400y"_qs << u"\U0001D400"_qs << 0 << 1;
}

// Our find is defined by block texts; it must be exactly QTextDocument::find.
void TestTextSearch::matcherAgreesWithDocumentFind()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(int, from);
    QFETCH(int, expected);
    QTextDocument doc;
    doc.setPlainText(text);
    // Our find must give the same position as Qt's own find.
    QCOMPARE(findInDocument(doc, word, from), expected);
    // A null cursor means Qt found nothing, which is mapped to -1 for the comparison.
    const QTextCursor qt = doc.find(word, from);
    QCOMPARE(qt.isNull() ? -1 : qt.selectionStart(), expected);
}

// Random texts over an alphabet full of case pairs: the streaming matcher finds a hit in a block
// exactly when the block find does, also for long needles and long blocks (where QString takes
// other search algorithms).
void TestTextSearch::streamMatcherAgreesWithBlockFind()
{
    // Characters whose case folding is tricky: long s, sharp s and capital sharp s, the Kelvin
    // sign, the three sigma forms, dotted and dotless i, and the titlecase digraph forms. No-break
    // space, space, tab and line separator are added to test blanks.
    const char16_t alphabet[] = {u'a',   u'A',   u'b', u'B',  0x00e4, 0x00c4, 0x017f, u's',   u'S',   0x00df,
                                 0x1e9e, 0x212a, u'k', u'K',  0x03a3, 0x03c3, 0x03c2, 0x0130, 0x0131, u'i',
                                 u'I',   0x00a0, u' ', u'\t', 0x2028, 0x01c5, 0x01c4, 0x01c6};
    // A fixed seed makes every run draw the same texts, so a failure can be repeated.
    QRandomGenerator rng(12);
    for (int round = 0; round < 3000; ++round) {
        // Every tenth round makes a block of 600 to 999 characters; the other rounds make blocks
        // of 0 to 39.
        const int blockLength = round % 10 == 0 ? 600 + int(rng.bounded(400)) : int(rng.bounded(40));
        QString block;
        for (int i = 0; i < blockLength; ++i)
            block += QChar(alphabet[rng.bounded(int(std::size(alphabet)))]);
        QString word;
        // For blocks longer than 8, half the needles are cut from the block itself (1 to 6
        // characters, starting before blockLength - 6), so hits are common.
        if (blockLength > 8 && rng.bounded(2)) {
            const int at = int(rng.bounded(blockLength - 6));
            word = block.mid(at, 1 + int(rng.bounded(6)));
            for (QChar &c : word) // swap some case pairs so the fold has work
                if (rng.bounded(3) == 0)
                    c = c.isUpper() ? c.toLower() : c.toUpper();
        } else {
            // Every fiftieth round draws a needle of up to 255 characters; the other rounds draw 1
            // to 4.
            const int wordLength = 1 + int(rng.bounded(round % 50 == 0 ? 255 : 4));
            for (int i = 0; i < wordLength; ++i)
                word += QChar(alphabet[rng.bounded(int(std::size(alphabet)))]);
        }
        StreamMatcher matcher(word);
        // Every needle here is non-empty and lies in the BMP, so the matcher must accept it.
        QVERIFY(matcher.usable());
        bool streamed = false;
        // feed is called before the OR, so every character is fed even after a hit; with the
        // operands swapped, short-circuiting would stop the feeding.
        for (QChar c : block)
            streamed = matcher.feed(c.unicode()) || streamed;
        // The streaming answer is only whether some hit exists, so it is compared with the
        // existence of a block-find hit from 0.
        QCOMPARE(streamed, findInBlockText(block, word, 0) >= 0);
    }
    // every character of the plane sits in the class of its folded form
    for (char32_t u = 0; u < 0x10000; ++u) {
        if (QChar::isSurrogate(u))
            continue;
        const QChar c{char16_t(u)};
        const QChar f{foldForFind(char16_t(u))};
        // The folded form must compare equal to the original under Qt's case-insensitive
        // comparison.
        QVERIFY2(QStringView(&c, 1).compare(QStringView(&f, 1), Qt::CaseInsensitive) == 0,
                 qPrintable(QString::number(u)));
        // Folding a folded character must return it unchanged, so the fold is idempotent.
        QCOMPARE(foldForFind(f.unicode()), f.unicode());
    }
    // A needle outside the BMP and an empty needle must both be refused by the streaming matcher.
    QVERIFY(!StreamMatcher(u"\U0001D400").usable());
    QVERIFY(!StreamMatcher(u"").usable());
}

void TestTextSearch::scanAgreesWithReader_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("word");
    // Where the scan must be exact (Match exactly when the reader's document has a hit); false
    // allows a "may contain" answer where there is none.
    QTest::addColumn<bool>("exact");

    // The row helper defaults exact to true, so only the rows that allow a "may contain" answer
    // pass false.
    const auto row = [](const char *tag, const QByteArray &rtf, const QString &word, bool exact = true) {
        QTest::newRow(tag) << rtf << word << exact;
    };
    row("plain word", wrap("Shopping list"), u"LIST"_qs);
    row("absent", wrap("Shopping list"), u"lost"_qs);
    // A group that opens and closes inside a word must not break the word's text.
    row("bold inside the word", wrap("No{\\b te}book"), u"note"_qs);
    row("formatting words inside", wrap("No\\b te\\b0 book"), u"notebook"_qs);
    row("not across paragraphs", wrap("list\\par more"), u"tmore"_qs);
    // The line end only ends the control word and is not text, yet the two paragraphs stay apart,
    // so "listmore" must not be found.
    row("par without space", wrap("list\\par\r\nmore"), u"listmore"_qs);
    row("line break is a character", wrap("ab\\line cd"), u"b c"_qs);
    row("line break char in word", wrap("ab\\line cd"), u"b\u2028c"_qs);
    row("tab", wrap("a\\tab b"), u"a\tb"_qs);
    row("tab character in text", wrap("a\tb"), u"a\tb"_qs);
    row("line ends in text vanish", wrap("No\r\nte"), u"note"_qs);
    row("hex escape", wrap("\\'c4rger"), u"\u00e4rger"_qs);
    row("hex escape other case", wrap("\\'e4RGER"), u"\u00c4rger"_qs);
    row("hex nbsp is a blank", wrap("a\\'a0b"), u"a b"_qs);
    row("nbsp symbol", wrap("a\\~b"), u"a b"_qs);
    row("soft hyphen stays", wrap("ab\\-cd"), u"abcd"_qs);
    row("unicode escape", wrap("\\u1046?\\u1072?"), u"\u0436\u0430"_qs);
    row("unicode negative", wrap("\\u-4064?"), u"\uf020"_qs);
    row("uc2 skips two", wrap("\\uc2\\u1046??x"), u"\u0436x"_qs);
    row("uc2 skip eats a hex escape", wrap("\\uc2\\u1046\\'3f\\'3fx"), u"\u0436x"_qs);
    row("uc0 skips nothing", wrap("\\uc0\\u1046?"), u"\u0436?"_qs);
    row("uc skip reset by group", wrap("{\\uc3\\u1046}abc"), u"\u0436abc"_qs);
    row("skip eats a control word", wrap("\\u1046\\b x"), u"\u0436x"_qs);
    row("skip counts across line ends", wrap("\\uc2\\u1046?\r\n?x"), u"\u0436x"_qs);
    row("hidden text is shown", wrap("Se{\\v cr}et"), u"secret"_qs);
    row("font table not text", wrap("x"), u"Arial"_qs);
    row("color table not text", wrap("x"), u"red255"_qs);
    row("stylesheet skipped", "{\\rtf1{\\stylesheet{\\s1 Heading;}}Body\\par}", u"heading"_qs);
    row("info skipped", "{\\rtf1{\\info{\\title Secret}}Body\\par}", u"secret"_qs);
    row("star destination skipped", wrap("{\\*\\generator Riched20 10.0;}Body"), u"riched"_qs);
    row("unknown star destination skipped", wrap("{\\*\\mystuff hidden words}Body"), u"hidden"_qs);
    row("star then known passthrough", wrap("{\\*\\shppict shown}"), u"shown"_qs);
    row("nested groups", wrap("{{{{{No}}}}}{{{te}}}"), u"note"_qs);
    row("escaped braces", wrap("a\\{b\\}c\\\\d"), u"a{b}c\\d"_qs);
    row("hyperlink result shown", wrap("{\\field{\\*\\fldinst{HYPERLINK \"http://x.org\"}}{\\fldrslt{Click here}}}"),
        u"click"_qs);
    row("hyperlink instruction not shown",
        wrap("{\\field{\\*\\fldinst{HYPERLINK \"http://x.org\"}}{\\fldrslt{Click}}}"), u"x.org"_qs);
    // A symbol field without a result may make the scanner answer "may contain", so the row is not
    // exact.
    row("symbol field without result", wrap("{\\field{\\*\\fldinst SYMBOL 65 \\\\f \"Arial\"}}"), u"A"_qs, false);
    row("other field without result", wrap("ab{\\field{\\*\\fldinst PAGE}}cd"), u"abcd"_qs);
    row("picture data not text", wrap("ab{\\pict\\pngblip\\picw10\\pich10 89504e470d0a1a0a0000000d49484452}cd"),
        u"4e47"_qs);
    row("needle with the picture character", wrap("a{\\pict\\wmetafile8 0102}b"), u"a\ufffcb"_qs, false);
    row("picture between words", wrap("No{\\pict\\wmetafile8 0102}te"), u"note"_qs, false);
    // The six bytes after \bin6 and its delimiting space are raw data, so the braces and backslash
    // among them do not change the nesting; the following brace closes the picture and ab is text.
    row("bin inside picture", wrap("{\\pict\\wmetafile8\\bin6 {}\\}{x}ab"), u"ab"_qs);
    // The four closing braces after \bin4 are data; only the fifth closes the group, so Body is
    // text.
    row("bin hides braces", wrap("{\\*\\foo\\bin4 }}}}}Body"), u"body"_qs);
    // The count runs past the end of the input, so cd is data and no hit exists.
    row("huge bin runs to the end", wrap("ab\\bin99999999 cd"), u"cd"_qs);
    row("bullet text not shown", wrap("{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\fi-360\\li720 Item"),
        u"\t"_qs);
    row("listtext not shown", wrap("{\\listtext\\f1 1.\\tab}Item"), u"1."_qs);
    row("bullet word is a character", wrap("a\\bullet b"), u"a\u2022b"_qs);
    row("table cells are paragraphs", wrap("\\trowd\\cellx1000\\cellx2000 ab\\cell cd\\cell\\row"), u"bc"_qs);
    row("table cells text", wrap("\\trowd\\cellx1000 ab\\cell cd\\cell\\row"), u"cd"_qs);
    row("row end may join", wrap("\\trowd ab\\row cd"), u"abcd"_qs, false);
    row("footnote number", wrap("x\\chftn y"), u"x1y"_qs);
    row("emdash", wrap("a\\emdash b"), u"a\u2014b"_qs);
    row("symbol font private use", wrap("{\\f1 abc}"), u"abc"_qs);
    row("symbol font private use found", wrap("{\\f1 abc}"), u"\uf061\uf062"_qs);
    row("cyrillic font ascii", wrap("{\\f2 Moscow}"), u"moscow"_qs);
    row("cyrillic font bytes", wrap("{\\f2 \\'cc\\'ee}"), u"\u041c\u043e"_qs, false);
    row("japanese code page", "{\\rtf1\\ansi\\ansicpg932 abc\\'82\\'a0}", u"abc"_qs, false);
    row("control chars dropped", wrap("No\\'01te"), u"note"_qs);
    row("u paragraph separator dropped", wrap("No\\u8233?te"), u"note"_qs);
    row("upr ud takes unicode", wrap("{\\upr{ansi text}{\\*\\ud{uni text}}}"), u"uni"_qs);
    row("upr ansi skipped", wrap("{\\upr{ansi text}{\\*\\ud{uni text}}}"), u"ansi"_qs);
    row("long control word tail is text", wrap("\\abcdefghijklmnopqrstuvwxyzabcdefghijkl x"), u"ghijkl"_qs);
    row("text after the document", "{\\rtf1 ab}cd", u"cd"_qs);
    row("unclosed document", "{\\rtf1 ab{\\b cd", u"abcd"_qs);
    row("junk before header", "junk{\\rtf1 Body}", u"junk"_qs);
    // Without an RTF header the bytes are read as plain text, so braces, backslashes and
    // control-word spellings are all shown.
    row("no header plain text", "Plain {text} \\par here\r\nNext", u"{text} \\par"_qs);
    row("no header lines", "ab\r\ncd", u"bc"_qs);
    row("single space", wrap("ab cd"), u" "_qs);
    row("single space absent", wrap("abcd"), u" "_qs);
    row("outside windows-1252", wrap("\\u8364?\\u12354?"), u"\u3042"_qs);
    row("needle beyond BMP", wrap("\\u-10187?\\u-8704?"), u"\U0001D400"_qs, false);
    // The needle is 255 characters long; 300 x characters hold it but 254 do not.
    row("needle 255 characters", wrap(QByteArray(300, 'x')), QString(255, u'X'));
    row("needle 255 not there", wrap(QByteArray(254, 'x')), QString(255, u'X'));
    // Three thousand levels of nesting must be followed without losing the text or running out of
    // stack.
    row("deep nesting", wrap(QByteArray(3000, '{') + "deep" + QByteArray(3000, '}') + "er"), u"deep"_qs);
    row("deep nesting joins", wrap(QByteArray(1200, '{') + "de" + QByteArray(1200, '}') + "ep"), u"deep"_qs);
}

void TestTextSearch::scanAgreesWithReader()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, word);
    QFETCH(bool, exact);
    // The reader plus document find decides the truth that the scanner is held against.
    const bool expected = readAndFind(rtf, word);
    RtfTextScanner scanner(word);
    const RtfScanResult got = scanner.scan(rtf);
    // The scanner may over-report but must never answer NoMatch where the document has a hit.
    if (expected)
        QVERIFY2(got != RtfScanResult::NoMatch, "a hit in the document was missed");
    if (exact)
        QCOMPARE(name(got), name(expected ? RtfScanResult::Match : RtfScanResult::NoMatch));
    // rtfMayContain must give the same answer as the scanner: true exactly when the scan is not
    // NoMatch.
    QCOMPARE(rtfMayContain(rtf, word), got != RtfScanResult::NoMatch);
}

// Random RTF from the pieces above; needles cut from the text the reader shows, so that hits are
// common. No hit may be missed.
void TestTextSearch::generatedRtfNeverMissesAHit()
{
    // The pieces include unbalanced braces and cut-off escapes such as a lone backslash or an
    // apostrophe escape with no digits, so many generated bodies are malformed.
    static const char *const pieces[] = {"a",
                                         "B",
                                         "no",
                                         "TE",
                                         " ",
                                         "\\par ",
                                         "\\line ",
                                         "\\tab ",
                                         "{",
                                         "}",
                                         "{\\b ",
                                         "\\b0 ",
                                         "\\'e4",
                                         "\\'C4",
                                         "\\'a0",
                                         "\\~",
                                         "\\u228?",
                                         "\\u196 ",
                                         "\\uc2 ",
                                         "\\uc0 ",
                                         "??",
                                         "\\u-3913?",
                                         "{\\v ",
                                         "\\f1 ",
                                         "\\f2 ",
                                         "\\plain ",
                                         "{\\*\\x ",
                                         "{\\pict ",
                                         "0a1b",
                                         "\\bin3 ",
                                         "{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt ",
                                         "\\cell ",
                                         "\\row ",
                                         "{\\pntext ",
                                         "{\\listtext ",
                                         "\\chftn ",
                                         "\r\n",
                                         "\\'0d",
                                         "\\-",
                                         "{\\upr ",
                                         "{\\*\\ud ",
                                         "\\\\",
                                         "\\{",
                                         "\\}",
                                         "\\emdash ",
                                         "\\fonttbl ",
                                         "{\\info ",
                                         "\\sect ",
                                         "\\*",
                                         "\\'",
                                         "\\",
                                         "\\ansicpg1251 ",
                                         "\\deff1 ",
                                         "\\cpg0 ",
                                         "\\fcharset0 "};
    QRandomGenerator rng(2024);
    QTextDocument doc;
    int hits = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray body;
        // Each body joins 0 to 59 random pieces.
        const int count = int(rng.bounded(60));
        for (int i = 0; i < count; ++i)
            body += pieces[rng.bounded(int(std::size(pieces)))];
        // One body in five is used without the header, which tests plain-text input.
        const QByteArray rtf = rng.bounded(5) == 0 ? body : wrap(body);
        readRtf(rtf, &doc);
        const QString shown = doc.toRawText();
        QStringList words;
        // Up to four needles of 1 to 5 characters are cut from the reader's raw text; an empty
        // document gives none of these.
        for (int k = 0; k < 4 && !shown.isEmpty(); ++k) {
            const int at = int(rng.bounded(int(shown.size())));
            words << shown.mid(at, 1 + int(rng.bounded(5)));
        }
        // Two fixed needles are added in every round, so even an empty document is checked.
        words << u"note"_qs << u"a b"_qs;
        for (const QString &word : words) {
            // Only needles the reader finds are checked, since the scanner is allowed to
            // over-report.
            if (findInDocument(doc, word, 0) < 0)
                continue;
            ++hits;
            // The RTF is percent-encoded in the message so that control bytes print legibly.
            QVERIFY2(RtfTextScanner(word).scan(rtf) != RtfScanResult::NoMatch,
                     qPrintable(QString::fromLatin1(rtf.toPercentEncoding()) + u" / " + word));
        }
    }
    // Guards against a generator that rarely produces hits and so would test little.
    QVERIFY(hits > 1000);
}

// Deep nesting, huge \bin counts and long picture data cost one pass.
void TestTextSearch::hostileInputStaysFast()
{
    QByteArray rtf = "{\\rtf1 ";
    // 200000 open groups, followed by a \bin whose count is the largest 32-bit value, make all of
    // the 1 MiB of closing braces data.
    for (int i = 0; i < 200000; ++i)
        rtf += "{";
    rtf += "\\bin2147483647 " + QByteArray(1 << 20, '}');
    QElapsedTimer timer;
    timer.start();
    // Everything after the \bin is data, so x can never be shown.
    QCOMPARE(RtfTextScanner(u"x").scan(rtf), RtfScanResult::NoMatch);
    // Eight MiB of picture data must be passed over in one pass, with the text after the group
    // still found.
    QByteArray picture = wrap("{\\pict\\pngblip " + QByteArray(8 << 20, 'a') + "}after");
    QCOMPARE(RtfTextScanner(u"after").scan(picture), RtfScanResult::Match);
    // Both hostile scans together must finish within five seconds.
    QVERIFY(timer.elapsed() < 5000);
}

QTEST_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
