// Pages built only when shown or used: whatever a page nobody looked at answers from its model
// must be what the page answers once its elements are built.
#include "PagesWithoutWindow.h"

#include "workspace/CategoryView.h"
#include "workspace/Elements.h"
#include "workspace/ForeignRtf.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/TabMapping.h"
#include "workspace/UnbuiltPage.h"

#include "base/Messages.h"
#include "pagemodel/ElementNames.h"
#include "pagemodel/LayoutValues.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryEmptiness.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QSignalSpy>
#include <QTest>

using namespace lc;
using namespace lc::workspace;
using namespace lc::testing;

namespace {

// Reads a file under LC_TEST_DATA_DIR; if it cannot be opened, an empty array is returned and the
// test goes on with it.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(LC_TEST_DATA_DIR) + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The "needle" text is what operationsOnAPageNeverShown replaces to mark one page's field.
const QByteArray kOwnRtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
                           "\\viewkind4\\uc1\\pard\\f0\\fs20 needle in a note\\par\r\n}\r\n";
// What an older writer made: loading rewrites it, so only the built field can tell.
const QByteArray kForeignRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 older note\\par}";

// Page 1 plain; the page under test at position `at` (1-based); pages up to `count`.
CategoryDocument documentWith(const CategoryPage &tested, int at, int count)
{
    // Pages are numbered from 1 while the list is 0-based: documentWith(page, 3, 4) gives P1, P2,
    // the tested page with its own caption, then P4, so the tested page is pages[2].
    CategoryDocument document;
    for (int p = 1; p <= count; ++p) {
        CategoryPage page;
        page.caption = QStringLiteral("P%1").arg(p);
        page.design = TWO_FIELDS_VERTICAL;
        page.fields = {field(QStringLiteral("a"), kOwnRtf), field(QStringLiteral("b"), {})};
        document.pages.append(p == at ? tested : page);
    }
    return document;
}

// The third-party corpus next to the repository (LC_CORPUS_RTF_DIR elsewhere): the files a
// Windows rich-edit control wrote.
QList<QPair<QString, QByteArray>> richEditCorpus()
{
    // The environment variable, if set, overrides the directory beside the source tree.
    const QString dir = qEnvironmentVariableIsSet("LC_CORPUS_RTF_DIR")
                            ? qEnvironmentVariable("LC_CORPUS_RTF_DIR")
                            : QStringLiteral(LC_SOURCE_DIR "/../shared/corpus-rtf");
    QList<QPair<QString, QByteArray>> files;
    QFile manifest(dir + QStringLiteral("/MANIFEST.tsv"));
    // Without a manifest the list stays empty; callers then fall back to the generated fields
    // alone.
    if (!manifest.open(QIODevice::ReadOnly))
        return files;
    const QList<QByteArray> rows = manifest.readAll().split('\n');
    // mid(1) skips the header row. A row with fewer than six columns, such as the empty one after
    // a final newline, is skipped, as is any row whose sixth column does not start with RICHEDIT.
    for (const QByteArray &row : rows.mid(1)) {
        const QList<QByteArray> cols = row.split('\t');
        if (cols.size() < 6 || !cols[5].startsWith("RICHEDIT"))
            continue;
        // The first column is the file name relative to the directory; a file that cannot be
        // opened is dropped without notice.
        QFile file(dir + u'/' + QString::fromUtf8(cols[0]));
        if (file.open(QIODevice::ReadOnly))
            files.append({QString::fromUtf8(cols[0]), file.readAll()});
    }
    return files;
}

// Fields as the rich-edit control writes them: its header, CR LF lines, formatting switched on
// and off by control words, characters beyond ASCII as \' and \u escapes, a NUL at the end.
QList<QByteArray> richEditFields()
{
    const QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
                            "{\\f1\\fswiss\\fcharset0 Tahoma;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;"
                            "\\red0\\green128\\blue0;}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    // The last two entries have no shared header: one matches kForeignRtf, and one is not RTF at
    // all.
    return {
        head + "text\\par\r\n}\r\n",
        head + "\\cf1 red\\cf0  and \\b bold\\b0 , \\i italic\\i0 , \\ul under\\ul0\\par\r\n}\r\n",
        head + "B\\'e4r \\'fcber M\\'f6hre, 5 \\u8364?\\par\r\n\\f1\\fs28 gr\\'f6\\'dfer\\f0\\fs20\\par\r\n}\r\n",
        head + "\\qc centred\\par\r\n\\pard\\li720\\fi-360 indented\\tab tab\\par\r\n\\pard\\par\r\n}\r\n" + '\0',
        head + "\\par\r\n\\par\r\n}\r\n", // only paragraph ends: empty
        head + "{\\field{\\*\\fldinst{HYPERLINK \"http://example.org\"}}{\\fldrslt{\\ul\\cf2 link}}}\\f0\\fs20\\par\r\n}\r\n",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 older note\\par}",
        "plain text, no RTF at all\r\n",
    };
}

