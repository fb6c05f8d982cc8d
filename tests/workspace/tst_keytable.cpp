// The keyboard table as decisions: which row a key meets in the window-wide stage and in the
// element stage, whether it is used up and whether its character is swallowed.
#include "workspace/KeyTable.h"

#include <QTest>

using namespace lc::workspace;
using namespace lc::workspace::keys;

Q_DECLARE_METATYPE(lc::workspace::keys::FormCommand)
Q_DECLARE_METATYPE(lc::workspace::keys::ElementCommand)
Q_DECLARE_METATYPE(lc::workspace::MovementAction)

namespace {

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
const Qt::KeyboardModifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;
const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
const Qt::KeyboardModifiers kAltShift = Qt::AltModifier | Qt::ShiftModifier;

// A state word: letters switch flags on, digits after a letter give numbers.
//   s starting up, f freeform, v full page view, r rename open, m moving categories,
//   p pages have focus, t search box holds text, h window hidden, x Esc exits,
//   C category in the clipboard, P page in the clipboard, R search running, H paused at a hit,
//   cN current category, nN pages, oN scroll position.
FormState stateOf(const QString &word)
{
    FormState s;
    s.numberOfPages = 3;
    s.scrollPosition = 2;
    s.currentCategory = 5;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word.at(i);
        qsizetype j = i + 1;
        while (j < word.size() && word.at(j).isDigit())
            ++j;
        const int number = word.mid(i + 1, j - i - 1).toInt();
        switch (c.unicode()) {
        case 's':
            s.startingUp = true;
            break;
        case 'f':
            s.freeform = true;
            break;
        case 'v':
            s.fullPageView = true;
            break;
        case 'r':
            s.renameOpen = true;
            break;
        case 'm':
            s.movingCategories = true;
            break;
        case 'p':
            s.pagesHaveFocus = true;
            break;
        case 't':
            s.searchBoxHasText = true;
            break;
        case 'h':
            s.windowVisible = false;
            break;
        case 'x':
            s.userClosingWithESC = true;
            break;
        case 'C':
            s.clipboardHoldsCategory = true;
            break;
        case 'P':
            s.clipboardHoldsPage = true;
            break;
        case 'R':
            s.searchState = 1;
            break;
        case 'H':
            s.searchState = 2;
            break;
        case 'c':
            s.currentCategory = number;
            i = j - 1;
            break;
        case 'n':
            s.numberOfPages = number;
            i = j - 1;
            break;
        case 'o':
            s.scrollPosition = number;
            i = j - 1;
            break;
        default:
            break;
        }
    }
    return s;
}

} // namespace

class TestKeyTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowKeys_data();
    void windowKeys();
    void elementKeys_data();
    void elementKeys();
    void characterStage_data();
    void characterStage();
    void flagsOfTheFormSurviveTheElementOnly();
    void altLettersTypeNothing();
};

