#include "workspace/CategoryView.h"
#include "workspace/Elements.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/TabMapping.h"

#include "base/Messages.h"
#include "pagemodel/ElementNames.h"
#include "pagemodel/LayoutValues.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryEmptiness.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"

#include <QFile>
#include <QTest>

using namespace lc;
using namespace lc::workspace;

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(LC_TEST_DATA_DIR) + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The controls of one window: what a category goes through between its file and the screen.
struct Window {
    Notebook notebook;
    PageLayouts layouts{};
    TabMapping tabs;
    PageDesigner designer{notebook, layouts, tabs};
    CategoryView view{notebook, layouts, tabs, designer};

    explicit Window(int zoom = 100)
    {
        notebook.resize(1040, 698);
        pagemodel::LayoutValues values = pagemodel::computeLayoutValues(800, 1200, 800, 1080);
        values.richEditZoom = zoom;
        designer.setLayoutValues(values);
        ElementStyle style;
        style.zoomPercent = zoom;
        notebook.setElementStyle(style);
    }

    QByteArray roundTrip(const QByteArray &file)
    {
        const CategoryParseResult parsed = parseCategoryFileBytes(file);
        view.ClearWholeCategory();
        view.showDocument(parsed.document);
        return serializeCategory(view.collectDocument(true), QStringLiteral("Name"));
    }
};

} // namespace

class TestCategoryView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oldFileBecomesStable_data();
    void oldFileBecomesStable();
    void ourFileComesBackByteForByte();
    void clearingResetsEverything();
    void fieldsLoadWhenTheirPageIsShown_data();
    void fieldsLoadWhenTheirPageIsShown();
    void caretStandsAtTheStartAfterLoading();
};

void TestCategoryView::oldFileBecomesStable_data()
{
    QTest::addColumn<int>("zoom");
    QTest::newRow("100 %") << 100;
    QTest::newRow("88 %") << 88;
}

void TestCategoryView::oldFileBecomesStable()
{
    // A file the earlier version wrote: what this program writes for it reads back to itself.
    QFETCH(int, zoom);
    messages::Recorder recorder;
    const QByteArray old = fixture(QStringLiteral("storage/category_full.lcw"));
    QVERIFY(!old.isEmpty());
    Window first(zoom);
    const QByteArray once = first.roundTrip(old);
    Window second(zoom);
    const QByteArray twice = second.roundTrip(once);
    QCOMPARE(twice, once);
    // The pages, captions and texts survive.
    const CategoryDocument a = parseCategoryFileBytes(old).document;
    const CategoryDocument b = parseCategoryFileBytes(once).document;
    QCOMPARE(b.pages.size(), a.pages.size());
    for (int i = 0; i < a.pages.size(); ++i) {
        QCOMPARE(b.pages[i].caption, a.pages[i].caption);
        QCOMPARE(b.pages[i].title.text, a.pages[i].title.text);
        QCOMPARE(b.pages[i].design, a.pages[i].design);
    }
    QVERIFY(recorder.entries().isEmpty());
}

void TestCategoryView::ourFileComesBackByteForByte()
{
    messages::Recorder recorder;
    Window source;
    const QByteArray ours = source.roundTrip(fixture(QStringLiteral("storage/category_full.lcw")));
    for (const int zoom : {100, 88, 95}) {
        Window window(zoom);
        QCOMPARE(window.roundTrip(ours), ours);
    }
}

void TestCategoryView::clearingResetsEverything()
{
    messages::Recorder recorder;
    Window window;
    window.roundTrip(fixture(QStringLiteral("storage/category_full.lcw")));
    window.view.ClearWholeCategory();
    window.view.makeCategoryDesignTWO_PAGES_SQUARES_BIG();
    QCOMPARE(window.tabs.numberOfPages(), 2);
    QCOMPARE(window.tabs.captions(), QStringList({"-", "-"}));
    QVERIFY(window.view.checkIfWholeCategoryIsEmpty(QString()));
    QCOMPARE(serializeCategory(window.view.collectDocument(true), QString()), shortFormCategoryBytes());
}

void TestCategoryView::fieldsLoadWhenTheirPageIsShown_data()
{
    QTest::addColumn<int>("zoom");
    QTest::newRow("100 %") << 100;
    QTest::newRow("88 %") << 88;
}