// One FREEFORM page after a plain first one, its fields holding texts (64 a page).
CategoryDocument documentOfFields(const QList<QByteArray> &texts)
{
    // The first page is ONE_FIELD, so every text sits on a FREEFORM page after it.
    CategoryDocument document;
    CategoryPage first;
    first.caption = QStringLiteral("first");
    first.design = ONE_FIELD;
    first.fields = {field(QStringLiteral("a"), kOwnRtf)};
    document.pages.append(first);
    // kMaxFields texts go on each page; with 70 texts, for example, P2 gets 64 and P3 gets 6.
    for (qsizetype at = 0; at < texts.size(); at += kMaxFields) {
        CategoryPage page;
        page.caption = QStringLiteral("P%1").arg(document.pages.size() + 1);
        page.design = FREEFORM;
        for (qsizetype i = at; i < texts.size() && i < at + kMaxFields; ++i) {
            const int n = int(i - at);
            // Fields sit in a grid eight wide, 1250 apart: n = 9 gives left 1250 and top 1650,
            // each field 1200 by 1100.
            page.fields.append(field(QStringLiteral("f%1").arg(i), texts[i],
                                     {(n % 8) * 1250, (n / 8) * 1250 + 400, 1200, 1100}));
        }
        document.pages.append(page);
    }
    return document;
}

} // namespace

class TestUnbuiltPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void modelAnswersAsTheBuiltPage_data();
    void modelAnswersAsTheBuiltPage();
    void savingBuildsNothingAndKeepsTheBytes();
    void operationsOnAPageNeverShown();
    void pageFirstShownAfterAResizeHasTheEagerGeometry();
    void buildingAPageIsNoEdit();
    void foreignRtfSavedAsTheBuiltFieldsSaveIt_data();
    void foreignRtfSavedAsTheBuiltFieldsSaveIt();
    void foreignRtfConvertsTheSameOnAWorker();
};

void TestUnbuiltPages::modelAnswersAsTheBuiltPage_data()
{
    QTest::addColumn<CategoryPage>("page");
    // Every row's page has the caption "tested" and a title font colour of 0x0000FF, so only the
    // design, the fields and the title text and its shown flag vary.
    const auto page = [](int design, QList<CategoryField> fields, const QString &title = QStringLiteral("T"),
                         bool titleShown = true) {
        CategoryPage p;
        p.caption = QStringLiteral("tested");
        p.design = design;
        p.title.text = title;
        p.title.shown = titleShown;
        p.title.fontColor = 0x0000FF;
        p.fields = fields;
        return p;
    };
    QList<CategoryField> freeform;
    for (int i = 0; i < kMaxFields; ++i) {
        // Fields 0, 3, 6 and so on get no RTF and the rest get kOwnRtf; captions are hidden on
        // multiples of 5, and the background alternates between two colours.
        CategoryField f = field(QStringLiteral("n%1").arg(i), i % 3 ? kOwnRtf : QByteArray(),
                                {(i % 8) * 1234, (i / 8) * 1171 + 333, 1111, 977});
        f.descriptionShown = i % 5 != 0;
        f.background = i % 2 ? 0xE0E0FF : colors::clWhite;
        freeform.append(f);
    }
    QTest::newRow("freeform, 64 fields") << page(FREEFORM, freeform);
    // Designs with more slots than the file's fields, and, in the next row, fewer, check that both
    // paths pad or cut the same way.
    QTest::newRow("nine fields, three in the file") << page(NINE_FIELDS_THREE_COLUMNS, freeform.mid(0, 3));
    QTest::newRow("one field, nine in the file") << page(ONE_FIELD, freeform.mid(1, 9));
    // A title of only spaces, so the first field's caption is expected to be moved into it.
    QTest::newRow("caption goes to an empty title") << page(
        TWO_FIELDS_HORIZONTAL, {field(QStringLiteral("Caption"), kOwnRtf), field({}, {})}, QStringLiteral("  "));
    QTest::newRow("hidden title loses its text")
        << page(FOUR_FIELDS_SQUARES, freeform.mid(4, 4), QStringLiteral("x"), false);
    CategoryField hiddenCaption = field(QStringLiteral("gone"), kOwnRtf);
    hiddenCaption.descriptionShown = false;
    QTest::newRow("hidden caption loses its text") << page(THREE_FIELDS_BIG_LEFT, {hiddenCaption});
    QTest::newRow("no design") << page(DESIGN_UNDEFINED, freeform.mid(0, 2));
    QTest::newRow("older RTF") << page(TWO_FIELDS_VERTICAL, {field(QStringLiteral("old"), kForeignRtf)});
    QTest::newRow("no fields") << page(SEVEN_FIELDS_WEEK, {});
}

