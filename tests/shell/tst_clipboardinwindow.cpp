// Pages and categories through the clipboard in the real window, the text menu's paste items,
// and double clicks on links written in notes.
#include "WindowTestFolder.h"

#include "base/Seams.h"
#include "shell/AppController.h"
#include "shell/CategorySession.h"
#include "shell/ClipboardExchange.h"
#include "shell/EditingController.h"
#include "shell/LinkLauncher.h"
#include "shell/MainWindow.h"

#include "base/Cp1252.h"
#include "base/Messages.h"
#include "pagemodel/ElementNames.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/UserFile.h"
#include "workspace/ClipboardText.h"
#include "workspace/Elements.h"
#include "workspace/LinkTokens.h"
#include "workspace/Notebook.h"
#include "workspace/RichTextMenu.h"
#include "workspace/TabMapping.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace lc;
using namespace lc::testing;
using namespace lc::shell;

namespace {

// Builds a page whose title is red on yellow and which holds `fields` fields. Field 1 has an aqua
// background and the others white. Only field 2 hides its description, so a round trip also shows
// that the hidden flag is carried. With withText false, the title and captions stay empty and
// contentEmpty keeps its default.
CategoryPage samplePage(const QString &caption, int design, int fields, bool withText)
{
    CategoryPage page;
    page.caption = caption;
    page.design = design;
    page.title.text = withText ? u"Heading of " + caption : QString();
    page.title.fontColor = colors::clRed;
    page.title.background = colors::clYellow;
    for (int i = 1; i <= fields; ++i) {
        CategoryField field;
        field.descriptionText = withText ? QStringLiteral("Caption %1").arg(i) : QString();
        field.descriptionShown = i != 2;
        field.background = i == 1 ? colors::clAqua : colors::clWhite;
        // Only freeform pages get rectangles, offset by the field's index: field 2 sits at 200,400
        // and is 3000 by 2500 in size.
        if (design == FREEFORM)
            field.freeformRect = {100 * i, 200 * i, 3000, 2500};
        if (withText) {
            field.contentEmpty = false;
            // The field bytes are plain Latin-1 words with a CRLF rather than an RTF group. Tests
            // that compare whole pages therefore compare against the program's saved form, from
            // normalisedSource, and not against these pages.
            field.rtf = QStringLiteral("Text of field %1 on %2").arg(i).arg(caption).toLatin1() + "\r\n";
        }
        page.fields.append(field);
    }
    return page;
}

CategoryDocument readCategory(int position)
{
    // Keeps only the parsed document and drops the parse state. The result of readAll is
    // dereferenced, so the file at that position is assumed to exist.
    return parseCategoryFileBytes(*fileops::readAll(dataFolder() + categoryFileName(position))).document;
}

QByteArray categoryBytes(int position)
{
    // Raw bytes, for byte-for-byte checks such as proving that a refused paste left a file
    // untouched.
    return *fileops::readAll(dataFolder() + categoryFileName(position));
}

// One paragraph of words on a single line, as RTF of another writer.
QByteArray hugeRtf(qsizetype characters)
{
    // The pattern is 39 bytes. Reserving characters plus one pattern covers the loop's overshoot
    // of at most one pattern before the truncate cuts the text to the exact count.
    static const QByteArray pattern = "lorem ipsum dolor sit amet consectetur ";
    QByteArray text;
    text.reserve(characters + pattern.size());
    while (text.size() < characters)
        text += pattern;
    text.truncate(characters);
    // No \par comes before the end, so the whole field is one line of `characters` words under a
    // header with a single font.
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs20 " + text + "\\par}\r\n";
}

// Whether the window's event loop gets round to a queued call, within a loose bound.
bool windowAnswers()
{
    // A zero-delay timer only fires once the event loop runs again. If the window stays busy for
    // more than 30 s, for example laying out a huge field, this returns false.
    bool answered = false;
    QTimer::singleShot(0, [&answered] { answered = true; });
    return QTest::qWaitFor([&answered] { return answered; }, 30000);
}

void setClipboard(const QString &text)
{
    // Puts plain text on the clipboard, for pastes of text the program's own copy commands did not
    // make.
    QGuiApplication::clipboard()->setText(text);
}

} // namespace

// Each test starts the whole application in a fresh temporary folder. Through the seams, the data
// folder, the desktop opener and the message boxes are redirected for the test.
class TestClipboardInWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void pageRoundTrip_data();
    void pageRoundTrip();
    void categoryRoundTrip_data();
    void categoryRoundTrip();
    void categoryPasteKeepsAVersionWrittenMeanwhile();
    void damagedCategoryChangesNothing();
    void fullCategoryRefusesPage();
    void incompletePageAsksFirst_data();
    void incompletePageAsksFirst();
    void oversizedCategoryText();
    void hugeFieldsKeepTheWindowAnswering();
    void textMenuPasteItems();
    void lineDoubleClickOpensExactUrl_data();
    void lineDoubleClickOpensExactUrl();
    void fieldDoubleClickColoursAndOpens();
    void fieldDoubleClickAppliesCopiedFormatOnce();

