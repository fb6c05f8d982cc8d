// The program's own save in the real window, written off the window's thread while typing goes
// on: what is typed meanwhile is never taken for saved, a failed write keeps the edits and a
// rescue copy, another machine's version is merged as by the user's save, and the user's save,
// a switch and the exit wait for the save in flight.
#include "WindowTestFolder.h"

#include "base/Seams.h"
#include "shell/AppController.h"
#include "shell/CategoryButton.h"
#include "shell/CategorySession.h"
#include "shell/MainWindow.h"

#include "base/Messages.h"
#include "richtext/RichText.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/DataFolderSetup.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/UserFile.h"
#include "workspace/Elements.h"
#include "workspace/Notebook.h"
#include "workspace/TabMapping.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <optional>

using namespace lc;
using namespace lc::testing;
using namespace lc::shell;

namespace {

QByteArray rtfOf(const QString &text)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs20 " + text.toLatin1() + "}\r\n";
}

CategoryDocument twoPages(const QString &fieldText, const QString &secondTitle = QStringLiteral("W title 2"))
{
    CategoryDocument doc;
    for (int i = 1; i <= 2; ++i) {
        CategoryPage page;
        page.caption = QStringLiteral("W%1").arg(i);
        page.title.text = i == 1 ? QStringLiteral("W title 1") : secondTitle;
        page.design = ONE_FIELD;
        page.fields = {CategoryField{}};
        doc.pages.append(page);
    }
    doc.pages[0].fields[0].contentEmpty = false;
    doc.pages[0].fields[0].rtf = rtfOf(fieldText);
    return doc;
}

// The plain text of field 1 of page 1 in category bytes.
QString firstFieldIn(const QByteArray &bytes)
{
    const CategoryParseResult parsed = parseCategoryFileBuffer(bytes);
    if (parsed.state != RESULT_LOADSAVEOKAY || parsed.document.pages.isEmpty()
        || parsed.document.pages[0].fields.isEmpty())
        return {};
    QTextDocument document;
    richtext::readRtf(parsed.document.pages[0].fields[0].rtf, &document);
    return richtext::plainText(document).trimmed();
}

} // namespace

class TestAutoSaveInWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();
    void backgroundSave_data();
    void backgroundSave();
    void waitedForBy_data();
    void waitedForBy();
    void unchangedFieldsWriteTheSame();

private:
    void start();
    workspace::TextFieldElement *firstField() const
    {
        return m_app->window().notebook().getFirstTextFieldOfPage(m_app->window().tabs().shownPage() + 1);
    }
    QString path() const { return dataFolder() + categoryFileName(1); }
    QByteArray categoryBytes() const { return fileops::readAll(path()).value_or(""); }

    ScopedSeams m_seams;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<messages::Recorder> m_recorder;
    std::unique_ptr<AppController> m_app;
};

void TestAutoSaveInWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_seams->dataFolder = m_dir->path() + u'/';
    m_recorder = std::make_unique<messages::Recorder>();
    m_recorder->setDefaultAnswer(true);
}

void TestAutoSaveInWindow::cleanup()
{
    m_app.reset();
    m_recorder.reset();
    m_dir.reset();
}

void TestAutoSaveInWindow::start()
{
    writeTestSettings();
    writeTestColumn({QStringLiteral("Work"), QStringLiteral("Home")});
    fileops::writeFile(path(), serializeCategory(twoPages(QStringLiteral("Base")), QStringLiteral("Work")));
    fileops::writeFile(dataFolder() + categoryFileName(2),
                       serializeCategory(twoPages(QStringLiteral("Other")), QStringLiteral("Home")));
    m_app = std::make_unique<AppController>(QStringList{});
    m_app->setStartLastStepDelay(kTestStartLastStepMs);
    m_app->start();
    QTRY_VERIFY(m_app->window().isVisible());
    QTRY_VERIFY(!m_app->run().startingUp());
    QCOMPARE(m_app->session().currentCategory(), 1);
    firstField()->setFocus();
    firstField()->moveCursor(QTextCursor::End);
}

