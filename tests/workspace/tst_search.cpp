// Rule A and the category file pre-check of the search.
#include "storage/CategoryDocument.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/FileOps.h"
#include "workspace/SearchPreCheck.h"
#include "workspace/SearchPreCheckAhead.h"
#include "workspace/SearchRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace lc;

namespace {

// Wraps a body in a minimal RTF document with one Arial font entry and CR LF line ends. The body
// goes in raw, so braces and control words inside it become RTF markup, as the bold groups in
// sample() rely on.
QByteArray note(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n\\pard\\f0\\fs20 " + body
           + "\\par\r\n}\r\n";
}

// With captionShown false the description text is left empty. An empty body leaves contentEmpty
// and rtf at their defaults, so only a non-empty body marks the field as filled.
CategoryField field(const QString &caption, const QByteArray &body, bool captionShown = true)
{
    CategoryField f;
    f.descriptionShown = captionShown;
    f.descriptionText = captionShown ? caption : QString();
    if (!body.isEmpty()) {
        f.contentEmpty = false;
        f.rtf = note(body);
    }
    return f;
}

// Two pages: a FREEFORM page with position blocks and a page with a hidden title line.
CategoryDocument sample()
{
    CategoryDocument doc;
    CategoryPage first;
    first.caption = u"Shopping"_qs;
    first.title.text = u"Week plan"_qs;
    first.design = FREEFORM;
    first.fields = {field(u"Monday"_qs, "milk and {\\b bread}"), field(u"Tuesday"_qs, "fish")};
    // These rectangles are the freeform positions of the two fields; preCheckFiles checks that
    // they produce FieldPositon lines in the written file.
    first.fields[0].freeformRect = {100, 200, 3000, 4000};
    first.fields[1].freeformRect = {5000, 200, 3000, 4000};
    CategoryPage second;
    second.caption = u"Garden"_qs;
    second.title.shown = false;
    second.design = TWO_FIELDS_VERTICAL;
    // The first field splits the word Notebook into No, a bold group te and book, so a match must
    // read through formatting. The second field has neither caption nor caption flag.
    second.fields = {field(u"Roses"_qs, "Water the No{\\b te}book roses"), field(QString(), "Tulips", false)};
    doc.pages = {first, second};
    return doc;
}

QByteArray sampleBytes()
{
    // Serialises the sample under the category name Home, which the preCheck rows search for.
    return serializeCategory(sample(), u"Home"_qs);
}

} // namespace

class TestSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ruleA_data();
    void ruleA();
    void preCheck_data();
    void preCheck();
    void preCheckFiles();
    void preCheckAheadFollowsTheFiles();
};

void TestSearch::ruleA_data()
{
    QTest::addColumn<QString>("haystack");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("index");

    // As these rows fix it, the plain letters in the rows match regardless of case, but Ä and ä
    // must agree in case exactly. No other folding happens: long s is not s, and a no-break space
    // is not a space. The result is the UTF-16 index of the first hit; an empty needle, or one
    // longer than the haystack, gives -1.
    QTest::newRow("upper") << u"NOTE"_qs << u"note"_qs << 0;
    QTest::newRow("prefix of a word") << u"My Notebook"_qs << u"note"_qs << 3;
    QTest::newRow("needle upper") << u"notebook"_qs << u"NOTE"_qs << 0;
    QTest::newRow("umlaut case differs") << u"\u00c4rger"_qs << u"\u00e4"_qs << -1;
    QTest::newRow("umlaut same case") << u"\u00c4rger"_qs << u"\u00c4r"_qs << 0;
    QTest::newRow("umlaut beside folded letters") << u"\u00e4RGER"_qs << u"\u00e4rger"_qs << 0;
    QTest::newRow("long s not folded") << u"Ma\u017f"_qs << u"mas"_qs << -1;
    QTest::newRow("digits and signs") << u"Page-12"_qs << u"-1"_qs << 4;
    QTest::newRow("single space") << u"a b"_qs << u" "_qs << 1;
    QTest::newRow("needle longer") << u"ab"_qs << u"abc"_qs << -1;
    QTest::newRow("empty needle") << u"ab"_qs << QString() << -1;
    QTest::newRow("nbsp is no blank") << u"a\u00a0b"_qs << u"a b"_qs << -1;
}

void TestSearch::ruleA()
{
    QFETCH(QString, haystack);
    QFETCH(QString, needle);
    QFETCH(int, index);
    // containsRuleA must agree with indexOfRuleA on every row, true exactly when the index is not
    // negative.
    QCOMPARE(indexOfRuleA(haystack, needle), index);
    QCOMPARE(containsRuleA(haystack, needle), index >= 0);
}

