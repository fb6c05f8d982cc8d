// The window and the data folder it shares with other machines: a new version of the category
// on screen is shown within 2 s with the page, the field and the caret kept; with unsaved edits
// nothing is reloaded and the merge is asked for instead; a conflict copy is told once, also
// across a restart; the search finds text that only a conflict copy holds.
#include "WindowTestFolder.h"

#include "base/Seams.h"
#include "shell/AppController.h"
#include "shell/CategoryButton.h"
#include "shell/CategorySession.h"
#include "shell/FolderWatch.h"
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

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

using namespace lc;
using namespace lc::testing;
using namespace lc::shell;

namespace {

// Wraps Latin-1 text in a minimal RTF group with one font and one paragraph.
QByteArray rtfOf(const QString &text)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 " + text.toLatin1() + "\\par}\r\n";
}

// One page's caption and the plain text of its single field; an empty text leaves the field at its
// defaults.
struct PageSpec {
    QString caption;
    QString field;
};

// Makes one single-field page per spec, in order.
CategoryDocument documentOf(const QList<PageSpec> &pages)
{
    CategoryDocument doc;
    for (const PageSpec &spec : pages) {
        CategoryPage page;
        page.caption = spec.caption;
        page.design = ONE_FIELD;
        CategoryField field;
        if (!spec.field.isEmpty()) {
            field.contentEmpty = false;
            field.rtf = rtfOf(spec.field);
        }
        page.fields = {field};
        doc.pages.append(page);
    }
    return doc;
}

// A conflict copy's file name in a sync engine's pattern; the tests look for this exact name in
// the messages.
const QString kSyncthingCopy = QStringLiteral("01-02-Category.sync-conflict-20261213-101010-ABCDEF7.lcw");

} // namespace

class TestFolderWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void arrivingVersionIsShownWithTheCaretKept_data();
    void arrivingVersionIsShownWithTheCaretKept();
    void unsavedEditIsNotReloaded();
    void keyboardOutsideThePageStaysThere();
    void arrivingColumnIsShown();
    void ownSaveReloadsNothing();
    void conflictCopyIsToldOnce();
    void searchFindsTextOnlyAConflictCopyHolds();
    void conflictCopyFromAKnownVersionIsMerged_data();
    void conflictCopyFromAKnownVersionIsMerged();

private:
    // The name also goes into m_column, so the column that start() writes matches the category
    // files. Positions start at 1.
    void writeCategory(int position, const QList<PageSpec> &pages, const QString &name = QStringLiteral("Cat"));
    // As a sync engine delivers a file: a temporary file renamed over the old one.
    void deliver(const QString &fileName, const QByteArray &bytes);
    // The three ways an arriving file may replace the old one.
    enum class Delivery { RenamedOver, DeletedThenWritten, WrittenInPlace };
    void deliver(Delivery how, const QString &fileName, const QByteArray &bytes);
    void start();
    workspace::TextFieldElement *field(const QString &name) const;
    QStringList informations(const QString &containing) const;

    ScopedSeams m_seams;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<messages::Recorder> m_recorder;
    std::unique_ptr<AppController> m_app;
    // The column that start() writes, so tests can change it before the application starts.
    TColumn m_column;
};

void TestFolderWatch::init()
{
    // Every one of the 20 positions gets a default category file. Then category 1 is written as
    // "Home" with three pages, whose second page's text the caret test edits.
    m_dir = std::make_unique<QTemporaryDir>();
    m_seams->dataFolder = m_dir->path();
    m_recorder = std::make_unique<messages::Recorder>();
    m_recorder->setDefaultAnswer(true);
    resetColumn(m_column);
    for (int c = 1; c <= 20; ++c)
        fileops::writeFile(dataFolder() + categoryFileName(c), serializeCategory(defaultCategoryDocument(), QString()));
    writeCategory(1, {{"First", "one"}, {"Second", "The quick brown fox"}, {"Third", "three"}}, "Home");
}

void TestFolderWatch::cleanup()
{
    m_app.reset();
    m_recorder.reset();
    m_dir.reset();
}