void TestAutoSaveInWindow::backgroundSave_data()
{
    QTest::addColumn<bool>("typeDuring");
    QTest::addColumn<QString>("disk"); // what the save meets: "ok", "full", "changed elsewhere"
    QTest::newRow("saved") << false << "ok";
    QTest::newRow("typed meanwhile: saved up to the save, the rest unsaved") << true << "ok";
    QTest::newRow("disk full: unsaved, rescue copy") << false << "full";
    QTest::newRow("disk full, typed meanwhile") << true << "full";
    QTest::newRow("another machine's version: merged") << false << "changed elsewhere";
    QTest::newRow("another machine's version, typed meanwhile") << true << "changed elsewhere";
}

void TestAutoSaveInWindow::backgroundSave()
{
    QFETCH(bool, typeDuring);
    QFETCH(QString, disk);
    start();
    CategorySession &session = m_app->session();
    const QByteArray before = categoryBytes();
    QTest::keyClicks(firstField(), QStringLiteral("1"));
    QTRY_VERIFY(session.categoryChanged());
    if (disk == u"changed elsewhere") {
        // It arrives over this copy's lock (the bit does not travel), another page changed.
        fileops::setReadOnly(path(), false);
        fileops::writeFile(path(), serializeCategory(twoPages(QStringLiteral("Base"), QStringLiteral("THEIRS")),
                                                     QStringLiteral("Work")));
    }
    std::optional<ScopedFault> full;
    if (disk == u"full")
        full.emplace([](FileOp op, const QString &p) { return op == FileOp::Write && p.contains(u"LeafcupboardTempFile"); });

    QSignalSpy finished(&session, &CategorySession::backgroundSaveFinished);
    QCOMPARE(session.startBackgroundSave(), CategorySession::BackgroundStart::Started);
    QVERIFY(session.saveInFlight());
    // Typed before the result is back on the window's thread.
    if (typeDuring)
        QTest::keyClicks(firstField(), QStringLiteral("2"));
    QTRY_VERIFY(!session.saveInFlight());
    full.reset();
    QCOMPARE(finished.size(), 1);
    const QString window = firstField()->toPlainText();
    QCOMPARE(window, typeDuring ? QStringLiteral("Base12") : QStringLiteral("Base1"));

    if (disk == u"full") {
        // Nothing written; the edits stay unsaved, the Save button says so, the rescue copy holds
        // everything the window has.
        QCOMPARE(finished.first().at(0).toBool(), false);
        QCOMPARE(categoryBytes(), before);
        QVERIFY(session.categoryChanged());
        QCOMPARE(m_app->window().saveButton()->text(), QStringLiteral("Not saved!"));
        QVERIFY(!session.rescuePath().isEmpty());
        QCOMPARE(firstFieldIn(fileops::readAll(session.rescuePath()).value_or("")), window);
        // A save of the program's own asks nothing.
        QVERIFY(m_recorder->texts(messages::Recorder::Kind::Confirmation).isEmpty());
        QVERIFY(fileops::isReadOnly(path())); // still this copy's lock
        return;
    }
    QCOMPARE(finished.first().at(0).toBool(), true);
    if (disk == u"changed elsewhere") {
        // Merged on the window's thread with what the window holds now, the typed character too.
        QVERIFY(categoryBytes().contains("THEIRS"));
        QCOMPARE(firstFieldIn(categoryBytes()), window);
        QVERIFY(!session.categoryChanged());
        QVERIFY(!fileops::isReadOnly(path()));
        return;
    }
    QCOMPARE(firstFieldIn(categoryBytes()), QStringLiteral("Base1"));
    QCOMPARE(finished.first().at(1).toBool(), typeDuring);
    // The lock: released as by any save, or kept for what is still unsaved.
    QCOMPARE(session.categoryChanged(), typeDuring);
    QCOMPARE(fileops::isReadOnly(path()), typeDuring);
    QCOMPARE(m_app->window().saveButton()->text(), typeDuring ? QStringLiteral("Save") : QStringLiteral("Saving"));
    if (typeDuring) {
        // The next save writes the rest, as from the version this copy wrote (no merge, no copy).
        QVERIFY(session.SaveCategory());
        QCOMPARE(firstFieldIn(categoryBytes()), QStringLiteral("Base12"));
        QVERIFY(!fileops::isReadOnly(path()));
    }
    QVERIFY(m_recorder->entries().isEmpty());
    QVERIFY(QDir(dataFolder()).entryList({QStringLiteral("*conflict*")}).isEmpty());
}