private:
    // Writes the settings and a column of two categories, "Source" and secondName, and gives
    // category 1 a red colour. It then writes both category files and launches the application.
    void start(const CategoryDocument &first, const CategoryDocument &second, const QString &secondName);
    // The page selected, its category saved by the program (so its contents are in the
    // program's own form) and read back.
    CategoryDocument normalisedSource();

    // Holds the replaced hooks that the tests set: data folder, desktop opener and message
    // handler.
    ScopedSeams m_seams;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Collects the messages the program shows; tests read their texts and script the answers to
    // confirmations.
    std::unique_ptr<messages::Recorder> m_recorder;
    std::unique_ptr<AppController> m_app;
    // Every target passed to the desktop opener, in order, so link tests see what would have been
    // opened without opening anything.
    QStringList m_opened;
};

void TestClipboardInWindow::init()
{
    // A new folder for each test, so files from one test never reach the next.
    m_dir = std::make_unique<QTemporaryDir>();
    m_seams->dataFolder = m_dir->path();
    m_opened.clear();
    // Opening a link or file only records its target.
    m_seams->desktop.openTarget = [this](const QString &target) { m_opened.append(target); };
    m_recorder = std::make_unique<messages::Recorder>();
    // Any confirmation is answered yes unless a test scripts its answers.
    m_recorder->setDefaultAnswer(true);
}

void TestClipboardInWindow::cleanup()
{
    // The application goes first, so it no longer uses the recorder or the folder when they are
    // destroyed. The folder goes last, deleting its files.
    m_app.reset();
    m_recorder.reset();
    m_dir.reset();
}

void TestClipboardInWindow::start(const CategoryDocument &first, const CategoryDocument &second,
                                  const QString &secondName)
{
    writeTestSettings();
    // The red colour on category 1 lets the category round trip check that the colour travels in
    // the clipboard text.
    writeTestColumn({"Source", secondName},
                    [](TColumn &column) { column.columnCategories[0].categoryColor = CATEGORYRED; });
    // The files are in place before the application starts, so its start reads them.
    fileops::writeFile(dataFolder() + categoryFileName(1), serializeCategory(first, "Source"));
    fileops::writeFile(dataFolder() + categoryFileName(2), serializeCategory(second, secondName));
    m_app = std::make_unique<AppController>(QStringList{});
    m_app->setStartLastStepDelay(kTestStartLastStepMs);
    m_app->start();
    QTRY_VERIFY(m_app->window().isVisible());
    // Tests begin only once the window is shown and the start sequence has ended.
    QTRY_VERIFY(!m_app->run().startingUp());
}

CategoryDocument TestClipboardInWindow::normalisedSource()
{
    // Saves the current category and reads back position 1, so it relies on category 1 being the
    // current one.
    m_app->session().saveAsEdited();
    return readCategory(1);
}

void TestClipboardInWindow::pageRoundTrip_data()
{
    // lfOnly stands for a clipboard text that went through an editor: its CRLFs become LFs and two
    // empty lines are added at the end.
    QTest::addColumn<int>("design");
    QTest::addColumn<bool>("targetFilled");
    QTest::addColumn<bool>("lfOnly");
    QTest::newRow("page onto an empty page") << int(TWO_FIELDS_VERTICAL) << false << false;
    QTest::newRow("page after a filled page") << int(TWO_FIELDS_VERTICAL) << true << false;
    QTest::newRow("freeform page onto an empty page") << int(FREEFORM) << false << false;
    QTest::newRow("through an editor's LF line ends") << int(TWO_FIELDS_VERTICAL) << false << true;
}

