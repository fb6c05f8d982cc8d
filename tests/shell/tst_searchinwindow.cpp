// The search in the real window: the order of the walk over pages and categories, what ends or
// resets it, the stop, an edit made while paused, and the file test that keeps categories
// without the text from being loaded.
#include "WindowTestFolder.h"

#include "base/Seams.h"
#include "shell/AppController.h"
#include "shell/Artwork.h"
#include "shell/CategorySession.h"
#include "shell/MainWindow.h"
#include "shell/SearchController.h"

#include "base/Messages.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/UserFile.h"
#include "workspace/Elements.h"
#include "workspace/Notebook.h"
#include "workspace/TabMapping.h"
#include "workspace/TabStrip.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

using namespace lc;
using namespace lc::testing;
using namespace lc::shell;

namespace {

// A text as a field stores it: RTF with every character beyond ASCII as \uN.
QByteArray rtfOf(const QString &text)
{
    // RTF header declaring a single Arial font; the text follows as plain bytes.
    QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 ";
    for (const QChar c : text) {
        if (c.unicode() < 128 && c != u'\\' && c != u'{' && c != u'}')
            out += char(c.unicode());
        else
            out += "\\u" + QByteArray::number(qint16(c.unicode())) + "?";
    }
    // Ends the paragraph and the group with a CRLF after it.
    return out + "\\par}\r\n";
}

// One page of a test category. The default caption "-" and empty title and field give a page with
// nothing to find.
struct PageSpec {
    QString caption = QStringLiteral("-");
    QString title;
    QString field;
};

// Builds one page per spec, each with the ONE_FIELD design and exactly one field.
CategoryDocument documentOf(const QList<PageSpec> &pages)
{
    CategoryDocument doc;
    for (const PageSpec &spec : pages) {
        CategoryPage page;
        page.caption = spec.caption;
        page.title.text = spec.title;
        page.design = ONE_FIELD;
        CategoryField field;
        // A field given no text keeps the default CategoryField, so no RTF is stored for it.
        if (!spec.field.isEmpty()) {
            field.contentEmpty = false;
            field.rtf = rtfOf(spec.field);
        }
        page.fields = {field};
        doc.pages.append(page);
    }
    return doc;
}

} // namespace

class TestSearchInWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void walkVisitsHitsInOrderAndEndsAtTheStart();
    void resetsEndAPausedSearch_data();
    void resetsEndAPausedSearch();
    void emptyBoxFocusesTheBox();
    void stopWhileSkippingKeepsTheShownCategory();
    void escapeStopsWithoutLeavingTheWindow();
    void editWhilePausedIsWrittenBeforeTheNextCategory();
    void pagesWithoutTheTextStayUnbuilt();
    void theBoxKeepsTheKeyboardUnlessAFieldHit();
    void badInput_data();
    void badInput();

private:
    // Sets the name in m_column and writes the category file. The column itself is written only by
    // start, so each writeCategory must come before start.
    void writeCategory(int position, const QList<PageSpec> &pages, const QString &name = QStringLiteral("Cat"));
    void start(int category, int tab);
    void search(const QString &text);
    QString hitName() const;
    QString hitSelection() const;

    ScopedSeams m_seams;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<messages::Recorder> m_recorder;
    std::unique_ptr<AppController> m_app;
    // Category names by position, serialized to Column1.xml when start runs.
    TColumn m_column;
};

void TestSearchInWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Points the program's data folder at this test's temporary directory.
    m_seams->dataFolder = m_dir->path();
    m_recorder = std::make_unique<messages::Recorder>();
    // Every question asked during a test is answered Yes unless a test scripts otherwise.
    m_recorder->setDefaultAnswer(true);
    // Clears the column before the category files are written.
    resetColumn(m_column);
    // Every category file exists; those a test does not fill are marked empty.
    for (int c = 1; c <= 20; ++c)
        fileops::writeFile(dataFolder() + categoryFileName(c), serializeCategory(defaultCategoryDocument(), QString()));
}

void TestSearchInWindow::cleanup()
{
    // The app goes first, while the folder and recorder it was started with still exist.
    m_app.reset();
    m_recorder.reset();
    m_dir.reset();
}

void TestSearchInWindow::writeCategory(int position, const QList<PageSpec> &pages, const QString &name)
{
    // position is 1-based: position 5 writes entry 4 of the column and the fifth category file.
    m_column.columnCategories[std::size_t(position - 1)].categoryName = name;
    fileops::writeFile(dataFolder() + categoryFileName(position), serializeCategory(documentOf(pages), name));
}

