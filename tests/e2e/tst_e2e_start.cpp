// Program start, first start, repair and exit, seen from outside: the real program in a
// fresh folder, driven through its window and message boxes, judged by the files it leaves.
#include "E2eHarness.h"

#include "base/Trace.h"
#include "base/WebAddresses.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/DataFolderSetup.h"
#include "storage/FileOperations.h"
#include "storage/TaggedLine.h"
#include "storage/UserFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <sys/stat.h>

using namespace lc;
using namespace lc::e2e;

namespace {

const QString kCaption = QStringLiteral("Leafcupboard 1.4 Lite (64bit)");
const QString kWelcomeTitle = QStringLiteral("Welcome to Leafcupboard Lite!");

// What "writing a file" can change: its bytes, its last-write time (in nanoseconds), the file
// itself (a replace through a temporary file gives a new inode) and its read-only attribute.
struct FileState {
    QByteArray bytes;
    qint64 mtimeNs = 0;
    quint64 inode = 0;
    uint mode = 0;
    bool operator==(const FileState &) const = default;
};

// Every entry of the run's folder, hidden ones included, except the program, the trace and the
// program's bookkeeping folder (what one machine keeps for itself, such as its window).
QMap<QString, FileState> snapshot(const AppRun &app)
{
    QMap<QString, FileState> files;
    const QStringList names =
        QDir(app.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (name == u"leafcupboard-lite" || name == u"trace.log" || name == u".leafcupboard-lite")
            continue;
        FileState state;
        struct stat st {
        };
        if (::stat(QFile::encodeName(app.filePath(name)).constData(), &st) == 0) {
            state.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
            state.inode = st.st_ino;
            state.mode = st.st_mode;
        }
        state.bytes = app.fileBytes(name);
        files.insert(name, state);
    }
    return files;
}

QStringList changedFiles(const QMap<QString, FileState> &before, const QMap<QString, FileState> &after)
{
    QStringList changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            changed.append(u"removed " + it.key());
        else if (!(after.value(it.key()) == it.value()))
            changed.append(u"changed " + it.key());
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            changed.append(u"added " + it.key());
    }
    return changed;
}

QStringList categoryFileNames()
{
    QStringList names;
    for (int n = 1; n <= 20; ++n)
        names.append(getCategoryFilenameFromIndex1to20(n));
    return names;
}

// The message texts as the trace writes them.
QStringList escaped(const QStringList &texts)
{
    QStringList out;
    for (const QString &text : texts)
        out.append(trace::escape(text));
    return out;
}

int countTrace(const AppRun &app, const QString &line)
{
    return int(app.trace().count(line));
}

CategoryField textField(const QString &caption, const QString &text)
{
    CategoryField field;
    field.descriptionText = caption;
    field.contentEmpty = false;
    field.rtf = QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs20 ")
                + text.toLatin1() + "\\par\r\n}\r\n";
    return field;
}

QByteArray userCategory()
{
    CategoryDocument doc;
    CategoryPage squares;
    squares.caption = "Week";
    squares.title.text = "Plans for the week";
    squares.design = FOUR_FIELDS_SQUARES;
    squares.fields = {textField("Monday", "Dentist at 9"), textField("Tuesday", "Call the bank"),
                      textField("Wednesday", "Swimming"), textField("Thursday", "Books back to the library")};
    CategoryPage one;
    one.caption = "Notes";
    one.title.text = "One big field";
    one.design = ONE_FIELD;
    one.fields = {textField("", "A longer text that fills the one field of this page.")};
    doc.pages = {squares, one};
    return serializeCategory(doc, "Home");
}

QByteArray userFile(bool oneInstance = true)
{
    TUser user;
    setUserDefaults(user);
    user.userStartOneInstance = oneInstance;
    return serializeUser(user);
}

QByteArray columnFile()
{
    TColumn column;
    resetColumn(column);
    column.columnCategories[0] = TCategory{"Home", CATEGORYBLUE};
    column.columnCategories[1] = TCategory{"Work", CATEGORYRED};
    return serializeColumn(column);
}

// A folder as a user's would look: settings, column, category 1 with notes, the others empty.
void putUserFolder(AppRun &app, bool oneInstance = true)
{
    app.putFile("UserLite.xml", userFile(oneInstance));
    app.putFile("Column1.xml", columnFile());
    app.putFile(getCategoryFilenameFromIndex1to20(1), userCategory());
    for (int n = 2; n <= 20; ++n)
        app.putFile(getCategoryFilenameFromIndex1to20(n), createdEmptyCategoryBytes());
}

} // namespace

class TestStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void firstStartSetsUpFolder_data();
    void firstStartSetsUpFolder();
    void idleRunWritesNothing_data();
    void idleRunWritesNothing();
    void damagedFileIsOfferedForRepair_data();
    void damagedFileIsOfferedForRepair();
    void nearlyEmptyCategorySaysWhatItWaitsFor_data();
    void nearlyEmptyCategorySaysWhatItWaitsFor();
    void secondCopy_data();
    void secondCopy();
    void folderWithoutRights_data();
    void folderWithoutRights();

private:
    // Each run gets the private instance name of this test, so that copies of the program
    // that other tests or people run under the same user cannot answer ours.
    void prepare(AppRun &app) const { app.setEnv("XDG_RUNTIME_DIR", m_runtime.path()); }
    // Starts and waits until the second start-up step has finished.
    void startAndWaitReady(AppRun &app, const QString &caption = kCaption, const QStringList &args = {});
    // Finds a visible window on the display by its exact title.
    QString findWindow(const QString &title, int timeoutMs = 20000) const;
    void closeAndExpectCleanExit(AppRun &app);

    std::unique_ptr<XSession> m_x;
    QTemporaryDir m_runtime;
};

void TestStart::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    m_x = std::make_unique<XSession>();
    QVERIFY2(m_x->isRunning(), qPrintable(m_x->errorString()));
}

void TestStart::startAndWaitReady(AppRun &app, const QString &caption, const QStringList &args)
{
    QVERIFY(app.start(args));
    QVERIFY2(!app.waitForWindow(caption).isEmpty(), qPrintable(app.output() + app.trace().join('\n')));
    QVERIFY2(app.waitForTrace("leave", "tmrAnwendungStartOneSecondTimer", 20000), qPrintable(app.trace().join('\n')));
}

