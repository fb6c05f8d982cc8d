// Moving a category in the real window while events arrive between the file swaps: the window
// is closed and a field typed into in the middle of a three-step move. The close waits for the
// end of the move, the typing is refused, and every category ends under its right name.
#include "WindowTestFolder.h"

#include "base/Seams.h"
#include "shell/AppController.h"
#include "shell/CategorySession.h"
#include "shell/ColumnController.h"
#include "shell/FolderWatch.h"
#include "shell/MainWindow.h"
#include "shell/TrayController.h"

#include "base/Messages.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/ConflictCopies.h"
#include "storage/DataFolderSetup.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/UserFile.h"
#include "storage/VersionStore.h"
#include "workspace/Elements.h"
#include "workspace/Notebook.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace lc;
using namespace lc::testing;
using namespace lc::shell;

class TestCategoryMoveInWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void closeAndTypingWaitForTheMove();
    void minimiseWaitsForTheMove();
    void moveRefusedWhenAFileChangedElsewhere();
    void minimiseKeysDuringAMoveAreIgnored_data();
    void minimiseKeysDuringAMoveAreIgnored();
    void keyOnCategoryLockedElsewhereAsks_data();
    void keyOnCategoryLockedElsewhereAsks();
    void versionsFollowTheMovedCategory();

private:
    void startWithFiveCategories();
    QString titleInFile(int position) const;
    QByteArray fileBytes(int position) const;

    ScopedSeams m_seams;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<messages::Recorder> m_recorder;
    std::unique_ptr<AppController> m_app;
};

void TestCategoryMoveInWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_seams->dataFolder = m_dir->path();
    m_recorder = std::make_unique<messages::Recorder>();
    m_recorder->setDefaultAnswer(true);
}

void TestCategoryMoveInWindow::cleanup()
{
    m_app.reset();
    m_recorder.reset();
    m_dir.reset();
}

void TestCategoryMoveInWindow::startWithFiveCategories()
{
    writeTestSettings([](TUser &user) {
        user.userShowInstance = TASKBAR;
        user.userColumn1.columnLastSelectedCategory = 1;
    });
    QStringList names;
    for (int n = 1; n <= 5; ++n) {
        names << QStringLiteral("C%1").arg(n);
        CategoryDocument doc;
        CategoryPage page;
        page.caption = QStringLiteral("P%1").arg(n);
        page.title.text = QStringLiteral("Title %1").arg(n);
        page.design = ONE_FIELD;
        page.fields = {CategoryField{}};
        doc.pages.append(page);
        fileops::writeFile(dataFolder() + categoryFileName(n), serializeCategory(doc, QStringLiteral("C%1").arg(n)));
    }
    writeTestColumn(names);

    m_app = std::make_unique<AppController>(QStringList{});
    m_app->setStartLastStepDelay(kTestStartLastStepMs);
    m_app->start();
    QTRY_VERIFY(m_app->window().isVisible());
    QTRY_VERIFY(!m_app->run().startingUp());
    QCOMPARE(m_app->session().currentCategory(), 1);
}

QByteArray TestCategoryMoveInWindow::fileBytes(int position) const
{
    return fileops::readAll(dataFolder() + categoryFileName(position)).value_or(QByteArray());
}

QString TestCategoryMoveInWindow::titleInFile(int position) const
{
    const CategoryDocument doc = parseCategoryFileBytes(fileBytes(position)).document;
    return doc.pages.isEmpty() ? QString() : doc.pages.first().title.text;
}

