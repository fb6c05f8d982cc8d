// Nothing typed is lost when the run ends from outside or the notes folder cannot be written:
// the category saves by itself a few seconds after typing stops, a signal or a dying display
// saves before the program goes, and a save that fails keeps the text in a rescue copy and
// says so every time.
#include "E2eHarness.h"

#include "richtext/RichText.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/DataFolderSetup.h"
#include "storage/ColumnFile.h"
#include "storage/FileOperations.h"
#include "storage/UserFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QThread>

#include <csignal>

using namespace lc;
using namespace lc::e2e;

namespace {

const QString kCaption = QStringLiteral("Leafcupboard 1.4 Lite (64bit)");

CategoryField textField(const QString &caption, const QString &text)
{
    CategoryField field;
    field.descriptionText = caption;
    field.contentEmpty = false;
    field.rtf = QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs20 ")
                + text.toLatin1() + "\\par\r\n}\r\n";
    return field;
}

// A user's folder: settings, column, category 1 with one page of notes, the others empty.
void putUserFolder(AppRun &app)
{
    TUser user;
    setUserDefaults(user);
    app.putFile("UserLite.xml", serializeUser(user));
    TColumn column;
    resetColumn(column);
    column.columnCategories[0] = TCategory{"Home", CATEGORYBLUE};
    app.putFile("Column1.xml", serializeColumn(column));
    CategoryDocument doc;
    CategoryPage page;
    page.caption = "Notes";
    page.title.text = "One big field";
    page.design = ONE_FIELD;
    page.fields = {textField("", "Old text")};
    doc.pages = {page};
    app.putFile(getCategoryFilenameFromIndex1to20(1), serializeCategory(doc, "Home"));
    for (int n = 2; n <= 20; ++n)
        app.putFile(getCategoryFilenameFromIndex1to20(n), createdEmptyCategoryBytes());
}

// The plain text of field 1 of page 1 in the category bytes.
QString firstField(const QByteArray &bytes)
{
    const CategoryParseResult parsed = parseCategoryFileBuffer(bytes);
    if (parsed.state != RESULT_LOADSAVEOKAY || parsed.document.pages.isEmpty()
        || parsed.document.pages[0].fields.isEmpty())
        return {};
    QTextDocument document;
    richtext::readRtf(parsed.document.pages[0].fields[0].rtf, &document);
    return richtext::plainText(document);
}

void setModified(const QString &path, const QDateTime &when)
{
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(when, QFileDevice::FileModificationTime);
}

QByteArray categoryWithText(const QString &text)
{
    CategoryDocument doc;
    CategoryPage page;
    page.caption = "Notes";
    page.title.text = "One big field";
    page.design = ONE_FIELD;
    page.fields = {textField("", text)};
    doc.pages = {page};
    return serializeCategory(doc, "Home");
}

enum class End { Term, Hangup, Interrupt, KillAfterDelay, ServerGone };

} // namespace

class TestAutoSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void wordSurvivesTheEnd_data();
    void wordSurvivesTheEnd();
    void failedSaveKeepsTheText();
    void leftoverOfferedBack_data();
    void leftoverOfferedBack();

private:
    void prepare(AppRun &app) const
    {
        app.setEnv("XDG_RUNTIME_DIR", m_runtime.path());
        app.setEnv("XDG_DATA_HOME", app.folder() + "/.user-data");
    }
    void startAndWaitReady(AppRun &app);
    // Answers the program's message boxes until one whose text holds wanted came and was
    // answered with keys; every other question is answered No, every message OK.
    void answerUntil(AppRun &app, const QString &wanted, const QString &keys);

    QTemporaryDir m_runtime;
    int m_answered = 0; // the program's messages answered so far
};

void TestAutoSave::initTestCase()
{
    QVERIFY(m_runtime.isValid());
}

void TestAutoSave::startAndWaitReady(AppRun &app)
{
    QVERIFY(app.start());
    QVERIFY2(!app.waitForWindow(kCaption).isEmpty(), qPrintable(app.output() + app.trace().join('\n')));
    QVERIFY2(app.waitForTrace("leave", "tmrAnwendungStartOneSecondTimer", 20000), qPrintable(app.trace().join('\n')));
}