void TestKeyTable::windowKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("state");
    QTest::addColumn<FormCommand>("command");
    QTest::addColumn<int>("argument");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<bool>("swallowed");
    QTest::addColumn<int>("pagesFocus"); // 0 keep, 1 clear, 2 set

    using F = FormCommand;
    // Group A
    QTest::newRow("Ctrl+1") << int(Qt::Key_1) << kCtrl << "" << F::SelectCategory << 1 << true << false << 1;
    QTest::newRow("Alt+3") << int(Qt::Key_3) << kAlt << "" << F::SelectCategory << 3 << true << false << 1;
    QTest::newRow("Ctrl+Shift+2") << int(Qt::Key_2) << kCtrlShift << "" << F::SelectCategory << 2 << true << false << 1;
    QTest::newRow("Ctrl+Alt+1 is not a row") << int(Qt::Key_1) << kCtrlAlt << "" << F::None << 0 << false << false << 0;
    QTest::newRow("Ctrl+4 is not a row") << int(Qt::Key_4) << kCtrl << "" << F::None << 0 << false << false << 0;
    QTest::newRow("Ctrl+Alt+Up") << int(Qt::Key_Up) << kCtrlAlt << "" << F::MoveCategoryUp << 0 << true << false << 1;
    QTest::newRow("Ctrl+Alt+Up in category 1")
        << int(Qt::Key_Up) << kCtrlAlt << "c1" << F::None << 0 << true << false << 1;
    QTest::newRow("Ctrl+Alt+Up while renaming")
        << int(Qt::Key_Up) << kCtrlAlt << "r" << F::FinishRename << 0 << true << false << 1;
    QTest::newRow("Ctrl+Alt+Up while moving")
        << int(Qt::Key_Up) << kCtrlAlt << "m" << F::None << 0 << true << false << 1;
    QTest::newRow("Ctrl+Alt+Down") << int(Qt::Key_Down) << kCtrlAlt << "" << F::MoveCategoryDown << 0 << true << false
                                   << 1;
    QTest::newRow("Ctrl+Alt+Down in category 20")
        << int(Qt::Key_Down) << kCtrlAlt << "c20" << F::None << 0 << true << false << 1;
    QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << kCtrl << "" << F::CategoryAbove << 0 << true << false << 1;
    QTest::newRow("Alt+Up") << int(Qt::Key_Up) << kAlt << "" << F::CategoryAbove << 0 << true << false << 1;
    QTest::newRow("Ctrl+Up in category 1 is used up")
        << int(Qt::Key_Up) << kCtrl << "c1" << F::None << 0 << true << false << 1;
    QTest::newRow("Ctrl+Shift+Up is not exactly Ctrl")
        << int(Qt::Key_Up) << kCtrlShift << "" << F::None << 0 << false << false << 0;
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << kAlt << "" << F::CategoryBelow << 0 << true << false << 1;
    QTest::newRow("Ctrl+Down in category 20")
        << int(Qt::Key_Down) << kCtrl << "c20" << F::None << 0 << true << false << 1;
    QTest::newRow("Ctrl+Alt+Left") << int(Qt::Key_Left) << kCtrlAlt << "" << F::MovePageLeft << 0 << true << false << 2;
    QTest::newRow("Ctrl+Alt+Right") << int(Qt::Key_Right) << kCtrlAlt << "" << F::MovePageRight << 0 << true << false
                                    << 2;
    // The second keys, which desktops leave to the program, act as the Ctrl+Alt arrows do.
    QTest::newRow("Alt+Shift+PageUp") << int(Qt::Key_PageUp) << kAltShift << "" << F::MoveCategoryUp << 0 << true
                                      << false << 1;
    QTest::newRow("Alt+Shift+PageDown") << int(Qt::Key_PageDown) << kAltShift << "" << F::MoveCategoryDown << 0
                                        << true << false << 1;
    QTest::newRow("Alt+Shift+PageUp in category 1")
        << int(Qt::Key_PageUp) << kAltShift << "c1" << F::None << 0 << true << false << 1;
    QTest::newRow("Alt+Shift+PageDown while renaming")
        << int(Qt::Key_PageDown) << kAltShift << "r" << F::FinishRename << 0 << true << false << 1;
    QTest::newRow("Alt+Shift+PageDown while moving")
        << int(Qt::Key_PageDown) << kAltShift << "m" << F::None << 0 << true << false << 1;
    QTest::newRow("Ctrl+Shift+PageUp") << int(Qt::Key_PageUp) << kCtrlShift << "" << F::MovePageLeft << 0 << true
                                       << false << 2;
    QTest::newRow("Ctrl+Shift+PageDown") << int(Qt::Key_PageDown) << kCtrlShift << "" << F::MovePageRight << 0
                                         << true << false << 2;
    QTest::newRow("Alt+Shift+PageUp in freeform mode")
        << int(Qt::Key_PageUp) << kAltShift << "f" << F::None << 0 << false << false << 0;
    QTest::newRow("Alt+Shift+PageUp while starting")
        << int(Qt::Key_PageUp) << kAltShift << "s" << F::None << 0 << false << false << 0;
    // Page Up with other modifiers stays the text control's.
    QTest::newRow("Shift+PageUp selects") << int(Qt::Key_PageUp) << Qt::KeyboardModifiers(Qt::ShiftModifier) << ""
                                          << F::None << 0 << false << false << 0;
    QTest::newRow("Ctrl+PageDown") << int(Qt::Key_PageDown) << kCtrl << "" << F::None << 0 << false << false << 0;
    QTest::newRow("Ctrl+Alt+Shift+PageUp") << int(Qt::Key_PageUp) << (kCtrlAlt | Qt::ShiftModifier) << "" << F::None
                                           << 0 << false << false << 0;
    QTest::newRow("Alt+Left") << int(Qt::Key_Left) << kAlt << "" << F::PageBack << 0 << false << false << 2;
    QTest::newRow("Alt+Left on the first page")
        << int(Qt::Key_Left) << kAlt << "o1" << F::None << 0 << false << false << 0;
    QTest::newRow("Alt+Right") << int(Qt::Key_Right) << kAlt << "" << F::PageForward << 0 << false << false << 2;
    QTest::newRow("Alt+Right on the last page")
        << int(Qt::Key_Right) << kAlt << "o3" << F::None << 0 << false << false << 0;
    QTest::newRow("Alt+Shift+Left is not exactly Alt")
        << int(Qt::Key_Left) << kAltShift << "" << F::None << 0 << false << false << 0;
    QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << kAlt << "" << F::MaximizeWindow << 0 << true << false << 0;
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << kCtrl << "" << F::DeletePage << 0 << true << true << 0;
    QTest::newRow("Alt+W") << int(Qt::Key_W) << kAlt << "" << F::DeletePage << 0 << true << true << 0;
    QTest::newRow("Ctrl+W with one page") << int(Qt::Key_W) << kCtrl << "n1o1" << F::None << 0 << true << true << 0;
    QTest::newRow("Ctrl+W in the full page view")
        << int(Qt::Key_W) << kCtrl << "v" << F::None << 0 << true << true << 0;
    QTest::newRow("Ctrl+E") << int(Qt::Key_E) << kCtrl << "" << F::InsertPage << 0 << true << true << 0;
    QTest::newRow("Alt+E") << int(Qt::Key_E) << kAlt << "" << F::InsertPage << 0 << true << true << 0;
    QTest::newRow("Ctrl+E with 50 pages") << int(Qt::Key_E) << kCtrl << "n50" << F::None << 0 << true << true << 0;
    QTest::newRow("Ctrl+Alt+E is not a row") << int(Qt::Key_E) << kCtrlAlt << "" << F::None << 0 << false << false << 0;
    // Group A rests in freeform mode and during the start.
    QTest::newRow("Ctrl+W in freeform mode") << int(Qt::Key_W) << kCtrl << "f" << F::None << 0 << false << false << 0;
    QTest::newRow("Ctrl+1 while starting") << int(Qt::Key_1) << kCtrl << "s" << F::None << 0 << false << false << 0;
    QTest::newRow("Alt+Enter in freeform mode accepts")
        << int(Qt::Key_Return) << kAlt << "f" << F::FreeformAccept << 0 << false << false << 0;
    // Group B
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << kCtrl << "" << F::Save << 0 << true << true << 0;
    QTest::newRow("Alt+S") << int(Qt::Key_S) << kAlt << "" << F::Save << 0 << true << false << 0;
    QTest::newRow("Ctrl+S in freeform mode") << int(Qt::Key_S) << kCtrl << "f" << F::Save << 0 << true << true << 0;
    QTest::newRow("Ctrl+S while starting") << int(Qt::Key_S) << kCtrl << "s" << F::None << 0 << false << false << 0;
    QTest::newRow("F5") << int(Qt::Key_F5) << kNone << "" << F::Freeform << 0 << false << false << 0;
    QTest::newRow("F5 in freeform mode") << int(Qt::Key_F5) << kNone << "f" << F::Freeform << 0 << false << false << 0;
    QTest::newRow("F9") << int(Qt::Key_F9) << kNone << "" << F::ShowVersions << 0 << true << false << 0;
    QTest::newRow("F9 in freeform mode") << int(Qt::Key_F9) << kNone << "f" << F::None << 0 << false << false << 0;
    QTest::newRow("F9 while starting") << int(Qt::Key_F9) << kNone << "s" << F::None << 0 << false << false << 0;
    QTest::newRow("F5 while starting") << int(Qt::Key_F5) << kNone << "s" << F::None << 0 << false << false << 0;
    QTest::newRow("Ctrl+I") << int(Qt::Key_I) << kCtrl << "" << F::None << 0 << true << true << 0;
    QTest::newRow("Ctrl+Shift+C") << int(Qt::Key_C) << kCtrlShift << "" << F::CopyPage << 0 << true << true << 0;
    QTest::newRow("Ctrl+C is the element's") << int(Qt::Key_C) << kCtrl << "" << F::None << 0 << false << false << 0;
    QTest::newRow("Ctrl+V with a category") << int(Qt::Key_V) << kCtrl << "C" << F::Paste << 0 << true << false << 0;
    QTest::newRow("Ctrl+V with a page") << int(Qt::Key_V) << kCtrl << "P" << F::Paste << 0 << true << false << 0;
    QTest::newRow("Ctrl+V with text") << int(Qt::Key_V) << kCtrl << "" << F::None << 0 << false << false << 0;
    QTest::newRow("Ctrl+Shift+V") << int(Qt::Key_V) << kCtrlShift << "" << F::PastePlainText << 0 << true << true << 0;
    QTest::newRow("Ctrl+T") << int(Qt::Key_T) << kCtrl << "" << F::StayOnTop << 0 << true << true << 0;
    QTest::newRow("Alt+T") << int(Qt::Key_T) << kAlt << "" << F::StayOnTop << 0 << true << false << 0;
    QTest::newRow("Alt+T while starting") << int(Qt::Key_T) << kAlt << "s" << F::None << 0 << false << false << 0;
    // Group C, also while starting
    QTest::newRow("F1") << int(Qt::Key_F1) << kNone << "s" << F::Help << 0 << false << false << 0;
    QTest::newRow("F2 with the pages") << int(Qt::Key_F2) << kNone << "p" << F::RenamePage << 0 << false << false << 0;
    QTest::newRow("F2 with the column") << int(Qt::Key_F2) << kNone << "" << F::RenameCategory << 0 << false << false
                                        << 1;
    QTest::newRow("F2 while renaming") << int(Qt::Key_F2) << kNone << "rp" << F::None << 0 << false << false << 0;
    // Group D
    QTest::newRow("Enter in freeform mode")
        << int(Qt::Key_Return) << kNone << "f" << F::FreeformAccept << 0 << false << false << 0;
    QTest::newRow("keypad Enter in freeform mode") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                                   << "f" << F::FreeformAccept << 0 << false << false << 0;
    QTest::newRow("Delete in freeform mode")
        << int(Qt::Key_Delete) << kNone << "f" << F::FreeformDeleteField << 0 << false << false << 0;
    QTest::newRow("Backspace in freeform mode")
        << int(Qt::Key_Backspace) << kNone << "f" << F::FreeformDeleteField << 0 << false << false << 0;
    QTest::newRow("Insert in freeform mode")
        << int(Qt::Key_Insert) << kNone << "f" << F::FreeformInsertField << 0 << false << false << 0;
    QTest::newRow("Home in freeform mode")
        << int(Qt::Key_Home) << kNone << "f" << F::FreeformToggleDescription << 0 << false << false << 0;
    QTest::newRow("End in freeform mode")
        << int(Qt::Key_End) << kNone << "f" << F::FreeformSplitField << 0 << false << false << 0;
    QTest::newRow("Delete outside freeform mode")
        << int(Qt::Key_Delete) << kNone << "" << F::None << 0 << false << false << 0;
    // Group E
    QTest::newRow("F3 with text") << int(Qt::Key_F3) << kNone << "t" << F::StartOrContinueSearch << 0 << true << false
                                  << 0;
    QTest::newRow("Alt+F with text, paused")
        << int(Qt::Key_F) << kAlt << "tH" << F::StartOrContinueSearch << 0 << true << false << 0;
    QTest::newRow("F3 while running") << int(Qt::Key_F3) << kNone << "tR" << F::None << 0 << true << false << 0;
    QTest::newRow("F3 with an empty box")
        << int(Qt::Key_F3) << kNone << "" << F::FocusSearchBox << 0 << false << false << 0;
    QTest::newRow("F3 in freeform mode") << int(Qt::Key_F3) << kNone << "tf" << F::None << 0 << false << false << 0;
    QTest::newRow("F4") << int(Qt::Key_F4) << kNone << "t" << F::FocusSearchBox << 0 << false << false << 0;
    QTest::newRow("F4 while starting") << int(Qt::Key_F4) << kNone << "s" << F::FocusSearchBox << 0 << false << false
                                       << 0;
    QTest::newRow("F4 while running") << int(Qt::Key_F4) << kNone << "R" << F::None << 0 << false << false << 0;
    QTest::newRow("F4 hidden") << int(Qt::Key_F4) << kNone << "h" << F::None << 0 << false << false << 0;
    QTest::newRow("Alt+F4") << int(Qt::Key_F4) << kAlt << "" << F::Exit << 0 << true << false << 0;
    QTest::newRow("Ctrl+Shift+F4") << int(Qt::Key_F4) << kCtrlShift << "" << F::Exit << 0 << true << false << 0;
    QTest::newRow("Alt+Shift+F4 focuses the box")
        << int(Qt::Key_F4) << kAltShift << "" << F::FocusSearchBox << 0 << false << false << 0;
    // Group F, and Esc's five ways
    QTest::newRow("F12") << int(Qt::Key_F12) << kNone << "s" << F::Minimise << 0 << false << false << 0;
    QTest::newRow("Esc renaming") << int(Qt::Key_Escape) << kNone << "rRfx" << F::CancelRename << 0 << false << true
                                  << 0;
    QTest::newRow("Esc searching") << int(Qt::Key_Escape) << kNone << "Rfx" << F::StopSearch << 0 << false << true << 0;
    QTest::newRow("Esc in freeform mode")
        << int(Qt::Key_Escape) << kNone << "fx" << F::CancelFreeform << 0 << false << true << 0;
    QTest::newRow("Esc exits") << int(Qt::Key_Escape) << kNone << "x" << F::Exit << 0 << false << true << 0;
    QTest::newRow("Esc minimises") << int(Qt::Key_Escape) << kNone << "" << F::Minimise << 0 << false << true << 0;
    QTest::newRow("Esc while paused minimises")
        << int(Qt::Key_Escape) << kNone << "H" << F::Minimise << 0 << false << true << 0;
    QTest::newRow("a letter") << int(Qt::Key_Q) << kNone << "" << F::None << 0 << false << false << 0;
}