void TestCategoryMoveInWindow::closeAndTypingWaitForTheMove()
{
    startWithFiveCategories();
    QSignalSpy quit(m_app.get(), &AppController::quitRequested);
    int steps = 0;
    bool typed = false;
    m_app->columnController().setBetweenStepsHook([&] {
        if (++steps != 2)
            return;
        // In the middle: the files of two steps are swapped, one is still to go.
        m_app->window().close();
        workspace::TextFieldElement *field =
            m_app->window().notebook().getFirstTextFieldOfPage(m_app->window().tabs().shownPage() + 1);
        QVERIFY(field);
        QTest::keyClicks(field, QStringLiteral("zz"));
        typed = field->toPlainText().contains(u"zz");
        QCoreApplication::processEvents();
        QVERIFY(!m_app->exitRequested());
        QCOMPARE(quit.count(), 0);
    });

    QCOMPARE(m_app->columnController().moveCategory(3, +1), 3);
    QCOMPARE(steps, 3);
    QVERIFY(typed);

    // The close ran once the move had finished.
    QVERIFY(m_app->exitRequested());
    QCOMPARE(quit.count(), 1);

    // Category 1 went to position 4, the others moved up; every file under its right name.
    const QStringList expected{"Title 2", "Title 3", "Title 4", "Title 1", "Title 5"};
    const TColumn column = parseColumnFileBytes(*fileops::readAll(dataFolder() + kColumnFileName));
    QCOMPARE(column.columnInternalLoadSaveState, RESULT_LOADSAVEOKAY);
    for (int position = 1; position <= 5; ++position) {
        QCOMPARE(titleInFile(position), expected[position - 1]);
        QCOMPARE(column.columnCategories[std::size_t(position - 1)].categoryName,
                 QString(u'C' + expected[position - 1].back()));
        QVERIFY(!fileBytes(position).contains("zz"));
        QVERIFY(!isFileReadOnly(dataFolder() + categoryFileName(position)));
    }
    QVERIFY(!fileops::exists(dataFolder() + GetRenameFileName()));
    QVERIFY(!isFileReadOnly(dataFolder() + kColumnFileName));
    // The refused typing is gone from the window too.
    workspace::TextFieldElement *field = m_app->window().notebook().getFirstTextFieldOfPage(1);
    QVERIFY(field && !field->toPlainText().contains(u"zz"));
    QCOMPARE(m_app->session().currentCategory(), 4);
    QVERIFY(m_recorder->entries().isEmpty());
}

void TestCategoryMoveInWindow::minimiseWaitsForTheMove()
{
    startWithFiveCategories();
    bool minimisedDuringMove = true;
    m_app->columnController().setBetweenStepsHook([&] {
        m_app->tray().minimizeLeafcupboard();
        QCoreApplication::processEvents();
        minimisedDuringMove = m_app->window().isMinimized();
    });
    QCOMPARE(m_app->columnController().moveCategory(2, +1), 2);
    QVERIFY(!minimisedDuringMove);
    QTRY_VERIFY(m_app->window().isMinimized());
    QCOMPARE(titleInFile(3), QStringLiteral("Title 1"));
    QCOMPARE(titleInFile(1), QStringLiteral("Title 2"));
    QVERIFY(m_recorder->entries().isEmpty());
}

void TestCategoryMoveInWindow::moveRefusedWhenAFileChangedElsewhere()
{
    startWithFiveCategories();
    // Category 2 has been shown here, so this copy knows the version of its file.
    m_app->session().CategorySelected(2);
    m_app->session().CategorySelected(1);
    QCOMPARE(m_app->session().currentCategory(), 1);
    // Another machine writes category 2's file (a sync engine brings it).
    CategoryDocument doc = parseCategoryFileBytes(fileBytes(2)).document;
    doc.pages.first().title.text = QStringLiteral("Title 2 elsewhere");
    QVERIFY(fileops::writeFile(dataFolder() + categoryFileName(2), serializeCategory(doc, QStringLiteral("C2"))));
    QList<QByteArray> before;
    for (int position = 1; position <= 5; ++position)
        before << fileBytes(position);
    const QByteArray columnBefore = *fileops::readAll(dataFolder() + kColumnFileName);

    QCOMPARE(m_app->columnController().moveCategory(1, +1), 0);
    // Nothing moved; the user reads why.
    for (int position = 1; position <= 5; ++position)
        QVERIFY2(fileBytes(position) == before[position - 1], qPrintable(QString::number(position)));
    QCOMPARE(parseColumnFileBytes(*fileops::readAll(dataFolder() + kColumnFileName)),
             parseColumnFileBytes(columnBefore));
    QCOMPARE(m_app->session().currentCategory(), 1);
    const QStringList infos = m_recorder->texts(messages::Recorder::Kind::Information);
    QCOMPARE(infos.size(), 1);
    QVERIFY(infos.first().startsWith(u"The category was not moved"));
    QVERIFY(infos.first().contains(u"\"C2\" (position 2)"));
    QVERIFY(m_recorder->texts(messages::Recorder::Kind::Error).isEmpty());
    QVERIFY(!m_app->session().categoryChanged());
    QVERIFY(!isFileReadOnly(dataFolder() + categoryFileName(1)));
    QVERIFY(!isFileReadOnly(dataFolder() + kColumnFileName));

    // Once the file has been read again, the move goes.
    m_recorder->clear();
    m_app->session().CategorySelected(2);
    m_app->session().CategorySelected(1);
    QCOMPARE(m_app->columnController().moveCategory(1, +1), 1);
    QCOMPARE(titleInFile(2), QStringLiteral("Title 1"));
    QCOMPARE(titleInFile(1), QStringLiteral("Title 2 elsewhere"));
    QVERIFY(m_recorder->entries().isEmpty());
}

