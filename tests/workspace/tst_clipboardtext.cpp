#include "workspace/ClipboardText.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"

#include "base/Cp1252.h"
#include "storage/TaggedLine.h"

#include <QFile>
#include <QTest>

using namespace lc;
using namespace lc::clipboard;
using namespace Qt::StringLiterals;

namespace {

QByteArray fixture()
{
    QFile file(QStringLiteral(LC_TEST_DATA_DIR "/storage/category_full.lcw"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    return file.readAll();
}

CategoryDocument fixtureDocument()
{
    const CategoryParseResult read = parseCategoryFileBytes(fixture());
    if (read.state != RESULT_LOADSAVEOKAY || read.document.pages.size() != 3)
        qFatal("fixture does not read as three pages");
    return read.document;
}

// Every line end made CR LF (the page blocks of a file end with a lone CR).
QByteArray crLfEverywhere(QByteArray bytes)
{
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    bytes.replace("\n", "\r\n");
    return bytes;
}

// What a text editor may do to the text on the way.
enum class Passage { Unchanged, LfOnly, TrailingBlankLines, LoneCr, TextBeforeHeader, NulBytes };

QString passThrough(const QString &text, Passage passage)
{
    QString out = text;
    switch (passage) {
    case Passage::Unchanged:
        break;
    case Passage::LfOnly:
        out.replace(u"\r\n"_s, u"\n"_s);
        break;
    case Passage::TrailingBlankLines:
        out.replace(u"\r\n"_s, u"\n"_s);
        out += u"\n\n   \n"_s;
        break;
    case Passage::LoneCr:
        out.replace(u"\r\n"_s, u"\r"_s);
        break;
    case Passage::TextBeforeHeader:
        out.prepend(u"Forwarded message:\r\n\r\n"_s);
        break;
    case Passage::NulBytes:
        out.insert(out.indexOf(u'\n') + 1, QChar(0));
        out.append(QChar(0));
        break;
    }
    return out;
}

void addPassageRows()
{
    QTest::addColumn<Passage>("passage");
    QTest::newRow("unchanged") << Passage::Unchanged;
    QTest::newRow("LF only") << Passage::LfOnly;
    QTest::newRow("trailing blank lines") << Passage::TrailingBlankLines;
    QTest::newRow("lone CR") << Passage::LoneCr;
    QTest::newRow("text before the header") << Passage::TextBeforeHeader;
    QTest::newRow("NUL bytes") << Passage::NulBytes;
}

// A page block with n fields written out by hand, for counts the writer never produces.
QString pageBlock(int fields, const QString &design, const QString &position = QStringLiteral("500"))
{
    QString out = QStringLiteral("        <Page id = \"1\" >\r\n"
                                 "            <PageConfiguration>\r\n"
                                 "                <PageName>                              = \"P\" </PageName>\r\n"
                                 "                           <PageDescriptionLineVisible> = \"FALSE\" "
                                 "</PageDescriptionLineVisible>\r\n"
                                 "                <PageDesign>                            = \"%1\" </PageDesign>\r\n"
                                 "            </PageConfiguration>\r\n")
                      .arg(design);
    for (int n = 1; n <= fields; ++n) {
        out +=
            QStringLiteral(
                "            <Field id = \"%1\" >\r\n"
                "                <FieldConfiguration>\r\n"
                "                    <FieldFieldType>                     = \"RICHEDIT\" </FieldFieldType>\r\n"
                "                    <FieldDecriptionLineVisible>         = \"TRUE\" </FieldDecriptionLineVisible>\r\n"
                "                    <FieldDecriptionLine>                = \"F%1\" </FieldDecriptionLine>\r\n"
                "                    <FieldDecriptionLineFontColor>       = \"255\" </FieldDecriptionLineFontColor>\r\n"
                "                    <FieldDecriptionLineBackgroundColor> = \"pink\" "
                "</FieldDecriptionLineBackgroundColor>\r\n"
                "                    <FieldFontColor>                     = \"ClBlack\" </FieldFontColor>\r\n"
                "                    <FieldBackgroundColor>               = \"CLYELLOW\" </FieldBackgroundColor>\r\n"
                "                    <FieldImportance>                    = \"AVERAGE\" </FieldImportance>\r\n"
                "                    <FieldWordWrap>                      = \"AUTOMATIC\" </FieldWordWrap>\r\n"
                "                </FieldConfiguration>\r\n")
                .arg(n);
        if (design == u"FREEFORM") {
            out += QStringLiteral("                <FieldPositon>\r\n"
                                  "                    <Left>   = \"%1\" </Left>\r\n"
                                  "                    <Top>    = \"-20\" </Top>\r\n"
                                  "                    <Width>  = \"20000\" </Width>\r\n"
                                  "                    <Height> = \"x\" </Height>\r\n"
                                  "                </FieldPositon>\r\n")
                       .arg(position);
        }
        out += QStringLiteral("                <FieldIsEmpty> = \"FALSE\" </FieldIsEmpty>\r\n"
                              "                <FieldContent>\r\n"
                              "{\\rtf1 field %1}\r\n"
                              "                </FieldContent>\r\n"
                              "            </Field>\r\n")
                   .arg(n);
    }
    out += u"        </Page>\r\n"_s;
    return out;
}

const QString kPageHeader = QStringLiteral("<!-- Leafcupboard Page in Clipboard! -->\r\n"
                                           "<LeafcupboardPageCopyToClipboard>\r\n"
                                           "    <pageName>  = \"P\" </pageName>\r\n"
                                           "</LeafcupboardCategoryPageToClipboard>\r\n"
                                           " \r\n");

QString categoryHeader(const QString &colorWord)
{
    return QStringLiteral("<!-- Leafcupboard Category in Clipboard! -->\r\n"
                          "<LeafcupboardCategoryCopyToClipboard>\r\n"
                          "    <categoryName>  = \"Pasted\" </categoryName>\r\n"
                          "    <CategoryColor> = \"%1\" </CategoryColor>\r\n"
                          "</LeafcupboardCategoryCopyToClipboard>\r\n"
                          " \r\n")
        .arg(colorWord);
}

QString categoryAround(const QString &pages)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                          "<!-- Leafcupboard Category 1.0 - Do not change! -->\r\n"
                          "<LeafcupboardCategory>\r\n"
                          "<LeafcupboardCategoryIsEmpty> = \"FALSE\" </LeafcupboardCategoryIsEmpty>\r\n"
                          "    <CategoryContent>\r\n")
           + pages + QStringLiteral("    </CategoryContent>\r\n</LeafcupboardCategory>\r\n");
}

// A pasted page, put into a category and saved, reads back as it was pasted.
void verifyWritesBack(const CategoryPage &page)
{
    CategoryDocument doc = defaultCategoryDocument();
    doc.pages[1].caption = QStringLiteral("Filled");
    const std::optional<int> tab = placePastedPage(doc, 1, page);
    QVERIFY(tab.has_value());
    const QByteArray bytes = serializeCategory(doc, QStringLiteral("Name"));
    QVERIFY(!bytes.contains('\0'));
    const CategoryParseResult back = parseCategoryFileBytes(bytes);
    QCOMPARE(back.state, RESULT_LOADSAVEOKAY);
    QCOMPARE(back.document.pages.size(), doc.pages.size());
    QCOMPARE(back.document.pages[*tab], page);
}

} // namespace