void TestClipboardInWindow::pageRoundTrip()
{
    QFETCH(int, design);
    QFETCH(bool, targetFilled);
    QFETCH(bool, lfOnly);
    CategoryDocument first;
    // The copied page, "Alpha", is the second one, so the copy must take the selected tab rather
    // than the first page.
    first.pages = {samplePage("Other", ONE_FIELD, 1, true), samplePage("Alpha", design, 2, true)};
    CategoryDocument second;
    // An empty page has no name; the target page gets the pasted page's name.
    second.pages = {samplePage(targetFilled ? QStringLiteral("Kept") : QStringLiteral("-"), ONE_FIELD, 1, targetFilled),
                    samplePage("Last", ONE_FIELD, 1, true)};
    // An empty name leaves category 2 unnamed, which is what lets it take the pasted page's name.
    start(first, second, QString());
    MainWindow &w = m_app->window();
    // Taken in the saved form before the copy, to compare the pasted page with whole-page
    // equality.
    const CategoryDocument source = normalisedSource();
    // Selecting tab 1 makes "Alpha" the page that the copy command takes.
    w.tabs().selectTab(1);
    w.showTabState();

    m_app->clipboard().mnuCopyPageClick();
    QString text = QGuiApplication::clipboard()->text();
    // The exchange text starts with this exact header line ending in CRLF. The lfOnly row then
    // proves that a paste also accepts LF-only text with trailing empty lines.
    QVERIFY(text.startsWith(u"<!-- Leafcupboard Page in Clipboard! -->\r\n"));
    if (lfOnly) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        setClipboard(text + u"\n\n");
    }

    // The paste goes into category 2 relative to its first tab, which is selected.
    m_app->session().CategorySelected(2);
    w.tabs().selectTab(0);
    w.showTabState();
    QVERIFY(m_app->clipboard().pasteKey());
    QVERIFY(m_app->session().categoryChanged());
    // The unnamed category takes the page's name.
    QCOMPARE(m_app->column().columnCategories[1].categoryName, QStringLiteral("Alpha"));
    // ... and the column file holds it at once, its lock released: a restart shows the name.
    const TColumn onDisk = parseColumnFileBytes(*fileops::readAll(dataFolder() + "Column1.xml"));
    QCOMPARE(onDisk.columnCategories[1].categoryName, QStringLiteral("Alpha"));
    QCOMPARE(onDisk.columnCategories[0].categoryName, QStringLiteral("Source"));
    QVERIFY(QFileInfo(dataFolder() + "Column1.xml").isWritable());
    m_app->session().SaveCategory();

    const CategoryDocument saved = readCategory(2);
    // On an empty target the pasted page replaces page 0, giving "Alpha, Last" (2 pages). After a
    // filled page it is inserted behind it, giving "Kept, Alpha, Last" (3 pages). In both cases
    // the selected tab follows the pasted page.
    const int at = targetFilled ? 1 : 0;
    QCOMPARE(saved.pages.size(), targetFilled ? 3 : 2);
    // Whole-page equality covers colours, the hidden description of field 2 and the freeform
    // rectangles.
    QCOMPARE(saved.pages[at], source.pages[1]);
    QCOMPARE(saved.pages[0].caption, targetFilled ? QStringLiteral("Kept") : QStringLiteral("Alpha"));
    QCOMPARE(saved.pages.last().caption, QStringLiteral("Last"));
    QCOMPARE(w.tabs().tabIndex(), at);
    // The paste shows no message and asks no question.
    QVERIFY(m_recorder->entries().isEmpty());
}

void TestClipboardInWindow::categoryRoundTrip_data()
{
    QTest::addColumn<bool>("targetFilled");
    QTest::newRow("into an empty category") << false;
    QTest::newRow("into a category with content") << true;
}

void TestClipboardInWindow::categoryRoundTrip()
{
    QFETCH(bool, targetFilled);
    CategoryDocument first;
    // Two designs, one of them freeform, so the category text carries different page layouts.
    first.pages = {samplePage("One", TWO_FIELDS_VERTICAL, 2, true), samplePage("Two", FREEFORM, 2, true)};
    CategoryDocument second;
    if (targetFilled)
        second.pages = {samplePage("Old", ONE_FIELD, 1, true)};
    else
        second.markedEmpty = true;
    start(first, second, targetFilled ? QStringLiteral("Target") : QString());
    const CategoryDocument source = normalisedSource();

    // Copies category 1, the current one.
    m_app->clipboard().mnuCopyCategoryClick();
    const QString text = QGuiApplication::clipboard()->text();
    QVERIFY(text.startsWith(u"<!-- Leafcupboard Category in Clipboard! -->\r\n"));
    QVERIFY(text.contains(u"    <CategoryColor> = \"RED\" </CategoryColor>\r\n"));

    m_app->session().CategorySelected(2);
    // Pasting while category 2 is selected replaces that whole category.
    m_app->clipboard().mnuPasteClick();
    if (targetFilled)
        QCOMPARE(m_recorder->texts(), QStringList{"Do you want to insert the Category from the clipboard?\r\n"
                                                  "Attention! The Category \"Target\"\r\nwith all pages will be "
                                                  "overwritten!"});
    else
        QVERIFY(m_recorder->entries().isEmpty());
    // The paste writes the category file itself, as readCategory(2) then shows, so nothing is left
    // as an unsaved edit.
    QVERIFY(!m_app->session().categoryChanged());
    // The target position takes the source's name and colour, both in memory and in the column
    // file.
    QCOMPARE(m_app->column().columnCategories[1].categoryName, QStringLiteral("Source"));
    QCOMPARE(m_app->column().columnCategories[1].categoryColor, CATEGORYRED);
    // The column file is written with the new entry.
    const TColumn onDisk = parseColumnFileBytes(*fileops::readAll(dataFolder() + "Column1.xml"));
    QCOMPARE(onDisk.columnCategories[1].categoryName, QStringLiteral("Source"));
    QCOMPARE(onDisk.columnCategories[1].categoryColor, CATEGORYRED);
    QCOMPARE(readCategory(2), source);
    // The window shows the pasted pages at once.
    QCOMPARE(m_app->window().tabs().captions(), QStringList({"One", "Two"}));
    // Saved again from the window, it is still the source.
    m_app->session().saveAsEdited();
    QCOMPARE(readCategory(2), source);
}