void TestUnbuiltPages::modelAnswersAsTheBuiltPage()
{
    QFETCH(CategoryPage, page);
    messages::Recorder recorder;
    // The tested page is page 3 of 4, so it is neither the first page nor the last.
    const CategoryDocument document = documentWith(page, 3, 4);
    Window lazy;
    lazy.load(document);
    Window eager;
    eager.load(document);
    eager.buildAll();
    // Both kinds of collection are compared, with and without field content.
    for (const bool withContent : {false, true}) {
        // The lazy page must still be unbuilt after each collect; the row with older RTF is
        // exempt.
        QVERIFY(lazy.notebook.unbuiltPage(3) || page.fields.value(0).rtf == kForeignRtf);
        const CategoryPage fromModel = lazy.view.collectPage(3, withContent);
        const CategoryPage fromElements = eager.view.collectPage(3, withContent);
        QCOMPARE(fromModel.title, fromElements.title);
        QCOMPARE(fromModel.fields.size(), fromElements.fields.size());
        for (int i = 0; i < fromModel.fields.size(); ++i) {
            const CategoryField &a = fromModel.fields[i];
            const CategoryField &b = fromElements.fields[i];
            // The message gives the field number with both sides' inUse, descriptionShown, left
            // and width, to show where a page differs.
            QVERIFY2(a == b, qPrintable(QStringLiteral("field %1: inUse %2/%3 caption %4/%5 rect %6,%7/%8,%9")
                                            .arg(i + 1)
                                            .arg(a.inUse)
                                            .arg(b.inUse)
                                            .arg(a.descriptionShown)
                                            .arg(b.descriptionShown)
                                            .arg(a.freeformRect.left)
                                            .arg(a.freeformRect.width)
                                            .arg(b.freeformRect.left)
                                            .arg(b.freeformRect.width)));
        }
        // After field by field, the whole page is compared, which also covers members the loop
        // does not look at.
        QVERIFY(fromModel == fromElements);
        QCOMPARE(lazy.view.checkIfPageIsEmpty(3), eager.view.checkIfPageIsEmpty(3));
    }
    QCOMPARE(serializeCategory(lazy.view.collectDocument(true), QStringLiteral("N")),
             serializeCategory(eager.view.collectDocument(true), QStringLiteral("N")));
    // The Recorder gathers messages the program raises; none are allowed.
    QVERIFY(recorder.entries().isEmpty());
}

void TestUnbuiltPages::savingBuildsNothingAndKeepsTheBytes()
{
    messages::Recorder recorder;
    Window source;
    source.load(parseCategoryFileBytes(fixture(QStringLiteral("storage/category_full.lcw"))).document);
    // Loading the fixture and saving it once gives this program's own bytes, so the next load and
    // save can be compared byte for byte.
    const QByteArray ours = serializeCategory(source.view.collectDocument(true), QStringLiteral("Name"));

    Window window;
    window.load(parseCategoryFileBytes(ours).document);
    // Index 0 is page 1; later, setCurrentIndex(1) shows page 2.
    window.notebook.setCurrentIndex(0);
    // More than two pages are needed, or the loop below checks no unbuilt page.
    QVERIFY(window.tabs.numberOfPages() > 2);
    QCOMPARE(serializeCategory(window.view.collectDocument(true), QStringLiteral("Name")), ours);
    QVERIFY(!window.view.checkIfWholeCategoryIsEmpty(QStringLiteral("Name")));
    // Saving and the emptiness test made no element on the pages nobody looked at.
    for (int page = 2; page <= window.tabs.numberOfPages(); ++page) {
        QVERIFY(window.notebook.unbuiltPage(page));
        QVERIFY(!window.notebook.hasElementsOnPage(page));
    }
    // Shown, a page is built from its model.
    window.notebook.setCurrentIndex(1);
    QVERIFY(!window.notebook.unbuiltPage(2));
    QVERIFY(window.notebook.lineElement(pagemodel::titleLineName(2)));
    QCOMPARE(serializeCategory(window.view.collectDocument(true), QStringLiteral("Name")), ours);
    QVERIFY(recorder.entries().isEmpty());
}