void TestAutoSave::answerUntil(AppRun &app, const QString &wanted, const QString &keys)
{
    for (int round = 0; round < 8; ++round) {
        QDeadlineTimer deadline(15000);
        while (app.traceMessages().size() <= m_answered && !deadline.hasExpired())
            QThread::msleep(50);
        const QStringList messages = app.traceMessages();
        QVERIFY2(messages.size() > m_answered, qPrintable(u"no message came; waiting for: " + wanted));
        const QString text = messages.at(m_answered++);
        const bool last = text.contains(wanted);
        const QString title = app.answerDialog(last ? keys : QStringLiteral("Escape"));
        QVERIFY2(!title.isEmpty(), qPrintable(text));
        if (last)
            return;
    }
    QFAIL(qPrintable(u"never asked: " + wanted));
}

void TestAutoSave::wordSurvivesTheEnd_data()
{
    QTest::addColumn<End>("end");
    QTest::newRow("SIGTERM right after typing") << End::Term;
    QTest::newRow("SIGHUP right after typing") << End::Hangup;
    QTest::newRow("SIGINT right after typing") << End::Interrupt;
    QTest::newRow("SIGKILL after the autosave delay") << End::KillAfterDelay;
    QTest::newRow("X server gone right after typing") << End::ServerGone;
}

void TestAutoSave::wordSurvivesTheEnd()
{
    QFETCH(End, end);
    XSession x;
    QVERIFY2(x.isRunning(), qPrintable(x.errorString()));
    AppRun app(x);
    prepare(app);
    putUserFolder(app);
    const QString file = getCategoryFilenameFromIndex1to20(1);
    startAndWaitReady(app);
    app.activate();
    // Loading puts the caret at the start of field 1.
    app.type("Lastword ");
    QVERIFY2(app.waitForTrace("leave", "lockActualCategory"), qPrintable(app.trace().join('\n')));

    switch (end) {
    case End::Term:
        app.sendSignal(SIGTERM);
        break;
    case End::Hangup:
        app.sendSignal(SIGHUP);
        break;
    case End::Interrupt:
        app.sendSignal(SIGINT);
        break;
    case End::KillAfterDelay:
        QVERIFY2(app.waitForTrace("enter", "AutoSave", 10000), qPrintable(app.trace().join('\n')));
        QVERIFY(app.waitForTrace("leave", "SaveCategory"));
        app.kill();
        break;
    case End::ServerGone:
        x.killServer();
        break;
    }
    if (end != End::KillAfterDelay) {
        QVERIFY2(app.hasExited(20000), qPrintable(app.trace().join('\n')));
        QVERIFY2(!app.crashed(), qPrintable(app.output() + app.trace().join('\n')));
    }
    QVERIFY2(firstField(app.fileBytes(file)).startsWith("Lastword Old text"),
             qPrintable(firstField(app.fileBytes(file)) + '\n' + app.trace().join('\n')));
    // The save released the lock, as every save does.
    QVERIFY(QFileInfo(app.filePath(file)).isWritable());
}

void TestAutoSave::failedSaveKeepsTheText()
{
    XSession x;
    QVERIFY2(x.isRunning(), qPrintable(x.errorString()));
    AppRun app(x);
    prepare(app);
    putUserFolder(app);
    const QString file = getCategoryFilenameFromIndex1to20(1);
    const QByteArray before = app.fileBytes(file);
    m_answered = 0;
    // Every temporary file in the notes folder fails to be written: the disk is full.
    app.setEnv("LEAFCUPBOARD_FAULTS", "write:LeafcupboardTempFile");
    startAndWaitReady(app);
    app.activate();
    app.type("Keepme ");
    QVERIFY(app.waitForTrace("leave", "lockActualCategory"));

    // Each Ctrl+S that fails asks, and says where the text is.
    for (int attempt = 0; attempt < 2; ++attempt) {
        app.key("ctrl+s");
        answerUntil(app, "Could not save the file", "Escape");
        answerUntil(app, "They are kept in this file", "Return");
    }
    // Neither does a category switch: No stays, Yes shows the other category.
    const auto loads = [&app] { return int(app.trace().count("enter\tLoadCategory")); };
    const int loaded = loads();
    app.key("ctrl+2");
    answerUntil(app, "Show the other category anyway?", "Escape");
    QTest::qWait(500);
    QCOMPARE(loads(), loaded);
    app.key("ctrl+2");
    answerUntil(app, "Show the other category anyway?", "Return");
    QVERIFY(app.waitForTrace("leave", "LoadCategory"));
    QCOMPARE(loads(), loaded + 1);
    QCOMPARE(app.fileBytes(file), before);
    // Edits in category 2 meet the exit: No keeps the program running, Yes ends it.
    app.type("Second ");
    QVERIFY(app.waitForTrace("leave", "lockActualCategory"));
    app.closeWindow();
    answerUntil(app, "Exit anyway?", "Escape");
    QVERIFY(!app.hasExited(1500));
    app.closeWindow();
    answerUntil(app, "Exit anyway?", "Return");
    QVERIFY2(app.waitForExit(), qPrintable(app.trace().join('\n')));
    QCOMPARE(app.exitCode(), 0);
    QCOMPARE(app.fileBytes(file), before);
    // Both categories' text is in the rescue copies the messages named.
    const QDir rescue(app.folder() + "/.user-data/leafcupboard-lite/rescue");
    const QStringList copies = rescue.entryList(QDir::Files, QDir::Name);
    QCOMPARE(copies.size(), 2);
    QVERIFY(copies[0].startsWith("01-01-Category-"));
    QVERIFY(copies[1].startsWith("01-02-Category-"));
    QFile copy(rescue.filePath(copies[0]));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(firstField(copy.readAll()).startsWith("Keepme Old text"));
    QVERIFY(app.traceMessages().join('\n').contains(rescue.filePath(copies[0])));
    QVERIFY(app.traceMessages().join('\n').contains(rescue.filePath(copies[1])));
}