namespace {

// Another machine's version arrives while the user reads the question before a paste; the
// messages go on to the recorder.
class WritesDuringQuestion final : public messages::Handler
{
public:
    // Forwards every message to the recorder, so the recorder sees the texts and gives the
    // answers.
    explicit WritesDuringQuestion(messages::Recorder &recorder)
        : m_recorder(recorder)
    {}
    // A one-shot action that runs when the first question is asked, before its answer is given.
    std::function<void()> write;
    void information(const QString &text) override { m_recorder.information(text); }
    void error(const QString &text) override { m_recorder.error(text); }
    bool confirmation(const QString &text, messages::Question buttons) override
    {
        // std::exchange clears write before calling it, so a second question does not write the
        // file again.
        if (write)
            std::exchange(write, nullptr)();
        return m_recorder.confirmation(text, buttons);
    }

private:
    messages::Recorder &m_recorder;
};

} // namespace

// A category pasted over another replaces it as asked, but a version another copy wrote since
// this copy read the file is kept whole in an announced conflict copy.
void TestClipboardInWindow::categoryPasteKeepsAVersionWrittenMeanwhile()
{
    CategoryDocument first;
    first.pages = {samplePage("One", ONE_FIELD, 1, true)};
    CategoryDocument second;
    second.pages = {samplePage("Old", ONE_FIELD, 1, true)};
    start(first, second, QStringLiteral("Target"));
    m_app->clipboard().mnuCopyCategoryClick();
    m_app->session().CategorySelected(2);

    // The same category with another title, as another machine would have saved it.
    CategoryDocument elsewhere = second;
    elsewhere.pages.first().title.text = QStringLiteral("Written on the laptop");
    const QByteArray elsewhereBytes = serializeCategory(elsewhere, QStringLiteral("Target"));
    WritesDuringQuestion questions(*m_recorder);
    // Runs while the paste's overwrite question is open, that is after this copy read the file and
    // before it writes.
    questions.write = [&] {
        QTest::qWait(20); // a new write time, whatever the file system's resolution
        QVERIFY(fileops::writeFile(dataFolder() + categoryFileName(2), elsewhereBytes));
    };
    // The handler is swapped only for the paste and restored right after, so later messages go
    // straight to the recorder.
    messages::Handler *recorder = m_seams->messages;
    m_seams->messages = &questions;
    // Cleared so that only the messages of the paste are counted.
    m_recorder->clear();
    m_app->clipboard().mnuPasteClick();
    m_seams->messages = recorder;

    // The paste still takes effect: name and first page come from the clipboard.
    QCOMPARE(m_app->column().columnCategories[1].categoryName, QStringLiteral("Source"));
    QCOMPARE(readCategory(2).pages.first().caption, QStringLiteral("One"));
    const QStringList infos = m_recorder->texts(messages::Recorder::Kind::Information);
    QCOMPARE(infos.size(), 1);
    // The conflict copy's path is taken from the message's last line, the text after its last
    // newline.
    const QString copy = infos.first().section(u'\n', -1);
    QVERIFY2(copy.contains(u".conflict-"), qPrintable(infos.first()));
    // The conflict copy holds exactly the bytes written meanwhile.
    QCOMPARE(*fileops::readAll(copy), elsewhereBytes);
}

void TestClipboardInWindow::damagedCategoryChangesNothing()
{
    CategoryDocument first;
    first.pages = {samplePage("One", ONE_FIELD, 1, true)};
    // The same document is used for both positions; only category 1 is involved.
    start(first, first, QStringLiteral("Second"));
    const QByteArray before = categoryBytes(1);
    const QByteArray columnBefore = *fileops::readAll(dataFolder() + "Column1.xml");
    // The header and name lines are there, but no category follows, so the text must be refused as
    // damaged.
    setClipboard(
        QStringLiteral("<!-- Leafcupboard Category in Clipboard! -->\r\n<LeafcupboardCategoryCopyToClipboard>\r\n"
                       "    <categoryName>  = \"Broken\" </categoryName>\r\n"
                       "    <CategoryColor> = \"RED\" </CategoryColor>\r\n"
                       "</LeafcupboardCategoryCopyToClipboard>\r\n \r\nno category here\r\n"));
    m_app->clipboard().mnuPasteClick();
    // Exactly one error, the damaged-category message, while the category file and the column file
    // keep their bytes.
    QCOMPARE(m_recorder->texts(messages::Recorder::Kind::Error), QStringList{damagedCategoryMessage()});
    QCOMPARE(categoryBytes(1), before);
    QCOMPARE(*fileops::readAll(dataFolder() + "Column1.xml"), columnBefore);
    QCOMPARE(m_app->column().columnCategories[0].categoryName, QStringLiteral("Source"));
    QVERIFY(!m_app->session().categoryChanged());
    // The category file is not left read-only, so the refused paste leaves no lock behind.
    QVERIFY(!isFileReadOnly(dataFolder() + categoryFileName(1)));
}