void TestUnbuiltPages::operationsOnAPageNeverShown()
{
    messages::Recorder recorder;
    CategoryPage empty;
    empty.caption = QStringLiteral("-");
    empty.design = NINE_FIELDS_THREE_COLUMNS;
    // Page 40 of 50 is the empty one; pages[44] is page 45, whose first field gets "thread"
    // instead of "needle".
    CategoryDocument document = documentWith(empty, 40, 50);
    document.pages[44].fields[0].rtf.replace("needle", "thread");

    Window lazy;
    lazy.load(document);
    Window eager;
    eager.load(document);
    eager.buildAll();
    // Emptiness of a page nobody looked at, and of one with text.
    QVERIFY(lazy.view.checkIfPageIsEmpty(40));
    QCOMPARE(lazy.view.checkIfPageIsEmpty(45), eager.view.checkIfPageIsEmpty(45));
    QVERIFY(lazy.notebook.unbuiltPage(40));
    // Pages moved in the tab order are written in it.
    lazy.tabs.PageTauschen(2, 39);
    eager.tabs.PageTauschen(2, 39);
    QCOMPARE(serializeCategory(lazy.view.collectDocument(true), QStringLiteral("N")),
             serializeCategory(eager.view.collectDocument(true), QStringLiteral("N")));
    // The elements of a page asked for by name are those of the built page: the search walks
    // them with the first-and-next operations.
    QWidget *first = lazy.notebook.getFirstElementOfPage(45);
    QVERIFY(first);
    QCOMPARE(first->objectName(), eager.notebook.getFirstElementOfPage(45)->objectName());
    TextFieldElement *field = lazy.notebook.getTextFieldByDescriptionOrTitleIfMissingCreate(first);
    TextFieldElement *eagerField = eager.notebook.textField(pagemodel::textFieldName(45, 1));
    QVERIFY(field && eagerField);
    // Both fields are loaded before their plain text is read and compared.
    field->ensureLoaded();
    eagerField->ensureLoaded();
    QVERIFY(field->toPlainText().contains(u"thread"));
    QCOMPARE(field->toPlainText(), eagerField->toPlainText());
    QVERIFY(!lazy.notebook.unbuiltPage(45));
    // Clearing a page nobody looked at leaves it empty.
    lazy.view.clearPageElements(44);
    // Page 44 is unbuilt until this textField call; after clearPageElements it must be empty once
    // built.
    QCOMPARE(lazy.notebook.textField(pagemodel::textFieldName(44, 1))->toPlainText(), QString());
    QVERIFY(recorder.entries().isEmpty());
}

void TestUnbuiltPages::pageFirstShownAfterAResizeHasTheEagerGeometry()
{
    messages::Recorder recorder;
    QList<CategoryField> fields;
    for (int i = 0; i < 12; ++i)
        fields.append(field(QStringLiteral("f%1").arg(i), kOwnRtf, {(i % 4) * 2500, (i / 4) * 3000 + 500, 2300, 2600}));
    CategoryPage freeform;
    freeform.design = FREEFORM;
    freeform.fields = fields;
    CategoryDocument document = documentWith(freeform, 2, 4);
    // Page 3, a plain page from documentWith, is switched to a fixed design, while page 2 stays
    // freeform.
    document.pages[2].design = SIX_FIELDS_TWO_COLUMNS;

    const pagemodel::LayoutValues larger = pagemodel::computeLayoutValues(900, 1500, 900, 1080);
    Window lazy;
    lazy.load(document);
    // Page 3 is prepared before the resize, so it needs the new layout values too; pages 2 and 4
    // are built only when their elements are first asked for.
    lazy.notebook.preparePage(3); // built before the resize, laid out again after it
    lazy.notebook.resize(1300, 790);
    lazy.designer.setLayoutValues(larger);
    // The lazy window relays all pages in one call; the eager one, below, relays each page by its
    // own design, and both must agree.
    lazy.designer.makeAllPagesDesign();

    Window eager;
    eager.load(document);
    eager.buildAll();
    eager.notebook.resize(1300, 790);
    eager.designer.setLayoutValues(larger);
    for (int page = 1; page <= 4; ++page)
        eager.designer.makePageDesign(page, eager.designer.getPageDesign(page));

    for (int page = 1; page <= 4; ++page) {
        // Each element must exist in both windows or in neither, with the same geometry and the
        // same visibility inside its parent.
        const auto compare = [&](const QString &name) {
            QWidget *a = lazy.notebook.element(name);
            QWidget *b = eager.notebook.element(name);
            QCOMPARE(bool(a), bool(b));
            if (a) {
                QCOMPARE(a->geometry(), b->geometry());
                QCOMPARE(a->isVisibleTo(a->parentWidget()), b->isVisibleTo(b->parentWidget()));
            }
        };
        compare(pagemodel::titleLineName(page));
        // Up to 12 covers every freeform field; names beyond a design's fields must be missing in
        // both windows alike.
        for (int m = 1; m <= 12; ++m) {
            compare(pagemodel::textFieldName(page, m));
            compare(pagemodel::descriptionLineName(page, m));
        }
    }
    QCOMPARE(serializeCategory(lazy.view.collectDocument(true), QStringLiteral("N")),
             serializeCategory(eager.view.collectDocument(true), QStringLiteral("N")));
    QVERIFY(recorder.entries().isEmpty());
}