void TestFolderWatch::writeCategory(int position, const QList<PageSpec> &pages, const QString &name)
{
    m_column.columnCategories[std::size_t(position - 1)].categoryName = name;
    fileops::writeFile(dataFolder() + categoryFileName(position), serializeCategory(documentOf(pages), name));
}

void TestFolderWatch::deliver(const QString &fileName, const QByteArray &bytes)
{
    // The temporary file is made in the same folder and then replaces the target, so the old file
    // is swapped in one step.
    const QString temporary = dataFolder() + u".syncthing." + fileName + u".tmp";
    QVERIFY(fileops::writeFile(temporary, bytes));
    QVERIFY(fileops::replace(temporary, dataFolder() + fileName));
}

void TestFolderWatch::deliver(Delivery how, const QString &fileName, const QByteArray &bytes)
{
    switch (how) {
    case Delivery::RenamedOver:
        deliver(fileName, bytes);
        break;
    case Delivery::DeletedThenWritten:
        // The old file is gone for longer than a burst: the program must wait for the new one,
        // not make an empty category in its place.
        QVERIFY(fileops::remove(dataFolder() + fileName));
        // The gap lasts more than two settle periods, so the watcher sees the folder without the
        // file.
        QTest::qWait(2 * FolderWatch::kSettleMs + 100);
        QVERIFY(!fileops::exists(dataFolder() + fileName));
        QVERIFY(fileops::writeFile(dataFolder() + fileName, bytes));
        break;
    case Delivery::WrittenInPlace:
        QVERIFY(fileops::writeFile(dataFolder() + fileName, bytes));
        break;
    }
}

void TestFolderWatch::start()
{
    writeTestSettings();
    // The column is written at start, after the test has adjusted m_column.
    fileops::writeFile(dataFolder() + "Column1.xml", serializeColumn(m_column));
    m_app = std::make_unique<AppController>(QStringList{});
    m_app->setStartLastStepDelay(kTestStartLastStepMs);
    m_app->start();
    QTRY_VERIFY(m_app->window().isVisible());
    QTRY_VERIFY(!m_app->run().startingUp());
    // Focus and key tests need an active window.
    m_app->window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_app->window()));
}

workspace::TextFieldElement *TestFolderWatch::field(const QString &name) const
{
    // Returns null when no field has that name. A found field is loaded before use, so its text
    // can be read.
    workspace::TextFieldElement *f = m_app->window().notebook().textField(name);
    if (f)
        f->ensureLoaded();
    return f;
}

// Information messages that contain the given text.
QStringList TestFolderWatch::informations(const QString &containing) const
{
    QStringList found;
    for (const QString &text : m_recorder->texts(messages::Recorder::Kind::Information)) {
        if (text.contains(containing))
            found << text;
    }
    return found;
}

void TestFolderWatch::arrivingVersionIsShownWithTheCaretKept_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("temporary file renamed over it") << int(Delivery::RenamedOver);
    QTest::newRow("deleted, then written anew") << int(Delivery::DeletedThenWritten);
    QTest::newRow("written in place") << int(Delivery::WrittenInPlace);
}

// Runs once for each delivery method and checks that the page, the field and the caret survive a
// reload.
void TestFolderWatch::arrivingVersionIsShownWithTheCaretKept()
{
    QFETCH(int, how);
    start();
    MainWindow &w = m_app->window();
    QVERIFY(w.tabs().selectTab(1));
    w.showTabState();
    workspace::TextFieldElement *text = field(QStringLiteral("page2rich1"));
    QCOMPARE(text->toPlainText(), QStringLiteral("The quick brown fox"));
    text->setFocus();
    QTextCursor cursor = text->textCursor();
    // Caret at 10 in "The quick brown fox", just before the "b" of "brown".
    cursor.setPosition(10);
    text->setTextCursor(cursor);

    deliver(Delivery(how), categoryFileName(1),
            serializeCategory(
                documentOf({{"First", "one"}, {"Second", "The slow brown fox jumps"}, {"Third", "three"}}), "Home"));
    // The new version must be shown within 2 s.
    QTRY_COMPARE_WITH_TIMEOUT(field(QStringLiteral("page2rich1"))->toPlainText(),
                              QStringLiteral("The slow brown fox jumps"), 2000);
    QCOMPARE(w.tabs().tabIndex(), 1);
    QCOMPARE(w.focusWidget(), field(QStringLiteral("page2rich1")));
    // The caret keeps position 10; in "The slow brown fox jumps" that is just after the "b".
    QCOMPARE(field(QStringLiteral("page2rich1"))->textCursor().position(), 10);
    QVERIFY(!m_app->session().categoryChanged());

    // The next keystroke lands at the caret, and the edit locks without a reload.
    QTest::keyClick(field(QStringLiteral("page2rich1")), Qt::Key_X);
    QTRY_VERIFY(m_app->session().categoryChanged());
    QCOMPARE(field(QStringLiteral("page2rich1"))->toPlainText(), QStringLiteral("The slow bxrown fox jumps"));
    QVERIFY(m_recorder->texts(messages::Recorder::Kind::Error).isEmpty());
}