void TestSearchInWindow::start(int category, int tab)
{
    // userClosingWithESC is on, so Escape in the window would end the program;
    // escapeStopsWithoutLeavingTheWindow depends on this.
    writeTestSettings([](TUser &user) { user.userClosingWithESC = true; });
    fileops::writeFile(dataFolder() + "Column1.xml", serializeColumn(m_column));
    m_app = std::make_unique<AppController>(QStringList{});
    m_app->setStartLastStepDelay(kTestStartLastStepMs);
    m_app->start();
    QTRY_VERIFY(m_app->window().isVisible());
    // Waits until start-up has finished before choosing a category, so the selection is not
    // overridden by the start's last step.
    QTRY_VERIFY(!m_app->run().startingUp());
    m_app->session().CategorySelected(category);
    // The tab index is 0-based: start(5, 3) shows the fourth page of category 5.
    QVERIFY(m_app->window().tabs().selectTab(tab));
    m_app->window().showTabState();
}

void TestSearchInWindow::search(const QString &text)
{
    m_app->window().searchBox()->setText(text);
    // Text first, then the Start click, in the order a user would do them.
    m_app->search().StartSearchClick();
}

QString TestSearchInWindow::hitName() const
{
    // After a hit on a category or page name there is no element, and the name is empty.
    const QWidget *element = m_app->search().currentSearchElement();
    return element ? element->objectName() : QString();
}

QString TestSearchInWindow::hitSelection() const
{
    const QWidget *element = m_app->search().currentSearchElement();
    // A field's selection is read through its text cursor and a line's through selectedText; any
    // other widget has no selection.
    if (auto *field = qobject_cast<const workspace::TextFieldElement *>(element))
        return field->textCursor().selectedText();
    if (auto *line = qobject_cast<const QLineEdit *>(element))
        return line->selectedText();
    return QString();
}

void TestSearchInWindow::walkVisitsHitsInOrderAndEndsAtTheStart()
{
    // Start in category 5 on tab 3 (the fourth page); hits: category 5 tab 4 (field), tab 1
    // (title, twice), category 9 (by its name), category 12 (a page name), category 2 (field).
    // Category 7 is full of other text and must never be loaded.
    writeCategory(5, {{"-", "", "nothing"},
                      {"-", "Gold and gold", ""},
                      {"-", "", ""},
                      {"-", "", "start here"},
                      {"-", "", "a GOLDEN ring"}});
    writeCategory(7, {{"-", "silver", "bronze"}, {"Other", "iron", "copper"}});
    writeCategory(9, {{"-", "", ""}}, QStringLiteral("Goldfish"));
    writeCategory(12, {{"-", "", ""}, {"Gold page", "", ""}});
    writeCategory(2, {{"-", "", "x"}, {"-", "", "pure gold here"}});
    start(5, 3);
    MainWindow &w = m_app->window();
    SearchController &s = m_app->search();

    struct Hit {
        int category;
        int tab;
        QString element; // empty: a name, nothing selected
        QString selected;
    };
    // The walk goes on from tab 3 to the end of category 5 and finds "GOLD" on tab 4. Matching
    // ignores case, but the selection keeps the stored case. It then wraps to tabs 0–2 of the same
    // category, where the title of tab 1 holds two hits. Next come the categories after 5: 7 has
    // nothing, 9 matches by its name, and 12 matches by its page caption. After 20 it wraps to 1
    // and 2, where the field on tab 1 holds a hit.
    const QList<Hit> expected = {
        {5, 4, QStringLiteral("page5rich1"), QStringLiteral("GOLD")},
        {5, 1, QStringLiteral("page2Title"), QStringLiteral("Gold")},
        {5, 1, QStringLiteral("page2Title"), QStringLiteral("gold")},
        {9, 0, QString(), QString()},
        {12, 1, QString(), QString()},
        {2, 1, QStringLiteral("page2rich1"), QStringLiteral("gold")},
    };
    search(QStringLiteral("gold"));
    for (const Hit &hit : expected) {
        // At each hit the state is 2, the box text is green, and the box shows in place of the
        // progress bar.
        QCOMPARE(s.searchState(), 2);
        QCOMPARE(m_app->session().currentCategory(), hit.category);
        QCOMPARE(w.currentCategory(), hit.category);
        QCOMPARE(w.tabs().tabIndex(), hit.tab);
        QCOMPARE(w.notebook().currentIndex(), w.tabs().shownPage()); // the page with the hit is on screen
        QCOMPARE(w.searchBox()->palette().color(QPalette::Text), QColor(0, 128, 0));
        QVERIFY(w.searchBox()->isVisibleTo(&w));
        QVERIFY(!w.searchProgressBar()->isVisibleTo(&w));
        if (!hit.element.isEmpty()) {
            QCOMPARE(hitName(), hit.element);
            QCOMPARE(hitSelection(), hit.selected);
        }
        // Continues from the current hit.
        m_app->search().startOrContinue(); // F3
    }
    // After the last hit the walk comes back to category 5 on tab 3. The state is 0 and the box
    // text turns red.
    QCOMPARE(s.searchState(), 0);
    QCOMPARE(m_app->session().currentCategory(), 5);
    QCOMPARE(w.tabs().tabIndex(), 3);
    QCOMPARE(w.notebook().currentIndex(), w.tabs().shownPage());
    QCOMPARE(w.searchBox()->palette().color(QPalette::Text), QColor(255, 0, 0));
    // 9, 12, 2 and the start category again; 7 and the empty ones were answered from the file.
    QCOMPARE(s.categoriesLoaded(), 4);
}