void TestUnbuiltPages::buildingAPageIsNoEdit()
{
    // Only typing is an edit: showing a page for the first time must not take the write lock.
    CategoryPage titled;
    titled.caption = QStringLiteral("Titled");
    titled.title.text = QStringLiteral("A title");
    titled.design = TWO_FIELDS_VERTICAL;
    titled.fields = {field(QStringLiteral("caption"), kOwnRtf), field(QStringLiteral("b"), kOwnRtf)};
    Window window;
    window.load(documentWith(titled, 3, 4));
    // The spy is attached after loading, so only changes made from here on are counted.
    QSignalSpy edits(&window.notebook, &Notebook::elementChanged);
    // Asking for the title of page 3 builds that page; the count of zero below shows that building
    // raised no change.
    LineElement *title = window.notebook.lineElement(pagemodel::titleLineName(3));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("A title"));
    QCOMPARE(window.notebook.lineElement(pagemodel::descriptionLineName(3, 1))->text(), QStringLiteral("caption"));
    QCOMPARE(edits.count(), 0);
    title->setText(QStringLiteral("typed"));
    QCOMPARE(edits.count(), 1);
}

void TestUnbuiltPages::foreignRtfSavedAsTheBuiltFieldsSaveIt_data()
{
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("zoom");
    // Rows differ in whether the zoom changes after loading and whether the worker finishes before
    // the save.
    QTest::addColumn<int>("zoomAfterLoading"); // the window's zoom changed before the save
    QTest::addColumn<bool>("aheadDone");       // the worker finished before the save
    QTest::newRow("100 %, converted ahead") << 10 << 100 << 100 << true;
    QTest::newRow("100 %, saved at once") << 10 << 100 << 100 << false;
    QTest::newRow("130 %, 12 pt, converted ahead") << 12 << 130 << 130 << true;
    QTest::newRow("zoom 90 % to 115 % after converting") << 10 << 90 << 115 << true;
}