void TestKeyTable::windowKeys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, state);
    QFETCH(FormCommand, command);
    QFETCH(int, argument);
    QFETCH(bool, consumed);
    QFETCH(bool, swallowed);
    QFETCH(int, pagesFocus);
    const FormDecision d = formKeyDown({key, modifiers}, stateOf(state));
    QCOMPARE(d.command, command);
    QCOMPARE(d.argument, argument);
    QCOMPARE(d.consumed, consumed);
    QCOMPARE(d.swallowCharacter, swallowed);
    QCOMPARE(int(d.pagesFocus), pagesFocus);
}

void TestKeyTable::elementKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // Element and caret: T text field (caret in the middle), t text field on its first line,
    // b text field on its last line, e at its very end, a at its very start, L a line (caret
    // at its end), l a line with the caret at its start; S with a selection, F freeform mode,
    // H paused at a hit, R running.
    QTest::addColumn<QString>("state");
    QTest::addColumn<ElementCommand>("command");
    QTest::addColumn<MovementAction>("movement");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<bool>("swallowed");
    QTest::addColumn<bool>("resetSearch");
    QTest::addColumn<bool>("continueSearch");

    using E = ElementCommand;
    using M = MovementAction;
    const Qt::KeyboardModifiers keypadCtrl = Qt::ControlModifier | Qt::KeypadModifier;
    QTest::newRow("Alt+I") << int(Qt::Key_I) << kAlt << "T" << E::ToggleItalic << M::None << true << false << true
                           << false;
    QTest::newRow("Alt+I in a line") << int(Qt::Key_I) << kAlt << "L" << E::None << M::None << false << false << true
                                     << false;
    QTest::newRow("Alt+Shift+I is not exactly Alt")
        << int(Qt::Key_I) << kAltShift << "T" << E::None << M::None << false << false << true << false;
    QTest::newRow("Ctrl+Num -") << int(Qt::Key_Minus) << keypadCtrl << "T" << E::FontSmaller << M::None << true << false
                                << true << false;
    QTest::newRow("Ctrl+Num +") << int(Qt::Key_Plus) << keypadCtrl << "T" << E::FontBigger << M::None << true << false
                                << true << false;
    QTest::newRow("Ctrl+- off the keypad")
        << int(Qt::Key_Minus) << kCtrl << "T" << E::None << M::None << false << false << true << false;
    QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Backtab) << kCtrlShift << "T" << E::UnIndent << M::None << true
                                    << false << true << false;
    QTest::newRow("Shift+Tab with a selection")
        << int(Qt::Key_Backtab) << kShift << "TS" << E::UnIndent << M::None << true << false << true << false;
    QTest::newRow("Shift+Tab without") << int(Qt::Key_Backtab) << kShift << "T" << E::None << M::None << false << false
                                       << true << false;
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << kCtrl << "T" << E::Indent << M::None << true << false << true
                              << false;
    QTest::newRow("Tab with a selection")
        << int(Qt::Key_Tab) << kNone << "TS" << E::Indent << M::None << true << false << true << false;
    QTest::newRow("Tab without") << int(Qt::Key_Tab) << kNone << "T" << E::None << M::None << false << false << true
                                 << false;
    QTest::newRow("Ctrl+Space") << int(Qt::Key_Space) << kCtrl << "L" << E::FullPageView << M::None << true << true
                                << true << false;
    QTest::newRow("Alt+Space") << int(Qt::Key_Space) << kAlt << "T" << E::FullPageView << M::None << true << true
                               << true << false;
    QTest::newRow("Ctrl+Shift+R") << int(Qt::Key_R) << kCtrlShift << "L" << E::BackgroundRose << M::None << true
                                  << false << true << false;
    QTest::newRow("Ctrl+Shift+G") << int(Qt::Key_G) << kCtrlShift << "T" << E::BackgroundGrey << M::None << true
                                  << false << true << false;
    QTest::newRow("Ctrl+R") << int(Qt::Key_R) << kCtrl << "T" << E::ColorRed << M::None << true << false << true
                            << false;
    QTest::newRow("Alt+R") << int(Qt::Key_R) << kAlt << "L" << E::ColorRed << M::None << true << false << true << false;
    QTest::newRow("Ctrl+G") << int(Qt::Key_G) << kCtrl << "L" << E::ColorSilver << M::None << true << false << true
                            << false;
    QTest::newRow("Alt+G") << int(Qt::Key_G) << kAlt << "T" << E::ColorSilver << M::None << true << false << true
                           << false;
    QTest::newRow("Ctrl+N") << int(Qt::Key_N) << kCtrl << "T" << E::Normalize << M::None << true << false << true
                            << false;
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << kCtrl << "T" << E::SelectAll << M::None << false << true << true
                            << false;
    QTest::newRow("Alt+A") << int(Qt::Key_A) << kAlt << "L" << E::SelectAll << M::None << false << true << true
                           << false;
    // Movement and the search.
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << kShift << "T" << E::None << M::Up << true << true << false
                                 << false;
    QTest::newRow("Up in the middle") << int(Qt::Key_Up) << kNone << "T" << E::None << M::None << false << false
                                      << false << false;
    QTest::newRow("Up on the first line")
        << int(Qt::Key_Up) << kNone << "t" << E::None << M::Up << true << true << false << false;
    QTest::newRow("Down on the last line")
        << int(Qt::Key_Down) << kNone << "b" << E::None << M::Down << true << true << false << false;
    QTest::newRow("Down in the middle") << int(Qt::Key_Down) << kNone << "T" << E::None << M::None << false << false
                                        << false << false;
    QTest::newRow("Enter in a line") << int(Qt::Key_Return) << kNone << "L" << E::None << M::Down << true << true
                                     << false << false;
    QTest::newRow("Enter in a text field")
        << int(Qt::Key_Return) << kNone << "b" << E::None << M::None << false << false << true << false;
    QTest::newRow("Enter in a text field while paused")
        << int(Qt::Key_Return) << kNone << "bH" << E::None << M::None << true << false << false << true;
    QTest::newRow("Enter in a line while paused")
        << int(Qt::Key_Return) << kNone << "LH" << E::None << M::None << true << false << false << true;
    QTest::newRow("Left at the very start")
        << int(Qt::Key_Left) << kNone << "a" << E::None << M::Left << true << true << false << false;
    QTest::newRow("Right at the very end")
        << int(Qt::Key_Right) << kNone << "e" << E::None << M::Right << true << true << false << false;
    QTest::newRow("Right at the end of a line")
        << int(Qt::Key_Right) << kNone << "L" << E::None << M::Right << true << true << false << false;
    QTest::newRow("Left at the start of a line")
        << int(Qt::Key_Left) << kNone << "l" << E::None << M::Left << true << true << false << false;
    QTest::newRow("Page Up on the first line")
        << int(Qt::Key_PageUp) << kNone << "t" << E::None << M::Swallow << true << true << true << false;
    QTest::newRow("Page Down on the last line")
        << int(Qt::Key_PageDown) << kNone << "b" << E::None << M::Swallow << true << true << true << false;
    QTest::newRow("a letter resets a paused search")
        << int(Qt::Key_X) << kNone << "TH" << E::None << M::None << false << false << true << false;
    QTest::newRow("an arrow keeps a paused search")
        << int(Qt::Key_Right) << kNone << "TH" << E::None << M::None << false << false << false << false;
    QTest::newRow("a lone Shift keeps it")
        << int(Qt::Key_Shift) << kShift << "TH" << E::None << M::None << false << false << false << false;
    QTest::newRow("freeform mode: no movement")
        << int(Qt::Key_Return) << kShift << "TF" << E::None << M::None << false << false << false << false;
}

