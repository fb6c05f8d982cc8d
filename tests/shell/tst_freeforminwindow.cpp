// Freeform mode and moving between fields in the real window: the mode starts only with the
// lock, takes the page controls away while it runs, Ok stores the arrangement in the file,
// Cancel and any change of category give the former layout back; the movement keys take the
// caret to the neighbouring field.
#include "WindowTestFolder.h"

#include "base/Seams.h"
#include "shell/AppController.h"
#include "shell/Artwork.h"
#include "shell/CategorySession.h"
#include "shell/FreeformController.h"
#include "shell/MainWindow.h"

#include "base/Messages.h"
#include "pagemodel/ElementNames.h"
#include "pagemodel/PageDesignGeometry.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/UserFile.h"
#include "workspace/Elements.h"
#include "workspace/FreeformEditor.h"
#include "workspace/FreeformPanel.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/TabStrip.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace lc;
using namespace lc::testing;
using namespace lc::shell;
using namespace lc::workspace;

class TestFreeformInWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void startsOnlyWithTheLock();
    void okStoresTheArrangement_data();
    void okStoresTheArrangement();
    void cancelAndCategoryChangeRestore_data();
    void cancelAndCategoryChangeRestore();
    void movementKeysMoveTheFocus_data();
    void movementKeysMoveTheFocus();

private:
    void startWith(int design);
    TextFieldElement *field(int number) const;
    void dragShape(int number, QPoint from, QPoint to);
    QWidget *focusTarget() const;
    void pressF5();

    // The seams exist before any app does; init points their data folder at the test's temporary
    // directory, so every file the app reads or writes lands there.
    ScopedSeams m_seams;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<messages::Recorder> m_recorder;
    std::unique_ptr<AppController> m_app;
};

void TestFreeformInWindow::init()
{
    // A new directory for each test function, so files written for one row never carry over into
    // the next.
    m_dir = std::make_unique<QTemporaryDir>();
    m_seams->dataFolder = m_dir->path();
    m_recorder = std::make_unique<messages::Recorder>();
    // Questions the app asks while a test runs are answered false unless the test says otherwise.
    m_recorder->setDefaultAnswer(false);
}

void TestFreeformInWindow::cleanup()
{
    // The app is destroyed first, so it is gone before its data folder is deleted; the recorder
    // outlives it and still catches messages shown while the app shuts down.
    m_app.reset();
    m_recorder.reset();
    m_dir.reset();
}

void TestFreeformInWindow::startWith(int design)
{
    // Builds two categories, each with two pages of the given design and empty fields, then starts
    // the app; it returns only once the window shows and the start has finished.
    writeTestSettings();
    writeTestColumn({"First", "Second"});
    for (int category = 1; category <= 2; ++category) {
        CategoryDocument doc;
        for (int i = 1; i <= 2; ++i) {
            CategoryPage page;
            page.caption = QStringLiteral("P%1").arg(i);
            page.title.text = QStringLiteral("Title %1").arg(i);
            page.design = design;
            // One empty field for each field the design has, as getFieldNumberByPageDesign gives
            // it, so the page's field list matches its design from the start.
            page.fields = QList<CategoryField>(getFieldNumberByPageDesign(design), CategoryField{});
            doc.pages.append(page);
        }
        fileops::writeFile(dataFolder() + categoryFileName(category), serializeCategory(doc, "Tests"));
    }
    m_app = std::make_unique<AppController>(QStringList{});
    // A short last start step keeps each test quick; the QTRY below waits until startingUp() turns
    // false.
    m_app->setStartLastStepDelay(kTestStartLastStepMs);
    m_app->start();
    QTRY_VERIFY(m_app->window().isVisible());
    QTRY_VERIFY(!m_app->run().startingUp());
    // The window must be active for the key clicks below to reach its focus widget.
    m_app->window().activateWindow();
}

TextFieldElement *TestFreeformInWindow::field(int number) const
{
    // This is always the field on page 1, the page these tests leave shown after the start.
    return m_app->window().notebook().textField(pagemodel::textFieldName(1, number));
}

