// A computer that joins a notes folder kept in step by a sync engine: the real program started
// in an empty folder that holds the engine's marker, driven through its boxes.
#include "E2eHarness.h"

#include "storage/CategoryDocument.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/SyncedFolder.h"
#include "storage/UserFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace lc;
using namespace lc::e2e;

namespace {

// Caption of the main window, matched exactly by waitForWindow.
const QString kCaption = QStringLiteral("Leafcupboard 1.4 Lite (64bit)");
// Title of the first-start box that findWindow waits for after a new notebook is chosen.
const QString kWelcomeTitle = QStringLiteral("Welcome to Leafcupboard Lite!");
// Title of the box shown while the program waits for the synced notes to arrive.
const QString kWaitTitle = QStringLiteral("Waiting for your notes");

// Names every file a full notebook holds: the column file, the user file and the twenty category
// files. The list is sorted so its order does not depend on how the category names are built.
QStringList notebookFileNames()
{
    QStringList names{QStringLiteral("Column1.xml"), QStringLiteral("UserLite.xml")};
    for (int n = 1; n <= 20; ++n)
        names.append(getCategoryFilenameFromIndex1to20(n));
    names.sort();
    return names;
}

// A one-page, one-field category as another machine would bring it. The same bytes are written
// into the folder and compared after exit, so that comparison holds only if the program never
// rewrote the file.
QByteArray theirCategory()
{
    CategoryDocument doc;
    CategoryPage page;
    page.caption = "Shopping";
    page.title.text = "Their notes";
    page.design = ONE_FIELD;
    CategoryField field;
    field.descriptionText = "List";
    field.contentEmpty = false;
    field.rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs20 Milk, bread\\par\r\n}\r\n";
    page.fields = {field};
    doc.pages = {page};
    return serializeCategory(doc, "Home");
}

} // namespace

// Each test runs the real program in its own folder through an AppRun. All of them share one X
// session and one runtime directory.
class TestJoin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void newNotebookLosesEveryConflict();
    void waitsUntilTheNotesArrive();
    void stopWaitingCreatesNothing();
    void eachMachineKeepsItsWindow();

private:
    // Points XDG_RUNTIME_DIR at the test's own directory and creates the sync engine's marker.
    // With the marker present, the start asks the Confirm question that the tests answer.
    void prepare(AppRun &app) const
    {
        app.setEnv("XDG_RUNTIME_DIR", m_runtime.path());
        QVERIFY(QDir().mkpath(app.filePath(".stfolder")));
    }
    // Polls every 100 ms until a visible window bears exactly this title, and returns the first
    // id, or an empty string once timeoutMs has passed.
    QString findWindow(const QString &title, int timeoutMs = 20000) const;
    QPoint position(const QString &id) const;
    // The folder's entries, hidden ones included, minus leafcupboard-lite and trace.log. What
    // remains is what the program created beside the marker.
    QStringList entries(const AppRun &app) const
    {
        QStringList names =
            QDir(app.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("leafcupboard-lite"));
        names.removeAll(QStringLiteral("trace.log"));
        return names;
    }

    std::unique_ptr<XSession> m_x;
    // Must stay valid for every test, because prepare and eachMachineKeepsItsWindow hand its path
    // to each run.
    QTemporaryDir m_runtime;
};

void TestJoin::initTestCase()
{
    // Checked first, since every test uses this directory's path.
    QVERIFY(m_runtime.isValid());
    m_x = std::make_unique<XSession>();
    QVERIFY2(m_x->isRunning(), qPrintable(m_x->errorString()));
}