void TestCategoryView::fieldsLoadWhenTheirPageIsShown()
{
    QFETCH(int, zoom);
    messages::Recorder recorder;
    Window source;
    const QByteArray ours = source.roundTrip(fixture(QStringLiteral("storage/category_full.lcw")));
    Window window(zoom);
    window.view.ClearWholeCategory();
    window.view.showDocument(parseCategoryFileBytes(ours).document);
    window.notebook.setCurrentIndex(0);
    window.notebook.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.notebook));

    // Loaded: every field of the page on screen; waiting: fields with content elsewhere.
    const auto fieldsOf = [&](int page) {
        QList<TextFieldElement *> fields;
        for (int m = 1; m <= kMaxFields; ++m) {
            TextFieldElement *field = window.notebook.textField(pagemodel::textFieldName(page, m));
            if (!field)
                break;
            fields.append(field);
        }
        return fields;
    };
    const int shownPage = window.notebook.currentIndex() + 1;
    for (TextFieldElement *field : fieldsOf(shownPage))
        QVERIFY(field->isLoaded());
    int otherPage = 0;
    for (int page = 1; page <= window.notebook.pagesCreated() && !otherPage; ++page) {
        for (TextFieldElement *field : fieldsOf(page)) {
            if (page != shownPage && !field->isLoaded())
                otherPage = page;
        }
    }
    QVERIFY(otherPage > 0);

    // The file is the same whichever pages were looked at.
    QCOMPARE(serializeCategory(window.view.collectDocument(true), QStringLiteral("Name")), ours);
    window.notebook.setCurrentIndex(otherPage - 1);
    for (TextFieldElement *field : fieldsOf(otherPage)) {
        if (field->isVisibleTo(field->parentWidget()))
            QVERIFY(field->isLoaded());
    }
    QVERIFY(!window.view.checkIfWholeCategoryIsEmpty(QString()));
    QCOMPARE(serializeCategory(window.view.collectDocument(true), QStringLiteral("Name")), ours);
    QVERIFY(recorder.entries().isEmpty());
}

void TestCategoryView::caretStandsAtTheStartAfterLoading()
{
    // The first key of the day goes before the old text, whether a field was read when its page
    // was shown or earlier because its content was needed, and on the first or a later load.
    messages::Recorder recorder;
    const QByteArray old = fixture(QStringLiteral("storage/category_full.lcw"));
    Window source;
    const QByteArray ours = source.roundTrip(old);
    Window window;
    // Every loaded field with content; each one's caret must stand at its start.
    const auto loadedFields = [&] {
        QList<TextFieldElement *> fields;
        for (int page = 1; page <= window.tabs.numberOfPages(); ++page) {
            for (int m = 1; m <= kMaxFields; ++m) {
                TextFieldElement *field = window.notebook.textField(pagemodel::textFieldName(page, m));
                if (!field)
                    break;
                if (field->isLoaded() && !field->isEmptyField())
                    fields.append(field);
            }
        }
        return fields;
    };
    const auto caretsAtStart = [&] {
        for (TextFieldElement *field : loadedFields()) {
            if (field->textCursor().position() != 0 || field->textCursor().hasSelection())
                return field->objectName();
        }
        return QString();
    };

    // Read at once: the content of built fields never shown is needed to write it (pages
    // never built are written from their models).
    const CategoryParseResult parsed = parseCategoryFileBytes(old);
    window.view.ClearWholeCategory();
    window.view.showDocument(parsed.document);
    for (int page = 1; page <= window.tabs.numberOfPages(); ++page)
        window.notebook.preparePage(page);
    window.view.collectDocument(true);
    QVERIFY(loadedFields().size() > 1);
    QCOMPARE(caretsAtStart(), QString());

    window.view.ClearWholeCategory();
    window.view.showDocument(parseCategoryFileBytes(ours).document); // read when shown
    window.notebook.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.notebook));
    for (int page = 1; page <= window.tabs.numberOfPages(); ++page)
        window.notebook.setCurrentIndex(page - 1);
    QVERIFY(loadedFields().size() > 1);
    QCOMPARE(caretsAtStart(), QString());

    TextFieldElement *field = loadedFields().constLast();
    window.notebook.setCurrentIndex(Notebook::getPageNumberOfLeafcupboardElement(field) - 1);
    const QString before = field->toPlainText();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Z"));
    QCOMPARE(field->toPlainText(), u'Z' + before);
    QVERIFY(recorder.entries().isEmpty());
}

QTEST_MAIN(TestCategoryView)
#include "tst_categoryview.moc"