void TestClipboardInWindow::incompletePageAsksFirst_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("windows1252"); // the clipboard's bytes, not UTF-8
    QTest::newRow("declined") << false << false;
    QTest::newRow("the rest inserted") << true << false;
    QTest::newRow("the rest inserted, clipboard in windows-1252") << true << true;
}

void TestClipboardInWindow::incompletePageAsksFirst()
{
    QFETCH(bool, answer);
    QFETCH(bool, windows1252);
    CategoryDocument first;
    first.pages = {samplePage("Alpha", TWO_FIELDS_VERTICAL, 2, true)};
    CategoryDocument second;
    second.pages = {samplePage("Kept", ONE_FIELD, 1, true)};
    start(first, second, QStringLiteral("Second"));
    m_app->clipboard().mnuCopyPageClick();
    QString text = QGuiApplication::clipboard()->text();
    // Cut off in the text of field 2, as a mail program may do; the page is renamed.
    QVERIFY(text.indexOf(u"Text of field 2") > 0);
    // Cut at the first "Text of field 2": field 1 stays whole, while field 2's text and the end of
    // the page are lost.
    text.truncate(text.indexOf(u"Text of field 2"));
    // The new name has characters outside ASCII. The euro sign is one windows-1252 encodes and
    // Latin-1 does not.
    text.replace(QStringLiteral("<pageName>  = \"Alpha\""), QString::fromUtf8("<pageName>  = \"Grüße €\""));
    // In this row the clipboard carries windows-1252 bytes as text/plain data, so the paste must
    // decode them to read the name.
    if (windows1252) {
        auto *mime = new QMimeData;
        mime->setData(QStringLiteral("text/plain"), cp1252::encode(text));
        QGuiApplication::clipboard()->setMimeData(mime);
    } else {
        setClipboard(text);
    }
    m_app->session().CategorySelected(2);
    const QByteArray before = categoryBytes(2);
    // One scripted answer, for the single question the paste asks.
    m_recorder->scriptAnswers({answer});
    QVERIFY(m_app->clipboard().pasteKey());
    const QStringList asked = m_recorder->texts(messages::Recorder::Kind::Confirmation);
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked[0].contains(u"the text of field 2, which is cut off"));
    // The question names both losses: field 2's text and the page's end.
    QVERIFY(asked[0].contains(u"the end of the page, which is cut off after field 2"));
    if (!answer) {
        // The page is left as it was, and not even locked.
        QVERIFY(!m_app->session().categoryChanged());
        QCOMPARE(m_app->window().tabs().numberOfPages(), 1);
        QVERIFY(!isFileReadOnly(dataFolder() + categoryFileName(2)));
        QCOMPARE(categoryBytes(2), before);
        return;
    }
    // Accepted, the page is added behind "Kept" under the new name. Field 1 keeps its caption and
    // field 2 is empty.
    m_app->session().SaveCategory();
    const CategoryDocument saved = readCategory(2);
    QCOMPARE(saved.pages.size(), 2);
    QCOMPARE(saved.pages[1].caption, QString::fromUtf8("Grüße €"));
    QCOMPARE(saved.pages[1].fields.size(), 2);
    QCOMPARE(saved.pages[1].fields[0].descriptionText, QStringLiteral("Caption 1"));
    QVERIFY(saved.pages[1].fields[1].contentEmpty);
}

void TestClipboardInWindow::fullCategoryRefusesPage()
{
    CategoryDocument full;
    // The category holds the maximum number of pages, so any page paste must be refused.
    for (int i = 1; i <= kMaxPages; ++i)
        full.pages.append(samplePage(QStringLiteral("P%1").arg(i), ONE_FIELD, 1, false));
    // The copied page comes from the full category and is pasted back into it.
    start(full, full, QStringLiteral("Second"));
    m_app->clipboard().mnuCopyPageClick();
    QVERIFY(m_app->clipboard().pasteKey());
    QCOMPARE(m_recorder->texts(messages::Recorder::Kind::Error),
             QStringList{"It is not possible to insert a new Page\r\nThe maximum of 50 Pages has been reached."});
    // The refused paste adds no tab and marks nothing changed.
    QCOMPARE(m_app->window().tabs().numberOfPages(), kMaxPages);
    QVERIFY(!m_app->session().categoryChanged());
    // The page menu's item is refused the same way, before the category is locked.
    m_recorder->clear();
    // The second route, the page menu's paste item, gives one error as well and takes no lock.
    m_app->clipboard().mnuPastePageClick();
    QCOMPARE(m_recorder->texts(messages::Recorder::Kind::Error).size(), 1);
    QVERIFY(!m_app->session().categoryChanged());
    QVERIFY(!isFileReadOnly(dataFolder() + categoryFileName(1)));
}

