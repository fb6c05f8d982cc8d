// A day of use, from the first start to the evening's exit, with the keyboard only: the real
// program on its own X server, driven by xdotool the way a user's fingers drive it. Read it as
// a description of the program: every step names what the user does and the keys that do it.
// At the end every file the program wrote is read back and compared with what was typed.
//
// How the keyboard finds its way around (the program's rules, not the test's):
// - Loading a category puts the keyboard into text field 1 of its page, with the caret at the
//   start of the old text.
// - In a text field, Up on the first line goes to the element above (the field's caption),
//   Down on the last line to the element below, Right at the very end to the element on the
//   right. In a title or caption line Enter goes down, Shift+Enter goes up.
// - F2 renames the page when a page was chosen last (a new page, Alt+Left/Right), otherwise the
//   category; Enter in the rename box goes on to text field 1 of the page.
#include "E2eHarness.h"

#include "base/MachineIdentity.h"
#include "richtext/RichText.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryReader.h"
#include "storage/ColumnFile.h"
#include "storage/FileOperations.h"
#include "storage/LockNote.h"
#include "storage/UserFile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

using namespace lc;
using namespace lc::e2e;

namespace {

const QString kCaption = QStringLiteral("Leafcupboard 1.4 Lite (64bit)");
const QString kWelcomeTitle = QStringLiteral("Welcome to Leafcupboard Lite!");

QString plain(const CategoryField &field)
{
    if (field.contentEmpty)
        return {};
    QTextDocument document;
    richtext::readRtf(field.rtf, &document);
    return richtext::plainText(document).trimmed();
}

// The character format at the first (or last) place where word stands in a field.
QTextCharFormat formatOf(const CategoryField &field, const QString &word, bool last = false)
{
    QTextDocument document;
    richtext::readRtf(field.rtf, &document);
    QTextCursor from(&document);
    if (last)
        from.movePosition(QTextCursor::End);
    const QTextCursor found =
        document.find(word, from, last ? QTextDocument::FindBackward : QTextDocument::FindFlags());
    if (found.isNull())
        return {};
    QTextCursor at(&document);
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
}

// What a page holds, in a form that compares and prints well: the tab's caption, the title, then
// every shown field with something in it as "number caption: text".
QString describe(const CategoryPage &page)
{
    QStringList parts{page.caption, page.title.text};
    for (int m = 1; m <= page.fields.size(); ++m) {
        const CategoryField &field = page.fields[m - 1];
        const QString text = plain(field);
        if (!field.inUse || (field.descriptionText.isEmpty() && text.isEmpty()))
            continue;
        parts.append(QStringLiteral("%1 %2: %3").arg(m).arg(field.descriptionText, text));
    }
    return parts.join(QStringLiteral(" | "));
}

} // namespace

class TestE2eDay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void aDayOfUse();

private:
    // ---- the user's hands ----
    void press(const QString &keys, int settleMs = 250);
    // Presses keys and waits until the program has finished the operation they start.
    void pressAndWait(const QString &keys, const QString &operation);
    void type(const QString &text);
    void snap(const QString &name);

    // ---- small steps of the day ----
    void firstStart();
    void chooseCategory(const QString &keys); // Ctrl or Alt + 1..3, Ctrl+Up, Ctrl+Down
    void renameCategory(const QString &name);
    void newPage(const QString &name);
    void renamePage(const QString &name);
    void captionAbove(const QString &caption);
    void toFieldBelow();
    void toFieldOnTheRight();
    void formatLastWord(const QString &keys);
    void minimiseAndComeBack();
    void switchEscapeToExit();

    // ---- the files ----
    CategoryDocument category(int position) const;
    void checkTheFiles();

    std::unique_ptr<XSession> m_x;
    std::unique_ptr<AppRun> m_app;
    QString m_window;
    int m_shot = 0;
};

void TestE2eDay::initTestCase()
{
    // The window manager's own keys (Ctrl+Alt+arrows, Alt+Space, ...) would take the program's.
    m_x = std::make_unique<XSession>(1280, 1024, XSession::WindowManagerKeys::None);
    QVERIFY2(m_x->isRunning(), qPrintable(m_x->errorString()));
}

