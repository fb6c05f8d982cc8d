// The pages of a category in the real window: after every page command the notebook shows the
// page of the selected tab, the scroll bar stands at that tab and the strip has one tab a page.
#include "WindowTestFolder.h"

#include "base/Seams.h"
#include "shell/AppController.h"
#include "shell/CategorySession.h"
#include "shell/ColumnController.h"
#include "shell/MainWindow.h"
#include "shell/PagesController.h"

#include "base/Messages.h"
#include "pagemodel/ElementNames.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/UserFile.h"
#include "workspace/Elements.h"
#include "workspace/Notebook.h"
#include "workspace/TabMapping.h"
#include "workspace/TabStrip.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace lc;
using namespace lc::testing;
using namespace lc::shell;

class TestPagesInWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void commandsKeepTheViewInStep();
    void savedFileHasTabOrder();
    void resizingIsNoEdit();
    void showingAPageIsNoEdit();
    void pageLeftLongAgoComesBackWithItsEdits();
    void searchBoxIsTheFirstTabStop();
    void renameEndsWhenTheUserTurnsAway_data();
    void renameEndsWhenTheUserTurnsAway();

private:
    QString viewError() const;
    void startWith(int pages);

    ScopedSeams m_seams;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<messages::Recorder> m_recorder;
    std::unique_ptr<AppController> m_app;
};

void TestPagesInWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_seams->dataFolder = m_dir->path();
    // A category without a file is waited for before it is made: no other copy writes it.
    m_seams->wait = [](int) {};
    m_recorder = std::make_unique<messages::Recorder>();
    m_recorder->setDefaultAnswer(true);
}

void TestPagesInWindow::cleanup()
{
    m_app.reset();
    m_recorder.reset();
    m_dir.reset();
}

void TestPagesInWindow::startWith(int pages)
{
    writeTestSettings();
    writeTestColumn({"Tests"});
    CategoryDocument doc;
    for (int i = 1; i <= pages; ++i) {
        CategoryPage page;
        page.caption = QStringLiteral("P%1").arg(i);
        page.title.text = QStringLiteral("Title %1").arg(i);
        page.design = ONE_FIELD;
        page.fields = {CategoryField{}};
        doc.pages.append(page);
    }
    fileops::writeFile(dataFolder() + categoryFileName(1), serializeCategory(doc, "Tests"));

    m_app = std::make_unique<AppController>(QStringList{});
    m_app->setStartLastStepDelay(kTestStartLastStepMs);
    m_app->start();
    QTRY_VERIFY(m_app->window().isVisible());
    QTRY_VERIFY(!m_app->run().startingUp());
}

QString TestPagesInWindow::viewError() const
{
    MainWindow &w = m_app->window();
    const QString model = w.tabs().invariantError();
    if (!model.isEmpty())
        return model;
    return w.tabs().viewError(w.notebook().currentIndex(), w.scrollBar()->value(), w.tabStripWidget()->count());
}

void TestPagesInWindow::commandsKeepTheViewInStep()
{
    startWith(3);
    MainWindow &w = m_app->window();
    QCOMPARE(viewError(), QString());
    QCOMPARE(w.tabs().captions(), QStringList({"P1", "P2", "P3"}));

    w.tabStripWidget()->setCurrentIndex(1); // as a click does
    QCOMPARE(viewError(), QString());
    m_app->pages().InsertPage();
    QCOMPARE(viewError(), QString());
    QCOMPARE(w.tabs().captions(), QStringList({"P1", "P2", "-", "P3"}));
    QCOMPARE(w.tabs().tabIndex(), 2);

    m_app->pages().MovePageRightWithKey();
    QCOMPARE(viewError(), QString());
    QCOMPARE(w.tabs().captions(), QStringList({"P1", "P2", "P3", "-"}));

    w.tabStripWidget()->setCurrentIndex(0);
    Q_EMIT w.tabMoveRequested(0, 2); // a finished drag of the first tab to the third place
    QCOMPARE(viewError(), QString());
    QCOMPARE(w.tabs().captions(), QStringList({"P2", "P3", "P1", "-"}));

    w.scrollBar()->setValue(1);
    QCOMPARE(viewError(), QString());
    QCOMPARE(w.tabs().tabIndex(), 0);

    m_app->pages().mnuDeletePageClick(); // P2 has a title: the question is asked and answered Yes
    QCOMPARE(viewError(), QString());
    QCOMPARE(w.tabs().captions(), QStringList({"P3", "P1", "-"}));
    QCOMPARE(m_recorder->texts(), QStringList{"Do you really want to delete the Page 'P2'?"});
    QVERIFY(m_app->session().categoryChanged());
}