QString TestJoin::findWindow(const QString &title, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    // xdotool takes a regular expression. Escaping makes the title literal, and the anchors stop a
    // longer name that contains it from matching.
    const QString pattern = u'^' + QRegularExpression::escape(title) + u'$';
    do {
        const QStringList ids =
            m_x->run("xdotool", {"search", "--onlyvisible", "--name", pattern}).split('\n', Qt::SkipEmptyParts);
        if (!ids.isEmpty())
            return ids.first().trimmed();
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return {};
}

void TestJoin::newNotebookLosesEveryConflict()
{
    AppRun app(*m_x);
    prepare(app);
    QVERIFY(app.start());
    // No: a new notebook here.
    QCOMPARE(app.answerDialog("Escape"), QStringLiteral("Confirm"));
    QVERIFY2(!app.waitForWindow(kCaption).isEmpty(), qPrintable(app.output()));
    const QString welcome = findWindow(kWelcomeTitle);
    QVERIFY2(!welcome.isEmpty(), qPrintable(app.trace().join('\n')));
    // --sync waits until the welcome box is active, so the Return below reaches it and not the
    // main window.
    m_x->run("xdotool", {"windowactivate", "--sync", welcome});
    m_x->run("xdotool", {"key", "Return"});
    QVERIFY(app.waitForTrace("leave", "tmrAnwendungStartOneSecondTimer"));
    QVERIFY(app.fileBytes("01-01-Category.lcw").contains("Welcome to Leafcupboard Lite!"));
    // The tutorial category carries the fresh-file time, so any real notes a sync engine brings
    // are newer and win.
    QCOMPARE(fileops::lastModified(app.filePath("01-01-Category.lcw")), freshFileTime());
    // Dating the tutorial back is this copy's own change: the folder's watch, which looks once
    // the welcome box is gone, does not load the category again for it.
    QThread::msleep(1500);
    QVERIFY2(!app.trace().join('\n').contains(QStringLiteral("Reloading, changed on disk")),
             qPrintable(app.trace().join('\n')));

    // The tutorial's old time is this copy's own doing: the first keystroke takes the lock
    // without loading the category again (which would throw the keystroke away).
    const auto count = [&](const QString &line) { return int(app.trace().count(line)); };
    // Counts loads before typing, so a reload caused by the first keystroke would show as a
    // difference.
    const int loads = count("enter\tLoadCategory");
    app.activate();
    app.key("ctrl+End");
    app.type("zebra");
    QDeadlineTimer deadline(10000);
    // Polls every 50 ms for up to 10 s until the lock request has finished once.
    while (count("leave\tlockActualCategory") == 0 && !deadline.hasExpired())
        QThread::msleep(50);
    QCOMPARE(count("leave\tlockActualCategory"), 1);
    QVERIFY2(count("enter\tLoadCategory") == loads, qPrintable(app.trace().join('\n')));
    app.closeWindow();
    QVERIFY2(app.waitForExit(), qPrintable(app.trace().join('\n')));
    QCOMPARE(app.exitCode(), 0);
    QVERIFY(app.fileBytes("01-01-Category.lcw").contains("zebra"));
    // After the save the category is dated well past the fresh-file time, about twenty years later
    // at least, so it no longer loses a conflict.
    QVERIFY(*fileops::lastModified(app.filePath("01-01-Category.lcw")) > freshFileTime().addYears(20));

    // Everything else it made, the settings written at the exit included, is older than any
    // real notes: a sync engine keeps theirs.
    QStringList names = notebookFileNames();
    names.removeAll(QStringLiteral("01-01-Category.lcw"));
    for (const QString &name : names) {
        QVERIFY2(fileops::exists(app.filePath(name)), qPrintable(name));
        QCOMPARE(fileops::lastModified(app.filePath(name)), freshFileTime());
    }
}

void TestJoin::waitsUntilTheNotesArrive()
{
    AppRun app(*m_x);
    prepare(app);
    QVERIFY(app.start());
    // Yes: wait for the notes.
    QCOMPARE(app.answerDialog("Return"), QStringLiteral("Confirm"));
    QVERIFY2(!findWindow(kWaitTitle).isEmpty(), qPrintable(app.trace().join('\n')));
    QThread::msleep(1500);
    // After 1.5 s of waiting the folder still holds only the marker: waiting creates nothing.
    QCOMPARE(entries(app), QStringList{QStringLiteral(".stfolder")});

    // The notes arrive, one file after the other, as a sync engine brings them.
    TUser theirs;
    theirs.userFontMain = QStringLiteral("Verdana");
    TColumn column;
    resetColumn(column);
    // The first category is named Home, the same name that theirCategory writes into its file.
    column.columnCategories[0] = TCategory{"Home", CATEGORYBLUE};
    // Category 1 arrives first, then 2 to 20, then the column file, and the user file last.
    app.putFile(getCategoryFilenameFromIndex1to20(1), theirCategory());
    for (int n = 2; n <= 20; ++n)
        app.putFile(getCategoryFilenameFromIndex1to20(n), createdEmptyCategoryBytes());
    app.putFile("Column1.xml", serializeColumn(column));
    app.putFile("UserLite.xml", serializeUser(theirs));

    // The main window opens by itself once the notes are complete. No key is sent.
    QVERIFY2(!app.waitForWindow(kCaption).isEmpty(), qPrintable(app.output() + app.trace().join('\n')));
    QVERIFY(app.waitForTrace("leave", "tmrAnwendungStartOneSecondTimer", 20000));
    // Their notes, not a first start.
    QVERIFY(!app.trace().contains("enter\tshowWelcomeBox"));
    app.closeWindow();
    QVERIFY2(app.waitForExit(), qPrintable(app.trace().join('\n')));
    // Byte-for-byte equal, so the program loaded their category but did not write it back.
    QCOMPARE(app.fileBytes("01-01-Category.lcw"), theirCategory());
    QCOMPARE(parseUserFileBytes(app.fileBytes("UserLite.xml")).userFontMain, QStringLiteral("Verdana"));
}

// Escape on the waiting box ends the program with code 0, and only the marker stays in the folder.
void TestJoin::stopWaitingCreatesNothing()
{
    AppRun app(*m_x);
    prepare(app);
    QVERIFY(app.start());
    QCOMPARE(app.answerDialog("Return"), QStringLiteral("Confirm"));
    const QString box = findWindow(kWaitTitle);
    QVERIFY2(!box.isEmpty(), qPrintable(app.trace().join('\n')));
    m_x->run("xdotool", {"windowactivate", "--sync", box});
    m_x->run("xdotool", {"key", "Escape"});
    QVERIFY2(app.waitForExit(), qPrintable(app.trace().join('\n')));
    QCOMPARE(app.exitCode(), 0);
    QCOMPARE(entries(app), QStringList{QStringLiteral(".stfolder")});
}

QPoint TestJoin::position(const QString &id) const
{
    // Parses the X= and Y= lines of xdotool's shell output. For "X=400" and "Y=300" the result is
    // (400,300); a missing line gives 0.
    const QString shell = m_x->run("xdotool", {"getwindowgeometry", "--shell", id});
    const auto value = [&](const QString &name) {
        return QRegularExpression(u'^' + name + QStringLiteral("=(-?\\d+)"), QRegularExpression::MultilineOption)
            .match(shell)
            .captured(1)
            .toInt();
    };
    return {value(QStringLiteral("X")), value(QStringLiteral("Y"))};
}

// No marker is created here. The shared user file places the window at 100,80, and only DESKTOP
// has a machine file, which says 400,300.
void TestJoin::eachMachineKeepsItsWindow()
{
    AppRun app(*m_x);
    app.setEnv("XDG_RUNTIME_DIR", m_runtime.path());
    // A notebook that the laptop wrote last; the desktop has its own window place.
    TUser shared;
    shared.userFormPositionLeft = 100;
    shared.userFormPositionTop = 80;
    shared.userZoomWindowHorizontal = 7000;
    shared.userZoomWindowVertical = 7000;
    shared.userFontMain = QStringLiteral("Verdana");
    TUser desktop = shared;
    desktop.userFormPositionLeft = 400;
    desktop.userFormPositionTop = 300;
    desktop.userZoomWindowHorizontal = 5000;
    desktop.userZoomWindowVertical = 5000;
    desktop.userFontMain = QStringLiteral("Arial"); // not the machine's: the shared value counts
    TColumn column;
    resetColumn(column);
    app.putFile("UserLite.xml", serializeUser(shared));
    app.putFile("Column1.xml", serializeColumn(column));
    for (int n = 1; n <= 20; ++n)
        app.putFile(getCategoryFilenameFromIndex1to20(n), createdEmptyCategoryBytes());
    QVERIFY(QDir().mkpath(app.filePath(".leafcupboard-lite/machines/DESKTOP")));
    app.putFile(".leafcupboard-lite/machines/DESKTOP/UserLite.xml", serializeUser(desktop));
    // The shared file as written, kept to prove that neither run rewrites it.
    const QByteArray sharedBytes = app.fileBytes("UserLite.xml");

    for (const char *machine : {"DESKTOP", "LAPTOP"}) {
        app.setEnv("LEAFCUPBOARD_MACHINE_ID", QString::fromLatin1(machine));
        // Removes the previous run's trace, so the wait below is met only by this run's lines.
        QFile::remove(app.filePath("trace.log"));
        QVERIFY(app.start());
        const QString id = app.waitForWindow(kCaption);
        QVERIFY2(!id.isEmpty(), qPrintable(app.output()));
        QVERIFY(app.waitForTrace("leave", "tmrAnwendungStartOneSecondTimer", 20000));
        const bool isDesktop = qstrcmp(machine, "DESKTOP") == 0;
        // DESKTOP takes its machine file's place. LAPTOP, which has no machine file, falls back to
        // the shared 100,80.
        QCOMPARE(position(id), isDesktop ? QPoint(400, 300) : QPoint(100, 80));
        app.closeWindow();
        QVERIFY2(app.waitForExit(), qPrintable(app.trace().join('\n')));
        // Nothing changed: nothing written, for either machine.
        QCOMPARE(app.fileBytes("UserLite.xml"), sharedBytes);
    }
    // A run that changed nothing creates no machine folder for LAPTOP.
    QVERIFY(!QFileInfo::exists(app.filePath(".leafcupboard-lite/machines/LAPTOP")));
}

QTEST_GUILESS_MAIN(TestJoin)
#include "tst_e2e_join.moc"