void TestSearch::preCheck_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("columnName");
    QTest::addColumn<bool>("expected");

    // All rows share one serialised sample. The lambda leaves the column name empty unless a row
    // names one.
    const QByteArray full = sampleBytes();
    const auto row = [](const char *tag, const QByteArray &bytes, const QString &word, bool expected,
                        const QString &column = QString()) {
        QTest::newRow(tag) << bytes << word << column << expected;
    };
    // True means the file may hold the word and is loaded; false means the word is surely absent.
    // Hits count in page names, titles, captions, field text and the category name. RTF control
    // words and tag names do not count, and text from two separate fields is not joined, as the
    // fishmilk row shows.
    row("absent everywhere", full, u"zebra"_qs, false);
    row("only a page name", full, u"GARDEN"_qs, true);
    row("only a title", full, u"week"_qs, true);
    row("only a caption", full, u"tuesday"_qs, true);
    row("only in rtf of a freeform page", full, u"BREAD"_qs, true);
    row("formatting inside the word", full, u"notebook"_qs, true);
    row("not across the formatting's paragraph", full, u"fishmilk"_qs, false);
    row("field behind a hidden caption", full, u"tulips"_qs, true);
    row("category name in the file", full, u"home"_qs, true);
    row("rule A keeps accents", full, u"H\u00f6me"_qs, false);
    // A column name containing the word makes the answer true even though the file alone holds no
    // such text.
    row("column name", full, u"office"_qs, true, u"Office"_qs);
    row("rtf control words are no text", full, u"fcharset"_qs, false);
    row("tag names are no text", full, u"PageDesign"_qs, false);
    // A single space is found because the title Week plan contains one.
    row("single space", full, u" "_qs, true);
    row("255 characters", full, QString(255, u'x'), false);

    // A field in another code page: the direct scan cannot decide, the field is read instead.
    CategoryDocument cyrillic = sample();
    // Only this field's RTF is replaced. One word must hit and another must miss, so the field's
    // decoded text decides the answer, not a blanket true.
    cyrillic.pages[1].fields[1].rtf = "{\\rtf1\\ansi\\ansicpg1251 \\'cc\\'ee\\'f1\\'ea\\'e2\\'e0\\par}\r\n";
    const QByteArray cyrillicBytes = serializeCategory(cyrillic, u"Home"_qs);
    row("other code page, hit", cyrillicBytes, u"\u043c\u043e\u0441\u043a\u0432\u0430"_qs, true);
    row("other code page, no hit", cyrillicBytes, u"\u043c\u0438\u0440"_qs, false);

    // The short-form and freshly created files hold no field text. The created file's default page
    // names still match '-', and a column name matches even when the file is empty.
    const QByteArray shortForm = shortFormCategoryBytes();
    row("short form", shortForm, u"note"_qs, false);
    row("created empty", createdEmptyCategoryBytes(), u"note"_qs, false);
    row("empty category shows default page names", createdEmptyCategoryBytes(), u"-"_qs, true);
    row("empty category named in the column", shortForm, u"home"_qs, true, u"Home"_qs);

    // Each damaged file below answers true for zebra, a word the intact file lacks, so it is
    // loaded rather than skipped. The damage covers a missing end line, an end tag inside a line,
    // a missing page 1 start, a cut file, a non-category file and an empty one. An end line in
    // other case still counts as complete and gives false.
    QByteArray noEnd = full;
    noEnd.replace("</LeafcupboardCategory>", "");
    row("missing end line", noEnd, u"zebra"_qs, true);
    QByteArray endInsideLine = full;
    endInsideLine.replace("</LeafcupboardCategory>", "x</LeafcupboardCategory>");
    row("end tag not a whole line", endInsideLine, u"zebra"_qs, true);
    QByteArray noFirstPage = full;
    noFirstPage.replace("        <Page id = \"1\" >", "        <Page id = \"7\" >");
    row("missing page start", noFirstPage, u"zebra"_qs, true);
    QByteArray lowerCase = full;
    lowerCase.replace("</LeafcupboardCategory>", "</leafcupboardcategory>");
    row("end line in other case", lowerCase, u"zebra"_qs, false);
    QByteArray truncated = full.left(full.indexOf("Water"));
    row("cut in the middle of a field", truncated, u"zebra"_qs, true);
    row("not a category file", QByteArray("hello\r\nworld\r\n"), u"zebra"_qs, true);
    row("empty file", QByteArray(), u"zebra"_qs, true);
    // An empty word never matches.
    row("empty word", full, QString(), false);
}