void TestClipboardInWindow::oversizedCategoryText()
{
    // A category text from elsewhere with more pages than a category holds: either refused as
    // damaged, or pasted so that the file reads back and fits the window.
    CategoryDocument first;
    first.pages = {samplePage("One", ONE_FIELD, 1, true)};
    start(first, first, QStringLiteral("Second"));
    CategoryDocument big;
    // One page more than a category may hold.
    for (int i = 1; i <= kMaxPages + 1; ++i)
        big.pages.append(samplePage(QStringLiteral("P%1").arg(i), ONE_FIELD, 1, true));
    // The exchange text is built with the same clipboard-text function, from a category named
    // "Big" in green.
    setClipboard(clipboard::copyCategoryText("Big", CATEGORYGREEN, serializeCategory(big, "Big")));
    const QByteArray before = categoryBytes(1);
    m_app->clipboard().mnuPasteClick();
    // Whatever happens, the file at position 1 must still parse without error.
    const CategoryParseResult after = parseCategoryFileBytes(categoryBytes(1));
    QCOMPARE(after.state, RESULT_LOADSAVEOKAY);
    // Either outcome is accepted: refused as damaged with the file unchanged, or pasted with at
    // most kMaxPages pages, all of them shown as tabs.
    if (m_recorder->texts(messages::Recorder::Kind::Error).contains(damagedCategoryMessage())) {
        QCOMPARE(categoryBytes(1), before);
    } else {
        QVERIFY(after.document.pages.size() <= kMaxPages);
        QCOMPARE(m_app->window().tabs().numberOfPages(), after.document.pages.size());
    }
}

void TestClipboardInWindow::hugeFieldsKeepTheWindowAnswering()
{
    // A 50 MB line in a field of page 2, then a 20 MB page pasted: both shown as a notice that
    // keeps their text, and both written back byte for byte.
    const QByteArray fifty = hugeRtf(50 * 1024 * 1024);
    CategoryDocument first;
    first.pages = {samplePage("Other", ONE_FIELD, 1, true), samplePage("Big", ONE_FIELD, 1, true)};
    first.pages[1].fields[0].rtf = fifty;
    CategoryDocument second;
    second.pages = {samplePage("Kept", ONE_FIELD, 1, true)};
    start(first, second, QStringLiteral("Target"));
    MainWindow &w = m_app->window();

    w.tabs().selectTab(1);
    w.showTabState();
    // After showing the page with the huge field, the event loop must run again within 30 s.
    QVERIFY(windowAnswers());
    // Gets the field of the page behind tab 1, creating the element if it is not there yet.
    workspace::TextFieldElement *shown = w.notebook().getTextFieldIfMissingCreate(w.tabs().tabToPage(1) + 1, 1);
    QVERIFY(shown->isVisible());
    QVERIFY(shown->holdsKeptText());
    m_app->session().saveAsEdited();
    // Saving writes the huge field back unchanged, byte for byte.
    QCOMPARE(readCategory(1).pages[1].fields[0].rtf, fifty);

    CategoryPage pasted = samplePage("Pasted", ONE_FIELD, 1, true);
    const QByteArray twenty = hugeRtf(20 * 1024 * 1024);
    pasted.fields[0].rtf = twenty;
    // A page with a 20 MiB field is put on the clipboard directly, as exchange text.
    setClipboard(clipboard::copyPageText(pasted, 1));
    m_app->session().CategorySelected(2);
    w.tabs().selectTab(0);
    w.showTabState();
    QVERIFY(m_app->clipboard().pasteKey());
    QVERIFY(windowAnswers());
    // Pasted behind "Kept", the new page becomes tab 1.
    QCOMPARE(w.tabs().tabIndex(), 1);
    QVERIFY(w.notebook().getTextFieldIfMissingCreate(w.tabs().tabToPage(1) + 1, 1)->holdsKeptText());
    m_app->session().SaveCategory();
    const CategoryDocument saved = readCategory(2);
    QCOMPARE(saved.pages.size(), 2);
    QCOMPARE(saved.pages[1].caption, QStringLiteral("Pasted"));
    QCOMPARE(saved.pages[1].fields[0].rtf, twenty);
    // After the save the file is writable again, so the lock is released.
    QVERIFY(QFileInfo(dataFolder() + categoryFileName(2)).isWritable());
    QVERIFY(m_recorder->entries().isEmpty());
}