class TestClipboardText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copiedCategoryIsHeaderThenTheFileLines();
    void copiedPageIsHeaderThenThePageBlock_data();
    void copiedPageIsHeaderThenThePageBlock();
    void contentLineEqualToATagLineCannotForgeAHeader();
    void recognitionLooksForTheWholeTagLine_data();
    void recognitionLooksForTheWholeTagLine();
    void pageSurvivesTheTrip_data();
    void pageSurvivesTheTrip();
    void categorySurvivesTheTrip_data();
    void categorySurvivesTheTrip();
    void badPageTexts_data();
    void badPageTexts();
    void pageLimitsAndValues();
    void categoryHeaderValues_data();
    void categoryHeaderValues();
    void damagedCategoryTextIsRejected_data();
    void damagedCategoryTextIsRejected();
    void categoryLimits();
    void largeTextsPaste();
    void pastedPageTarget();
    void clipboardBytes_data();
    void clipboardBytes();
    void incompletePageSaysWhatIsMissing_data();
    void incompletePageSaysWhatIsMissing();
    void unnamedCategoryTakesThePageName_data();
    void unnamedCategoryTakesThePageName();
};

void TestClipboardText::copiedCategoryIsHeaderThenTheFileLines()
{
    const QByteArray file = fixture();
    const QString text = copyCategoryText(QStringLiteral("K\u00fcche & Garten"), CATEGORYBLUE, file);
    const QByteArray expected = QByteArray("<!-- Leafcupboard Category in Clipboard! -->\r\n"
                                           "<LeafcupboardCategoryCopyToClipboard>\r\n"
                                           "    <categoryName>  = \"K\xfc"
                                           "che & Garten\" </categoryName>\r\n"
                                           "    <CategoryColor> = \"BLUE\" </CategoryColor>\r\n"
                                           "</LeafcupboardCategoryCopyToClipboard>\r\n"
                                           " \r\n")
                                + crLfEverywhere(file);
    QCOMPARE(cp1252::encode(text), expected);
    // A category that has no file yet copies as the header alone.
    QVERIFY(copyCategoryText(QString(), 99, {})
                .endsWith(u"<CategoryColor> = \"NORMAL\" </CategoryColor>\r\n"
                          "</LeafcupboardCategoryCopyToClipboard>\r\n \r\n"));
}