void TestAutoSave::leftoverOfferedBack_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("put back") << true;
    QTest::newRow("declined: moved to the rescue folder") << false;
}

void TestAutoSave::leftoverOfferedBack()
{
    QFETCH(bool, accept);
    XSession x;
    QVERIFY2(x.isRunning(), qPrintable(x.errorString()));
    AppRun app(x);
    prepare(app);
    putUserFolder(app);
    m_answered = 0;
    const QDateTime now = QDateTime::currentDateTime();
    const QString file = getCategoryFilenameFromIndex1to20(1);
    const QByteArray before = app.fileBytes(file);
    setModified(app.filePath(file), now.addSecs(-3600));
    // A save killed between its flush and its rename, ten minutes ago; one killed earlier in its
    // write; and one that may be another copy's save under way right now.
    const QString complete = "LeafcupboardTempFile_{11111111-1111-1111-1111-111111111111}.tmp";
    const QString empty = "LeafcupboardTempFile_{22222222-2222-2222-2222-222222222222}.tmp";
    const QString young = "LeafcupboardTempFile_{33333333-3333-3333-3333-333333333333}.tmp";
    app.putFile(complete, categoryWithText("Newest words"));
    setModified(app.filePath(complete), now.addSecs(-600));
    app.putFile(empty, {});
    setModified(app.filePath(empty), now.addSecs(-600));
    app.putFile(young, categoryWithText("Being written"));

    QVERIFY(app.start());
    answerUntil(app, "did not finish", accept ? "Return" : "Escape");
    if (!accept)
        answerUntil(app, "The newer version is kept in this file", "Return");
    QVERIFY2(!app.waitForWindow(kCaption).isEmpty(), qPrintable(app.trace().join('\n')));
    QVERIFY(app.waitForTrace("leave", "tmrAnwendungStartOneSecondTimer", 20000));
    QVERIFY(!QFile::exists(app.filePath(complete)));
    QVERIFY(!QFile::exists(app.filePath(empty)));
    QVERIFY(QFile::exists(app.filePath(young)));
    const QDir rescue(app.folder() + "/.user-data/leafcupboard-lite/rescue");
    const QStringList kept = rescue.entryList(QDir::Files);
    QCOMPARE(kept.size(), 1);
    QFile keptFile(rescue.filePath(kept.first()));
    QVERIFY(keptFile.open(QIODevice::ReadOnly));
    if (accept) {
        QVERIFY(firstField(app.fileBytes(file)).startsWith("Newest words"));
        QCOMPARE(keptFile.readAll(), before);
    } else {
        QCOMPARE(app.fileBytes(file), before);
        QVERIFY(firstField(keptFile.readAll()).startsWith("Newest words"));
    }
    app.closeWindow();
    QVERIFY(app.waitForExit());
}

QTEST_GUILESS_MAIN(TestAutoSave)
#include "tst_e2e_autosave.moc"