void TestClipboardInWindow::textMenuPasteItems()
{
    CategoryDocument first;
    first.pages = {samplePage("One", ONE_FIELD, 1, true)};
    start(first, first, QStringLiteral("Second"));
    MainWindow &w = m_app->window();
    workspace::TextFieldElement *field = w.notebook().textField(pagemodel::textFieldName(1, 1));
    QVERIFY(field);
    workspace::RichTextMenu &menu = m_app->editing().richTextMenu();
    // Requests the context menu as a right click would, then hides it at once. Item states are set
    // when the menu opens, so they can be read after.
    const auto popupOn = [&](QWidget *element) {
        Q_EMIT w.notebook().elementContextMenuRequested(element, w.mapToGlobal(QPoint(50, 50)));
        menu.menu->hide();
    };

    // The page and category menus offer their paste items for exchange texts only.
    auto *pagesMenu = w.findChild<QMenu *>(QStringLiteral("pmnPagesMenu"));
    auto *categoriesMenu = w.findChild<QMenu *>(QStringLiteral("pmnCategoriesMenu"));
    QVERIFY(pagesMenu && categoriesMenu);
    // Emitting aboutToShow updates both menus' items without showing them. Returns the page menu's
    // paste and the category menu's paste as a pair.
    const auto pasteItemsEnabled = [&] {
        Q_EMIT pagesMenu->aboutToShow();
        Q_EMIT categoriesMenu->aboutToShow();
        return std::pair(w.findChild<QAction *>(QStringLiteral("mnuPastePage"))->isEnabled(),
                         categoriesMenu->findChild<QAction *>(QStringLiteral("mnuPaste2"))->isEnabled());
    };

    // Exchange text on the clipboard: the rich paste is enabled, the plain-text paste is not, and
    // both menu pastes are offered.
    m_app->clipboard().mnuCopyPageClick();
    popupOn(field);
    QVERIFY(menu.mnuPaste->isEnabled());
    QVERIFY(!menu.mnuPastePlainText->isEnabled());
    QCOMPARE(pasteItemsEnabled(), std::pair(true, true));

    // Plain words on the clipboard: only the plain-text paste is offered, and both exchange pastes
    // are disabled.
    setClipboard(QStringLiteral("plain words"));
    popupOn(field);
    QVERIFY(menu.mnuPastePlainText->isEnabled());
    QCOMPARE(pasteItemsEnabled(), std::pair(false, false));

    // "Paste (Text only)" puts the words in as plain text; "&Paste" with plain text pastes into
    // the element the menu was opened on.
    field->setFocus();
    // Both focus and the last entered field are set, so the plain-text paste lands in this field.
    w.notebook().lastEnteredTextField = field;
    field->moveCursor(QTextCursor::End);
    menu.mnuPastePlainText->trigger();
    QVERIFY(field->toPlainText().endsWith(u"plain words"));
    QVERIFY(m_app->session().categoryChanged());

    // An empty clipboard disables both paste items of the text menu.
    QGuiApplication::clipboard()->clear();
    popupOn(field);
    QVERIFY(!menu.mnuPaste->isEnabled());
    QVERIFY(!menu.mnuPastePlainText->isEnabled());
}

void TestClipboardInWindow::lineDoubleClickOpensExactUrl_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word"); // the double-clicked word (its first occurrence)
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("message");
    // Each row selects the word's first occurrence in the text. The double click must widen the
    // selection to the whole link and open exactly the expected target.
    QTest::newRow("www in a sentence") << "see www.example.com/a?b=1 now"
                                       << "www" << true << "http://www.example.com/a?b=1"
                                       << "";
    QTest::newRow("mail after a word") << "write to ann@example.org"
                                       << "ann" << true << "mailto:ann@example.org"
                                       << "";
    QTest::newRow("mail with its prefix") << "MAILTO:bob@example.org"
                                          << "bob" << true << "mailto:bob@example.org"
                                          << "";
    QTest::newRow("posix path with a blank") << "file /tmp/My notes/list.txt"
                                             << "list" << true << "file:///tmp/My%20notes/list.txt"
                                             << "";
    QTest::newRow("plain word") << "nothing to open"
                                << "to" << true << ""
                                << "";
    QTest::newRow("missing local path")
        << "/nowhere/x.txt"
        << "x" << false << ""
        << "Cannot start the file or folder /nowhere/x.txt \r\nPlease make sure that it is existing and the path is "
           "valid!";
    QTest::newRow("missing network path")
        << "\\\\server\\share\\a.doc"
        << "a" << false << ""
        << "Cannot start the Network file or folder \\\\server\\share\\a.doc \r\nPlease make sure that the Network "
           "device is connected and the path is valid!";
}

// Builds a one-page category and puts each row's text in page 1's title line.
void TestClipboardInWindow::lineDoubleClickOpensExactUrl()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(bool, exists);
    CategoryDocument first;
    first.pages = {samplePage("One", ONE_FIELD, 1, true)};
    start(first, first, QStringLiteral("Second"));
    // Whether a path exists is decided by the row, not by the file system.
    m_app->links().setExistsCheck([exists](const QString &) { return exists; });
    workspace::LineElement *title = m_app->window().notebook().lineElement(pagemodel::titleLineName(1));
    title->setText(text);
    // Selects the word as a double click would, before the handler widens it to the whole link.
    title->setSelection(int(text.indexOf(word)), int(word.size()));
    m_app->links().ctlInDescriptionDblClick(title);
    QFETCH(QString, opened);
    // At most one target is opened. Comparing as QUrl as well checks the encoding, such as a blank
    // becoming %20.
    QCOMPARE(m_opened, opened.isEmpty() ? QStringList() : QStringList{opened});
    if (!opened.isEmpty())
        QCOMPARE(QUrl(m_opened.first()), QUrl(opened));
    QFETCH(QString, message);
    QCOMPARE(m_recorder->texts(messages::Recorder::Kind::Error),
             message.isEmpty() ? QStringList() : QStringList{message});
}