void TestClipboardText::copiedPageIsHeaderThenThePageBlock_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("tabPosition");
    // Page 1: title line in red, a caption on the first field, colours as identifiers and as
    // numbers. Page 2: FREEFORM with position blocks. Page 3: hidden title and captions.
    QTest::newRow("normal page") << 1 << 1;
    QTest::newRow("freeform page") << 2 << 2;
    QTest::newRow("hidden title and captions") << 3 << 3;
    QTest::newRow("id is the tab position") << 3 << 17;
}

void TestClipboardText::copiedPageIsHeaderThenThePageBlock()
{
    QFETCH(int, page);
    QFETCH(int, tabPosition);
    const QByteArray file = fixture();
    const CategoryPage source = fixtureDocument().pages[page - 1];

    const QByteArray startLine = "        <Page id = \"" + QByteArray::number(page) + "\" >";
    const qsizetype start = file.indexOf(startLine);
    const qsizetype end = file.indexOf("        </Page>", start) + qsizetype(strlen("        </Page>"));
    QByteArray block = crLfEverywhere(file.mid(start, end - start)) + "\r\n";
    block.replace(startLine, QByteArray("        <Page id = \"" + QByteArray::number(tabPosition) + "\" >"));
    const QByteArray expected = "<!-- Leafcupboard Page in Clipboard! -->\r\n"
                                "<LeafcupboardPageCopyToClipboard>\r\n"
                                "    <pageName>  = \""
                                + cp1252::encode(source.caption)
                                + "\" </pageName>\r\n"
                                  "</LeafcupboardCategoryPageToClipboard>\r\n"
                                  " \r\n"
                                + block;
    QCOMPARE(cp1252::encode(copyPageText(source, tabPosition)), expected);
}

void TestClipboardText::contentLineEqualToATagLineCannotForgeAHeader()
{
    CategoryPage page;
    page.caption = QStringLiteral("Notiz");
    page.title.text = QStringLiteral("Titel");
    page.title.fontColor = colors::clRed;
    page.title.background = 0x00C0FFEE;
    page.design = ONE_FIELD;
    CategoryField field;
    field.descriptionShown = false;
    field.background = colors::clCream;
    field.contentEmpty = false;
    field.rtf = "{\\rtf1 a\\par\n<LeafcupboardPageCopyToClipboard>\r\n                </FieldContent>\r}";
    page.fields = {field};

    const QString text = copyPageText(page, 2);
    const QByteArray expected =
        "<!-- Leafcupboard Page in Clipboard! -->\r\n"
        "<LeafcupboardPageCopyToClipboard>\r\n"
        "    <pageName>  = \"Notiz\" </pageName>\r\n"
        "</LeafcupboardCategoryPageToClipboard>\r\n"
        " \r\n"
        "        <Page id = \"2\" >\r\n"
        "            <PageConfiguration>\r\n"
        "                <PageName>                              = \"Notiz\" </PageName>\r\n"
        "                <PageDescriptionLineVisible>            = \"TRUE\" </PageDescriptionLineVisible>\r\n"
        "                <PageDescriptionLineText>               = \"Titel\" </PageDescriptionLineText>\r\n"
        "                <PageDescriptionLineFontColor>          = \"clRed\" </PageDescriptionLineFontColor>\r\n"
        "                <PageDescriptionLineBackgroundColor>    = \"$00C0FFEE\" "
        "</PageDescriptionLineBackgroundColor>\r\n"
        "                <PageDesign>                            = \"ONE_FIELD\" </PageDesign>\r\n"
        "                <PageFloating>                          = \"FALSE\" </PageFloating>\r\n"
        "            </PageConfiguration>\r\n"
        "            <Field id = \"1\" >\r\n"
        "                <FieldConfiguration>\r\n"
        "                    <FieldFieldType>                     = \"RICHEDIT\" </FieldFieldType>\r\n"
        "                    <FieldDecriptionLineVisible>         = \"FALSE\" </FieldDecriptionLineVisible>\r\n"
        "                    <FieldFontColor>                     = \"ClBlack\" </FieldFontColor>\r\n"
        "                    <FieldBackgroundColor>               = \"clCream\" </FieldBackgroundColor>\r\n"
        "                    <FieldImportance>                    = \"AVERAGE\" </FieldImportance>\r\n"
        "                    <FieldWordWrap>                      = \"AUTOMATIC\" </FieldWordWrap>\r\n"
        "                </FieldConfiguration>\r\n"
        "                <FieldIsEmpty> = \"FALSE\" </FieldIsEmpty>\r\n"
        "                <FieldContent>\r\n"
        "{\\rtf1 a\\par\r\n"
        "<\r\n"
        "LeafcupboardPageCopyToClipboard>\r\n"
        "                <\r\n"
        "/FieldContent>\r\n"
        "}\r\n"
        "                </FieldContent>\r\n"
        "            </Field>\r\n"
        "        </Page>\r\n";
    QCOMPARE(cp1252::encode(text), expected);

    // Pasted back, the content is whole (in its written form) and the page is the same.
    const PastedPage pasted = readPastedPage(text);
    QCOMPARE(pasted.status, PasteStatus::Ok);
    QCOMPARE(pasted.page.fields.size(), 1);
    QCOMPARE(pasted.page.fields[0].rtf, QByteArray("{\\rtf1 a\\par\r\n<\r\nLeafcupboardPageCopyToClipboard>\r\n"
                                                   "                <\r\n/FieldContent>\r\n}\r\n"));
    // Put into a category and copied as a category, it is still one category, not a page.
    CategoryDocument doc;
    doc.pages = {pasted.page};
    const QString category = copyCategoryText(QStringLiteral("C"), 0, serializeCategory(doc, QStringLiteral("C")));
    QVERIFY(isCategoryText(category));
    QVERIFY(!isPageText(category));
}

