// The keyboard table in the real window: every row of the window-wide keys and of the element
// keys, sent as key presses to the control that has the focus, in and out of freeform mode,
// during and after the start, with a search running and paused. Each row checks what the key
// did, whether the window used it up and whether it reached the control.
#include "WindowTestFolder.h"

#include "base/Seams.h"
#include "shell/AppController.h"
#include "shell/CategorySession.h"
#include "shell/ClipboardExchange.h"
#include "shell/ColumnController.h"
#include "shell/FreeformController.h"
#include "shell/KeyboardRouter.h"
#include "shell/MainWindow.h"
#include "shell/PagesController.h"
#include "shell/SearchController.h"
#include "shell/TrayController.h"

#include "base/Messages.h"
#include "pagemodel/ElementNames.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/PageDesigns.h"
#include "storage/UserFile.h"
#include "workspace/Elements.h"
#include "workspace/FreeformEditor.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/RichTextMenu.h"
#include "workspace/TabMapping.h"
#include "workspace/TextFormatting.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using namespace lc;
using namespace lc::testing;
using namespace lc::shell;
using namespace lc::workspace;

namespace {

// Builds a minimal RTF document from plain text behind a fixed header with one font. Each newline
// becomes a paragraph mark and every other character is appended as one byte. For "one\ntwo" the
// body is "one\par two", followed by a closing "\par}" and CR LF.
QByteArray rtfOf(const QString &text)
{
    QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 ";
    for (const QChar c : text) {
        if (c == u'\n')
            out += "\\par ";
        else
            out += char(c.unicode());
    }
    return out + "\\par}\r\n";
}

CategoryDocument documentOf(int pages, int design, const QString &firstField)
{
    // Each page gets a caption P1, P2… and a title Title 1, Title 2…, the given design and one
    // empty field per field of that design.
    CategoryDocument doc;
    for (int i = 1; i <= pages; ++i) {
        CategoryPage page;
        page.caption = QStringLiteral("P%1").arg(i);
        page.title.text = QStringLiteral("Title %1").arg(i);
        page.design = design;
        page.fields = QList<CategoryField>(getFieldNumberByPageDesign(design), CategoryField{});
        // Only page 1's first field gets content; an empty string leaves every field empty.
        if (i == 1 && !firstField.isEmpty()) {
            page.fields[0].contentEmpty = false;
            page.fields[0].rtf = rtfOf(firstField);
        }
        doc.pages.append(page);
    }
    return doc;
}

// Records whether a key press reached a control (after the window had its look at it).
class ArrivalSpy final : public QObject
{
public:
    // The spy counts only presses of this one key.
    explicit ArrivalSpy(int key)
        : m_key(key)
    {}
    // Set once the key press passes through the filter on the control it is installed on; it is
    // never reset.
    bool arrived = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The modifier keys are pressed on their own before the key.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == m_key)
            arrived = true;
        // Returning false lets the key go on to the control, so the spy watches without changing
        // the outcome.
        return false;
    }

private:
    int m_key;
};

} // namespace

// Runs one data row per key on a fully started app and checks three things: the effect, whether
// the window-wide handling used the key up, and whether the key arrived at the control.
class TestKeyboardInWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void everyRow_data();
    void everyRow();
    void menusShowTheirShortcuts();

private:
    void writeData(bool escExits);
    TextFieldElement *field(int number) const;
    LineElement *line(const QString &name) const;
    QWidget *focusWidget(const QString &focus) const;
    QString checkEffect(const QString &effect);

    ScopedSeams m_seams;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<messages::Recorder> m_recorder;
    std::unique_ptr<AppController> m_app;
    // Addresses the tray was asked to open; the help rows expect exactly one.
    QStringList m_openedAddresses;
    // Before the key.
    int m_categoryBefore = 0;
    int m_tabBefore = 0;
    int m_pagesBefore = 0;
    QString m_textBefore;
    double m_sizeBefore = 0;
    // A QPointer, so a focus widget deleted by the key reads as null instead of dangling.
    QPointer<QWidget> m_focusBefore;
};

void TestKeyboardInWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_seams->dataFolder = m_dir->path();
    // A category without a file is waited for before it is made: no other copy writes it.
    m_seams->wait = [](int) {};
    m_recorder = std::make_unique<messages::Recorder>();
    // Questions are answered true by default here, so any confirmation a key's action asks for
    // goes ahead.
    m_recorder->setDefaultAnswer(true);
    m_openedAddresses.clear();
}

void TestKeyboardInWindow::cleanup()
{
    m_app.reset();
    m_recorder.reset();
    m_dir.reset();
}

void TestKeyboardInWindow::writeData(bool escExits)
{
    // The settings decide whether Esc exits, and make the app open category 2 after the start, so
    // the category keys have a category on each side.
    writeTestSettings([escExits](TUser &user) {
        user.userClosingWithESC = escExits;
        user.userColumn1.columnLastSelectedCategory = 2;
    });
    // Three categories: 1 and 2 each have three four-field pages, with two lines in category 2's
    // first field, and category 3 has fifty one-field pages for the page-limit row.
    writeTestColumn({"First", "Second", "Third"});
    fileops::writeFile(dataFolder() + categoryFileName(1),
                       serializeCategory(documentOf(3, FOUR_FIELDS_SQUARES, QStringLiteral("first")), "First"));
    fileops::writeFile(dataFolder() + categoryFileName(2),
                       serializeCategory(documentOf(3, FOUR_FIELDS_SQUARES, QStringLiteral("one\ntwo")), "Second"));
    fileops::writeFile(dataFolder() + categoryFileName(3),
                       serializeCategory(documentOf(50, ONE_FIELD, QStringLiteral("full")), "Third"));
}