void TestFolderWatch::unsavedEditIsNotReloaded()
{
    start();
    int merges = 0;
    // Merges are counted instead of carried out.
    m_app->folderWatch().mergeChangedFile = [&merges] { ++merges; };
    workspace::TextFieldElement *text = field(QStringLiteral("page1rich1"));
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, QStringLiteral(" typed"));
    QTRY_VERIFY(m_app->session().categoryChanged());

    // The arriving version has one page; with an edit unsaved here, the text and all three pages
    // must stay.
    deliver(categoryFileName(1), serializeCategory(documentOf({{"First", "their version"}}), "Home"));
    QTRY_COMPARE_WITH_TIMEOUT(merges, 1, 2000);
    QCOMPARE(field(QStringLiteral("page1rich1"))->toPlainText(), QStringLiteral("one typed"));
    QCOMPARE(m_app->window().tabs().numberOfPages(), 3);
    // More changes of the folder do not ask again for the same version.
    QVERIFY(fileops::writeFile(dataFolder() + "unrelated.txt", "x"));
    QTest::qWait(2 * FolderWatch::kSettleMs + 100);
    QCOMPARE(merges, 1);
    QCOMPARE(field(QStringLiteral("page1rich1"))->toPlainText(), QStringLiteral("one typed"));
}

void TestFolderWatch::keyboardOutsideThePageStaysThere()
{
    // Typing a search while another machine's version arrives: the keys stay in the search box.
    start();
    MainWindow &w = m_app->window();
    w.searchBox()->setFocus();
    QTest::keyClicks(w.searchBox(), QStringLiteral("fo"));
    deliver(categoryFileName(1), serializeCategory(documentOf({{"First", "new one"}}), "Home"));
    // The reload is done once the window shows the version's single page.
    QTRY_COMPARE_WITH_TIMEOUT(w.tabs().numberOfPages(), 1, 2000);
    QCOMPARE(field(QStringLiteral("page1rich1"))->toPlainText(), QStringLiteral("new one"));
    QCOMPARE(w.focusWidget(), w.searchBox());
    QTest::keyClicks(w.searchBox(), QStringLiteral("x"));
    // "fo" typed before the reload and "x" after it join to "fox" in the search box.
    QCOMPARE(w.searchBox()->text(), QStringLiteral("fox"));
    QVERIFY(!m_app->session().categoryChanged());
}

void TestFolderWatch::arrivingColumnIsShown()
{
    start();
    TColumn theirs = m_column;
    // Renames the category at position 3; its button is numbered 3 as well.
    theirs.columnCategories[2].categoryName = QStringLiteral("Renamed elsewhere");
    deliver(QStringLiteral("Column1.xml"), serializeColumn(theirs));
    QTRY_COMPARE_WITH_TIMEOUT(m_app->column().columnCategories[2].categoryName, QStringLiteral("Renamed elsewhere"),
                              2000);
    QCOMPARE(m_app->window().categoryButton(3)->text(), QStringLiteral("Renamed elsewhere"));
    QVERIFY(m_recorder->texts(messages::Recorder::Kind::Error).isEmpty());
}