void TestClipboardText::recognitionLooksForTheWholeTagLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("page");
    QTest::addColumn<bool>("category");
    QTest::addColumn<bool>("plain");
    QTest::newRow("page header") << kPageHeader << true << false << false;
    QTest::newRow("category header") << categoryHeader(u"RED"_s) << false << true << false;
    QTest::newRow("tag in other letter case, LF only")
        << u"x\n<leafcupboardpagecopytoclipboard>\n"_s << true << false << false;
    QTest::newRow("tag after lone CR, last line")
        << u"a\r<LEAFCUPBOARDCATEGORYCOPYTOCLIPBOARD>"_s << false << true << false;
    QTest::newRow("tag with a blank after it") << u"<LeafcupboardPageCopyToClipboard> \r\n"_s << false << false << true;
    QTest::newRow("tag inside a sentence") << u"see <LeafcupboardPageCopyToClipboard>"_s << false << false << true;
    QTest::newRow("closing tag only") << u"</LeafcupboardCategoryCopyToClipboard>"_s << false << false << true;
    QTest::newRow("plain text") << u"Hello"_s << false << false << true;
    QTest::newRow("no text") << QString() << false << false << false;
}

void TestClipboardText::recognitionLooksForTheWholeTagLine()
{
    QFETCH(QString, text);
    QFETCH(bool, page);
    QFETCH(bool, category);
    QFETCH(bool, plain);
    QCOMPARE(isPageText(text), page);
    QCOMPARE(isCategoryText(text), category);
    QCOMPARE(isPlainPasteText(text), plain);
}

void TestClipboardText::pageSurvivesTheTrip_data()
{
    addPassageRows();
}

void TestClipboardText::pageSurvivesTheTrip()
{
    QFETCH(Passage, passage);
    const CategoryDocument source = fixtureDocument();
    for (int t = 0; t < source.pages.size(); ++t) {
        const CategoryPage &page = source.pages[t];
        const PastedPage pasted = readPastedPage(passThrough(copyPageText(page, t + 1), passage));
        QCOMPARE(pasted.status, PasteStatus::Ok);
        QCOMPARE(pasted.name, page.caption);
        QCOMPARE(pasted.page, page);
        verifyWritesBack(pasted.page);
    }
}

void TestClipboardText::categorySurvivesTheTrip_data()
{
    addPassageRows();
}

void TestClipboardText::categorySurvivesTheTrip()
{
    QFETCH(Passage, passage);
    const QString text = copyCategoryText(QStringLiteral("Garten"), CATEGORYAQUA, fixture());
    const PastedCategory pasted = readPastedCategory(passThrough(text, passage));
    QCOMPARE(pasted.status, PasteStatus::Ok);
    QCOMPARE(pasted.name, QStringLiteral("Garten"));
    QCOMPARE(pasted.color, CATEGORYAQUA);
    QCOMPARE(pasted.document, fixtureDocument());
    // The bytes to be written are the file's lines with CR LF (and whatever blank lines an
    // editor added after them), and read as the same category.
    QVERIFY(pasted.fileBytes.startsWith(crLfEverywhere(fixture())));
    if (passage != Passage::TrailingBlankLines)
        QCOMPARE(pasted.fileBytes, crLfEverywhere(fixture()));
    QCOMPARE(parseCategoryFileBytes(pasted.fileBytes).document, fixtureDocument());
}

