// The text menu's enabling rules: which clipboard items, full page items and design items a
// popup offers, by the element, the clipboard and the modes of the window.
#include "workspace/TextMenuRules.h"

#include <QTest>

using namespace lc::workspace;

// Data-driven tests of textMenuState: each _data slot fills a table, and its paired slot runs once
// per row and fetches the inputs from it.
class TestTextMenuRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clipboardItems_data();
    void clipboardItems();
    void fullPageAndDesignItems_data();
    void fullPageAndDesignItems();
};

void TestTextMenuRules::clipboardItems_data()
{
    QTest::addColumn<bool>("hasText");
    QTest::addColumn<bool>("plain");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<bool>("pastePlain");
    // A clipboard without text turns off both paste items, whatever the plain flag says.
    QTest::newRow("empty clipboard") << false << false << false << false;
    QTest::newRow("ordinary text") << true << true << true << true;
    // Text that is not plain text still offers paste, but not paste as plain text.
    QTest::newRow("page or category text") << true << false << true << false;
}

void TestTextMenuRules::clipboardItems()
{
    QFETCH(bool, hasText);
    QFETCH(bool, plain);
    // Fields that are not set keep their defaults, which the expected values rely on.
    TextMenuSituation s;
    s.clipboardHasText = hasText;
    s.clipboardHasPlainText = plain;
    const TextMenuState state = textMenuState(s);
    QTEST(state.pastePlainText, "pastePlain");
    QTEST(state.paste, "paste");

    // Selection, undo and redo follow the control; the text field items only on a text field.
    s.selectionEmpty = false;
    s.canRedo = true;
    s.onTextField = true;
    s.formatCopied = true;
    const TextMenuState withSelection = textMenuState(s);
    // Cut and copy need a selection that is not empty; undo stays off because canUndo is never set
    // here.
    QVERIFY(withSelection.cut && withSelection.copy && withSelection.redo && !withSelection.undo);
    QVERIFY(withSelection.textFieldItemsVisible && withSelection.pasteFormat);
    // Only onTextField changes from the previous call, so this checks that the text field items
    // depend on it.
    s.onTextField = false;
    QVERIFY(!textMenuState(s).textFieldItemsVisible);
}

void TestTextMenuRules::fullPageAndDesignItems_data()
{
    QTest::addColumn<bool>("freeform");
    QTest::addColumn<bool>("fullPage");
    QTest::addColumn<bool>("smaller");
    QTest::addColumn<bool>("minimizeBefore");
    QTest::addColumn<bool>("view");
    QTest::addColumn<bool>("minimize");
    QTest::addColumn<bool>("design");
    // Outside full page view and freeform mode, the view item is shown only when the field is
    // smaller than the full page, and the design items stay on.
    QTest::newRow("normal, small field") << false << false << true << true << true << false << true;
    QTest::newRow("normal, field fills the area") << false << false << false << false << false << false << true;
    // In full page view, minimize is shown, and the view item and design items are off.
    QTest::newRow("full page view") << false << true << true << false << false << true << false;
    // Freeform mode hides the view and design items, and minimize keeps the visibility it had
    // before, given by minimizeWasVisible: true here, false in the next row.
    QTest::newRow("freeform keeps minimize shown") << true << false << true << true << false << true << false;
    QTest::newRow("freeform keeps minimize hidden") << true << false << true << false << false << false << false;
}

void TestTextMenuRules::fullPageAndDesignItems()
{
    TextMenuSituation s;
    QFETCH(bool, freeform);
    QFETCH(bool, fullPage);
    QFETCH(bool, smaller);
    QFETCH(bool, minimizeBefore);
    s.freeformMode = freeform;
    s.fullPageView = fullPage;
    s.fieldSmallerThanFullPage = smaller;
    s.minimizeWasVisible = minimizeBefore;
    const TextMenuState state = textMenuState(s);
    QTEST(state.viewFullPageVisible, "view");
    QTEST(state.minimizeVisible, "minimize");
    QTEST(state.designItems, "design");
}

// Runs without an application object, since textMenuState is called on plain structs and no widget
// is made.
QTEST_APPLESS_MAIN(TestTextMenuRules)
#include "tst_textmenurules.moc"