void TestFreeformInWindow::dragShape(int number, QPoint from, QPoint to)
{
    // Calls the editor's mouse handlers directly, in four equal moves, instead of sending real
    // mouse events. For example, a drag from (0, 20) to (120, 20) moves in steps of (30, 0). The
    // global positions take the same steps from the start point's global position.
    FreeformEditor &editor = m_app->freeform().editor();
    FreeformShape *shape = editor.shape(number);
    QVERIFY(shape && shape->isVisible());
    editor.shpOnMouseDown(shape, Qt::LeftButton, from, shape->mapToGlobal(from));
    const QPoint step = (to - from) / 4;
    for (int i = 1; i <= 4; ++i)
        editor.shpOnMouseMove(shape, from + step * i, shape->mapToGlobal(from) + step * i);
    editor.shpOnMouseUp(shape, Qt::LeftButton);
}

QWidget *TestFreeformInWindow::focusTarget() const
{
    // With no focus widget the key goes to the window itself, so a key click always has a
    // receiver.
    QWidget *focus = m_app->window().focusWidget();
    return focus ? focus : &m_app->window();
}

void TestFreeformInWindow::pressF5()
{
    QTest::keyClick(focusTarget(), Qt::Key_F5);
}

void TestFreeformInWindow::startsOnlyWithTheLock()
{
    startWith(FOUR_FIELDS_SQUARES);
    MainWindow &w = m_app->window();
    FreeformController &freeform = m_app->freeform();

    // Another copy holds the category: the mode does not start.
    const QString file = dataFolder() + categoryFileName(1);
    fileops::setReadOnly(file, true);
    pressF5();
    QVERIFY(!freeform.freeformMode());
    QVERIFY(!freeform.panel()->isVisible());
    // The refusal is reported: the recorder holds at least one message text.
    QVERIFY(!m_recorder->texts().isEmpty());
    fileops::setReadOnly(file, false);

    // The page area menu's item: the full page view ends first, then the mode takes the page
    // controls away.
    QMenu *areaMenu = w.findChild<QMenu *>(QStringLiteral("pmnNotebook"));
    QAction *areaItem = w.findChild<QAction *>(QStringLiteral("mnuFreeformDesign"));
    QVERIFY(areaMenu && areaItem);
    // The menu is raised through the window's request signal, so its items are updated as they
    // would be for a right click; only the enabled state is checked before the menu closes again.
    Q_EMIT w.pageAreaMenuRequested(w.mapToGlobal(QPoint(300, 300)));
    QVERIFY(areaItem->isEnabled());
    areaMenu->close();
    // Full page view has to be on first, so the check after trigger shows that starting the mode
    // ended it.
    w.designer().TurnMaximizeModeOn(field(2));
    QVERIFY(w.designer().maximizeMode());
    areaItem->trigger();
    QVERIFY(freeform.freeformMode());
    QVERIFY(!w.designer().maximizeMode());
    QVERIFY(freeform.panel()->isVisible());
    // The command pictures are drawn by the time the panel shows.
    int pictures = 0;
    for (const QLabel *picture : freeform.panel()->findChildren<QLabel *>()) {
        if (!picture->objectName().startsWith(u"imgFreeform") || !picture->isVisible())
            continue;
        ++pictures;
        const QImage image = picture->pixmap().toImage();
        bool drawn = false;
        // A picture counts as drawn when any pixel is not fully transparent; both loops stop at
        // the first such pixel.
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = image.pixelColor(x, y).alpha() > 0;
        QVERIFY2(drawn, qPrintable(picture->objectName()));
    }
    // Exactly four visible command pictures must have been found and checked.
    QCOMPARE(pictures, 4);
    QVERIFY(!w.tabStripWidget()->isEnabled());
    QVERIFY(!w.scrollBar()->isEnabled());
    QVERIFY(!w.newTabIcon()->isActive());
    QVERIFY(!w.deleteTabIcon()->isActive());
    // Equal minimum and maximum size means the window cannot be resized while the mode runs.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    // Starting the mode already counts as an unsaved change of the category.
    QVERIFY(m_app->session().categoryChanged());
    // No full page view and no page area commands while the mode runs.
    w.designer().TurnMaximizeModeOn(field(1));
    QVERIFY(!w.designer().maximizeMode());
    Q_EMIT w.pageAreaMenuRequested(w.mapToGlobal(QPoint(300, 300)));
    for (QAction *action : areaMenu->actions())
        QVERIFY(!action->isEnabled());
    areaMenu->close();

    // Escape cancels the mode and neither minimises nor ends the program.
    QTest::keyClick(focusTarget(), Qt::Key_Escape);
    QVERIFY(!freeform.freeformMode());
    QVERIFY(!freeform.panel()->isVisible());
    QVERIFY(w.isVisible() && !w.isMinimized());
    QVERIFY(!m_app->exitRequested());
    QVERIFY(w.tabStripWidget()->isEnabled());
    QVERIFY(w.newTabIcon()->isActive());
    QVERIFY(w.minimumSize() != w.maximumSize());
}