void TestSearchInWindow::resetsEndAPausedSearch_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("stateAfter");
    QTest::newRow("edit of the box") << "box" << 0;
    QTest::newRow("another category") << "category" << 0;
    QTest::newRow("mouse-up on the tabs") << "tabs" << 0;
    QTest::newRow("left press in the title") << "left" << 0;
    // A right press and an arrow key keep the search paused at its hit. Editing the box, choosing
    // another category, a mouse-up on the tabs, a left press and typing each end it.
    QTest::newRow("right press in the title") << "right" << 2;
    QTest::newRow("typing in the field") << "type" << 0;
    QTest::newRow("arrow in the field") << "arrow" << 2;
}

void TestSearchInWindow::resetsEndAPausedSearch()
{
    QFETCH(QString, action);
    QFETCH(int, stateAfter);
    writeCategory(1, {{"-", "a title", "word one, word two"}});
    writeCategory(3, {{"-", "", ""}});
    start(1, 0);
    MainWindow &w = m_app->window();
    search(QStringLiteral("word"));
    QCOMPARE(m_app->search().searchState(), 2);
    auto *field = w.notebook().textField(QStringLiteral("page1rich1"));
    QVERIFY(field);
    if (action == u"box")
        w.searchBox()->setText(QStringLiteral("words"));
    else if (action == u"category")
        m_app->session().CategorySelected(3);
    else if (action == u"tabs")
        Q_EMIT w.tabStripWidget()->mouseReleased(Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    else if (action == u"left" || action == u"right")
        QTest::mousePress(w.notebook().lineElement(QStringLiteral("page1Title")),
                          action == u"left" ? Qt::LeftButton : Qt::RightButton);
    else if (action == u"type")
        QTest::keyClick(field, Qt::Key_X);
    else
        QTest::keyClick(field, Qt::Key_Right);
    QCOMPARE(m_app->search().searchState(), stateAfter);
    // The resets that leave the field also turn the box text back to black.
    if (action == u"box" || action == u"category" || action == u"tabs")
        QCOMPARE(w.searchBox()->palette().color(QPalette::Text), QColor(0, 0, 0));
    if (action == u"right") {
        // Enter in the field continues instead of typing a new line.
        const QString before = field->toPlainText();
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->toPlainText(), before);
        QCOMPARE(m_app->search().searchState(), 2);
        QCOMPARE(hitSelection(), QStringLiteral("word"));
        // "word one, word two" has its first "word" at 0 and its second at 10. Return therefore
        // moved the search to the second hit instead of typing.
        QCOMPARE(field->textCursor().selectionStart(), 10);
    }
}

void TestSearchInWindow::emptyBoxFocusesTheBox()
{
    writeCategory(1, {{"-", "title", ""}});
    start(1, 0);
    MainWindow &w = m_app->window();
    w.activateWindow();
    // With an empty box the start icon is inactive. Starting then runs no search and moves the
    // keyboard to the box.
    QVERIFY(!w.startSearchIcon()->isActive());
    m_app->search().startOrContinue();
    QCOMPARE(m_app->search().searchState(), 0);
    QVERIFY(w.searchBox()->hasFocus() || QApplication::focusWidget() == w.searchBox());
    m_app->search().focusSearchBox(true); // F4
    // F4 gives the box a distinct base colour, and typing into it sets the base back to white and
    // activates the icon.
    QCOMPARE(w.searchBox()->palette().color(QPalette::Base), QColor(166, 202, 240));
    w.searchBox()->setText(QStringLiteral("t"));
    QVERIFY(w.startSearchIcon()->isActive());
    QCOMPARE(w.searchBox()->palette().color(QPalette::Base), QColor(255, 255, 255));
}