void TestPagesInWindow::savedFileHasTabOrder()
{
    startWith(3);
    MainWindow &w = m_app->window();
    Q_EMIT w.tabMoveRequested(2, 0);
    QCOMPARE(w.tabs().captions(), QStringList({"P3", "P1", "P2"}));
    m_app->session().SaveCategory();
    const CategoryDocument saved =
        parseCategoryFileBytes(*fileops::readAll(dataFolder() + categoryFileName(1))).document;
    QStringList captions, titles;
    for (const CategoryPage &page : saved.pages) {
        captions.append(page.caption);
        titles.append(page.title.text);
    }
    QCOMPARE(captions, QStringList({"P3", "P1", "P2"}));
    QCOMPARE(titles, QStringList({"Title 3", "Title 1", "Title 2"}));
    QVERIFY(!isFileReadOnly(dataFolder() + categoryFileName(1)));

    // Loading it again gives the identity mapping in the new order.
    m_app->session().LoadCategory();
    QCOMPARE(w.tabs().captions(), QStringList({"P3", "P1", "P2"}));
    for (int t = 0; t < 3; ++t)
        QCOMPARE(w.tabs().tabToPage(t), t);
    QCOMPARE(viewError(), QString());
}

void TestPagesInWindow::resizingIsNoEdit()
{
    // A new size changes the text zoom of every field; that must not count as typing.
    startWith(2);
    MainWindow &w = m_app->window();
    const int zoom = w.layoutValues().richEditZoom;
    w.resize(w.width() - 200, w.height() / 2);
    QCoreApplication::processEvents();
    QVERIFY(w.layoutValues().richEditZoom != zoom);
    QCoreApplication::processEvents();
    QVERIFY(!m_app->session().categoryChanged());
    QVERIFY(!isFileReadOnly(dataFolder() + categoryFileName(1)));
    QVERIFY(m_recorder->entries().isEmpty());
}

void TestPagesInWindow::showingAPageIsNoEdit()
{
    // A page shown for the first time gets its elements then; filling them is no typing.
    startWith(3);
    MainWindow &w = m_app->window();
    QVERIFY(w.tabs().selectTab(2));
    m_app->pages().advTabSetClick();
    QCoreApplication::processEvents();
    QCOMPARE(w.notebook().lineElement(pagemodel::titleLineName(3))->text(), QStringLiteral("Title 3"));
    QCoreApplication::processEvents();
    QVERIFY(!m_app->session().categoryChanged());
    QVERIFY(!isFileReadOnly(dataFolder() + categoryFileName(1)));
}