void TestUnbuiltPages::foreignRtfSavedAsTheBuiltFieldsSaveIt()
{
    QFETCH(int, fontSize);
    QFETCH(int, zoom);
    QFETCH(int, zoomAfterLoading);
    QFETCH(bool, aheadDone);
    messages::Recorder recorder;
    QList<QByteArray> texts = richEditFields();
    const QList<QPair<QString, QByteArray>> corpus = richEditCorpus();
    // Without the corpus, the test still runs on the generated fields.
    if (corpus.isEmpty())
        qWarning("corpus-rtf not found: generated fields only");
    for (const auto &[name, bytes] : corpus)
        texts.append(bytes);
    // The same text twice shows that a repeated text is saved the same in two fields.
    texts.append(texts.first()); // one text in two fields
    const CategoryDocument document = documentOfFields(texts);

    // Copies the window's current style and changes only the font size and the zoom.
    const auto setStyle = [](Window &w, int size, int percent) {
        ElementStyle style = w.notebook.elementStyle();
        style.textFieldFontSize = size;
        style.zoomPercent = percent;
        w.notebook.setElementStyle(style);
    };
    Window lazy;
    // The style is set before loading, so the loaded fields take this size and zoom.
    setStyle(lazy, fontSize, zoom);
    lazy.load(document);
    if (aheadDone) {
        // Events are processed first, and only then is the worker waited for.
        QCoreApplication::processEvents(); // the start ahead waits for the window thread to be free
        lazy.view.foreignRtf().waitForDone();
        QVERIFY(lazy.view.foreignRtf().convertedCount() > 0);
    }
    // The window's font size changes for new fields; the loaded category keeps its own.
    setStyle(lazy, fontSize + 2, zoomAfterLoading);
    Window eager;
    setStyle(eager, fontSize, zoom);
    eager.load(document);
    setStyle(eager, fontSize + 2, zoomAfterLoading);
    // The eager window is built only after the style change, so both windows save with the changed
    // style in effect.
    eager.buildAll();

    const CategoryDocument fromModels = lazy.view.collectDocument(true);
    const CategoryDocument fromFields = eager.view.collectDocument(true);
    // Collecting the whole document must leave every page after the first unbuilt in the lazy
    // window.
    for (int page = 2; page <= lazy.tabs.numberOfPages(); ++page) {
        QVERIFY(lazy.notebook.unbuiltPage(page));
        QVERIFY(!lazy.notebook.hasElementsOnPage(page));
    }
    QCOMPARE(fromModels.pages.size(), fromFields.pages.size());
    for (int p = 0; p < fromModels.pages.size(); ++p) {
        for (int f = 0; f < fromModels.pages[p].fields.size(); ++f) {
            const CategoryField &a = fromModels.pages[p].fields[f];
            // value(f) gives a default field if the eager page has fewer fields, so a mismatch is
            // reported instead of indexing out of range.
            const CategoryField &b = fromFields.pages[p].fields.value(f);
            QVERIFY2(a.contentEmpty == b.contentEmpty && a.rtf == b.rtf,
                     qPrintable(QStringLiteral("page %1 field %2:\n%3\n%4")
                                    .arg(p + 1)
                                    .arg(f + 1)
                                    .arg(QString::fromLatin1(a.rtf.left(600)), QString::fromLatin1(b.rtf.left(600)))));
        }
    }
    QCOMPARE(serializeCategory(fromModels, QStringLiteral("N")), serializeCategory(fromFields, QStringLiteral("N")));
    // An empty name is passed to both windows, so only the pages decide the result.
    QCOMPARE(lazy.view.checkIfWholeCategoryIsEmpty({}), eager.view.checkIfWholeCategoryIsEmpty({}));
    // The rewritten RTF is this program's: it reads back unchanged from now on.
    for (const CategoryPage &page : fromModels.pages)
        for (const CategoryField &f : page.fields)
            QVERIFY(f.contentEmpty || rtfReadsBackUnchanged(f.rtf));
    QVERIFY(recorder.entries().isEmpty());
}

void TestUnbuiltPages::foreignRtfConvertsTheSameOnAWorker()
{
    // A document of its own on a thread of its own gives what the window thread gives.
    QList<QByteArray> texts = richEditFields();
    for (const auto &[name, bytes] : richEditCorpus())
        texts.append(bytes);
    // Font name, point size and zoom percent, used alike by the worker and by the fields built
    // below.
    const FieldTextSetup setup{QStringLiteral("Arial"), 11, 125};
    QList<SavedFieldText> onWorker;
    // The lambda captures by reference; onWorker is read only after wait returns, so only the
    // worker writes to it.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        for (const QByteArray &text : texts)
            onWorker.append(savedFieldText(text, setup));
    }));
    worker->start();
    // The test fails if the worker has not ended within 60 seconds.
    QVERIFY(worker->wait(60000));
    QCOMPARE(onWorker.size(), texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        TextFieldElement field;
        QFont font(setup.fontName);
        font.setPointSize(setup.fontSize);
        field.setBaseFont(font);
        field.setZoomPercent(setup.zoomPercent);
        field.loadRtfWhenNeeded(texts[i]);
        // The reference is what a field shows and saves on this thread: an empty field stands for
        // no bytes.
        const SavedFieldText shown{field.isEmptyField(), field.isEmptyField() ? QByteArray() : field.saveRtf()};
        QVERIFY2(onWorker[i] == shown, qPrintable(QStringLiteral("text %1").arg(i)));
        // The same call on this thread must also match, so the thread makes no difference.
        QCOMPARE(savedFieldText(texts[i], setup), shown);
    }
}

// Unlike the menu test, this test makes widgets, so a full application object is created.
QTEST_MAIN(TestUnbuiltPages)
#include "tst_unbuiltpages.moc"