void TestE2eDay::press(const QString &keys, int settleMs)
{
    for (const QString &key : keys.split(u' ', Qt::SkipEmptyParts))
        m_app->key(key);
    QThread::msleep(settleMs);
}

void TestE2eDay::pressAndWait(const QString &keys, const QString &operation)
{
    const QString done = QStringLiteral("leave\t") + operation;
    const qsizetype before = m_app->trace().count(done);
    press(keys, 0);
    QDeadlineTimer deadline(15000);
    while (m_app->trace().count(done) == before && !deadline.hasExpired())
        QThread::msleep(50);
    QVERIFY2(m_app->trace().count(done) > before, qPrintable(keys + u" did not end " + operation));
    QThread::msleep(150);
}

void TestE2eDay::type(const QString &text)
{
    m_app->type(text);
    QThread::msleep(150);
}

void TestE2eDay::snap(const QString &name)
{
    // LC_E2E_SHOTS=folder keeps a picture of every step, for whoever changes this story.
    const QString folder = qEnvironmentVariable("LC_E2E_SHOTS");
    if (!folder.isEmpty())
        m_x->screenshot(QStringLiteral("%1/%2-%3.png").arg(folder).arg(++m_shot, 2, 10, QLatin1Char('0')).arg(name));
}

CategoryDocument TestE2eDay::category(int position) const
{
    return parseCategoryFileBytes(m_app->fileBytes(categoryFileName(position))).document;
}

// The first start: an empty folder; the program creates its files, fills category 1 with the
// tutorial and greets with the welcome box, which Enter closes.
void TestE2eDay::firstStart()
{
    m_app = std::make_unique<AppRun>(*m_x);
    QVERIFY(m_app->start());
    m_window = m_app->waitForWindow(kCaption);
    QVERIFY2(!m_window.isEmpty(), qPrintable(m_app->output()));
    QString welcome;
    for (int i = 0; i < 200 && welcome.isEmpty(); ++i) {
        welcome = m_x->run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                       QStringLiteral("--name"), u'^' + kWelcomeTitle + u'$'})
                      .section(u'\n', 0, 0)
                      .trimmed();
        if (welcome.isEmpty())
            QThread::msleep(100);
    }
    QVERIFY2(!welcome.isEmpty(), "no welcome box");
    m_x->activateWindow(welcome);
    press(QStringLiteral("Return"));
    QVERIFY(m_app->waitForTrace(QStringLiteral("leave"), QStringLiteral("showWelcomeBox")));
    QVERIFY(m_app->waitForTrace(QStringLiteral("leave"), QStringLiteral("tmrAnwendungStartOneSecondTimer")));
    m_app->activate();
    snap(QStringLiteral("first-start"));
}

// The current category is saved, the chosen one loaded, with its first page on screen.
void TestE2eDay::chooseCategory(const QString &keys)
{
    pressAndWait(keys, QStringLiteral("CategorySelected"));
}

// F2 right after choosing a category renames it; Enter goes on into the page.
void TestE2eDay::renameCategory(const QString &name)
{
    press(QStringLiteral("F2"));
    type(name);
    press(QStringLiteral("Return"), 400);
}

// Ctrl+E puts a new page after the one on screen; F2 names it, and its empty title takes the
// name; Enter goes on into its text field.
void TestE2eDay::newPage(const QString &name)
{
    pressAndWait(QStringLiteral("ctrl+e"), QStringLiteral("InsertPage"));
    renamePage(name);
}

void TestE2eDay::renamePage(const QString &name)
{
    press(QStringLiteral("F2"));
    type(name);
    press(QStringLiteral("Return"), 400);
}

// From the first line of a text field up into its caption, which takes the text; Enter goes back
// down into the field.
void TestE2eDay::captionAbove(const QString &caption)
{
    press(QStringLiteral("ctrl+Home Up"));
    type(caption);
    press(QStringLiteral("Return"));
}