void TestKeyTable::elementKeys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, state);
    QFETCH(ElementCommand, command);
    QFETCH(MovementAction, movement);
    QFETCH(bool, consumed);
    QFETCH(bool, swallowed);
    QFETCH(bool, resetSearch);
    QFETCH(bool, continueSearch);

    ElementState s;
    s.textField = !state.contains(u'L') && !state.contains(u'l');
    s.caret.isLine = !s.textField;
    s.caret.onFirstLine = !s.textField || state.contains(u't') || state.contains(u'a');
    s.caret.onLastLine = !s.textField || state.contains(u'b') || state.contains(u'e');
    s.caret.atVeryStart = state.contains(u'a') || state.contains(u'l');
    s.caret.atVeryEnd = state.contains(u'e') || state.contains(u'L');
    s.hasSelection = state.contains(u'S');
    s.freeform = state.contains(u'F');
    s.searchState = state.contains(u'H') ? 2 : state.contains(u'R') ? 1 : 0;

    const ElementDecision d = ctlOnKeyDown({key, modifiers}, s);
    QCOMPARE(d.command, command);
    QCOMPARE(d.movement, movement);
    QCOMPARE(d.consumed, consumed);
    QCOMPARE(d.swallowCharacter, swallowed);
    QCOMPARE(d.resetSearch, resetSearch);
    QCOMPARE(d.continueSearch, continueSearch);
}