QString TestStart::findWindow(const QString &title, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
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

void TestStart::closeAndExpectCleanExit(AppRun &app)
{
    app.closeWindow();
    QVERIFY2(app.waitForExit(), qPrintable(app.trace().join('\n')));
    QVERIFY(!app.crashed());
    QCOMPARE(app.exitCode(), 0);
}

void TestStart::firstStartSetsUpFolder_data()
{
    QTest::addColumn<bool>("closeByClick");
    QTest::newRow("welcome box closed with Return") << false;
    QTest::newRow("welcome box closed with a click") << true;
}

void TestStart::firstStartSetsUpFolder()
{
    QFETCH(bool, closeByClick);
    AppRun app(*m_x);
    prepare(app);
    QVERIFY(app.start());
    QVERIFY2(!app.waitForWindow(kCaption).isEmpty(), qPrintable(app.output()));

    // The welcome box comes with the second start-up step, over the window.
    const QString welcome = findWindow(kWelcomeTitle);
    QVERIFY2(!welcome.isEmpty(), qPrintable(app.trace().join('\n')));
    QVERIFY(app.trace().contains("enter\tshowWelcomeBox"));
    if (closeByClick) {
        m_x->run("xdotool", {"mousemove", "--window", welcome, "--sync", "30", "30"});
        m_x->run("xdotool", {"click", "1"});
    } else {
        m_x->run("xdotool", {"windowactivate", "--sync", welcome});
        // Not "key --window": the box is gone after the press, and xdotool would then fail
        // before the release, leaving the key held down (and repeating) on the server.
        m_x->run("xdotool", {"key", "Return"});
    }
    QVERIFY(app.waitForTrace("leave", "showWelcomeBox"));
    QVERIFY(app.waitForTrace("leave", "tmrAnwendungStartOneSecondTimer"));
    closeAndExpectCleanExit(app);
    QCOMPARE(countTrace(app, "enter\tshowWelcomeBox"), 1);
    QVERIFY2(app.traceMessages().isEmpty(), qPrintable(app.traceMessages().join('\n')));

    // Exactly the data files and the folder of this copy's own bookkeeping (the version of the
    // tutorial it wrote, the base of a later merge), no temporary file left behind.
    QStringList expected = categoryFileNames() + QStringList{"Column1.xml", "UserLite.xml"};
    QStringList names = snapshot(app).keys();
    expected.sort();
    names.sort();
    QCOMPARE(names, expected);
    QVERIFY(QFileInfo(app.filePath(".leafcupboard-lite")).isDir());

    for (int n = 2; n <= 20; ++n)
        QCOMPARE(app.fileBytes(getCategoryFilenameFromIndex1to20(n)), createdEmptyCategoryBytes());
    const TColumn column = parseColumnFileBytes(app.fileBytes("Column1.xml"));
    QCOMPARE(column.columnInternalLoadSaveState, RESULT_LOADSAVEOKAY);
    QCOMPARE(column.columnCategories[0].categoryName, "Tutorial");
    QCOMPARE(column.columnCategories[0].categoryColor, CATEGORYRED);
    for (int n = 1; n < 20; ++n)
        QVERIFY(column.columnCategories[std::size_t(n)].categoryName.isEmpty());
    QCOMPARE(parseUserFileBytes(app.fileBytes("UserLite.xml")).userInternalLoadSaveState, RESULT_LOADSAVEOKAY);

    // The tutorial on page 1 of category 1.
    const QByteArray first = app.fileBytes("01-01-Category.lcw");
    const CategoryParseResult tutorial = parseCategoryFileBytes(first);
    QCOMPARE(tutorial.state, RESULT_LOADSAVEOKAY);
    QVERIFY(!tutorial.document.pages.isEmpty());
    const CategoryPage &page = tutorial.document.pages.first();
    QCOMPARE(page.caption, "Page 1");
    QCOMPARE(page.title.text, "Welcome to Leafcupboard Lite!");
    QCOMPARE(page.fields.value(0).descriptionText, "Welcome");
    QVERIFY(!page.fields.value(0).contentEmpty);
    QVERIFY2(page.fields.value(0).rtf.contains("Thank you for using Leafcupboard Lite!"),
             page.fields.value(0).rtf.constData());
    QVERIFY(page.fields.value(0).rtf.contains("Have fun!"));

    // The second start is an ordinary one: no welcome box, and nothing is written.
    QFile::remove(app.filePath("trace.log"));
    const auto before = snapshot(app);
    startAndWaitReady(app);
    QVERIFY(!app.trace().contains("enter\tshowWelcomeBox"));
    QVERIFY(findWindow(kWelcomeTitle, 500).isEmpty());
    closeAndExpectCleanExit(app);
    QCOMPARE(changedFiles(before, snapshot(app)).join(", "), QString());
}

void TestStart::idleRunWritesNothing_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("category with notes") << 1 << QStringList();
    QTest::newRow("empty category") << 7 << QStringList();
    QTest::newRow("-M starts visibly") << 2 << QStringList{"-M"};
}

void TestStart::idleRunWritesNothing()
{
    QFETCH(int, category);
    QFETCH(QStringList, args);
    AppRun app(*m_x);
    prepare(app);
    putUserFolder(app);
    TUser user;
    setUserDefaults(user);
    user.userColumn1.columnLastSelectedCategory = std::uint8_t(category);
    app.putFile("UserLite.xml", serializeUser(user));
    // Last-write times must be able to differ from the ones the files were made with.
    QThread::msleep(20);
    const auto before = snapshot(app);

    startAndWaitReady(app, kCaption, args);
    QTest::qWait(300);
    closeAndExpectCleanExit(app);
    QCOMPARE(changedFiles(before, snapshot(app)).join(", "), QString());
    QVERIFY2(app.traceMessages().isEmpty(), qPrintable(app.traceMessages().join('\n')));
}

void TestStart::damagedFileIsOfferedForRepair_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("messageTemplate");
    QTest::addColumn<QByteArray>("damaged");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("repair");

    const QByteArray noRoot = "just some\r\nlines without\r\nany root tag\r\n";
    const struct {
        const char *name;
        QString file;
        QString kind;
        QString messageTemplate;
    } files[] = {
        {"category", "01-01-Category.lcw", "Category", categoryRepairTemplate()},
        {"column", "Column1.xml", "LeafcupboardColumn", columnRepairTemplate()},
        {"settings", "UserLite.xml", "User", userRepairTemplate()},
    };
    for (const auto &f : files) {
        for (const bool repair : {false, true}) {
            QTest::addRow("%s without root tags, %s", f.name, repair ? "repaired" : "declined")
                << f.file << f.kind << f.messageTemplate << noRoot << "XML tag not found" << repair;
        }
    }
    QTest::newRow("settings empty, repaired")
        << "UserLite.xml"
        << "User" << userRepairTemplate() << QByteArray() << "The file is empty or to short" << true;
}