// From the last line of a text field down: the caption of the field below, then its field.
void TestE2eDay::toFieldBelow()
{
    press(QStringLiteral("ctrl+End Down"));
}

// From the very end of a text field to the right: the field beside it.
void TestE2eDay::toFieldOnTheRight()
{
    press(QStringLiteral("ctrl+End Right"));
}

// Selects the word before the caret and gives it a style with its key.
void TestE2eDay::formatLastWord(const QString &keys)
{
    press(QStringLiteral("ctrl+shift+Left ") + keys + QStringLiteral(" End"));
}

// F12 puts the window away (and saves); the global hot key, F11 since the first start, brings it
// back with the keyboard where it was.
void TestE2eDay::minimiseAndComeBack()
{
    const auto state = [&] {
        return m_x->run(QStringLiteral("xprop"), {QStringLiteral("-id"), m_window, QStringLiteral("_NET_WM_STATE")});
    };
    const auto viewable = [&] {
        return m_x->run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), m_window})
            .contains(QStringLiteral("IsViewable"));
    };
    press(QStringLiteral("F12"), 500);
    QTRY_VERIFY_WITH_TIMEOUT(!viewable() || state().contains(QStringLiteral("_NET_WM_STATE_HIDDEN")), 10000);
    snap(QStringLiteral("minimised"));
    // The hot key is the X server's, not the window's: no window needs the focus for it.
    m_x->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F11")});
    QTRY_VERIFY_WITH_TIMEOUT(viewable() && !state().contains(QStringLiteral("_NET_WM_STATE_HIDDEN")), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(m_x->run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed(),
                              m_window, 10000);
    QThread::msleep(300);
    snap(QStringLiteral("back"));
}

// The symbol menu's configuration: "ESC Key" > "Exits Leafcupboard". F4 goes to the search box,
// Shift+Tab to the menu symbol before it, the menu key opens its menu; the arrows, Right and the
// items' letters do the rest.
void TestE2eDay::switchEscapeToExit()
{
    // The menu symbol is the Tab stop after the search box.
    press(QStringLiteral("F4 Tab"));
    press(QStringLiteral("Menu"), 500);
    snap(QStringLiteral("symbol-menu"));
    // Stay On Top, Help, About, Configuration (the sibling programs are not installed).
    press(QStringLiteral("Down Down Down Down Right"), 400);
    press(QStringLiteral("e"), 400);
    snap(QStringLiteral("esc-key-menu"));
    press(QStringLiteral("e"), 400);
}