void TestKeyTable::characterStage_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("textField");
    QTest::addColumn<bool>("suppressed");
    QTest::addColumn<bool>("swallowed");
    QTest::addColumn<int>("style"); // -1 none, else CharacterStyle

    QTest::newRow("a letter") << int(Qt::Key_X) << kNone << "x" << true << false << false << -1;
    QTest::newRow("suppressed") << int(Qt::Key_Escape) << kNone << "\x1b" << true << true << true << -1;
    QTest::newRow("Ctrl+B bold") << int(Qt::Key_B) << kCtrl << "" << true << false << true << int(CharacterStyle::Bold);
    QTest::newRow("Ctrl+F bold") << int(Qt::Key_F) << kCtrl << "" << true << false << true << int(CharacterStyle::Bold);
    QTest::newRow("Ctrl+K italic") << int(Qt::Key_K) << kCtrl << "" << true << false << true
                                   << int(CharacterStyle::Italic);
    QTest::newRow("Ctrl+Shift+U underline")
        << int(Qt::Key_U) << kCtrlShift << "" << true << false << true << int(CharacterStyle::Underline);
    QTest::newRow("Ctrl+D strike-out") << int(Qt::Key_D) << kCtrl << "" << true << false << true
                                       << int(CharacterStyle::StrikeOut);
    QTest::newRow("Ctrl+B in a line") << int(Qt::Key_B) << kCtrl << "" << false << false << false << -1;
    QTest::newRow("Ctrl+Alt+B is no control character")
        << int(Qt::Key_B) << kCtrlAlt << "" << true << false << false << -1;
    QTest::newRow("Ctrl+B swallowed before") << int(Qt::Key_B) << kCtrl << "" << true << true << true << -1;
}