TextFieldElement *TestKeyboardInWindow::field(int number) const
{
    MainWindow &w = m_app->window();
    // The field on the page the tabs show now, so rows that change the tab see that page's field;
    // shownPage is zero-based and the names are one-based.
    return w.notebook().textField(pagemodel::textFieldName(w.tabs().shownPage() + 1, number));
}

LineElement *TestKeyboardInWindow::line(const QString &name) const
{
    return m_app->window().notebook().lineElement(name);
}

QWidget *TestKeyboardInWindow::focusWidget(const QString &focus) const
{
    // Maps a row's focus word to an element on the shown page, to the search box or the rename
    // edit, and any other word to the window itself.
    MainWindow &w = m_app->window();
    const int page = w.tabs().shownPage() + 1;
    if (focus.startsWith(u"field"))
        return field(1);
    if (focus == u"field2")
        return field(2);
    if (focus == u"title")
        return line(pagemodel::titleLineName(page));
    if (focus == u"caption")
        return line(pagemodel::descriptionLineName(page, 1));
    if (focus == u"box")
        return w.searchBox();
    if (focus == u"rename")
        return w.renameEdit();
    return &w;
}

// The situation letters of a row:
//   s during the start, f freeform mode (shape 1 selected), v full page view of field 1,
//   r a category rename open, p the pages have the keyboard, x Esc exits, e an unsaved edit,
//   P a page in the clipboard, C category 1 in the clipboard, R a search running, H a search
//   paused at "o" in field 1, t the search box holds "two", S field 1 all selected,
//   i field 1 indented by 20, b field 1 bold, d the caption red, 1 / 3 category 1 or 3,
//   2 the third tab, 4 the second tab.
void TestKeyboardInWindow::everyRow_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("focus"); // field (caret at its end), fieldStart, title, caption, box, window
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("effect");
    QTest::addColumn<bool>("consumed"); // used up by the window-wide keys
    QTest::addColumn<bool>("reached");  // the control saw the key

    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier,
                                shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrlAlt = ctrl | alt, ctrlShift = ctrl | shift;
    // Wraps QTest::newRow so that each row is one call; the C strings become QStrings.
    const auto row = [](const char *name, const char *situation, const char *focus, int key,
                        Qt::KeyboardModifiers modifiers, const char *effect, bool consumed, bool reached) {
        QTest::newRow(name) << QString::fromLatin1(situation) << QString::fromLatin1(focus) << key << modifiers
                            << QString::fromLatin1(effect) << consumed << reached;
    };

    // Group A
    row("Ctrl+1", "", "field", Qt::Key_1, ctrl, "category 1", true, false);
    row("Alt+3", "", "window", Qt::Key_3, alt, "category 3", true, false);
    row("Ctrl+Alt+Down moves the category", "", "field", Qt::Key_Down, ctrlAlt, "moved down", true, false);
    row("Ctrl+Alt+Up moves the category", "", "window", Qt::Key_Up, ctrlAlt, "moved up", true, false);
    row("Ctrl+Alt+Up while renaming finishes it", "r", "rename", Qt::Key_Up, ctrlAlt, "rename closed", true, false);
    row("Ctrl+Up", "", "field", Qt::Key_Up, ctrl, "category 1", true, false);
    // Category 1 has nothing above it, so Ctrl+Up must leave everything as it was.
    row("Ctrl+Up in category 1", "1", "field", Qt::Key_Up, ctrl, "nothing", true, false);
    row("Alt+Down", "", "title", Qt::Key_Down, alt, "category 3", true, false);
    row("Ctrl+Alt+Right", "", "field", Qt::Key_Right, ctrlAlt, "page moved right", true, false);
    row("Ctrl+Alt+Left", "4", "window", Qt::Key_Left, ctrlAlt, "page moved left", true, false);
    // Alt+Right and Alt+Left change the tab, yet the window does not use them up and they still
    // reach the control.
    row("Alt+Right", "", "field", Qt::Key_Right, alt, "tab 1", false, true);
    row("Alt+Left", "4", "window", Qt::Key_Left, alt, "tab 0", false, true);
    row("Alt+Left on the first page", "", "field", Qt::Key_Left, alt, "nothing", false, true);
    row("Alt+Enter", "", "field", Qt::Key_Return, alt, "maximised", true, false);
    // With the third tab shown, Ctrl+W removes a page: three pages become two.
    row("Ctrl+W", "2", "window", Qt::Key_W, ctrl, "pages 2", true, false);
    row("Alt+W", "2", "caption", Qt::Key_W, alt, "pages 2", true, false);
    // Ctrl+E adds a page, so three become four; in full page view the count stays at three.
    row("Ctrl+E", "", "field", Qt::Key_E, ctrl, "pages 4", true, false);
    row("Alt+E", "", "window", Qt::Key_E, alt, "pages 4", true, false);
    row("Ctrl+E in the full page view", "v", "field", Qt::Key_E, ctrl, "pages 3", true, false);
    // In freeform mode Ctrl+W is passed on unused, and the page count stays at three.
    row("Ctrl+W in freeform mode", "f", "window", Qt::Key_W, ctrl, "pages 3", false, true);
    // During the start the category keys are not used up and change nothing.
    row("Ctrl+1 during the start", "s", "window", Qt::Key_1, ctrl, "nothing", false, true);
    // Group B
    row("Ctrl+S", "e", "field", Qt::Key_S, ctrl, "saved", true, false);
    row("Alt+S", "e", "title", Qt::Key_S, alt, "saved", true, false);
    row("F5 starts freeform mode", "", "window", Qt::Key_F5, none, "freeform", false, true);
    // F5 in a field or caption goes through its menu item's shortcut. The window does not use it
    // and the control never sees it, and everyRow also checks the outcome's menuShortcut flag.
    row("F5 in a field runs its menu item once", "", "field", Qt::Key_F5, none, "freeform by the menu", false, false);
    row("F5 in a caption runs its menu item once", "", "caption", Qt::Key_F5, none, "freeform by the menu", false,
        false);
    row("F5 in freeform mode accepts", "f", "window", Qt::Key_F5, none, "no freeform", false, true);
    row("Ctrl+I inserts no tab", "", "field", Qt::Key_I, ctrl, "text kept", true, false);
    row("Ctrl+Shift+C", "", "field", Qt::Key_C, ctrlShift, "page in the clipboard", true, false);
    row("Ctrl+V with a page", "P", "field", Qt::Key_V, ctrl, "pages 4", true, false);
    // Category 3 already has fifty pages, so pasting a page must be refused with exactly one error
    // message.
    row("Ctrl+V with a page and 50 pages", "P3", "field", Qt::Key_V, ctrl, "page limit", true, false);
    row("Ctrl+V with a category", "C", "window", Qt::Key_V, ctrl, "category pasted", true, false);
    // Plain Ctrl+V passes the clipboard's text on to the field, while Ctrl+Shift+V pastes plain
    // text through the window.
    row("Ctrl+V with text", "", "field", Qt::Key_V, ctrl, "plain pasted", false, true);
    row("Ctrl+Shift+V", "", "field", Qt::Key_V, ctrlShift, "plain pasted", true, false);
    row("Ctrl+T", "", "field", Qt::Key_T, ctrl, "on top", true, false);
    row("Alt+T", "", "window", Qt::Key_T, alt, "on top", true, false);
    row("Ctrl+T during the start", "s", "window", Qt::Key_T, ctrl, "not on top", false, true);
    // Group C
    row("F1", "", "field", Qt::Key_F1, none, "help", false, true);
    row("F1 during the start", "s", "window", Qt::Key_F1, none, "help", false, true);
    row("F2 with the pages", "p", "window", Qt::Key_F2, none, "renaming the page", false, true);
    row("F2 with the column", "", "field", Qt::Key_F2, none, "renaming the category", false, true);
    // Group D
    row("Enter in freeform mode", "f", "window", Qt::Key_Return, none, "no freeform", false, true);
    row("Delete in freeform mode", "f", "window", Qt::Key_Delete, none, "field 1 deleted", false, true);
    row("Backspace in freeform mode", "f", "window", Qt::Key_Backspace, none, "field 1 deleted", false, true);
    row("Home in freeform mode", "f", "window", Qt::Key_Home, none, "caption 1 hidden", false, true);
    row("End in freeform mode", "f", "window", Qt::Key_End, none, "split", false, true);
    row("Insert in freeform mode", "f", "window", Qt::Key_Insert, none, "insert tried", false, true);
    // Group E
    row("F3 with text", "t", "field", Qt::Key_F3, none, "paused at two", true, false);
    row("Alt+F with text", "t", "window", Qt::Key_F, alt, "paused at two", true, false);
    row("F3 while paused continues", "H", "field", Qt::Key_F3, none, "paused further", true, false);
    row("F3 with an empty box", "", "field", Qt::Key_F3, none, "box focused", false, true);
    row("F4 with an empty box", "", "field", Qt::Key_F4, none, "box focused", false, true);
    row("F4 during the start", "s", "window", Qt::Key_F4, none, "box focused", false, true);
    // With freeform mode on, F3 starts no search even with text in the box.
    row("F3 in freeform mode", "ft", "window", Qt::Key_F3, none, "no search", false, true);
    row("Alt+F4", "", "field", Qt::Key_F4, alt, "exit", true, false);
    row("Ctrl+Shift+F4", "", "window", Qt::Key_F4, ctrlShift, "exit", true, false);
    // The key is sent while a search for "zebra" is under way; everyRow sends it from inside the
    // search's event pass.
    row("F3 while a search runs", "R", "field", Qt::Key_F3, none, "search ended", true, false);
    row("F4 while a search runs", "R", "field", Qt::Key_F4, none, "box not focused", false, true);
    row("Ctrl+1 while a search runs", "R", "field", Qt::Key_1, ctrl, "category 1", true, false);
    // Group F
    row("F12", "", "field", Qt::Key_F12, none, "minimised", false, true);
    row("F12 during the start", "s", "window", Qt::Key_F12, none, "minimised", false, true);
    // The window never uses Esc up and the control never sees it. The x setting picks exit over
    // minimising, while renaming, a running search and freeform mode each give Esc their own
    // effect.
    row("Esc minimises by default", "", "field", Qt::Key_Escape, none, "minimised", false, false);
    row("Esc exits when set", "x", "title", Qt::Key_Escape, none, "exit", false, false);
    row("Esc while renaming keeps the old name", "rx", "rename", Qt::Key_Escape, none, "old name kept", false, false);
    row("Esc stops a running search", "Rx", "field", Qt::Key_Escape, none, "search stopped", false, false);
    row("Esc cancels freeform mode", "fx", "window", Qt::Key_Escape, none, "no freeform", false, false);
    row("Esc while paused minimises", "H", "field", Qt::Key_Escape, none, "minimised", false, false);

    // Element keys
    row("Alt+I", "S", "field", Qt::Key_I, alt, "italic", false, false);
    row("Ctrl+K", "S", "field", Qt::Key_K, ctrl, "italic", false, false);
    row("Ctrl+B", "S", "field", Qt::Key_B, ctrl, "bold", false, false);
    row("Ctrl+F", "S", "field", Qt::Key_F, ctrl, "bold", false, false);
    row("Ctrl+U", "S", "field", Qt::Key_U, ctrl, "underline", false, false);
    row("Ctrl+D", "S", "field", Qt::Key_D, ctrl, "strike-out", false, false);
    // With field 1 all selected, keypad plus and minus change the stored point size by one point.
    row("Ctrl+Num +", "S", "field", Qt::Key_Plus, ctrl | Qt::KeypadModifier, "bigger", false, false);
    row("Ctrl+Num -", "S", "field", Qt::Key_Minus, ctrl | Qt::KeypadModifier, "smaller", false, false);
    // Tab and Ctrl+Tab indent from none to 10; the i letter indents twice, to 20, and Shift+Tab
    // with a selection or Ctrl+Shift+Tab take it back to 10.
    row("Ctrl+Tab", "", "field", Qt::Key_Tab, ctrl, "indent 10", false, false);
    row("Tab with a selection", "S", "field", Qt::Key_Tab, none, "indent 10", false, false);
    row("Tab without a selection", "", "field", Qt::Key_Tab, none, "tab typed", false, true);
    row("Shift+Tab with a selection", "iS", "field", Qt::Key_Backtab, shift, "indent 10", false, false);
    row("Ctrl+Shift+Tab", "i", "field", Qt::Key_Backtab, ctrlShift, "indent 10", false, false);
    row("Ctrl+Space", "", "field", Qt::Key_Space, ctrl, "full page view", false, false);
    row("Alt+Space ends the full page view", "v", "field", Qt::Key_Space, alt, "no full page view", false, false);
    row("Ctrl+Space in a caption", "", "caption", Qt::Key_Space, ctrl, "full page view", false, false);
    row("Ctrl+Space in the title", "", "title", Qt::Key_Space, ctrl, "no full page view", false, false);
    row("Ctrl+Shift+R", "", "field", Qt::Key_R, ctrlShift, "rose", false, false);
    row("Ctrl+Shift+G", "", "caption", Qt::Key_G, ctrlShift, "grey", false, false);
    row("Ctrl+R in the title", "", "title", Qt::Key_R, ctrl, "title red", false, false);
    row("Alt+R in a field", "S", "field", Qt::Key_R, alt, "field red", false, false);
    row("Alt+G in a caption", "", "caption", Qt::Key_G, alt, "caption silver", false, false);
    row("Ctrl+N in a field", "bS", "field", Qt::Key_N, ctrl, "not bold", false, false);
    row("Ctrl+N in a caption", "d", "caption", Qt::Key_N, ctrl, "caption black", false, false);
    row("Ctrl+A", "", "field", Qt::Key_A, ctrl, "all selected", false, false);
    row("Alt+A in the title", "", "title", Qt::Key_A, alt, "title selected", false, false);
    // Movement and the search
    row("Down in the middle moves the caret", "", "fieldStart", Qt::Key_Down, none, "caret on line 2", false, true);
    row("Down on the last line jumps down", "", "field", Qt::Key_Down, none, "focus caption 3", false, false);
    row("Up on the first line jumps up", "", "fieldStart", Qt::Key_Up, none, "focus caption 1", false, false);
    row("Right at the very end", "", "field", Qt::Key_Right, none, "focus field 2", false, false);
    row("Left at the very start", "", "field2", Qt::Key_Left, none, "focus field 1", false, false);
    row("Enter in a field makes a new line", "", "field", Qt::Key_Return, none, "new line", false, true);
    row("Enter in a caption jumps down", "", "caption", Qt::Key_Return, none, "focus field 1", false, false);
    row("Shift+Enter jumps up", "", "field", Qt::Key_Return, shift, "focus caption 1", false, false);
    row("Page Up on the first line", "", "fieldStart", Qt::Key_PageUp, none, "nothing", false, false);
    // The H letter pauses a search for "o" at position 0; Enter goes on to the next "o", which is
    // at position 6 of "one\ntwo".
    row("Enter while paused continues", "H", "field", Qt::Key_Return, none, "paused further", false, false);
    row("A letter while paused ends it", "H", "field", Qt::Key_X, none, "search reset", false, true);
    row("An arrow while paused keeps it", "H", "field", Qt::Key_Right, none, "still paused", false, true);
    row("A letter is typed", "", "field", Qt::Key_Z, none, "z typed", false, true);
    // Alt with a letter that no row uses is neither handled nor typed.
    row("Alt and a letter of no row types nothing", "", "field", Qt::Key_Q, alt, "text kept", false, false);
}