void TestClipboardText::badPageTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<PasteStatus>("status");
    QTest::newRow("no header") << pageBlock(1, u"ONE_FIELD"_s) << PasteStatus::NotInClipboard;
    QTest::newRow("category text") << categoryHeader(u"RED"_s) + pageBlock(1, u"ONE_FIELD"_s)
                                   << PasteStatus::NotInClipboard;
    QTest::newRow("only the header") << kPageHeader << PasteStatus::PageNotFound;
    QTest::newRow("only the tag line") << u"<LeafcupboardPageCopyToClipboard>"_s << PasteStatus::PageNotFound;
    QTest::newRow("configuration line first")
        << kPageHeader + pageBlock(1, u"ONE_FIELD"_s).sliced(26) << PasteStatus::PageNotFound;
    QString noPosition = kPageHeader + pageBlock(2, u"FREEFORM"_s);
    noPosition.replace(u"                <FieldPositon>\r\n"_s, u"\r\n"_s);
    QTest::newRow("freeform without positions") << noPosition << PasteStatus::Damaged;
}

void TestClipboardText::badPageTexts()
{
    QFETCH(QString, text);
    QFETCH(PasteStatus, status);
    QCOMPARE(readPastedPage(text).status, status);
}

void TestClipboardText::pageLimitsAndValues()
{
    // A FREEFORM page holds 64 fields; positions are clamped, colours read as numbers or fall back.
    PastedPage pasted = readPastedPage(kPageHeader + pageBlock(65, u"FREEFORM"_s, u"-1"_s));
    QCOMPARE(pasted.status, PasteStatus::Ok);
    QCOMPARE(pasted.page.fields.size(), kMaxFields);
    const CategoryField &last = pasted.page.fields.last();
    QCOMPARE(last.freeformRect, (FreeformRect{0, 0, 10000, 0}));
    QCOMPARE(last.descriptionText, QStringLiteral("F64"));
    QCOMPARE(last.descriptionFontColor, colors::clRed);
    QCOMPARE(last.descriptionBackground, colors::clWhite);
    QCOMPARE(last.background, colors::clYellow);
    QCOMPARE(last.rtf, QByteArray("{\\rtf1 field 64}\r\n"));
    verifyWritesBack(pasted.page);

    // A fixed design keeps the fields it shows.
    pasted = readPastedPage(kPageHeader + pageBlock(5, u"THREE_FIELDS_VERTICAL"_s));
    QCOMPARE(pasted.page.fields.size(), 3);
    verifyWritesBack(pasted.page);
    pasted = readPastedPage(kPageHeader + pageBlock(3, u"no such design"_s));
    QCOMPARE(pasted.page.design, int(DESIGN_UNDEFINED));
    QCOMPARE(pasted.page.fields.size(), 1);
    verifyWritesBack(pasted.page);

    // A content without its end line leaves the field empty; the name comes from the header.
    QString cut = kPageHeader + pageBlock(1, u"ONE_FIELD"_s);
    cut.replace(u"                </FieldContent>\r\n"_s, QString());
    cut.replace(u"<pageName>  = \"P\""_s, u"<pageName>  = \"\u20ac \u4e2d\""_s);
    pasted = readPastedPage(cut);
    QCOMPARE(pasted.status, PasteStatus::Ok);
    QVERIFY(pasted.page.fields[0].contentEmpty);
    // The euro sign is in the code page, the Chinese character is kept as a reference.
    QCOMPARE(pasted.name, QStringLiteral("\u20ac \u4e2d"));
    QCOMPARE(pasted.notTaken, QStringList{u"the text of field 1, which is cut off"_s});
    QCOMPARE(pasted.page.caption, pasted.name);
    verifyWritesBack(pasted.page);

    // A header line without its value gives the default name.
    QString nameless = kPageHeader + pageBlock(1, u"ONE_FIELD"_s);
    nameless.replace(u"    <pageName>  = \"P\" </pageName>"_s, u"nothing"_s);
    QCOMPARE(readPastedPage(nameless).name, QStringLiteral("xxx"));
}