void TestCategoryMoveInWindow::minimiseKeysDuringAMoveAreIgnored_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("F12") << int(Qt::Key_F12);
    QTest::newRow("Esc set to minimise") << int(Qt::Key_Escape);
}

// F12 (and Esc while it minimises) in the middle of a drag-move does nothing, then or later.
void TestCategoryMoveInWindow::minimiseKeysDuringAMoveAreIgnored()
{
    QFETCH(int, key);
    startWithFiveCategories();
    QVERIFY(!m_app->user().userClosingWithESC);
    int steps = 0;
    m_app->columnController().setBetweenStepsHook([&] {
        ++steps;
        QTest::keyClick(&m_app->window(), Qt::Key(key));
        QCoreApplication::processEvents();
    });
    QCOMPARE(m_app->columnController().moveCategory(2, +1), 2);
    QCOMPARE(steps, 2);
    QTest::qWait(200);
    QCoreApplication::processEvents();
    QVERIFY(!m_app->window().isMinimized());
    QVERIFY(m_app->window().isVisible());
    QVERIFY(!m_app->exitRequested());
    QCOMPARE(titleInFile(3), QStringLiteral("Title 1"));
    // Outside a move the key minimises as ever.
    QTest::keyClick(&m_app->window(), Qt::Key(key));
    QTRY_VERIFY(m_app->window().isMinimized() || !m_app->window().isVisible());
}

void TestCategoryMoveInWindow::keyOnCategoryLockedElsewhereAsks_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("ignore");
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    const Qt::KeyboardModifiers altShift = Qt::AltModifier | Qt::ShiftModifier;
    QTest::newRow("Ctrl+Alt+Down, Ignore") << int(Qt::Key_Down) << ctrlAlt << true;
    QTest::newRow("Ctrl+Alt+Down, OK") << int(Qt::Key_Down) << ctrlAlt << false;
    QTest::newRow("Ctrl+Alt+Up, Ignore") << int(Qt::Key_Up) << ctrlAlt << true;
    QTest::newRow("Ctrl+Alt+Up, OK") << int(Qt::Key_Up) << ctrlAlt << false;
    // The second keys, for desktops that keep Ctrl+Alt+arrows.
    QTest::newRow("Alt+Shift+PageDown, Ignore") << int(Qt::Key_PageDown) << altShift << true;
    QTest::newRow("Alt+Shift+PageUp, Ignore") << int(Qt::Key_PageUp) << altShift << true;
}