void TestKeyboardInWindow::everyRow()
{
    QFETCH(QString, situation);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, effect);
    QFETCH(bool, consumed);
    QFETCH(bool, reached);

    // The x letter picks the Esc setting before the data is written.
    writeData(situation.contains(u'x'));
    const bool duringStart = situation.contains(u's');
    m_app = std::make_unique<AppController>(QStringList{});
    // Without the short last step the start is still running when the key arrives; the s rows
    // check that both before and after the setup.
    if (!duringStart)
        m_app->setStartLastStepDelay(kTestStartLastStepMs);
    m_app->start();
    // The help address is recorded instead of opened, and reported as opened.
    m_app->tray().setAddressOpener([this](const QString &address) {
        m_openedAddresses.append(address);
        return true;
    });
    MainWindow &w = m_app->window();
    QTRY_VERIFY(w.isVisible());
    if (duringStart) {
        QVERIFY(m_app->run().startingUp());
    } else {
        QTRY_VERIFY(!m_app->run().startingUp());
        w.activateWindow();
        // The 1 or 3 letter picks that category, otherwise category 2 from the settings stays; the
        // compare confirms which is shown.
        if (situation.contains(u'1'))
            m_app->session().CategorySelected(1);
        if (situation.contains(u'3'))
            m_app->session().CategorySelected(3);
        QCOMPARE(m_app->session().currentCategory(), situation.contains(u'1') ? 1 : situation.contains(u'3') ? 3 : 2);
        // The 2 letter selects tab index 2 (the third tab), the 4 letter index 1 (the second tab).
        if (situation.contains(u'2'))
            m_app->pages().selectTab(2);
        if (situation.contains(u'4'))
            m_app->pages().selectTab(1);
        // Set on every row, so that only the p rows give the pages the keyboard.
        m_app->pages().setPagesHaveFocus(situation.contains(u'p'));
        // Plain text goes onto the clipboard first, so the Ctrl+V rows have text unless P or C
        // replaces it with a copied page or category.
        QGuiApplication::clipboard()->setText(QStringLiteral("plain"));
        if (situation.contains(u'P'))
            m_app->clipboard().mnuCopyPageClick();
        // Category 1 is copied, then category 2 is shown again, as every other row expects.
        if (situation.contains(u'C')) {
            m_app->session().CategorySelected(1);
            m_app->clipboard().mnuCopyCategoryClick();
            m_app->session().CategorySelected(2);
        }
        TextFieldElement *f1 = field(1);
        QVERIFY(f1);
        // Loads field 1 so that its text and formats exist before the situation letters change
        // them.
        f1->ensureLoaded();
        if (situation.contains(u'i')) {
            // The paragraph the key will find the caret in (a loaded field has it at the start).
            f1->moveCursor(QTextCursor::End);
            indentParagraphs(f1);
            indentParagraphs(f1);
        }
        if (situation.contains(u'b')) {
            f1->selectAll();
            toggleCharacterStyle(f1, CharacterStyle::Bold);
        }
        // Caption 1 of page 1 turns red, so Ctrl+N has a colour to reset.
        if (situation.contains(u'd'))
            applyTextColor(line(pagemodel::descriptionLineName(1, 1)), QColor(255, 0, 0), [] { return true; });
        if (situation.contains(u'e')) {
            // An inserted "!" is an unsaved edit; QTRY waits until the session notices it.
            f1->textCursor().insertText(QStringLiteral("!"));
            QTRY_VERIFY(m_app->session().categoryChanged());
        }
        if (situation.contains(u't'))
            w.searchBox()->setText(QStringLiteral("two"));
        if (situation.contains(u'H')) {
            // Searching "o" pauses at the first "o", at position 0 of field 1; searchState 2 is
            // what the rows treat as paused.
            w.searchBox()->setText(QStringLiteral("o"));
            m_app->search().StartSearchClick();
            QCOMPARE(m_app->search().searchState(), 2);
            QCOMPARE(f1->textCursor().selectionStart(), 0);
        }
        if (situation.contains(u'v'))
            w.designer().TurnMaximizeModeOn(f1);
        if (situation.contains(u'r')) {
            // Opens the rename edit on category 2 with a new name, which Esc must discard and
            // Ctrl+Alt+Up must close.
            m_app->columnController().renameCategory(2);
            QVERIFY(w.renameEdit()->isVisible());
            w.renameEdit()->setText(QStringLiteral("Changed"));
        }
        if (situation.contains(u'f')) {
            // Starts freeform mode, then presses and releases in the middle of shape 1 to select
            // it.
            m_app->freeform().DisplayFreeformPanel();
            QVERIFY(m_app->freeform().freeformMode());
            FreeformEditor &editor = m_app->freeform().editor();
            FreeformShape *shape = editor.shape(1);
            QVERIFY(shape);
            const QPoint middle = shape->rect().center();
            editor.shpOnMouseDown(shape, Qt::LeftButton, middle, shape->mapToGlobal(middle));
            editor.shpOnMouseUp(shape, Qt::LeftButton);
        }
    }

    QWidget *target = w.focusWidget();
    // The focus is set only outside freeform mode, the start and a paused search, because moving
    // the caret there would disturb the shape selection or the paused match. Those rows keep the
    // current focus, take field 1 for H, or take the rename edit when the row names it.
    if (!situation.contains(u'f') && !duringStart && !situation.contains(u'H')) {
        target = focusWidget(focus);
        QVERIFY(target);
        target->setFocus();
        if (auto *text = qobject_cast<QTextEdit *>(target); text && !situation.contains(u'S'))
            text->moveCursor(focus.endsWith(u"Start") || focus == u"field2" ? QTextCursor::Start : QTextCursor::End);
        if (auto *text = qobject_cast<QTextEdit *>(target); text && situation.contains(u'S'))
            text->selectAll();
    } else if (focus == u"rename") {
        target = w.renameEdit();
    } else if (situation.contains(u'H')) {
        target = field(1);
    }
    // The window may have no focus widget, and then the key goes to the window.
    if (!target)
        target = &w;
    if (duringStart)
        QVERIFY(m_app->run().startingUp());

    // The state before the key, which the nothing, text and size checks compare with.
    m_categoryBefore = m_app->session().currentCategory();
    m_tabBefore = w.tabs().tabIndex();
    m_pagesBefore = w.tabs().numberOfPages();
    m_textBefore = field(1) ? field(1)->toPlainText() : QString();
    m_sizeBefore = field(1) ? storedPointSize(field(1), field(1)->textCursor().charFormat()) : 0;
    m_focusBefore = target;
    // Only messages caused by the key itself count.
    m_recorder->clear();

    // Installed on the target itself, so it sees the key only after any window-wide handling has
    // passed it on.
    ArrivalSpy spy(key);
    target->installEventFilter(&spy);
    bool keyOutcomeTaken = false;
    KeyboardRouter::Outcome outcome;
    // During a running search the key is sent from inside the search's first pending-events call.
    // std::exchange makes this happen once, and the outcome is read at once, before later events
    // can replace it.
    if (situation.contains(u'R')) {
        // The key arrives while the walk lets pending events through.
        bool sent = false;
        m_app->search().processPendingEvents = [&] {
            if (std::exchange(sent, true))
                return;
            QTest::keyClick(target, Qt::Key(key), modifiers);
            outcome = m_app->keyboard().lastOutcome();
            keyOutcomeTaken = true;
        };
        // Unless the t letter already put text in the box, "zebra" is searched.
        if (!situation.contains(u't'))
            w.searchBox()->setText(QStringLiteral("zebra"));
        m_app->search().StartSearchClick();
        // The search must have let pending events through at least once, or the key was never
        // sent.
        QVERIFY(sent);
    } else {
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    if (!keyOutcomeTaken)
        outcome = m_app->keyboard().lastOutcome();
    if (target)
        target->removeEventFilter(&spy);

    // The effect is checked first; its message names the effect and what was found.
    const QString failure = checkEffect(effect);
    if (!failure.isEmpty())
        QFAIL(qPrintable(failure));
    QCOMPARE(outcome.form.consumed, consumed);
    QCOMPARE(spy.arrived, reached);
    // The router's own report of arrival must match what the spy saw.
    QCOMPARE(outcome.reachedControl, reached);
    // Only F5 in a field or caption runs through the menu item's shortcut.
    if (effect == u"freeform by the menu")
        QVERIFY(outcome.menuShortcut);
}