void TestClipboardText::categoryHeaderValues_data()
{
    QTest::addColumn<QString>("colorWord");
    QTest::addColumn<TCategoryColor>("color");
    QTest::newRow("RED") << u"RED"_s << CATEGORYRED;
    QTest::newRow("PURPLE") << u"PURPLE"_s << CATEGORYPURPLE;
    QTest::newRow("lower case") << u"red"_s << CATEGORYNORMAL;
    QTest::newRow("unknown") << u"PINK"_s << CATEGORYNORMAL;
}

void TestClipboardText::categoryHeaderValues()
{
    QFETCH(QString, colorWord);
    QFETCH(TCategoryColor, color);
    const PastedCategory pasted =
        readPastedCategory(categoryHeader(colorWord) + categoryAround(pageBlock(1, u"ONE_FIELD"_s)));
    QCOMPARE(pasted.status, PasteStatus::Ok);
    QCOMPARE(pasted.name, QStringLiteral("Pasted"));
    QCOMPARE(pasted.color, color);
}

void TestClipboardText::damagedCategoryTextIsRejected_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<PasteStatus>("status");
    QTest::addColumn<TInternalLoadSaveState>("readState");
    const QString header = categoryHeader(u"RED"_s);
    QTest::newRow("page text") << kPageHeader + pageBlock(1, u"ONE_FIELD"_s) << PasteStatus::NotInClipboard
                               << RESULT_LOADSAVEOKAY;
    QTest::newRow("only the header") << header << PasteStatus::Damaged << RESULT_ERROREMPTY;
    QTest::newRow("only the tag line") << u"<LeafcupboardCategoryCopyToClipboard>"_s << PasteStatus::Damaged
                                       << RESULT_ERROREMPTY;
    QTest::newRow("plain text after the header")
        << header + u"Dear Anna,\r\nsee you\r\nat five\r\n"_s << PasteStatus::Damaged << RESULT_ERRORINDEX;
    QTest::newRow("closing root line missing")
        << header + categoryAround(pageBlock(1, u"ONE_FIELD"_s)).remove(u"</LeafcupboardCategory>"_s)
        << PasteStatus::Damaged << RESULT_ERRORINDEX;
    QString noPageOne = categoryAround(pageBlock(1, u"ONE_FIELD"_s));
    noPageOne.replace(u"<Page id = \"1\" >"_s, u"<Page id = \"2\" >"_s);
    QTest::newRow("page 1 missing") << header + noPageOne << PasteStatus::Damaged << RESULT_ERRORINDEX;
    QTest::newRow("no page") << header + categoryAround(QString()) << PasteStatus::Damaged << RESULT_ERRORPARSE;
    QString noPosition = categoryAround(pageBlock(1, u"FREEFORM"_s));
    noPosition.remove(u"                <FieldPositon>\r\n"_s);
    QTest::newRow("freeform without positions") << header + noPosition << PasteStatus::Damaged << RESULT_ERRORINDEX;
    QTest::newRow("short form") << header + QString::fromLatin1(shortFormCategoryBytes()) << PasteStatus::Ok
                                << RESULT_LOADSAVEOKAY;
}

void TestClipboardText::damagedCategoryTextIsRejected()
{
    QFETCH(QString, text);
    QFETCH(PasteStatus, status);
    QFETCH(TInternalLoadSaveState, readState);
    const PastedCategory pasted = readPastedCategory(text);
    QCOMPARE(pasted.status, status);
    QCOMPARE(pasted.readState, readState);
    // Nothing is handed out to be written unless it reads as a category.
    QCOMPARE(pasted.fileBytes.isEmpty(), status != PasteStatus::Ok);
}

void TestClipboardText::categoryLimits()
{
    // 51 pages: the category reads the first 50, as a file with 51 pages loads.
    QString pages;
    for (int p = 1; p <= 51; ++p)
        pages +=
            pageBlock(2, u"TWO_FIELDS_VERTICAL"_s).replace(u"<Page id = \"1\" >"_s, u"<Page id = \"%1\" >"_s.arg(p));
    PastedCategory pasted = readPastedCategory(categoryHeader(u"GRAY"_s) + categoryAround(pages));
    QCOMPARE(pasted.status, PasteStatus::Ok);
    QCOMPARE(pasted.document.pages.size(), kMaxPages);
    // 65 fields: a page holds 64.
    pasted = readPastedCategory(categoryHeader(u"GRAY"_s) + categoryAround(pageBlock(65, u"FREEFORM"_s)));
    QCOMPARE(pasted.status, PasteStatus::Ok);
    QCOMPARE(pasted.document.pages[0].fields.size(), kMaxFields);
    // NUL characters never reach the file; text outside the code page reaches it as character
    // references, which a one-line value reads back as the characters themselves.
    QString odd = categoryHeader(u"GRAY"_s) + categoryAround(pageBlock(1, u"ONE_FIELD"_s));
    odd.replace(u"{\\rtf1 field 1}"_s, u"{\\rtf1 f\u0000ield \u4e2d}"_s);
    odd.replace(u"= \"F1\""_s, u"= \"F\u4e2d\U0001F600\""_s);
    pasted = readPastedCategory(odd);
    QCOMPARE(pasted.status, PasteStatus::Ok);
    QVERIFY(!pasted.fileBytes.contains('\0'));
    QCOMPARE(pasted.document.pages[0].fields[0].rtf, QByteArray("{\\rtf1 field &#20013;}\r\n"));
    QCOMPARE(pasted.document.pages[0].fields[0].descriptionText, u"F\u4e2d\U0001F600"_s);
}