void TestFolderWatch::ownSaveReloadsNothing()
{
    start();
    int merges = 0;
    m_app->folderWatch().mergeChangedFile = [&merges] { ++merges; };
    workspace::TextFieldElement *text = field(QStringLiteral("page1rich1"));
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, QStringLiteral(" more"));
    QTRY_VERIFY(m_app->session().categoryChanged());
    // Saves here and types on; the watcher must take the saved file as our own.
    m_app->session().saveCommand();
    QVERIFY(!m_app->session().categoryChanged());
    const int position = text->textCursor().position();
    // Typing on after the save: a reload of our own file would move the caret or drop text.
    QTest::keyClicks(text, QStringLiteral("!"));
    // Waits past two settle periods, long enough for any reload to have happened.
    QTest::qWait(2 * FolderWatch::kSettleMs + 200);
    QCOMPARE(text->toPlainText(), QStringLiteral("one more!"));
    QCOMPARE(text->textCursor().position(), position + 1);
    QCOMPARE(merges, 0);
}

void TestFolderWatch::conflictCopyIsToldOnce()
{
    start();
    writeCategory(2, {{"Ideas", "kept apart"}}, "Work");
    // Moves the written category to the conflict copy name while the program runs.
    QVERIFY(fileops::replace(dataFolder() + categoryFileName(2), dataFolder() + kSyncthingCopy));
    QTRY_COMPARE_WITH_TIMEOUT(informations(kSyncthingCopy).size(), 1, 2000);
    const QString told = informations(kSyncthingCopy).first();
    // The message names the copy's full path, its position and the sync engine.
    QVERIFY2(told.contains(dataFolder() + kSyncthingCopy), qPrintable(told));
    QVERIFY2(told.contains(QLatin1String("position 2")), qPrintable(told));
    QVERIFY2(told.contains(QLatin1String("Syncthing")), qPrintable(told));

    // Another change in the folder: not told again.
    QVERIFY(fileops::writeFile(dataFolder() + "unrelated.txt", "x"));
    QTest::qWait(2 * FolderWatch::kSettleMs + 100);
    QCOMPARE(informations(kSyncthingCopy).size(), 1);

    // A restart tells only the copy that came while the program was not running.
    m_app.reset();
    const QString second = QStringLiteral("01-05-Category (conflicted copy 2026-12-13 111213).lcw");
    QVERIFY(fileops::writeFile(dataFolder() + second, serializeCategory(documentOf({{"P", "x"}}), "Five")));
    m_recorder->clear();
    start();
    QTRY_COMPARE_WITH_TIMEOUT(informations(second).size(), 1, 3000);
    QTest::qWait(2 * FolderWatch::kSettleMs + 100);
    QCOMPARE(informations(kSyncthingCopy).size(), 0);
    QCOMPARE(informations(second).size(), 1);
    QVERIFY(fileops::exists(dataFolder() + kSyncthingCopy));
    QVERIFY(fileops::exists(dataFolder() + second));
}

void TestFolderWatch::conflictCopyFromAKnownVersionIsMerged_data()
{
    QTest::addColumn<QString>("copyChanges");
    QTest::addColumn<bool>("unsavedHere");
    QTest::addColumn<bool>("merged");
    QTest::newRow("another page") << "Third" << false << true;
    QTest::newRow("the same field") << "First" << false << false;
    QTest::newRow("unsaved edit here") << "Third" << true << false;
}

