// The real window meets a category file that another machine wrote (a sync engine brought it,
// without the write lock): the keystroke that asks for the lock and the other side's text both
// survive, and a save ends with every text in the category file or in a conflict copy the
// message names.
#include "WindowTestFolder.h"

#include "base/Seams.h"
#include "shell/AppController.h"
#include "shell/CategorySession.h"
#include "shell/MainWindow.h"

#include "base/Messages.h"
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
#include <QTemporaryDir>
#include <QTest>

using namespace lc;
using namespace lc::testing;
using namespace lc::shell;

namespace {

CategoryDocument twoPages(const QString &prefix)
{
    CategoryDocument doc;
    for (int i = 1; i <= 2; ++i) {
        CategoryPage page;
        page.caption = prefix + QString::number(i);
        page.title.text = QStringLiteral("%1 title %2").arg(prefix).arg(i);
        page.design = ONE_FIELD;
        page.fields = {CategoryField{}};
        doc.pages.append(page);
    }
    return doc;
}

// Text as another program writes it: no paragraph end, so that typed text follows it directly.
QByteArray rtfOf(const QString &text)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs20 " + text.toLatin1() + "}\r\n";
}

} // namespace

class TestChangedElsewhereInWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void keystrokeMeetsChangedFile_data();
    void keystrokeMeetsChangedFile();
    void saveMeetsChangedFile_data();
    void saveMeetsChangedFile();
    void saveMeetsAnotherCategory();

private:
    void start();
    // What another machine's copy does: it writes the file anew (the lock bit does not travel).
    void writeElsewhere(const QString &change);
    workspace::TextFieldElement *firstField() const;
    QByteArray categoryBytes() const { return fileops::readAll(dataFolder() + categoryFileName(1)).value_or(""); }
    // The conflict copy an Information message names (on its last line), empty when none.
    QString announcedCopy() const;
    QString theirText(const QString &change) const;

    ScopedSeams m_seams;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<messages::Recorder> m_recorder;
    std::unique_ptr<AppController> m_app;
};

void TestChangedElsewhereInWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_seams->dataFolder = m_dir->path() + u'/';
    m_recorder = std::make_unique<messages::Recorder>();
    m_recorder->setDefaultAnswer(true);
}

void TestChangedElsewhereInWindow::cleanup()
{
    m_app.reset();
    m_recorder.reset();
    m_dir.reset();
}

void TestChangedElsewhereInWindow::start()
{
    writeTestSettings();
    writeTestColumn({QStringLiteral("Work"), QStringLiteral("Home")});
    CategoryDocument work = twoPages("W");
    work.pages[0].fields[0].contentEmpty = false;
    work.pages[0].fields[0].rtf = rtfOf(QStringLiteral("Base"));
    fileops::writeFile(dataFolder() + categoryFileName(1), serializeCategory(work, QStringLiteral("Work")));
    fileops::writeFile(dataFolder() + categoryFileName(2), serializeCategory(twoPages("H"), QStringLiteral("Home")));

    m_app = std::make_unique<AppController>(QStringList{});
    m_app->setStartLastStepDelay(kTestStartLastStepMs);
    m_app->start();
    QTRY_VERIFY(m_app->window().isVisible());
    QTRY_VERIFY(!m_app->run().startingUp());
    QCOMPARE(m_app->session().currentCategory(), 1);
}

QString TestChangedElsewhereInWindow::theirText(const QString &change) const
{
    if (change == u"extended")
        return QStringLiteral("Base#A1");
    return change == u"same field" ? QStringLiteral("THEIRS in field 1") : QStringLiteral("THEIRS on page 2");
}

void TestChangedElsewhereInWindow::writeElsewhere(const QString &change)
{
    CategoryDocument doc = twoPages("W");
    doc.pages[0].fields[0].contentEmpty = false;
    doc.pages[0].fields[0].rtf = rtfOf(QStringLiteral("Base"));
    QString name = QStringLiteral("Work");
    if (change == u"other page") {
        doc.pages[1].title.text = theirText(change);
    } else if (change == u"same field") {
        doc.pages[0].fields[0].rtf = rtfOf(theirText(change) + u' ');
    } else if (change == u"extended") {
        doc.pages[0].fields[0].contentEmpty = false;
        doc.pages[0].fields[0].rtf = rtfOf(QStringLiteral("Base#A1"));
    } else if (change == u"moved") {
        // The other machine moved "Home" up: its file now holds that category.
        doc = twoPages("H");
        doc.pages[1].title.text = theirText(change);
        name = QStringLiteral("Home");
    }
    QVERIFY(fileops::writeFile(dataFolder() + categoryFileName(1), serializeCategory(doc, name)));
}

workspace::TextFieldElement *TestChangedElsewhereInWindow::firstField() const
{
    MainWindow &w = m_app->window();
    return w.notebook().getFirstTextFieldOfPage(w.tabs().tabToPage(0) + 1);
}

QString TestChangedElsewhereInWindow::announcedCopy() const
{
    for (const QString &text : m_recorder->texts(messages::Recorder::Kind::Information)) {
        const QString last = text.section(QStringLiteral("\r\n"), -1);
        if (last.contains(u".conflict-"))
            return last;
    }
    return {};
}