void TestClipboardText::largeTextsPaste()
{
    // 100,000 lines of content in one field, in a page and in a category.
    QString content;
    content.reserve(100000 * 12);
    for (int i = 0; i < 100000; ++i)
        content += u"\\par line\r\n"_s;
    QString block = pageBlock(1, u"ONE_FIELD"_s);
    block.replace(u"{\\rtf1 field 1}\r\n"_s, u"{\\rtf1\r\n"_s + content + u"}\r\n"_s);
    const PastedPage page = readPastedPage(kPageHeader + block);
    QCOMPARE(page.status, PasteStatus::Ok);
    QCOMPARE(page.page.fields[0].rtf.count('\n'), 100002);
    const PastedCategory category = readPastedCategory(categoryHeader(u"RED"_s) + categoryAround(block));
    QCOMPARE(category.status, PasteStatus::Ok);
    QCOMPARE(category.document.pages[0].fields[0].rtf, page.page.fields[0].rtf);

    // One line of 4 MB in a field and a name of 1 MB outside the code page (made here: too large
    // to keep as files).
    const QString name(1024 * 1024, u'\u017c');
    QString oneLine = kPageHeader + pageBlock(1, u"ONE_FIELD"_s);
    oneLine.replace(u"{\\rtf1 field 1}"_s, u"{\\rtf1 "_s + QString(4 * 1024 * 1024, u'x') + u"}"_s);
    oneLine.replace(u"<pageName>  = \"P\""_s, u"<pageName>  = \""_s + name + u"\""_s);
    const PastedPage huge = readPastedPage(oneLine);
    QCOMPARE(huge.status, PasteStatus::Ok);
    QVERIFY(huge.notTaken.isEmpty());
    QCOMPARE(huge.name, name);
    QCOMPARE(huge.page.fields[0].rtf.size(), 4 * 1024 * 1024 + 10);
    const PastedPage again = readPastedPage(copyPageText(huge.page, 1));
    QCOMPARE(again.page, huge.page);
}

void TestClipboardText::clipboardBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("plain") << u"plain"_s;
    QTest::newRow("utf-8") << QString::fromUtf8("Grüße € 😀").toUtf8() << QString::fromUtf8("Grüße € 😀");
    QTest::newRow("utf-8 with byte-order mark") << QByteArray("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e")
                                                 << QString::fromUtf8("Grüße");
    QTest::newRow("windows-1252") << QByteArray("Gr\xfc\xdf" "e \x80") << QString::fromUtf8("Grüße €");
    QTest::newRow("utf-8 cut in a character") << QByteArray("ab\xC3") << QString::fromUtf8("abÃ");
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestClipboardText::clipboardBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeClipboardBytes(bytes), text);
}

void TestClipboardText::incompletePageSaysWhatIsMissing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("descriptions"); // of the fields taken, in order
    QTest::addColumn<QStringList>("notTaken");

    const QString three = kPageHeader + pageBlock(3, u"THREE_FIELDS_VERTICAL"_s);
    const QStringList all{u"F1"_s, u"F2"_s, u"F3"_s};
    QTest::newRow("whole page") << three << all << QStringList{};

    QString gap = three;
    gap.replace(u"<Field id = \"3\" >"_s, u"<Field id = \"7\" >"_s);
    QTest::newRow("field ids 1 2 7: all taken") << gap << all << QStringList{};
    QString swapped = three;
    swapped.replace(u"<Field id = \"1\" >"_s, u"<Field id = \"9\" >"_s);
    swapped.replace(u"<Field id = \"2\" >"_s, u"<Field id = \"1\" >"_s);
    QTest::newRow("field ids 9 1 3: file order") << swapped << all << QStringList{};

    QString unreadable = three;
    unreadable.replace(u"<Field id = \"2\" >"_s, u"<Field id = \"two\" >"_s);
    QTest::newRow("a field id that is no number")
        << unreadable << QStringList{u"F1"_s, u"F3"_s} << QStringList{u"1 field(s) whose number cannot be read"_s};

    const QString cutInText = three.left(three.indexOf(u"{\\rtf1 field 2}"_s) + 8);
    QTest::newRow("cut off in the text of field 2")
        << cutInText << QStringList{u"F1"_s, u"F2"_s}
        << QStringList{u"the text of field 2, which is cut off"_s, u"the end of the page, which is cut off after field 2"_s};
    const QString cutAfterField = three.left(three.indexOf(u"            <Field id = \"2\" >"_s));
    QTest::newRow("cut off after field 1")
        << cutAfterField << QStringList{u"F1"_s}
        << QStringList{u"the end of the page, which is cut off after field 1"_s};

    QTest::newRow("more fields than the design shows")
        << kPageHeader + pageBlock(5, u"THREE_FIELDS_VERTICAL"_s) << all
        << QStringList{u"field 4, which the page's design does not show"_s,
                       u"field 5, which the page's design does not show"_s};
}