void TestSearch::preCheck()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, word);
    QFETCH(QString, columnName);
    QFETCH(bool, expected);
    const bool got = checkCategoryBytesForSearchWord(bytes, word, columnName);
    QCOMPARE(got, expected);
    // Whatever it says, it never denies what the loaded category holds.
    if (!got) {
        // A false answer is cross-checked against the parsed document, so a pre-check that wrongly
        // skips a file holding the word fails here. True answers need no check because they only
        // lead to a load.
        const CategoryParseResult parsed = parseCategoryFileBytes(bytes);
        QVERIFY(!categoryDocumentHoldsSearchWord(parsed.document, word));
    }
}

// Through the file seam: a missing file, a read error, and a file that is there.
void TestSearch::preCheckFiles()
{
    // the sample holds what the table relies on
    QVERIFY(sampleBytes().contains("                <FieldPositon>"));
    QVERIFY(sampleBytes().contains("<PageDescriptionLineVisible> = \"FALSE\""));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"01-05-Category.lcw"_qs);
    // The file does not exist yet, and a missing file answers true so the caller loads it and
    // deals with it there.
    QVERIFY(checkCategoryForSearchWord(path, u"zebra"_qs));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(sampleBytes());
    file.close();
    // Once written, the real file gives a definite false for a missing word and true for bread.
    QVERIFY(!checkCategoryForSearchWord(path, u"zebra"_qs));
    QVERIFY(checkCategoryForSearchWord(path, u"bread"_qs));
    // While the ScopedFault lives, reads through fileops fail, and a failed read answers true
    // rather than skipping the file.
    ScopedFault fault([](fileops::Op op, const QString &) { return op == fileops::Op::Read; });
    QVERIFY(checkCategoryForSearchWord(path, u"zebra"_qs));
}

void TestSearch::preCheckAheadFollowsTheFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Writes the bytes and sets the modification time secondsAgo into the past, so the later
    // rewrites with 0 carry a clearly newer time than the first writes.
    const auto write = [](const QString &path, const QByteArray &bytes, int secondsAgo) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
    };
    const QString withBread = dir.filePath(u"01-01-Category.lcw"_qs);
    const QString withoutBread = dir.filePath(u"01-02-Category.lcw"_qs);
    const QString missing = dir.filePath(u"01-03-Category.lcw"_qs);
    write(withBread, sampleBytes(), 60);
    CategoryDocument plain = sample();
    plain.pages[0].fields[0] = field(u"Monday"_qs, "milk");
    write(withoutBread, serializeCategory(plain, u"Home"_qs), 60);

    SearchPreCheckAhead ahead;
    // start begins checking the listed files for the word; mayHold then asks for one file's
    // answer.
    ahead.start(u"bread"_qs, {withBread, withoutBread, missing});
    QVERIFY(ahead.mayHold(withBread, u"bread"_qs));
    QVERIFY(!ahead.mayHold(withoutBread, u"bread"_qs));
    QVERIFY(ahead.mayHold(missing, u"bread"_qs)); // a missing file is loaded to find out

    // A file another copy rewrote after the worker read it is checked again.
    ahead.start(u"bread"_qs, {withBread, withoutBread});
    // Waiting makes sure both answers come from the old contents before the files are rewritten
    // with newer times. mayHold must notice the change: the answers flip to match the new
    // contents.
    ahead.waitForDone();
    write(withBread, serializeCategory(plain, u"Home"_qs), 0);
    write(withoutBread, sampleBytes(), 0);
    QVERIFY(!ahead.mayHold(withBread, u"bread"_qs));
    QVERIFY(ahead.mayHold(withoutBread, u"bread"_qs));

    // Answers for another text, or after a cancel, are never used.
    ahead.start(u"milk"_qs, {withBread});
    // The running check is for milk, so the bread question cannot reuse it. The file now holds the
    // plain page without bread, so the answer is false.
    QVERIFY(!ahead.mayHold(withBread, u"bread"_qs));
    // A check dropped before it ran answers "may hold"; that placeholder is never taken.
    ahead.start(u"zebra"_qs, {withoutBread});
    ahead.cancel();
    // After the cancel, withoutBread holds the sample again, which has no zebra, so the answer
    // comes from the file itself and is false.
    QVERIFY(!ahead.mayHold(withoutBread, u"zebra"_qs));
}

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