void TestAutoSaveInWindow::waitedForBy_data()
{
    QTest::addColumn<QString>("next");
    QTest::newRow("the user's save") << "save";
    QTest::newRow("a category switch") << "switch";
    QTest::newRow("the exit") << "exit";
    QTest::newRow("a signal") << "signal";
    QTest::newRow("a page inserted (takes the lock)") << "lock";
}

void TestAutoSaveInWindow::waitedForBy()
{
    QFETCH(QString, next);
    start();
    CategorySession &session = m_app->session();
    QTest::keyClicks(firstField(), QStringLiteral("1"));
    QTRY_VERIFY(session.categoryChanged());
    QCOMPARE(session.startBackgroundSave(), CategorySession::BackgroundStart::Started);
    QTest::keyClicks(firstField(), QStringLiteral("2"));
    // At once, before the result is back: whatever comes next waits for it and keeps the order.
    if (next == u"save") {
        QVERIFY(session.SaveCategory());
    } else if (next == u"switch") {
        session.CategorySelected(2);
        QCOMPARE(session.currentCategory(), 2);
    } else if (next == u"exit") {
        m_app->ExitLeafcupboard();
        QVERIFY(m_app->exitRequested());
    } else if (next == u"signal") {
        m_app->leaveWithoutQuestions();
        QTRY_VERIFY(m_app->exitRequested());
    } else {
        QVERIFY(session.lockActualCategory());
        QVERIFY(!session.saveInFlight());
        // The lock found this copy's own file, not another copy's: nothing merged or reloaded.
        QCOMPARE(firstField()->toPlainText(), QStringLiteral("Base12"));
        QVERIFY(session.SaveCategory());
    }
    QVERIFY(!session.saveInFlight());
    QCOMPARE(firstFieldIn(categoryBytes()), QStringLiteral("Base12"));
    QVERIFY(!fileops::isReadOnly(path()));
    QVERIFY(m_recorder->entries().isEmpty());
    QVERIFY(QDir(dataFolder()).entryList({QStringLiteral("*conflict*")}).isEmpty());
}

void TestAutoSaveInWindow::unchangedFieldsWriteTheSame()
{
    // A field's written RTF is kept until its document changes: an edit, a format, an undo, a
    // zoom each give what writing the field afresh gives.
    start();
    workspace::TextFieldElement *field = firstField();
    const QByteArray first = field->saveRtf();
    QCOMPARE(field->saveRtf(), first);
    const auto fresh = [field] { return richtext::writeRtf(*field->document(), 100.0 / field->zoomPercent()); };
    QTest::keyClicks(field, QStringLiteral("x"));
    QCOMPARE(field->saveRtf(), fresh());
    QVERIFY(field->saveRtf() != first);
    field->selectAll();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    field->mergeCurrentCharFormat(bold);
    QCOMPARE(field->saveRtf(), fresh());
    QVERIFY(field->saveRtf().contains("\\b"));
    field->undo();
    QCOMPARE(field->saveRtf(), fresh());
    field->setZoomPercent(150);
    QCOMPARE(field->saveRtf(), fresh());
    field->setZoomPercent(100);
    QCOMPARE(field->saveRtf(), fresh());
    field->clear();
    QVERIFY(field->isEmptyField());
    QTest::keyClicks(field, QStringLiteral("y"));
    QVERIFY(!field->isEmptyField());
    QCOMPARE(field->saveRtf(), fresh());
}

QTEST_MAIN(TestAutoSaveInWindow)
#include "tst_autosaveinwindow.moc"