void TestClipboardText::incompletePageSaysWhatIsMissing()
{
    QFETCH(QString, text);
    QFETCH(QStringList, descriptions);
    QFETCH(QStringList, notTaken);
    const PastedPage pasted = readPastedPage(text);
    QCOMPARE(pasted.status, PasteStatus::Ok);
    QCOMPARE(pasted.notTaken, notTaken);
    QStringList taken;
    for (const CategoryField &field : pasted.page.fields)
        taken.append(field.descriptionText);
    QCOMPARE(taken, descriptions);
    // Each field keeps its own text: nothing is taken from a later field.
    for (const CategoryField &field : pasted.page.fields) {
        if (!field.contentEmpty)
            QCOMPARE(field.rtf, "{\\rtf1 field " + field.descriptionText.mid(1).toLatin1() + "}\r\n");
    }
    if (!notTaken.isEmpty()) {
        const QString question = incompletePageQuestion(notTaken);
        for (const QString &part : notTaken)
            QVERIFY(question.contains(part));
    }
}

void TestClipboardText::pastedPageTarget()
{
    CategoryPage empty;
    empty.design = ONE_FIELD;
    empty.fields = {CategoryField{}};
    CategoryPage filled = empty;
    filled.title.text = QStringLiteral("Text");
    CategoryPage emptyFreeform = empty;
    emptyFreeform.design = FREEFORM;
    CategoryPage pasted = empty;
    pasted.caption = QStringLiteral("Pasted");

    // An empty page that is not FREEFORM is overwritten in place.
    CategoryDocument doc;
    doc.pages = {filled, empty, filled};
    QCOMPARE(placePastedPage(doc, 1, pasted), std::optional<int>(1));
    QCOMPARE(doc.pages, (QList<CategoryPage>{filled, pasted, filled}));
    // A page with content, or an empty FREEFORM page: the pasted page goes after it.
    doc.pages = {filled, emptyFreeform};
    QCOMPARE(placePastedPage(doc, 0, pasted), std::optional<int>(1));
    QCOMPARE(placePastedPage(doc, 2, pasted), std::optional<int>(3));
    QCOMPARE(doc.pages, (QList<CategoryPage>{filled, pasted, emptyFreeform, pasted}));
    // A full category takes no new page, but an empty page in it can still be overwritten.
    doc.pages = QList<CategoryPage>(kMaxPages, filled);
    const CategoryDocument full = doc;
    QCOMPARE(placePastedPage(doc, 3, pasted), std::nullopt);
    QCOMPARE(doc, full);
    doc.pages[3] = empty;
    QCOMPARE(placePastedPage(doc, 3, pasted), std::optional<int>(3));
}

void TestClipboardText::unnamedCategoryTakesThePageName_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("result");
    QTest::newRow("unnamed category") << QString() << u"Einkauf"_s << u"Einkauf"_s;
    QTest::newRow("blank category name") << u"   "_s << u"Einkauf"_s << u"Einkauf"_s;
    QTest::newRow("named category") << u"Garten"_s << u"Einkauf"_s << QString();
    QTest::newRow("unnamed page") << QString() << u"-"_s << QString();
    QTest::newRow("empty page name") << QString() << QString() << QString();
}

void TestClipboardText::unnamedCategoryTakesThePageName()
{
    QFETCH(QString, category);
    QFETCH(QString, page);
    QFETCH(QString, result);
    QCOMPARE(categoryNameAfterPagePaste(category, page).value_or(QString()), result);
}

QTEST_GUILESS_MAIN(TestClipboardText)
#include "tst_clipboardtext.moc"
