// Pages built only when shown or used: whatever a page nobody looked at answers from its model
// must be what the page answers once its elements are built.
#include "workspace/CategoryView.h"
#include "workspace/Elements.h"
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

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace lc;
using namespace lc::workspace;

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(LC_TEST_DATA_DIR) + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray kOwnRtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
                           "\\viewkind4\\uc1\\pard\\f0\\fs20 needle in a note\\par\r\n}\r\n";
// What an older writer made: loading rewrites it, so only the built field can tell.
const QByteArray kForeignRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 older note\\par}";

struct Window {
    Notebook notebook;
    PageLayouts layouts{};
    TabMapping tabs;
    PageDesigner designer{notebook, layouts, tabs};
    CategoryView view{notebook, layouts, tabs, designer};

    Window()
    {
        notebook.resize(1040, 698);
        designer.setLayoutValues(pagemodel::computeLayoutValues(800, 1200, 800, 1080));
    }

    void load(const CategoryDocument &document)
    {
        view.ClearWholeCategory();
        view.showDocument(document);
    }

    void buildAll()
    {
        for (int page = 1; page <= tabs.numberOfPages(); ++page)
            notebook.preparePage(page);
    }
};

CategoryField field(const QString &caption, const QByteArray &rtf, FreeformRect rect = {})
{
    CategoryField f;
    f.descriptionText = caption;
    f.contentEmpty = rtf.isEmpty();
    f.rtf = rtf;
    f.freeformRect = rect;
    return f;
}

// Page 1 plain; the page under test at position `at` (1-based); pages up to `count`.
CategoryDocument documentWith(const CategoryPage &tested, int at, int count)
{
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
};

void TestUnbuiltPages::modelAnswersAsTheBuiltPage_data()
{
    QTest::addColumn<CategoryPage>("page");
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
        CategoryField f = field(QStringLiteral("n%1").arg(i), i % 3 ? kOwnRtf : QByteArray(),
                                {(i % 8) * 1234, (i / 8) * 1171 + 333, 1111, 977});
        f.descriptionShown = i % 5 != 0;
        f.background = i % 2 ? 0xE0E0FF : colors::clWhite;
        freeform.append(f);
    }
    QTest::newRow("freeform, 64 fields") << page(FREEFORM, freeform);
    QTest::newRow("nine fields, three in the file") << page(NINE_FIELDS_THREE_COLUMNS, freeform.mid(0, 3));
    QTest::newRow("one field, nine in the file") << page(ONE_FIELD, freeform.mid(1, 9));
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
    const CategoryDocument document = documentWith(page, 3, 4);
    Window lazy;
    lazy.load(document);
    Window eager;
    eager.load(document);
    eager.buildAll();
    for (const bool withContent : {false, true}) {
        QVERIFY(lazy.notebook.unbuiltPage(3) || page.fields.value(0).rtf == kForeignRtf);
        const CategoryPage fromModel = lazy.view.collectPage(3, withContent);
        const CategoryPage fromElements = eager.view.collectPage(3, withContent);
        QCOMPARE(fromModel.title, fromElements.title);
        QCOMPARE(fromModel.fields.size(), fromElements.fields.size());
        for (int i = 0; i < fromModel.fields.size(); ++i) {
            const CategoryField &a = fromModel.fields[i];
            const CategoryField &b = fromElements.fields[i];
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
        QVERIFY(fromModel == fromElements);
        QCOMPARE(lazy.view.checkIfPageIsEmpty(3), eager.view.checkIfPageIsEmpty(3));
    }
    QCOMPARE(serializeCategory(lazy.view.collectDocument(true), QStringLiteral("N")),
             serializeCategory(eager.view.collectDocument(true), QStringLiteral("N")));
    QVERIFY(recorder.entries().isEmpty());
}

void TestUnbuiltPages::savingBuildsNothingAndKeepsTheBytes()
{
    messages::Recorder recorder;
    Window source;
    source.load(parseCategoryFileBytes(fixture(QStringLiteral("storage/category_full.lcw"))).document);
    const QByteArray ours = serializeCategory(source.view.collectDocument(true), QStringLiteral("Name"));

    Window window;
    window.load(parseCategoryFileBytes(ours).document);
    window.notebook.setCurrentIndex(0);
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
    field->ensureLoaded();
    eagerField->ensureLoaded();
    QVERIFY(field->toPlainText().contains(u"thread"));
    QCOMPARE(field->toPlainText(), eagerField->toPlainText());
    QVERIFY(!lazy.notebook.unbuiltPage(45));
    // Clearing a page nobody looked at leaves it empty.
    lazy.view.clearPageElements(44);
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
    document.pages[2].design = SIX_FIELDS_TWO_COLUMNS;

    const pagemodel::LayoutValues larger = pagemodel::computeLayoutValues(900, 1500, 900, 1080);
    Window lazy;
    lazy.load(document);
    lazy.notebook.preparePage(3); // built before the resize, laid out again after it
    lazy.notebook.resize(1300, 790);
    lazy.designer.setLayoutValues(larger);
    lazy.designer.makeAllPagesDesign();

    Window eager;
    eager.load(document);
    eager.buildAll();
    eager.notebook.resize(1300, 790);
    eager.designer.setLayoutValues(larger);
    for (int page = 1; page <= 4; ++page)
        eager.designer.makePageDesign(page, eager.designer.getPageDesign(page));

    for (int page = 1; page <= 4; ++page) {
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
    QSignalSpy edits(&window.notebook, &Notebook::elementChanged);
    LineElement *title = window.notebook.lineElement(pagemodel::titleLineName(3));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("A title"));
    QCOMPARE(window.notebook.lineElement(pagemodel::descriptionLineName(3, 1))->text(), QStringLiteral("caption"));
    QCOMPARE(edits.count(), 0);
    title->setText(QStringLiteral("typed"));
    QCOMPARE(edits.count(), 1);
}

QTEST_MAIN(TestUnbuiltPages)
#include "tst_unbuiltpages.moc"