void TestStart::damagedFileIsOfferedForRepair()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QString, messageTemplate);
    QFETCH(QByteArray, damaged);
    QFETCH(QString, reason);
    QFETCH(bool, repair);

    AppRun app(*m_x);
    prepare(app);
    putUserFolder(app);
    app.putFile(file, damaged);
    QThread::msleep(20);
    const auto before = snapshot(app);
    const QString path = app.filePath(file);
    QStringList expected{damagedFileMessage(path), fillTemplate(messageTemplate, file, reason), repairQuestion(file)};

    QVERIFY(app.start());
    QCOMPARE(app.answerDialog("Return"), "Error");
    QCOMPARE(app.answerDialog("Return"), "Information");
    if (!repair) {
        QCOMPARE(app.answerDialog("Escape"), "Confirm");
        // Not into the file manager: the program ends without writing anything.
        QCOMPARE(app.answerDialog("Escape"), "Confirm");
        QVERIFY2(app.waitForExit(), qPrintable(app.trace().join('\n')));
        QVERIFY(!app.crashed());
        QCOMPARE(app.exitCode(), 0);
        expected.append(openDamagedFolderQuestion());
        QCOMPARE(app.traceMessages(), escaped(expected));
        QCOMPARE(changedFiles(before, snapshot(app)).join(", "), QString());
        return;
    }

    QCOMPARE(app.answerDialog("Return"), "Confirm");
    QCOMPARE(app.answerDialog("Return"), "Information");
    QVERIFY2(!app.waitForWindow(kCaption).isEmpty(), qPrintable(app.output() + app.trace().join('\n')));
    QVERIFY2(app.waitForTrace("leave", "tmrAnwendungStartOneSecondTimer", 20000), qPrintable(app.trace().join('\n')));
    closeAndExpectCleanExit(app);

    // Moved aside, bytes unchanged, under the kind and a new GUID.
    const QStringList aside = QDir(app.folder()).entryList({kind + "_*.tmp"}, QDir::Files | QDir::Hidden, QDir::Name);
    QCOMPARE(aside.size(), 1);
    QVERIFY2(QRegularExpression("^" + kind + R"(_\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}\.tmp$)")
                 .match(aside.first())
                 .hasMatch(),
             qPrintable(aside.first()));
    QCOMPARE(app.fileBytes(aside.first()), damaged);
    expected.append(renamedAsideMessage(app.filePath(aside.first())));
    QCOMPARE(app.traceMessages(), escaped(expected));

    // A fresh, readable file took its place; every other file is as it was.
    const QByteArray fresh = app.fileBytes(file);
    if (kind == u"Category")
        QCOMPARE(parseCategoryFileBytes(fresh).state, RESULT_LOADSAVEOKAY);
    else if (kind == u"User")
        QCOMPARE(parseUserFileBytes(fresh).userInternalLoadSaveState, RESULT_LOADSAVEOKAY);
    else
        QCOMPARE(parseColumnFileBytes(fresh).columnInternalLoadSaveState, RESULT_LOADSAVEOKAY);
    QCOMPARE(changedFiles(before, snapshot(app)), QStringList({u"changed " + file, u"added " + aside.first()}));
}

void TestStart::nearlyEmptyCategorySaysWhatItWaitsFor_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray("<");
}

void TestStart::nearlyEmptyCategorySaysWhatItWaitsFor()
{
    // The load waits for another copy that may be writing the file; meanwhile a window names
    // the file, instead of ten seconds with nothing on the screen.
    QFETCH(QByteArray, bytes);
    AppRun app(*m_x);
    prepare(app);
    putUserFolder(app);
    const QString file = getCategoryFilenameFromIndex1to20(1);
    app.putFile(file, bytes);
    QVERIFY(app.start());
    const QString notice = u"wait notice: " + waitingForFileText(app.filePath(file), 10000);
    QVERIFY2(app.waitForTrace("note", trace::escape(notice), 5000), qPrintable(app.trace().join('\n')));
    // The trace is written before the notice is shown; the window manager maps it a moment later.
    QVERIFY(!findWindow(QStringLiteral("Leafcupboard Lite"), 5000).isEmpty());
    app.kill();
    app.waitForExit();
    QCOMPARE(app.fileBytes(file), bytes);
}