// Another machine's version arrives and is shown; then a sync engine's conflict copy arrives,
// made from the version this copy had shown before. Where the changes do not collide, the copy's
// change joins the category (file and page) and the user is told once; otherwise the copy is
// announced as any other. The copy stays either way.
void TestFolderWatch::conflictCopyFromAKnownVersionIsMerged()
{
    // Rows: a change on another page is merged; a change to the field that changed here is not;
    // nor is any change while edits here are unsaved.
    QFETCH(QString, copyChanges);
    QFETCH(bool, unsavedHere);
    QFETCH(bool, merged);
    start();
    const QString copyName = QStringLiteral("01-01-Category.sync-conflict-20261213-101010-ABCDEF7.lcw");
    // First a version with page 1 changed arrives and is shown; the copy below is built from the
    // version before it.
    deliver(categoryFileName(1),
            serializeCategory(documentOf({{"First", "one there"}, {"Second", "The quick brown fox"}, {"Third", "three"}}),
                              "Home"));
    QTRY_COMPARE_WITH_TIMEOUT(field(QStringLiteral("page1rich1"))->toPlainText(), QStringLiteral("one there"), 2000);
    if (unsavedHere) {
        workspace::TextFieldElement *text = field(QStringLiteral("page2rich1"));
        text->setFocus();
        text->moveCursor(QTextCursor::End);
        QTest::keyClicks(text, QStringLiteral(" typed"));
        QTRY_VERIFY(m_app->session().categoryChanged());
    }
    // The copy starts from the earlier version, with the text of the chosen page extended.
    QList<PageSpec> copyPages = {{"First", "one"}, {"Second", "The quick brown fox"}, {"Third", "three"}};
    for (PageSpec &page : copyPages) {
        if (page.caption == copyChanges)
            page.field += QStringLiteral(" from the copy");
    }
    deliver(copyName, serializeCategory(documentOf(copyPages), "Home"));

    const auto told = [&] { return informations(copyName).size(); };
    QTRY_COMPARE_WITH_TIMEOUT(told(), 1, 3000);
    const QString message = informations(copyName).first();
    QVERIFY(fileops::exists(dataFolder() + copyName));
    const QByteArray inFile = *fileops::readAll(dataFolder() + categoryFileName(1));
    // Merged, the file holds both changes and page 3 shows the copy's text. Otherwise the file
    // holds nothing from the copy.
    if (merged) {
        QVERIFY2(message.contains(QLatin1String("merged")), qPrintable(message));
        QVERIFY(inFile.contains("one there"));
        QVERIFY(inFile.contains("three from the copy"));
        QTRY_COMPARE_WITH_TIMEOUT(field(QStringLiteral("page3rich1"))->toPlainText(),
                                  QStringLiteral("three from the copy"), 2000);
    } else {
        QVERIFY2(message.contains(QLatin1String("was found")), qPrintable(message));
        QVERIFY(!inFile.contains("from the copy"));
    }
    // The unsaved edit here survives whatever happens to the copy.
    if (unsavedHere)
        QCOMPARE(field(QStringLiteral("page2rich1"))->toPlainText(), QStringLiteral("The quick brown fox typed"));
    // After two more settle periods the copy is still told only once.
    QTest::qWait(2 * FolderWatch::kSettleMs + 100);
    QCOMPARE(told(), 1);
}

void TestFolderWatch::searchFindsTextOnlyAConflictCopyHolds()
{
    // The word exists only in the copy: category 2 is written with it, moved to the copy name,
    // then written again without it.
    writeCategory(2, {{"-", "nothing here"}, {"Ideas", "a zephyr in spring"}}, "Work");
    QVERIFY(fileops::replace(dataFolder() + categoryFileName(2), dataFolder() + kSyncthingCopy));
    writeCategory(2, {{"-", "nothing here"}}, "Work");
    start();
    QTRY_COMPARE_WITH_TIMEOUT(informations(kSyncthingCopy).size(), 1, 3000);

    // The search box has "Zephyr" and the text "zephyr", so the hit needs a case-insensitive
    // match.
    m_app->window().searchBox()->setText(QStringLiteral("Zephyr"));
    m_app->search().StartSearchClick();
    QCOMPARE(m_app->search().searchState(), 0); // the walk ended without a hit in a category
    // The search stays on category 1, since no category holds the word.
    QCOMPARE(m_app->session().currentCategory(), 1);
    // One information gives the copy's path, its page and caption, and the category's name and
    // position.
    const QStringList hits = informations(QStringLiteral("is also found"));
    QCOMPARE(hits.size(), 1);
    QVERIFY2(hits.first().contains(dataFolder() + kSyncthingCopy), qPrintable(hits.first()));
    QVERIFY2(hits.first().contains(QLatin1String("page 2 \"Ideas\"")), qPrintable(hits.first()));
    QVERIFY2(hits.first().contains(QLatin1String("\"Work\" (position 2)")), qPrintable(hits.first()));

    // A word no copy holds tells nothing.
    m_recorder->clear();
    m_app->window().searchBox()->setText(QStringLiteral("absent"));
    m_app->search().StartSearchClick();
    QVERIFY(informations(QStringLiteral("is also found")).isEmpty());
}

QTEST_MAIN(TestFolderWatch)
#include "tst_folderwatch.moc"