QString TestKeyboardInWindow::checkEffect(const QString &effect)
{
    MainWindow &w = m_app->window();
    CategorySession &session = m_app->session();
    const TabMapping &tabs = w.tabs();
    // Each effect word has one check that returns an empty string when it holds, or the effect
    // followed by what was found; an unknown word fails.
    const auto expect = [&effect](bool ok, const QString &what) { return ok ? QString() : effect + u": " + what; };
    // The last word as a number: "pages 4" gives 4, "focus caption 3" gives 3.
    const auto number = [&effect] { return effect.section(u' ', -1).toInt(); };
    TextFieldElement *f1 = field(1);
    // One-based number of the page shown now.
    const int page = tabs.shownPage() + 1;

    // "category pasted" also starts with "category ", so it is left to its own check below.
    if (effect.startsWith(u"category ") && effect != u"category pasted")
        return expect(session.currentCategory() == number(), QString::number(session.currentCategory()));
    if (effect.startsWith(u"tab "))
        return expect(tabs.tabIndex() == number(), QString::number(tabs.tabIndex()));
    if (effect.startsWith(u"pages "))
        return expect(tabs.numberOfPages() == number(), QString::number(tabs.numberOfPages()));
    // Nothing may change: category, tab, page count, field text and focus stay as they were, and
    // freeform mode stays off.
    if (effect == u"nothing")
        return expect(session.currentCategory() == m_categoryBefore && tabs.tabIndex() == m_tabBefore
                          && tabs.numberOfPages() == m_pagesBefore && (!f1 || f1->toPlainText() == m_textBefore)
                          && w.focusWidget() == m_focusBefore && !m_app->freeform().freeformMode(),
                      QStringLiteral("something changed"));
    // "Second" starts at index 1. Moving it down swaps it with "Third", so index 2 holds "Second",
    // index 1 holds "Third", and the selection follows it to category 3.
    if (effect == u"moved down")
        return expect(m_app->column().columnCategories[2].categoryName == u"Second"
                          && m_app->column().columnCategories[1].categoryName == u"Third"
                          && session.currentCategory() == 3,
                      m_app->column().columnCategories[2].categoryName);
    // Moving "Second" up swaps it with "First": index 0 holds "Second", index 1 holds "First", and
    // the current category becomes 1.
    if (effect == u"moved up")
        return expect(m_app->column().columnCategories[0].categoryName == u"Second"
                          && m_app->column().columnCategories[1].categoryName == u"First"
                          && session.currentCategory() == 1,
                      m_app->column().columnCategories[0].categoryName);
    if (effect == u"rename closed")
        return expect(!w.renameEdit()->isVisible() && session.currentCategory() == 2, QStringLiteral("still open"));
    // From tab 0 the page moves right, so the captions read P2, P1 and tab 1 is shown; from tab 1
    // it moves left and tab 0 is shown.
    if (effect == u"page moved right")
        return expect(tabs.tabIndex() == 1 && tabs.caption(0) == u"P2" && tabs.caption(1) == u"P1",
                      tabs.captions().join(u','));
    if (effect == u"page moved left")
        return expect(tabs.tabIndex() == 0 && tabs.caption(0) == u"P2" && tabs.caption(1) == u"P1",
                      tabs.captions().join(u','));
    if (effect == u"maximised")
        return expect(w.isMaximized(), QStringLiteral("not maximised"));
    if (effect == u"saved") {
        // The wait's own answer is not needed: the check below says what went wrong.
        (void)QTest::qWaitFor([&session] { return !session.categoryChanged(); }, 2000);
        return expect(!session.categoryChanged(), QStringLiteral("still changed"));
    }
    if (effect == u"freeform" || effect == u"freeform by the menu")
        return expect(m_app->freeform().freeformMode(), QStringLiteral("not in freeform mode"));
    if (effect == u"no freeform")
        return expect(!m_app->freeform().freeformMode() && !m_app->exitRequested() && w.isVisible(),
                      QStringLiteral("freeform mode on, or the window left"));
    if (effect == u"text kept")
        return expect(f1->toPlainText() == m_textBefore, f1->toPlainText());
    if (effect == u"page in the clipboard")
        return expect(QGuiApplication::clipboard()->text().startsWith(u"<!-- Leafcupboard Page in Clipboard! -->"),
                      QGuiApplication::clipboard()->text().left(40));
    if (effect == u"page limit")
        return expect(tabs.numberOfPages() == 50 && m_recorder->texts(messages::Recorder::Kind::Error).size() == 1
                          && m_recorder->texts().constFirst().contains(u"The maximum of 50 Pages has been reached."),
                      m_recorder->texts().join(u'|'));
    if (effect == u"category pasted")
        return expect(m_app->column().columnCategories[1].categoryName == u"First"
                          && field(1)->toPlainText() == u"first",
                      m_app->column().columnCategories[1].categoryName);
    if (effect == u"plain pasted")
        return expect(f1->toPlainText().contains(u"plain"), f1->toPlainText());
    if (effect == u"on top")
        return expect(m_app->user().userWindowStayOnTop, QStringLiteral("not on top"));
    if (effect == u"not on top")
        return expect(!m_app->user().userWindowStayOnTop, QStringLiteral("on top"));
    if (effect == u"help")
        return expect(m_openedAddresses.size() == 1, m_openedAddresses.join(u','));
    if (effect == u"renaming the page")
        return expect(w.renameEdit()->isVisible() && w.renameEdit()->text() == tabs.caption(tabs.tabIndex()),
                      w.renameEdit()->text());
    if (effect == u"renaming the category")
        return expect(w.renameEdit()->isVisible() && w.renameEdit()->text() == u"Second"
                          && !m_app->pages().pagesHaveFocus(),
                      w.renameEdit()->text());
    if (effect == u"field 1 deleted")
        return expect(!f1->isVisibleTo(f1->parentWidget()) && m_app->freeform().freeformMode(),
                      QStringLiteral("field 1 shown"));
    if (effect == u"caption 1 hidden") {
        QWidget *caption = line(pagemodel::descriptionLineName(page, 1));
        return expect(!caption->isVisibleTo(caption->parentWidget()), QStringLiteral("caption shown"));
    }
    if (effect == u"split") {
        // Splitting shows a fifth field on the page.
        QWidget *fifth = field(5);
        return expect(fifth && fifth->isVisibleTo(fifth->parentWidget()), QStringLiteral("no fifth field"));
    }
    if (effect == u"insert tried") {
        QWidget *fifth = field(5);
        // Insert passes when it either shows a fifth field or records exactly one message.
        return expect((fifth && fifth->isVisibleTo(fifth->parentWidget())) || m_recorder->texts().size() == 1,
                      QStringLiteral("neither a field nor the message"));
    }
    if (effect == u"paused at two") {
        (void)QTest::qWaitFor([this] { return m_app->search().searchState() == 2; }, 3000);
        return expect(m_app->search().searchState() == 2 && f1->textCursor().selectedText() == u"two",
                      f1->textCursor().selectedText());
    }
    if (effect == u"box focused")
        return expect(w.focusWidget() == w.searchBox()
                          && w.searchBox()->palette().color(QPalette::Base) == QColor(166, 202, 240),
                      QStringLiteral("box not focused"));
    if (effect == u"box not focused")
        return expect(w.focusWidget() != w.searchBox(), QStringLiteral("box focused"));
    if (effect == u"no search")
        return expect(m_app->search().searchState() == 0 && m_app->freeform().freeformMode(),
                      QStringLiteral("searched or left freeform mode"));
    if (effect == u"exit")
        return expect(m_app->exitRequested(), QStringLiteral("no exit"));
    if (effect == u"search ended")
        return expect(m_app->search().searchState() == 0 && !m_app->exitRequested()
                          && w.searchBox()->palette().color(QPalette::Text) == QColor(255, 0, 0),
                      QStringLiteral("the search did not run to its end"));
    if (effect == u"minimised")
        return expect((w.isMinimized() || !w.isVisible()) && !m_app->exitRequested(), QStringLiteral("not minimised"));
    if (effect == u"old name kept")
        return expect(!w.renameEdit()->isVisible() && m_app->column().columnCategories[1].categoryName == u"Second"
                          && !m_app->exitRequested(),
                      m_app->column().columnCategories[1].categoryName);
    if (effect == u"search stopped")
        return expect(m_app->search().searchState() == 0 && !m_app->exitRequested() && w.isVisible()
                          && w.searchBox()->palette().color(QPalette::Text) != QColor(255, 0, 0),
                      QStringLiteral("not stopped, or left"));
    if (effect == u"italic")
        return expect(selectionHasStyle(f1, CharacterStyle::Italic), QStringLiteral("not italic"));
    if (effect == u"bold")
        return expect(selectionHasStyle(f1, CharacterStyle::Bold), QStringLiteral("not bold"));
    if (effect == u"not bold")
        return expect(!selectionHasStyle(f1, CharacterStyle::Bold) && session.categoryChanged(),
                      QStringLiteral("still bold"));
    if (effect == u"underline")
        return expect(selectionHasStyle(f1, CharacterStyle::Underline), QStringLiteral("not underlined"));
    if (effect == u"strike-out")
        return expect(selectionHasStyle(f1, CharacterStyle::StrikeOut), QStringLiteral("not struck out"));
    if (effect == u"bigger" || effect == u"smaller") {
        // The new size must be within 0.05 of one point above or below the size before the key.
        const double size = storedPointSize(f1, f1->textCursor().charFormat());
        return expect(qAbs(size - m_sizeBefore - (effect == u"bigger" ? 1 : -1)) < 0.05,
                      QString::number(size) + u" after " + QString::number(m_sizeBefore));
    }
    if (effect == u"indent 10")
        return expect(qRound(firstIndentPoints(f1)) == 10 && f1->toPlainText() == m_textBefore,
                      QString::number(firstIndentPoints(f1)));
    if (effect == u"tab typed")
        return expect(f1->toPlainText() == m_textBefore + u'\t', f1->toPlainText());
    if (effect == u"full page view")
        return expect(w.designer().maximizeMode(), QStringLiteral("off"));
    if (effect == u"no full page view")
        return expect(!w.designer().maximizeMode(), QStringLiteral("on"));
    if (effect == u"rose")
        return expect(elementBackground(f1) == toTColor(QColor(255, 224, 224)), QStringLiteral("other background"));
    if (effect == u"grey")
        return expect(elementBackground(line(pagemodel::descriptionLineName(page, 1)))
                          == toTColor(QColor(232, 232, 232)),
                      QStringLiteral("other background"));
    if (effect == u"title red")
        return expect(elementFontColor(line(pagemodel::titleLineName(page))) == toTColor(QColor(255, 0, 0)),
                      QStringLiteral("other colour"));
    if (effect == u"field red")
        return expect(f1->textCursor().charFormat().foreground().color() == QColor(255, 0, 0),
                      f1->textCursor().charFormat().foreground().color().name());
    if (effect == u"caption silver")
        return expect(elementFontColor(line(pagemodel::descriptionLineName(page, 1)))
                          == toTColor(QColor(192, 192, 192)),
                      QStringLiteral("other colour"));
    if (effect == u"caption black")
        return expect(elementFontColor(line(pagemodel::descriptionLineName(page, 1))) == toTColor(QColor(0, 0, 0)),
                      QStringLiteral("other colour"));
    if (effect == u"all selected")
        return expect(f1->textCursor().selectedText().size() == m_textBefore.size()
                          && f1->toPlainText() == m_textBefore,
                      f1->textCursor().selectedText());
    if (effect == u"title selected")
        return expect(line(pagemodel::titleLineName(page))->selectedText() == u"Title 1",
                      line(pagemodel::titleLineName(page))->selectedText());
    if (effect == u"caret on line 2")
        return expect(w.focusWidget() == f1 && f1->textCursor().blockNumber() == 1 && f1->toPlainText() == m_textBefore,
                      QString::number(f1->textCursor().blockNumber()));
    if (effect.startsWith(u"focus ")) {
        // "focus field N" means field N of the shown page, any other "focus" word means caption N;
        // in both the field text must be unchanged.
        QWidget *expected = effect.startsWith(u"focus field") ? static_cast<QWidget *>(field(number()))
                                                              : line(pagemodel::descriptionLineName(page, number()));
        return expect(w.focusWidget() == expected && f1->toPlainText() == m_textBefore,
                      w.focusWidget() ? w.focusWidget()->objectName() : QStringLiteral("none"));
    }
    if (effect == u"new line")
        return expect(f1->toPlainText() == m_textBefore + u'\n' && w.focusWidget() == f1, f1->toPlainText());
    if (effect == u"paused further")
        return expect(m_app->search().searchState() == 2 && f1->textCursor().selectionStart() == 6
                          && f1->toPlainText() == m_textBefore,
                      QString::number(f1->textCursor().selectionStart()));
    if (effect == u"search reset")
        return expect(m_app->search().searchState() == 0, QString::number(m_app->search().searchState()));
    if (effect == u"still paused")
        return expect(m_app->search().searchState() == 2, QString::number(m_app->search().searchState()));
    if (effect == u"z typed")
        return expect(f1->toPlainText() == m_textBefore + u'z', f1->toPlainText());
    return u"unknown effect " + effect;
}