void TestFreeformInWindow::okStoresTheArrangement_data()
{
    QTest::addColumn<int>("okKey"); // 0: the Ok button
    // Enter, F5 and the Ok button must each end the mode with the same stored result.
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("F5") << int(Qt::Key_F5);
    QTest::newRow("Ok button") << 0;
}

void TestFreeformInWindow::okStoresTheArrangement()
{
    QFETCH(int, okKey);
    startWith(FOUR_FIELDS_SQUARES);
    MainWindow &w = m_app->window();
    FreeformController &freeform = m_app->freeform();
    // Text in field 4 lets the end of the test check that the stored field is not marked empty
    // after Ok.
    field(4)->setPlainText(QStringLiteral("fourth"));
    pressF5();
    QVERIFY(freeform.freeformMode());

    // Shrink field 2 from its right edge, then move it to the right into the room made.
    FreeformShape *second = freeform.editor().shape(2);
    // The drag starts 10 pixels inside the right edge and goes 150 pixels left; afterwards field 2
    // must be more than 100 pixels narrower than field 1.
    const int right = second->width() - 10;
    dragShape(2, QPoint(right, second->height() / 2), QPoint(right - 150, second->height() / 2));
    const QRect shrunk = field(2)->geometry();
    QVERIFY(shrunk.width() < field(1)->width() - 100);
    const QPoint inside(second->width() / 2, second->height() / 2);
    // A drag from the middle moves the field instead of resizing it: the left edge goes right and
    // the size stays the same.
    dragShape(2, inside, inside + QPoint(60, 0));
    const QRect moved = field(2)->geometry();
    QVERIFY(moved.left() > shrunk.left());
    QCOMPARE(moved.size(), shrunk.size());

    // Zero in the data row picks the Ok button; any other value is sent as a key to the focus
    // widget.
    if (okKey)
        QTest::keyClick(focusTarget(), Qt::Key(okKey));
    else
        freeform.panel()->okayButton()->click();
    QVERIFY(!freeform.freeformMode());
    QCOMPARE(w.designer().getPageDesign(1), int(FREEFORM));
    QVERIFY(m_app->session().categoryChanged());
    // After Ok the field keeps the geometry it had in the editor.
    QCOMPARE(field(2)->geometry(), moved);
    QVERIFY(w.tabStripWidget()->isEnabled());

    // Saves, then reads the file back through the parser, so the checks cover what was written and
    // not only the state in memory.
    m_app->session().SaveCategory();
    const CategoryParseResult saved = parseCategoryFileBytes(*fileops::readAll(dataFolder() + categoryFileName(1)));
    QCOMPARE(saved.state, RESULT_LOADSAVEOKAY);
    const CategoryPage &page = saved.document.pages.at(0);
    QCOMPARE(page.design, int(FREEFORM));
    const pagemodel::LayoutValues &v = w.layoutValues();
    for (int i = 1; i <= 4; ++i) {
        // The stored rectangle is relative to the notebook. Each field's pixel geometry is
        // converted with the same notebook width and height the window uses, then compared with
        // the stored freeform rectangle.
        const QRect expected =
            pagemodel::pixelRectToRelative(field(i)->geometry(), v.notebookWidth, v.notebookHeight, false);
        const FreeformRect &r = page.fields.at(i - 1).freeformRect;
        QCOMPARE(QRect(r.left, r.top, r.width, r.height), expected);
    }
    // Field 4 sits at index 3; the text typed at the start must leave it marked non-empty in the
    // file.
    QVERIFY(!page.fields.at(3).contentEmpty);
}

void TestFreeformInWindow::cancelAndCategoryChangeRestore_data()
{
    QTest::addColumn<bool>("switchCategory");
    QTest::newRow("Cancel") << false;
    QTest::newRow("another category") << true;
}