// Another copy holds the category on screen: the key asks whether to remove the write
// protection (OK/Ignore), as an edit would, instead of refusing the move as write protected.
void TestCategoryMoveInWindow::keyOnCategoryLockedElsewhereAsks()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, ignore);
    startWithFiveCategories();
    const bool up = key == Qt::Key_Up || key == Qt::Key_PageUp;
    const int from = up ? 3 : 1;
    const int to = 2;
    m_app->session().CategorySelected(from);
    QCOMPARE(m_app->session().currentCategory(), from);
    const QString file = dataFolder() + categoryFileName(from);
    QVERIFY(setFileReadOnly(file, true));
    m_recorder->clear();
    m_recorder->scriptAnswers({ignore});

    QWidget *focus = m_app->window().notebook().getFirstTextFieldOfPage(m_app->window().tabs().shownPage() + 1);
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key(key), modifiers);
    QCOMPARE(m_recorder->texts(messages::Recorder::Kind::Confirmation).size(), 1);
    QVERIFY(m_recorder->texts(messages::Recorder::Kind::Confirmation).first().contains(u"press 'Ignore'"));
    QVERIFY(m_recorder->texts(messages::Recorder::Kind::Error).isEmpty());
    // Nothing moves on the press that asked.
    QCOMPARE(m_app->session().currentCategory(), from);
    QCOMPARE(titleInFile(from), QStringLiteral("Title %1").arg(from));
    QCOMPARE(isFileReadOnly(file), !ignore);

    // With the protection removed, the next press moves.
    m_recorder->clear();
    m_recorder->scriptAnswers({false});
    QTest::keyClick(focus, Qt::Key(key), modifiers);
    if (ignore) {
        QVERIFY(m_recorder->entries().isEmpty());
        QCOMPARE(m_app->session().currentCategory(), to);
        QCOMPARE(titleInFile(to), QStringLiteral("Title %1").arg(from));
    } else {
        QCOMPARE(m_recorder->texts(messages::Recorder::Kind::Confirmation).size(), 1);
        QCOMPARE(m_app->session().currentCategory(), from);
    }
}

void TestCategoryMoveInWindow::versionsFollowTheMovedCategory()
{
    // A conflict copy of category 1 the user was told about on an earlier run.
    const QString copy = conflictCopyName(categoryFileName(1), QDateTime(QDate(2026, 12, 1), QTime(9, 0)),
                                          QStringLiteral("LAPTOP"));
    QVERIFY(fileops::writeFile(dataFolder() + copy, "the other machine's notes"));
    QVERIFY(AnnouncedConflictCopies(dataFolder()).add(copy));
    startWithFiveCategories();
    workspace::TextFieldElement *field = m_app->window().notebook().getFirstTextFieldOfPage(1);
    QVERIFY(field);
    QTest::keyClicks(field, QStringLiteral("typed"));
    QTRY_VERIFY(m_app->session().categoryChanged());
    QVERIFY(m_app->session().SaveCategory());
    VersionStore &versions = m_app->versions();
    versions.waitForWrites();
    const auto kinds = [&versions](int position) {
        QList<VersionKind> out;
        for (const CategoryVersion &v : versions.versions(position))
            out << v.kind;
        return out;
    };
    // The save kept what it replaced: category 1 as it was; its conflict copy is listed beside it.
    QCOMPARE(kinds(1), (QList<VersionKind>{VersionKind::Kept, VersionKind::ThisProgramConflictCopy}));
    const QByteArray before = *versions.read(versions.versions(1)[0]);
    QCOMPARE(parseCategoryFileBytes(before).document.pages.first().title.text, QStringLiteral("Title 1"));
    QVERIFY(!before.contains("typed"));

    // Moved two down, the category takes its versions and its conflict copy along; the move's own
    // saves write the same content again and keep nothing more.
    QCOMPARE(m_app->columnController().moveCategory(2, +1), 2);
    versions.waitForWrites();
    QCOMPARE(m_app->session().currentCategory(), 3);
    QCOMPARE(kinds(1), QList<VersionKind>{});
    QCOMPARE(kinds(3), (QList<VersionKind>{VersionKind::Kept, VersionKind::ThisProgramConflictCopy}));
    QCOMPARE(*versions.read(versions.versions(3)[0]), before);
    QCOMPARE(*versions.read(versions.versions(3)[1]), QByteArray("the other machine's notes"));
    // Renamed, the copy is not announced again once the folder watch has looked at the folder.
    QTest::qWait(3 * FolderWatch::kSettleMs);
    QVERIFY(m_recorder->entries().isEmpty());
}

QTEST_MAIN(TestCategoryMoveInWindow)
#include "tst_categorymoveinwindow.moc"