void TestChangedElsewhereInWindow::keystrokeMeetsChangedFile_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("another page changed") << "other page";
    QTest::newRow("the same field changed") << "same field";
    QTest::newRow("the same text extended") << "extended";
}

void TestChangedElsewhereInWindow::keystrokeMeetsChangedFile()
{
    QFETCH(QString, change);
    start();
    writeElsewhere(change);

    workspace::TextFieldElement *field = firstField();
    QVERIFY(field);
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, QStringLiteral("mine"));
    // The lock is asked for after the edit: the file's version is merged in, the keystroke stays.
    QTRY_VERIFY(m_app->session().categoryChanged());
    field = firstField();
    QVERIFY(field->toPlainText().contains(u"mine"));
    QCOMPARE(QApplication::focusWidget(), field);
    // Typing goes on where it was.
    QTest::keyClicks(field, QStringLiteral("!"));
    QVERIFY(field->toPlainText().contains(u"mine!"));

    const QString theirs = theirText(change);
    if (change == u"same field") {
        // Both changed the field: the window keeps its text, the other version is put aside and
        // the message says where.
        QCOMPARE(field->toPlainText(), QStringLiteral("Basemine!"));
        const QString copy = announcedCopy();
        QVERIFY(!copy.isEmpty());
        QVERIFY(fileops::readAll(copy).value_or("").contains(theirs.toLatin1()));
        m_recorder->clear();
    } else if (change == u"extended") {
        // The keystroke goes into the other machine's version where it was typed.
        QCOMPARE(field->toPlainText(), QStringLiteral("Base#A1mine!"));
    } else {
        QCOMPARE(m_app->window().notebook().lineElement(QStringLiteral("page2Title"))->text(), theirs);
    }

    m_app->session().saveCommand();
    QVERIFY(!m_app->session().categoryChanged());
    const QByteArray inFile = categoryBytes();
    QVERIFY(inFile.contains("mine!"));
    if (change != u"same field")
        QVERIFY(inFile.contains(theirs.toLatin1()));
    QVERIFY(m_recorder->entries().isEmpty());
    QCOMPARE(QDir(dataFolder()).entryList({QStringLiteral("*.conflict-*")}).size(), change == u"same field" ? 1 : 0);
}

void TestChangedElsewhereInWindow::saveMeetsChangedFile_data()
{
    keystrokeMeetsChangedFile_data();
}

void TestChangedElsewhereInWindow::saveMeetsChangedFile()
{
    QFETCH(QString, change);
    start();
    workspace::TextFieldElement *field = firstField();
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, QStringLiteral("mine"));
    QTRY_VERIFY(m_app->session().categoryChanged());
    // While this copy holds its lock, the other machine's file arrives over it.
    fileops::setReadOnly(dataFolder() + categoryFileName(1), false);
    writeElsewhere(change);

    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!m_app->session().categoryChanged());
    const QByteArray inFile = categoryBytes();
    QVERIFY(inFile.contains("mine"));
    const QString copy = announcedCopy();
    const QByteArray theirs = theirText(change).toLatin1();
    if (copy.isEmpty()) {
        QVERIFY(inFile.contains(theirs));
    } else {
        QVERIFY(fileops::readAll(copy).value_or("").contains(theirs));
        const QString message = m_recorder->texts(messages::Recorder::Kind::Information).first();
        QVERIFY(message.contains(u"\"Work\" (position 1)"));
        QVERIFY(message.contains(u"another computer"));
    }
    if (change == u"same field")
        QVERIFY(!copy.isEmpty());
    // The window shows what the file holds.
    QCOMPARE(m_app->window().notebook().getFirstTextFieldOfPage(1)->toPlainText().contains(u"mine"), true);
}

void TestChangedElsewhereInWindow::saveMeetsAnotherCategory()
{
    start();
    workspace::TextFieldElement *field = firstField();
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, QStringLiteral("mine"));
    QTRY_VERIFY(m_app->session().categoryChanged());
    fileops::setReadOnly(dataFolder() + categoryFileName(1), false);
    writeElsewhere(QStringLiteral("moved"));
    const QByteArray moved = categoryBytes();

    m_app->session().saveCommand();
    // The other category is not written over; this copy's version is kept and announced.
    QCOMPARE(categoryBytes(), moved);
    const QString copy = announcedCopy();
    QVERIFY(!copy.isEmpty());
    QVERIFY(fileops::readAll(copy).value_or("").contains("mine"));
    QVERIFY(!m_app->session().categoryChanged());
    const QString message = m_recorder->texts(messages::Recorder::Kind::Information).first();
    QVERIFY(message.contains(u"\"Work\" (position 1)"));
    QVERIFY(message.contains(u"\"Home\""));
    // The window shows the file as it is now.
    QCOMPARE(m_app->window().tabs().captions(), QStringList({"H1", "H2"}));
}

QTEST_MAIN(TestChangedElsewhereInWindow)
#include "tst_changedelsewhereinwindow.moc"