void TestFreeformInWindow::cancelAndCategoryChangeRestore()
{
    QFETCH(bool, switchCategory);
    startWith(FOUR_FIELDS_SQUARES);
    FreeformController &freeform = m_app->freeform();
    // Field 1's geometry before the mode, which Cancel must give back.
    const QRect before = field(1)->geometry();
    pressF5();
    FreeformShape *first = freeform.editor().shape(1);
    // The drag starts 10 pixels inside the right edge and goes 120 pixels left, so field 1 has to
    // differ before the mode is left.
    const QPoint inside(first->width() - 10, first->height() / 2);
    dragShape(1, inside, inside - QPoint(120, 0));
    QVERIFY(field(1)->geometry() != before);

    if (switchCategory)
        m_app->session().CategorySelected(2);
    else
        freeform.panel()->cancelButton()->click();
    QVERIFY(!freeform.freeformMode());
    QVERIFY(!freeform.panel()->isVisible());
    QVERIFY(m_app->window().tabStripWidget()->isEnabled());
    // Page 1 of the category now shown keeps the squares design, not freeform.
    QCOMPARE(m_app->window().designer().getPageDesign(1), int(FOUR_FIELDS_SQUARES));
    QCOMPARE(m_app->session().currentCategory(), switchCategory ? 2 : 1);
    // After a category change, field(1) names the field of the category now shown, so its geometry
    // is compared only after Cancel.
    if (!switchCategory)
        QCOMPARE(field(1)->geometry(), before);
    // The first category's file keeps its design whatever was saved on the way.
    const CategoryParseResult saved = parseCategoryFileBytes(*fileops::readAll(dataFolder() + categoryFileName(1)));
    QCOMPARE(saved.document.pages.at(0).design, int(FOUR_FIELDS_SQUARES));
}

void TestFreeformInWindow::movementKeysMoveTheFocus_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("to");
    // Names of the elements on page 1, built by the page model so that the rows match the
    // notebook's own element names.
    const QString f1 = pagemodel::textFieldName(1, 1), f2 = pagemodel::textFieldName(1, 2),
                  f3 = pagemodel::textFieldName(1, 3), title = pagemodel::titleLineName(1);
    const QString d1 = pagemodel::descriptionLineName(1, 1), d3 = pagemodel::descriptionLineName(1, 3);
    // Each row gives the element that has the focus, the key and its modifiers, and the element
    // that must hold the focus afterwards.
    QTest::newRow("Right at the end") << f1 << int(Qt::Key_Right) << 0 << f2;
    QTest::newRow("Left at the start") << f2 << int(Qt::Key_Left) << 0 << f1;
    QTest::newRow("Down on the last line") << f1 << int(Qt::Key_Down) << 0 << d3;
    QTest::newRow("Shift+Enter goes up") << f3 << int(Qt::Key_Return) << int(Qt::ShiftModifier) << d3;
    QTest::newRow("Enter in a caption") << d1 << int(Qt::Key_Return) << 0 << f1;
    QTest::newRow("Enter in the title") << title << int(Qt::Key_Return) << 0 << d1;
    QTest::newRow("Up from the top field") << f1 << int(Qt::Key_Up) << 0 << d1;
    // Page Up keeps the focus in field 1; the test then checks that the caret also stayed at
    // position 0.
    QTest::newRow("Page Up is swallowed") << f1 << int(Qt::Key_PageUp) << 0 << f1;
}

void TestFreeformInWindow::movementKeysMoveTheFocus()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, to);
    startWith(FOUR_FIELDS_SQUARES);
    Notebook &notebook = m_app->window().notebook();
    QWidget *source = notebook.element(from);
    QVERIFY(source);
    if (auto *text = qobject_cast<QTextEdit *>(source)) {
        // With two lines of text, the caret sits on the first or the last line and at the very
        // start or end, which each row's key depends on.
        text->setPlainText(QStringLiteral("one\ntwo"));
        // At the start for Left, otherwise at the end.
        text->moveCursor(key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_PageUp ? QTextCursor::Start
                                                                                           : QTextCursor::End);
    }
    source->setFocus();
    // Focus changes are checked with QTRY, which retries until the expected widget has the focus
    // or the wait times out.
    QTRY_COMPARE(QApplication::focusWidget(), source);
    // The key goes to the source element itself, together with the row's modifiers.
    QTest::keyClick(source, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_COMPARE(QApplication::focusWidget(), notebook.element(to));
    // When the focus must stay put, the key must also leave the caret at the start.
    if (auto *text = qobject_cast<QTextEdit *>(source); text && to == from)
        QCOMPARE(text->textCursor().position(), 0);
}

QTEST_MAIN(TestFreeformInWindow)
#include "tst_freeforminwindow.moc"