void TestSearchInWindow::stopWhileSkippingKeepsTheShownCategory()
{
    writeCategory(4, {{"-", "start", ""}});
    for (int c : {6, 8, 10, 15})
        writeCategory(c, {{"-", "plain", "no such text"}});
    start(4, 0);
    MainWindow &w = m_app->window();
    SearchController &s = m_app->search();
    int steps = 0;
    // The controller calls processPendingEvents during the walk. Replacing it lets the test press
    // Stop on exactly the sixth call.
    s.processPendingEvents = [&] {
        // The page has two elements; from the third call on the categories are being skipped.
        if (++steps == 6)
            s.JvImageQuitSearchClick();
    };
    search(QStringLiteral("zebra"));
    QCOMPARE(steps, 6);
    QCOMPARE(s.searchState(), 0);
    // The skipped categories were judged from their files and never loaded. The stop keeps
    // category 4 shown without reloading it.
    QCOMPARE(s.categoriesLoaded(), 0);
    QCOMPARE(m_app->session().currentCategory(), 4);
    QCOMPARE(w.currentCategory(), 4);
    QVERIFY(w.searchBox()->isVisibleTo(&w));
    QVERIFY(!w.searchProgressBar()->isVisibleTo(&w));
    QVERIFY(!w.quitSearchIcon()->isVisibleTo(&w));
    // The next start is a new search from the shown page, and it runs to its end.
    s.processPendingEvents = {};
    // With the hook cleared, the next start begins a new search from the shown page. It finds
    // nothing and ends red, still on category 4.
    s.startOrContinue();
    QCOMPARE(s.searchState(), 0);
    QCOMPARE(w.searchBox()->palette().color(QPalette::Text), QColor(255, 0, 0));
    QCOMPARE(m_app->session().currentCategory(), 4);
}

void TestSearchInWindow::escapeStopsWithoutLeavingTheWindow()
{
    writeCategory(4, {{"-", "start", ""}, {"-", "second", ""}});
    start(4, 0);
    MainWindow &w = m_app->window();
    SearchController &s = m_app->search();
    int steps = 0;
    s.processPendingEvents = [&] {
        // Escape on the second call; the processEvents that follows delivers it while the walk is
        // running.
        if (++steps == 2)
            QTest::keyClick(&w, Qt::Key_Escape);
        QCoreApplication::processEvents();
    };
    search(QStringLiteral("zebra"));
    QCOMPARE(s.searchState(), 0);
    QCOMPARE(steps, 2);
    // During the walk, Escape only stops the search.
    QVERIFY(!m_app->exitRequested()); // Escape would end the program with these settings
    QVERIFY(w.isVisible());
    QVERIFY(w.searchBox()->isVisibleTo(&w));
    // Without a search Escape means what it always does.
    s.processPendingEvents = {};
    // Once no search runs, the same key asks the program to exit.
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(m_app->exitRequested());
}

void TestSearchInWindow::editWhilePausedIsWrittenBeforeTheNextCategory()
{
    writeCategory(1, {{"-", "", "find me"}});
    writeCategory(2, {{"-", "", "find me too"}});
    start(1, 0);
    search(QStringLiteral("find"));
    QCOMPARE(hitName(), QStringLiteral("page1rich1"));
    auto *field = m_app->window().notebook().textField(QStringLiteral("page1rich1"));
    // Edits through a QTextCursor on the field's document, with no key events sent.
    QTextCursor cursor(field->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" EDITED"));
    QTRY_VERIFY(m_app->session().categoryChanged()); // the lock is taken after the edit
    m_app->search().startOrContinue();
    QCOMPARE(m_app->session().currentCategory(), 2);
    QCOMPARE(m_app->search().searchState(), 2);
    // Category 1's file already holds the edit once category 2 is shown, so the change was saved
    // before the walk left category 1.
    QVERIFY(fileops::readAll(dataFolder() + categoryFileName(1)).value_or(QByteArray()).contains("EDITED"));
}