void TestE2eDay::aDayOfUse()
{
    // 07:30 The first start.
    firstStart();
    if (QTest::currentTestFailed())
        return;

    // 08:00 Work. Ctrl+2 opens the second category, still empty: a page of four fields and a
    // page of one. F2 names the category, and its first page takes the name too.
    chooseCategory(QStringLiteral("ctrl+2"));
    renameCategory(QStringLiteral("Work"));
    type(QStringLiteral("Call the bank at nine"));
    captionAbove(QStringLiteral("Calls"));
    toFieldBelow(); // the caption of field 3, below field 1
    type(QStringLiteral("Mail"));
    press(QStringLiteral("Return")); // into field 3
    type(QStringLiteral("Answer Tom and Anna, urgent"));
    formatLastWord(QStringLiteral("ctrl+b")); // bold
    press(QStringLiteral("Return"));          // a new line; the typing goes on in bold, as in any editor
    type(QStringLiteral("Ask Anna"));
    formatLastWord(QStringLiteral("ctrl+u")); // underlined
    snap(QStringLiteral("work-page-1"));

    // A page for the shopping and one for ideas; Ctrl+Alt+Left moves the ideas in front.
    newPage(QStringLiteral("Shopping"));
    type(QStringLiteral("Bread, milk, apples"));
    newPage(QStringLiteral("Ideas"));
    type(QStringLiteral("A garden bench"));
    press(QStringLiteral("ctrl+alt+Left"));
    // Ctrl+W deletes a page with a name after a question (Y answers it)...
    newPage(QStringLiteral("Scratch"));
    press(QStringLiteral("ctrl+w"));
    QCOMPARE(m_app->answerDialog(QStringLiteral("y")), QStringLiteral("Confirm"));
    // ...an empty page at once.
    pressAndWait(QStringLiteral("ctrl+e"), QStringLiteral("InsertPage"));
    pressAndWait(QStringLiteral("ctrl+w"), QStringLiteral("mnuDeletePageClick"));
    snap(QStringLiteral("work-pages"));

    // 10:00 Home, the third category: two fields side by side, a second page for the holidays.
    chooseCategory(QStringLiteral("ctrl+3"));
    renameCategory(QStringLiteral("Home"));
    type(QStringLiteral("Water the plants"));
    captionAbove(QStringLiteral("Daily"));
    toFieldOnTheRight();
    type(QStringLiteral("Fix the door"));
    formatLastWord(QStringLiteral("ctrl+r ctrl+k")); // red, and italic
    press(QStringLiteral("alt+Right"));              // the second page; now F2 names the page
    renamePage(QStringLiteral("Holidays"));
    type(QStringLiteral("Book the train to the sea"));
    snap(QStringLiteral("home"));

    // 11:00 Home goes one place down the column, below the empty fourth category, with its file.
    pressAndWait(QStringLiteral("ctrl+alt+Down"), QStringLiteral("MoveCategoryDownCheckThenMove"));
    snap(QStringLiteral("home-moved"));

    // 12:00 Where was the milk? F4 goes to the search box, F3 searches: Work shows the shopping
    // page with the word selected.
    press(QStringLiteral("F4"));
    type(QStringLiteral("milk"));
    pressAndWait(QStringLiteral("F3"), QStringLiteral("StartSearchClick"));
    snap(QStringLiteral("found"));

    // 13:00 Ctrl+Shift+C copies that page; Ctrl+3 and Ctrl+Down go to Home, now fourth, where
    // Ctrl+V puts the page after the one on screen.
    pressAndWait(QStringLiteral("ctrl+shift+c"), QStringLiteral("mnuCopyPageClick"));
    chooseCategory(QStringLiteral("ctrl+3"));
    chooseCategory(QStringLiteral("ctrl+Down"));
    pressAndWait(QStringLiteral("ctrl+v"), QStringLiteral("PastePage"));
    snap(QStringLiteral("pasted"));

    // 13:30 A line in a diary: Alt+1 opens the first category, the tutorial; its second page,
    // empty so far, becomes the diary.
    chooseCategory(QStringLiteral("alt+1"));
    press(QStringLiteral("alt+Right"));
    renamePage(QStringLiteral("Diary"));
    type(QStringLiteral("A good day"));

    // 14:00 Back to work. Ctrl+2 opens Work with the caret at the start of its first field;
    // Ctrl+Space shows the field over the whole page for a note, and takes it back.
    chooseCategory(QStringLiteral("ctrl+2"));
    press(QStringLiteral("ctrl+space"), 500);
    snap(QStringLiteral("full-page"));
    type(QStringLiteral("Remember the meeting. "));
    press(QStringLiteral("ctrl+space"), 500);

    // 16:00 A break: F12 and back with the hot key; the caret is where it was.
    minimiseAndComeBack();
    type(QStringLiteral("After the break. "));

    // 18:00 From now on Escape shall end the program; the evening's Escape does, and saves.
    switchEscapeToExit();
    press(QStringLiteral("Escape"), 0);
    QVERIFY2(m_app->waitForExit(), qPrintable(m_app->output()));
    QCOMPARE(m_app->exitCode(), 0);
    // The one question of the day, and no error.
    QCOMPARE(m_app->traceMessages(), QStringList{QStringLiteral("Do you really want to delete the Page 'Scratch'?")});

    checkTheFiles();
}