void TestKeyboardInWindow::menusShowTheirShortcuts()
{
    writeData(false);
    m_app = std::make_unique<AppController>(QStringList{});
    m_app->setStartLastStepDelay(kTestStartLastStepMs);
    m_app->start();
    MainWindow &w = m_app->window();
    QTRY_VERIFY(!m_app->run().startingUp());
    // Shortcut text of the named action, or "missing", so an absent action fails the compare with
    // a readable value.
    const auto shortcutOf = [&w](const QString &name) {
        const auto *action = w.findChild<QAction *>(name);
        return action ? action->shortcut().toString() : QStringLiteral("missing");
    };
    QCOMPARE(shortcutOf(QStringLiteral("mnuFreeformDesignNotebook")), QStringLiteral("F5"));
    QCOMPARE(shortcutOf(QStringLiteral("mnuFreeformDesignRichEdit")), QStringLiteral("F5"));
    QCOMPARE(shortcutOf(QStringLiteral("mnuFreeformDesign")), QStringLiteral("F5"));
    QCOMPARE(shortcutOf(QStringLiteral("mnuRenameCategory")), QStringLiteral("F2"));
    QStringList symbolItems;
    // The tray's symbol menu shows each key after a tab inside the item text itself.
    for (const QAction *action : m_app->tray().symbolMenu().actions())
        symbolItems << action->text();
    for (const QString &item : {QStringLiteral("Stay On &Top\tAlt+T"), QStringLiteral("&Help\tF1"),
                                QStringLiteral("&Minimize\tF12"), QStringLiteral("E&xit\tEsc")})
        QVERIFY2(symbolItems.contains(item), qPrintable(symbolItems.join(u'|')));
    // Shown only: no menu item acts as a shortcut of the window, so each key acts once (F5 is
    // checked in the table: one press starts the mode and does not end it again).
    for (const QAction *action : w.findChildren<QAction *>()) {
        if (!action->shortcut().isEmpty())
            QCOMPARE(action->shortcutContext(), Qt::WidgetShortcut);
    }
}

QTEST_MAIN(TestKeyboardInWindow)
#include "tst_keyboardinwindow.moc"