void TestKeyTable::characterStage()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, textField);
    QFETCH(bool, suppressed);
    QFETCH(bool, swallowed);
    QFETCH(int, style);
    CharacterFlags flags;
    flags.suppressKeyChar = suppressed;
    const CharacterDecision d = keys::characterStage(characterOf({key, modifiers}, text), flags, textField);
    QCOMPARE(d.swallowed, swallowed);
    QCOMPARE(d.toggledStyle ? int(*d.toggledStyle) : -1, style);
    QVERIFY(!flags.suppressKeyChar && !flags.suppressSetByForm);
}

void TestKeyTable::flagsOfTheFormSurviveTheElementOnly()
{
    // Set by the window for this key: the element's first step keeps the swallow.
    CharacterFlags flags;
    formSwallows(flags);
    elementKeyDownStarts(flags);
    QVERIFY(flags.suppressKeyChar);
    QVERIFY(!flags.suppressSetByForm);
    // Left over without the window's mark: dropped.
    elementKeyDownStarts(flags);
    QVERIFY(!flags.suppressKeyChar);
    elementSwallows(flags);
    QVERIFY(keys::characterStage(u'a', flags, true).swallowed);
    QVERIFY(!keys::characterStage(u'a', flags, true).swallowed);
}

void TestKeyTable::altLettersTypeNothing()
{
    QVERIFY(altKeyMakesNoCharacter({Qt::Key_Q, Qt::AltModifier}, u"q"));
    QVERIFY(altKeyMakesNoCharacter({Qt::Key_Q, Qt::AltModifier | Qt::ShiftModifier}, u"Q"));
    QVERIFY(!altKeyMakesNoCharacter({Qt::Key_Left, Qt::AltModifier}, u""));
    QVERIFY(!altKeyMakesNoCharacter({Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier}, u"@"));
    QVERIFY(!altKeyMakesNoCharacter({Qt::Key_Q, Qt::NoModifier}, u"q"));
}

QTEST_GUILESS_MAIN(TestKeyTable)
#include "tst_keytable.moc"