void TestClipboardInWindow::fieldDoubleClickColoursAndOpens()
{
    CategoryDocument first;
    first.pages = {samplePage("One", ONE_FIELD, 1, false)};
    start(first, first, QStringLiteral("Second"));
    workspace::TextFieldElement *field = m_app->window().notebook().textField(pagemodel::textFieldName(1, 1));
    // Three lines: a network path, a two-space gap and a local path, then a mail address.
    field->setPlainText(
        QStringLiteral("first line\nopen \\\\server\\share\\plan.txt  or /srv/x.txt\nmail ann@example.org"));
    // The saved bytes before any double click, to show later that the clicks change nothing on
    // disk.
    m_app->session().saveAsEdited();
    const QByteArray saved = categoryBytes(1);
    // Selects the word as a double click would and hands the field to the double-click handler.
    const auto doubleClickAt = [&](const QString &word) {
        QTextCursor cursor(field->document());
        const int at = int(field->toPlainText().indexOf(word));
        cursor.setPosition(at);
        cursor.setPosition(at + int(word.size()), QTextCursor::KeepAnchor);
        field->setTextCursor(cursor);
        m_app->links().ctlInFieldDblClick(field);
    };

    // A missing network path: the selection widens to the whole path, is shown in red, nothing
    // opens, and one error is shown.
    m_app->links().setExistsCheck([](const QString &) { return false; });
    doubleClickAt(QStringLiteral("plan"));
    QCOMPARE(field->textCursor().selectedText(), QStringLiteral("\\\\server\\share\\plan.txt"));
    QCOMPARE(field->extraSelections().size(), 1);
    QCOMPARE(field->extraSelections().first().format.foreground().color(), QColor(255, 0, 0));
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(m_recorder->texts(messages::Recorder::Kind::Error).size(), 1);

    // An existing local path is shown in green and opened as a file URL.
    m_app->links().setExistsCheck([](const QString &) { return true; });
    doubleClickAt(QStringLiteral("x.txt"));
    QCOMPARE(field->textCursor().selectedText(), QStringLiteral("/srv/x.txt"));
    QCOMPARE(field->extraSelections().first().format.foreground().color(), QColor(0, 128, 0));
    QCOMPARE(m_opened, QStringList{"file:///srv/x.txt"});

    // A mail address is shown in blue and opened as a mailto target.
    doubleClickAt(QStringLiteral("ann"));
    QCOMPARE(field->extraSelections().first().format.foreground().color(), QColor(0, 0, 255));
    QCOMPARE(m_opened.last(), QStringLiteral("mailto:ann@example.org"));

    // The colours are only on screen: the field's text is unchanged, so is the saved file.
    QVERIFY(!m_app->session().categoryChanged());
    m_app->session().saveAsEdited();
    QCOMPARE(readCategory(1), parseCategoryFileBytes(saved).document);
}

void TestClipboardInWindow::fieldDoubleClickAppliesCopiedFormatOnce()
{
    CategoryDocument first;
    first.pages = {samplePage("One", ONE_FIELD, 1, false)};
    start(first, first, QStringLiteral("Second"));
    workspace::TextFieldElement *field = m_app->window().notebook().textField(pagemodel::textFieldName(1, 1));
    field->setPlainText(QStringLiteral("bold source and plain word and other"));
    QTextCursor cursor(field->document());
    cursor.setPosition(0);
    // Makes the first four characters, "bold", bold.
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(bold);
    field->setTextCursor(cursor);
    MainWindow &w = m_app->window();
    // The text menu is opened on the field, so copying the format takes it from the field's
    // selection.
    Q_EMIT w.notebook().elementContextMenuRequested(field, w.mapToGlobal(QPoint(50, 50)));
    m_app->editing().richTextMenu().menu->hide();
    m_app->editing().richTextMenu().mnuCopyFormat->trigger();

    const auto doubleClickAt = [&](const QString &word) {
        QTextCursor c(field->document());
        const int at = int(field->toPlainText().indexOf(word));
        c.setPosition(at);
        c.setPosition(at + int(word.size()), QTextCursor::KeepAnchor);
        field->setTextCursor(c);
        m_app->links().ctlInFieldDblClick(field);
    };
    // A cursor's charFormat is that of the character before it, so one past the word's start reads
    // its first character.
    const auto boldAt = [&](const QString &word) {
        QTextCursor c(field->document());
        c.setPosition(int(field->toPlainText().indexOf(word)) + 1);
        return c.charFormat().fontWeight() == QFont::Bold;
    };
    // The first double click after copying applies the bold; the next one leaves its word as it
    // was, so the format is applied once.
    doubleClickAt(QStringLiteral("plain"));
    QVERIFY(boldAt(QStringLiteral("plain")));
    doubleClickAt(QStringLiteral("other"));
    QVERIFY(!boldAt(QStringLiteral("other")));
    // None of these words is a link, so nothing opens.
    QVERIFY(m_opened.isEmpty());
}

QTEST_MAIN(TestClipboardInWindow)
#include "tst_clipboardinwindow.moc"