void TestStart::secondCopy_data()
{
    QTest::addColumn<bool>("oneInstance");
    QTest::newRow("only one instance: the first comes up") << true;
    QTest::newRow("several instances allowed") << false;
}

void TestStart::secondCopy()
{
    QFETCH(bool, oneInstance);
    AppRun first(*m_x);
    prepare(first);
    putUserFolder(first, oneInstance);
    startAndWaitReady(first, oneInstance ? kCaption : QStringLiteral("Leafcupboard Organizer"));
    const QString firstWindow = first.windowId();

    // Another folder: the instance name is the user's, not the folder's.
    AppRun second(*m_x);
    prepare(second);
    putUserFolder(second);
    QThread::msleep(20);
    const auto before = snapshot(second);

    if (oneInstance) {
        m_x->run("xdotool", {"windowminimize", "--sync", firstWindow});
        QVERIFY(second.start());
        QVERIFY2(second.waitForExit(15000), qPrintable(second.output()));
        QVERIFY(!second.crashed());
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(changedFiles(before, snapshot(second)).join(", "), QString());
        QVERIFY(!second.trace().contains("enter\tCreateParams"));
        // The running copy is back in front.
        QDeadlineTimer deadline(10000);
        QString active;
        while (!deadline.hasExpired()) {
            active = m_x->run("xdotool", {"getactivewindow"}).trimmed();
            if (active == firstWindow)
                break;
            QThread::msleep(100);
        }
        QCOMPARE(active, firstWindow);
    } else {
        startAndWaitReady(second);
        // Both run side by side.
        QCOMPARE(m_x->run("xdotool", {"getwindowname", firstWindow}).trimmed(), "Leafcupboard Organizer");
        closeAndExpectCleanExit(second);
        QVERIFY2(second.traceMessages().isEmpty(), qPrintable(second.traceMessages().join('\n')));
    }
    closeAndExpectCleanExit(first);
    QVERIFY2(first.traceMessages().isEmpty(), qPrintable(first.traceMessages().join('\n')));
}

void TestStart::folderWithoutRights_data()
{
    QTest::addColumn<QString>("faults");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("wantTips");
    QTest::addColumn<int>("leftOver");
    QTest::newRow("cannot create, no tips") << "create" << 1 << false << 0;
    QTest::newRow("cannot write, tips") << "write" << 3 << true << 0;
    // The test file stays: it could not be removed.
    QTest::newRow("cannot delete") << "remove" << 5 << false << 1;
}

void TestStart::folderWithoutRights()
{
    QFETCH(QString, faults);
    QFETCH(int, result);
    QFETCH(bool, wantTips);
    QFETCH(int, leftOver);

    AppRun app(*m_x);
    prepare(app);
    app.setEnv("LEAFCUPBOARD_FAULTS", faults);
    QVERIFY(app.start());
    QCOMPARE(app.answerDialog("Return"), "Error");
    QCOMPARE(app.answerDialog(wantTips ? "Return" : "Escape"), "Confirm");
    const QString folder = app.folder() + u'/';
    QStringList expected{rightsProblemText(result, folder), rightsTipsQuestion()};
    if (wantTips) {
        // The tips name the manual, which the program looks for beside itself, in its own folder.
        const QString testsManual =
            QUrl::fromLocalFile(addresses::manualFile(QCoreApplication::applicationDirPath(), {})).toString();
        const QString programsManual = QUrl::fromLocalFile(addresses::manualFile(app.folder(), {})).toString();
        for (QString tip : rightsTips(folder)) {
            QCOMPARE(app.answerDialog("Return"), "Information");
            expected.append(tip.replace(testsManual, programsManual));
        }
    }
    QVERIFY2(app.waitForExit(), qPrintable(app.trace().join('\n')));
    QVERIFY(!app.crashed());
    QCOMPARE(app.exitCode(), 0);
    QCOMPARE(app.traceMessages(), escaped(expected));
    if (result == 1)
        QVERIFY(app.traceMessages().first().startsWith("Error: Leafcupboard could not create any files!"));

    // No data file, and at most the rights test's own file that could not be removed.
    const QStringList names = snapshot(app).keys();
    QCOMPARE(names.size(), leftOver);
    for (const QString &name : names)
        QVERIFY2(name.startsWith("LeafcupboardTempFile"), qPrintable(name));
    QVERIFY(!app.trace().contains("enter\ttmrAnwendungsStartOnTimer"));
}

QTEST_GUILESS_MAIN(TestStart)
#include "tst_e2e_start.moc"