void TestSearchInWindow::badInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fieldText");
    QTest::addColumn<bool>("found");
    // 255 characters is the longest search text tested. The "one short" row cannot match because
    // its field holds only 254 q's.
    const QString longWord = QString(255, u'q');
    QTest::newRow("255 characters, present") << longWord << (u"x " + longWord + u" y") << true;
    QTest::newRow("255 characters, one short") << longWord << QString(254, u'q') << false;
    // The single space matches the space in "two words".
    QTest::newRow("a single space") << QStringLiteral(" ") << QStringLiteral("two words") << true;
    // The match ignores case beyond Latin too: "Ω" in the box finds "ω" in the field.
    QTest::newRow("outside Windows-1252") << QStringLiteral("ΩMEGA") << QStringLiteral("an ωmega here") << true;
    // The field has a space between the two characters, so the pair is absent.
    QTest::newRow("outside Windows-1252, absent") << QStringLiteral("日本") << QStringLiteral("日 本") << false;
    QTest::newRow("beyond the BMP") << QStringLiteral("\U0001F600") << QStringLiteral("smile \U0001F600") << true;
}

void TestSearchInWindow::badInput()
{
    QFETCH(QString, text);
    QFETCH(QString, fieldText);
    QFETCH(bool, found);
    writeCategory(1, {{"-", "", ""}});
    writeCategory(2, {{"-", "", fieldText}});
    start(1, 0);
    search(text);
    QCOMPARE(m_app->search().searchState(), found ? 2 : 0);
    if (found) {
        QCOMPARE(m_app->session().currentCategory(), 2);
        // Compared case-folded because the selection keeps the field's case, which may differ from
        // the box.
        QCOMPARE(hitSelection().toCaseFolded(), text.toCaseFolded());
    } else {
        QCOMPARE(m_app->session().currentCategory(), 1);
        QCOMPARE(m_app->search().categoriesLoaded(), 1); // only the way back to the start
    }
}

void TestSearchInWindow::pagesWithoutTheTextStayUnbuilt()
{
    // Forty pages of hay and one needle: the walk tests the pages it passes on their stored
    // text and builds only the page with the hit.
    QList<PageSpec> pages;
    // Page 25 holds the needle; every other page holds "hay", and the titles are "day 1" to "day
    // 40".
    for (int p = 1; p <= 40; ++p)
        pages.append(
            {"-", QStringLiteral("day %1").arg(p), p == 25 ? QStringLiteral("a needle") : QStringLiteral("hay")});
    writeCategory(3, pages);
    start(3, 0);
    const workspace::Notebook &notebook = m_app->window().notebook();
    // Page numbers here are 1-based. Page 25 starts unbuilt; only the shown page 1 is built at
    // start.
    QVERIFY(notebook.unbuiltPage(25));
    search(QStringLiteral("needle"));
    SearchController &s = m_app->search();
    QCOMPARE(s.searchState(), 2);
    QCOMPARE(hitName(), QStringLiteral("page25rich1"));
    QCOMPARE(hitSelection(), QStringLiteral("needle"));
    // Tab 24 is page 25.
    QCOMPARE(m_app->window().tabs().tabIndex(), 24);
    // Page 1 is skipped because it was built when it was shown at start.
    for (int p = 2; p <= 40; ++p)
        QVERIFY2(bool(notebook.unbuiltPage(p)) == (p != 25), qPrintable(QString::number(p)));
    // On to the end: the start category is loaded again on its first page, the others unbuilt.
    s.StartSearchClick();
    QCOMPARE(s.searchState(), 0);
    QCOMPARE(m_app->window().tabs().tabIndex(), 0);
    // Page 25 is unbuilt again as well, because loading the start category again dropped every
    // built page.
    for (int p = 2; p <= 40; ++p)
        QVERIFY2(notebook.unbuiltPage(p), qPrintable(QString::number(p)));
}

void TestSearchInWindow::theBoxKeepsTheKeyboardUnlessAFieldHit()
{
    // The box is hidden during the walk; a page name hit leaves the keyboard in it, a hit in a
    // field takes it there.
    writeCategory(6, {{"-", "", "start"}, {"Tea page", "", ""}, {"-", "", "green tea"}});
    start(6, 0);
    MainWindow &w = m_app->window();
    w.activateWindow();
    QLineEdit *box = w.searchBox();
    box->setFocus();
    // Waits, because focus arrives through window activation events.
    QTRY_COMPARE(QApplication::focusWidget(), box);
    box->setText(QStringLiteral("tea"));
    // Return in the box starts the search, and a second Return continues it.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(m_app->search().searchState(), 2);
    QCOMPARE(w.tabs().tabIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), box);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(hitName(), QStringLiteral("page3rich1"));
    QCOMPARE(QApplication::focusWidget(), m_app->search().currentSearchElement());
}

QTEST_MAIN(TestSearchInWindow)
#include "tst_searchinwindow.moc"