// Every file against what was typed: each text in its field, on its page, in its category.
void TestE2eDay::checkTheFiles()
{
    QStringList files = m_app->files();
    files.sort();
    QStringList expected{QStringLiteral("Column1.xml"), QStringLiteral("UserLite.xml")};
    for (int c = 1; c <= 20; ++c)
        expected.append(categoryFileName(c));
    expected.sort();
    // Beside a file that was locked stays its lock note; apart from those, no other file is left
    // (no temporary file).
    files.removeIf([&expected](const QString &name) {
        return name.endsWith(u".lock-note") && expected.contains(name.chopped(10));
    });
    QCOMPARE(files, expected);

    const TColumn column = parseColumnFileBytes(m_app->fileBytes(QStringLiteral("Column1.xml")));
    QStringList names;
    for (const TCategory &c : column.columnCategories)
        names.append(c.categoryName);
    QCOMPARE(names.mid(0, 5), QStringList({"Tutorial", "Work", "", "Home", ""}));
    QVERIFY(parseUserFileBytes(m_app->fileBytes(QStringLiteral("UserLite.xml"))).userClosingWithESC);

    const auto pages = [&](int position) {
        QStringList described;
        for (const CategoryPage &page : category(position).pages)
            described.append(describe(page));
        return described;
    };
    const QStringList tutorial = pages(1);
    QCOMPARE(tutorial.size(), 2);
    QVERIFY2(tutorial[0].startsWith(QStringLiteral("Page 1 | Welcome to Leafcupboard Lite! | 1 Welcome: Thank you")),
             qPrintable(tutorial[0]));
    QCOMPARE(tutorial[1], QStringLiteral("Diary | Diary | 1 : A good day"));
    QCOMPARE(pages(2), QStringList({"Work | Work | 1 Calls: Remember the meeting. After the break. Call the bank at "
                                    "nine | 3 Mail: Answer Tom and Anna, urgent\nAsk Anna",
                                    "Ideas | Ideas | 1 : A garden bench",
                                    "Shopping | Shopping | 1 : Bread, milk, apples", "- | "}));
    QCOMPARE(pages(4), QStringList({"Home | Home | 1 Daily: Water the plants | 2 : Fix the door",
                                    "Shopping | Shopping | 1 : Bread, milk, apples",
                                    "Holidays | Holidays | 1 : Book the train to the sea"}));
    // The empty categories stayed empty; the third is the one that changed places with Home.
    for (const int position : {3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20})
        QCOMPARE(pages(position), QStringList({"- | ", "- | "}));

    // The formats the keys gave, on the words they were given to, and only there.
    const CategoryField mail = category(2).pages[0].fields[2];
    QCOMPARE(formatOf(mail, QStringLiteral("urgent")).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatOf(mail, QStringLiteral("Tom")).fontWeight(), int(QFont::Normal));
    QCOMPARE(formatOf(mail, QStringLiteral("Ask")).fontWeight(), int(QFont::Bold));
    QVERIFY(formatOf(mail, QStringLiteral("Anna"), true).fontUnderline());
    QVERIFY(!formatOf(mail, QStringLiteral("Anna")).fontUnderline());
    const CategoryField door = category(4).pages[0].fields[1];
    QCOMPARE(formatOf(door, QStringLiteral("door")).foreground().color(), QColor(Qt::red));
    QVERIFY(formatOf(door, QStringLiteral("door")).fontItalic());
    QVERIFY(!formatOf(door, QStringLiteral("Fix")).fontItalic());
    QVERIFY(formatOf(door, QStringLiteral("Fix")).foreground().color() != QColor(Qt::red));

    // Every lock is released.
    for (int c = 1; c <= 20; ++c)
        QVERIFY(QFile::permissions(m_app->filePath(categoryFileName(c))) & QFileDevice::WriteOwner);
    // ... and so are the lock notes: each one left says free, naming this machine as the last writer.
    int notes = 0;
    for (const QString &name : m_app->files()) {
        if (!name.endsWith(u".lock-note"))
            continue;
        ++notes;
        const std::optional<LockNote> note = readLockNote(m_app->fileBytes(name));
        QVERIFY2(note && !note->locked(), qPrintable(name));
        QCOMPARE(note->machineName, machine::machineName());
    }
    QVERIFY(notes > 0);
}

QTEST_GUILESS_MAIN(TestE2eDay)
#include "tst_e2e_day.moc"