// A page not shown for many page changes gives its elements back; typed text, the caret and the
// saved file are what they would have been had it kept them.
void TestPagesInWindow::pageLeftLongAgoComesBackWithItsEdits()
{
    startWith(10);
    MainWindow &w = m_app->window();
    const auto visitOthers = [&] {
        for (int tab = 2; tab < 10; ++tab)
            m_app->pages().selectTab(tab);
        m_app->pages().selectTab(0);
        QCoreApplication::processEvents();
    };
    m_app->pages().selectTab(1);
    workspace::TextFieldElement *field = w.notebook().textField(pagemodel::textFieldName(2, 1));
    QVERIFY(field && field->isVisible());
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("typed note"));
    QTRY_VERIFY(m_app->session().categoryChanged());
    visitOthers();
    QVERIFY(!w.notebook().hasElementsOnPage(2));
    QVERIFY(m_app->session().categoryChanged());

    m_app->pages().selectTab(1);
    field = w.notebook().textField(pagemodel::textFieldName(2, 1));
    QCOMPARE(field->toPlainText(), QStringLiteral("typed note"));
    QCOMPARE(field->textCursor().position(), 10);
    m_app->session().saveCommand();
    QVERIFY(!m_app->session().categoryChanged());
    const QByteArray saved = fileops::readAll(dataFolder() + categoryFileName(1)).value_or(QByteArray());
    QVERIFY(saved.contains("typed note"));

    // Released again without an edit, the page is saved as it was.
    visitOthers();
    QVERIFY(!w.notebook().hasElementsOnPage(2));
    m_app->session().displaySaveButton();
    m_app->session().saveCommand();
    QCOMPARE(fileops::readAll(dataFolder() + categoryFileName(1)).value_or(QByteArray()), saved);
    QVERIFY(m_recorder->entries().isEmpty());
}

void TestPagesInWindow::renameEndsWhenTheUserTurnsAway_data()
{
    QTest::addColumn<bool>("category");
    QTest::addColumn<QString>("how");
    for (const bool category : {true, false}) {
        const char *what = category ? "category" : "page";
        for (const char *how : {"another program", "window resized", "press on the frame"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(what, how))) << category << QString::fromLatin1(how);
    }
}

// The box stands over a button or tab and holds locks: turning to another program, resizing
// the window or pressing on its frame takes the new name and closes it.
void TestPagesInWindow::renameEndsWhenTheUserTurnsAway()
{
    QFETCH(bool, category);
    QFETCH(QString, how);
    startWith(2);
    MainWindow &w = m_app->window();
    if (category)
        m_app->columnController().renameCategory(1);
    else
        m_app->pages().renamePage();
    QLineEdit *edit = w.renameEdit();
    QVERIFY(edit->isVisible());
    edit->setText(QStringLiteral("Renamed"));

    if (how == u"another program") {
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    } else if (how == u"window resized") {
        w.resize(w.width() - 40, w.height() - 30);
    } else {
        QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(15, w.height() / 2)); // the left band
        QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(15, w.height() / 2));
    }
    QVERIFY(!edit->isVisible());
    if (category) {
        QCOMPARE(m_app->column().columnCategories[0].categoryName, QStringLiteral("Renamed"));
        // The column file is written and its lock released.
        QCOMPARE(parseColumnFileBytes(*fileops::readAll(dataFolder() + "Column1.xml")).columnCategories[0].categoryName,
                 QStringLiteral("Renamed"));
        QVERIFY(!isFileReadOnly(dataFolder() + "Column1.xml"));
    } else {
        QCOMPARE(w.tabs().captions(), QStringList({"Renamed", "P2"}));
    }
}

// The first stop of Tab in the window, after each load of a category.
void TestPagesInWindow::searchBoxIsTheFirstTabStop()
{
    startWith(2);
    MainWindow &w = m_app->window();
    const auto firstStop = [&w]() -> QWidget * {
        for (QWidget *next = w.nextInFocusChain(); next && next != &w; next = next->nextInFocusChain()) {
            if (next->focusPolicy() & Qt::TabFocus)
                return next;
        }
        return nullptr;
    };
    QCOMPARE(firstStop(), static_cast<QWidget *>(w.searchBox()));
    m_app->session().CategorySelected(2);
    QCOMPARE(firstStop(), static_cast<QWidget *>(w.searchBox()));
}

QTEST_MAIN(TestPagesInWindow)
#include "tst_pagesinwindow.moc"
