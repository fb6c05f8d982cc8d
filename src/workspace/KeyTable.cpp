/*
 * Turns one key press plus a snapshot of window or element state into plain decision records,
 * without touching any widget. formKeyDown walks the window-wide groups A to F in a fixed order,
 * skips groups by start-up and freeform state, and returns the first row that acts, or else the
 * first row that met the key and left it. ctlOnKeyDown then handles the focused element's rows,
 * the search reset and caret movement. The CharacterFlags helpers carry each stage's swallow
 * decision to characterStage, which clears the flags.
 */
#include "KeyTable.h"

namespace lc::workspace::keys {

std::optional<KeyPress> tableKeyOfSecondKey(KeyPress press)
{
    // The keypad flag is dropped so keypad Page keys map the same way; the comparisons below are
    // exact, so Ctrl+Alt+Shift+Page Up maps to nothing.
    const Qt::KeyboardModifiers plain = press.modifiers & ~Qt::KeypadModifier;
    if (press.key != Qt::Key_PageUp && press.key != Qt::Key_PageDown)
        return std::nullopt;
    const bool up = press.key == Qt::Key_PageUp;
    // Example: Alt+Shift+Page Down becomes Ctrl+Alt+Down, the category move; Ctrl+Shift+Page Up
    // becomes Ctrl+Alt+Left, the page move.
    if (plain == (Qt::AltModifier | Qt::ShiftModifier))
        return KeyPress{up ? Qt::Key_Up : Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier};
    if (plain == (Qt::ControlModifier | Qt::ShiftModifier))
        return KeyPress{up ? Qt::Key_Left : Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier};
    return std::nullopt;
}

namespace {

// InsertPage acts only while numberOfPages is below this cap.
constexpr int kMaxPagesOfCategory = 50;
// Upper bound of currentCategory: CategoryBelow and MoveCategoryDown act only below it.
constexpr int kCategories = 20;

// Modifier flags of one key decoded once. The bools test single flags and allow extra modifiers,
// while exactlyCtrl, exactlyAlt and none compare the whole set without Keypad, so Ctrl+Shift
// counts as ctrl but not as exactlyCtrl.
struct Mods {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    bool other = false; // Meta and the like
    Qt::KeyboardModifiers plain;

    explicit Mods(Qt::KeyboardModifiers m)
        : ctrl(m.testFlag(Qt::ControlModifier))
        , alt(m.testFlag(Qt::AltModifier))
        , shift(m.testFlag(Qt::ShiftModifier))
        , other(m.testFlag(Qt::MetaModifier) || m.testFlag(Qt::GroupSwitchModifier))
        , plain(m & ~Qt::KeypadModifier)
    {}
    // "Ctrl or Alt, not both".
    bool ctrlOrAltNotBoth() const { return ctrl != alt; }
    bool exactlyCtrl() const { return plain == Qt::ControlModifier; }
    bool exactlyAlt() const { return plain == Qt::AltModifier; }
    bool none() const { return plain == Qt::NoModifier; }
};

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isArrow(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

// Keys that, pressed alone, leave a paused or running search untouched in ctlOnKeyDown.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

// consumed stops the key at the window stage, swallow also suppresses its character, and argument
// is only filled by SelectCategory.
FormDecision row(FormCommand command, char group, bool consumed, bool swallow = false,
                 PagesFocus focus = PagesFocus::Keep, int argument = 0)
{
    FormDecision d;
    d.command = command;
    d.argument = argument;
    d.group = group;
    d.consumed = consumed;
    d.swallowCharacter = swallow;
    d.pagesFocus = focus;
    return d;
}

// Group A; nullopt when no row of the group meets the key.
std::optional<FormDecision> groupA(int key, const Mods &m, const FormState &s)
{
    // The second key re-enters groupA as its Ctrl+Alt arrow key; tableKeyOfSecondKey returns
    // nothing for that arrow key, so the recursion stops after one step.
    if (const std::optional<KeyPress> same = tableKeyOfSecondKey({key, m.plain}))
        return groupA(same->key, Mods(same->modifiers), s);
    // Example: Ctrl+2 gives SelectCategory with argument 2 (Key_2 - Key_0). Ctrl+Alt+2 fails
    // ctrlOrAltNotBoth and falls through the group.
    if ((key == Qt::Key_1 || key == Qt::Key_2 || key == Qt::Key_3) && m.ctrlOrAltNotBoth())
        return row(FormCommand::SelectCategory, 'A', true, false, PagesFocus::Clear, key - Qt::Key_0);
    // A function key no control and no desktop takes, beside the window's other F keys.
    if (key == Qt::Key_F9 && m.plain == Qt::NoModifier)
        return row(FormCommand::ShowVersions, 'A', true);

    // The chain from Ctrl+Alt+Up to Alt+Right: only the first row that meets the key acts.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && m.ctrl && m.alt) {
        const bool up = key == Qt::Key_Up;
        FormCommand command = FormCommand::None;
        // At the edge (Up in category 1, Down in category 20) the command stays None, but the row
        // still consumes the key, so no later group or element sees it. An open rename box takes
        // precedence over the move, and while movingCategories is set, a second move is refused.
        if (up ? s.currentCategory > 1 : s.currentCategory < kCategories) {
            if (s.renameOpen)
                command = FormCommand::FinishRename;
            else if (!s.movingCategories)
                command = up ? FormCommand::MoveCategoryUp : FormCommand::MoveCategoryDown;
        }
        return row(command, 'A', true, false, PagesFocus::Clear);
    }
    // Ctrl+Shift+Up passes neither exact test and is left to later groups and to the element.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && (m.exactlyCtrl() || m.exactlyAlt())) {
        const bool up = key == Qt::Key_Up;
        FormCommand command = FormCommand::None;
        if (up ? s.currentCategory > 1 : s.currentCategory < kCategories)
            command = up ? FormCommand::CategoryAbove : FormCommand::CategoryBelow;
        return row(command, 'A', true, false, PagesFocus::Clear);
    }
    // No bound check here; the page move always consumes the key and sets the pages focus.
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && m.ctrl && m.alt)
        return row(key == Qt::Key_Left ? FormCommand::MovePageLeft : FormCommand::MovePageRight, 'A', true, false,
                   PagesFocus::Set);
    // PageBack is not consumed even when it acts, so the element stage still sees Alt+Left. With
    // scrollPosition 1 or a single page, a None row leaves the key.
    if (key == Qt::Key_Left && m.exactlyAlt()) {
        if (s.scrollPosition > 1 && s.numberOfPages > 1)
            return row(FormCommand::PageBack, 'A', false, false, PagesFocus::Set);
        return row(FormCommand::None, 'A', false);
    }
    if (key == Qt::Key_Right && m.exactlyAlt()) {
        // scrollPosition is the selected tab + 1, so with 3 pages PageForward acts at positions 1
        // and 2 only.
        if (s.scrollPosition < s.numberOfPages)
            return row(FormCommand::PageForward, 'A', false, false, PagesFocus::Set);
        return row(FormCommand::None, 'A', false);
    }

    if (isEnter(key) && m.alt)
        return row(FormCommand::MaximizeWindow, 'A', true);
    // Ctrl+Alt+W is accepted as well. The key is consumed and swallowed even when full page view
    // or a single page blocks deletion, so the last page is never deleted.
    if (key == Qt::Key_W && (m.ctrl || m.alt)) {
        const bool acts = !s.fullPageView && s.numberOfPages > 1;
        return row(acts ? FormCommand::DeletePage : FormCommand::None, 'A', true, true);
    }
    if (key == Qt::Key_E && m.ctrlOrAltNotBoth()) {
        const bool acts = !s.fullPageView && s.numberOfPages < kMaxPagesOfCategory;
        return row(acts ? FormCommand::InsertPage : FormCommand::None, 'A', true, true);
    }
    return std::nullopt;
}

std::optional<FormDecision> groupB(int key, const Mods &m, const FormState &s)
{
    // Ctrl+S also swallows the character; Alt+S is only consumed.
    if (key == Qt::Key_S && m.ctrl)
        return row(FormCommand::Save, 'B', true, true);
    if (key == Qt::Key_S && m.alt)
        return row(FormCommand::Save, 'B', true);
    // F5 is taken with any modifiers and not consumed.
    if (key == Qt::Key_F5)
        return row(FormCommand::Freeform, 'B', false);
    if (key == Qt::Key_I && m.ctrl)
        return row(FormCommand::None, 'B', true, true); // keeps the control from inserting a tab
    if (key == Qt::Key_C && m.ctrl && m.shift)
        return row(FormCommand::CopyPage, 'B', true, true);
    // Whenever the clipboard holds a category or a page, this row takes Ctrl+V with any extra
    // modifiers, Ctrl+Shift+V included; only otherwise does Ctrl+Shift+V reach PastePlainText.
    if (key == Qt::Key_V && m.ctrl && (s.clipboardHoldsCategory || s.clipboardHoldsPage))
        return row(FormCommand::Paste, 'B', true);
    if (key == Qt::Key_V && m.ctrl && m.shift)
        return row(FormCommand::PastePlainText, 'B', true, true);
    if (key == Qt::Key_T && m.ctrl)
        return row(FormCommand::StayOnTop, 'B', true, true);
    if (key == Qt::Key_T && m.alt)
        return row(FormCommand::StayOnTop, 'B', true);
    return std::nullopt;
}

std::optional<FormDecision> groupC(int key, const FormState &s)
{
    if (key == Qt::Key_F1)
        return row(FormCommand::Help, 'C', false);
    // F2 while renaming gives a None row that is not consumed, so formKeyDown only records it as
    // the left row and goes on.
    if (key == Qt::Key_F2) {
        if (s.renameOpen)
            return row(FormCommand::None, 'C', false);
        return s.pagesHaveFocus ? row(FormCommand::RenamePage, 'C', false)
                                : row(FormCommand::RenameCategory, 'C', false, false, PagesFocus::Clear);
    }
    return std::nullopt;
}

std::optional<FormDecision> groupD(int key)
{
    // Modifiers are ignored here, and no row is consumed.
    if (isEnter(key))
        return row(FormCommand::FreeformAccept, 'D', false);
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace)
        return row(FormCommand::FreeformDeleteField, 'D', false);
    if (key == Qt::Key_Insert)
        return row(FormCommand::FreeformInsertField, 'D', false);
    if (key == Qt::Key_Home)
        return row(FormCommand::FreeformToggleDescription, 'D', false);
    if (key == Qt::Key_End)
        return row(FormCommand::FreeformSplitField, 'D', false);
    return std::nullopt;
}

std::optional<FormDecision> groupE(int key, const Mods &m, const FormState &s)
{
    // The search key is F3 with any modifiers or Alt+F. With text in the box it is consumed; while
    // a search runs (state 1) it does nothing more.
    const bool searchKey = key == Qt::Key_F3 || (key == Qt::Key_F && m.alt);
    if (searchKey && s.searchBoxHasText)
        return row(s.searchState == 1 ? FormCommand::None : FormCommand::StartOrContinueSearch, 'E', true);
    // Exit takes exactly Alt+F4, or Ctrl+F4 with any extras. Any other F4, and a search key with
    // an empty box, focus the search box when no search runs and the window is visible, without
    // consuming the key.
    if (key == Qt::Key_F4 && (m.exactlyAlt() || m.ctrl))
        return row(FormCommand::Exit, 'E', true);
    if (key == Qt::Key_F4 || searchKey) {
        const bool acts = s.searchState != 1 && s.windowVisible;
        return row(acts ? FormCommand::FocusSearchBox : FormCommand::None, 'E', false);
    }
    return std::nullopt;
}

std::optional<FormDecision> groupF(int key, const FormState &s)
{
    if (key == Qt::Key_F12)
        return row(FormCommand::Minimise, 'F', false);
    if (key == Qt::Key_Escape) {
        // Priority: an open rename, then a running search, then freeform mode, then the
        // close-with-Esc setting, and only otherwise Minimise. Every Esc outcome swallows its
        // character.
        FormCommand command = FormCommand::Minimise;
        if (s.renameOpen)
            command = FormCommand::CancelRename;
        else if (s.searchState == 1)
            command = FormCommand::StopSearch;
        else if (s.freeform)
            command = FormCommand::CancelFreeform;
        else if (s.userClosingWithESC)
            command = FormCommand::Exit;
        return row(command, 'F', false, true);
    }
    return std::nullopt;
}

} // namespace

FormDecision formKeyDown(const KeyPress &key, const FormState &state)
{
    const Mods m(key.modifiers);
    const int k = key.key;
    // A row that leaves the key lets the later groups look at it; no key meets two rows that act.
    FormDecision left;
    // left keeps the first row that met the key without consuming it or choosing a command; group
    // 0 means none yet. A row with a command ends the walk even when it is not consumed, as
    // PageBack is.
    const auto take = [&left](const std::optional<FormDecision> &d) {
        if (!d)
            return false;
        if (d->consumed || d->command != FormCommand::None)
            return true;
        if (!left.group)
            left = *d;
        return false;
    };
    std::optional<FormDecision> d;
    // A needs neither start-up nor freeform, and B needs no start-up; C and F always run, D only
    // in freeform mode, E only outside it. Example: Esc in freeform mode passes B, C and D and
    // ends in F as CancelFreeform.
    if (!state.startingUp && !state.freeform && take(d = groupA(k, m, state)))
        return *d;
    if (!state.startingUp && take(d = groupB(k, m, state)))
        return *d;
    if (take(d = groupC(k, state)))
        return *d;
    if (state.freeform && take(d = groupD(k)))
        return *d;
    if (!state.freeform && take(d = groupE(k, m, state)))
        return *d;
    if (take(d = groupF(k, state)))
        return *d;
    return left;
}

ElementDecision ctlOnKeyDown(const KeyPress &key, const ElementState &state)
{
    const Mods m(key.modifiers);
    const int k = key.key;
    // Ctrl+Num - and Ctrl+Num + need the keypad flag, so the main-row minus and plus keys never
    // change the font size.
    const bool keypad = key.modifiers.testFlag(Qt::KeypadModifier);
    ElementDecision d;
    const auto act = [&d](ElementCommand command, bool swallow = false) {
        d.command = command;
        d.consumed = true;
        d.swallowCharacter = swallow;
    };
    const bool tab = k == Qt::Key_Tab || k == Qt::Key_Backtab;
    const bool backTab = k == Qt::Key_Backtab || (k == Qt::Key_Tab && m.shift);

    // Only the first matching branch acts, so order matters: Ctrl+Shift+R meets BackgroundRose
    // before ColorRed, which accepts Ctrl with any extras. Ctrl+Tab indents without a selection,
    // plain Tab and Shift+Tab only with one.
    if (state.textField && k == Qt::Key_I && m.exactlyAlt())
        act(ElementCommand::ToggleItalic);
    else if (state.textField && m.ctrl && keypad && k == Qt::Key_Minus)
        act(ElementCommand::FontSmaller);
    else if (state.textField && m.ctrl && keypad && k == Qt::Key_Plus)
        act(ElementCommand::FontBigger);
    else if (state.textField && backTab && (m.ctrl || (m.shift && state.hasSelection)))
        act(ElementCommand::UnIndent);
    else if (state.textField && tab && !backTab && (m.ctrl || state.hasSelection))
        act(ElementCommand::Indent);
    else if (k == Qt::Key_Space && (m.ctrl || m.exactlyAlt()))
        act(ElementCommand::FullPageView, true);
    else if (k == Qt::Key_R && m.ctrl && m.shift)
        act(ElementCommand::BackgroundRose);
    else if (k == Qt::Key_G && m.ctrl && m.shift)
        act(ElementCommand::BackgroundGrey);
    else if (k == Qt::Key_R && (m.ctrl || m.exactlyAlt()))
        act(ElementCommand::ColorRed);
    else if (k == Qt::Key_G && (m.ctrl || m.exactlyAlt()))
        act(ElementCommand::ColorSilver);
    else if (k == Qt::Key_N && m.ctrl)
        act(ElementCommand::Normalize);
    else if (k == Qt::Key_A && (m.ctrl || m.exactlyAlt())) {
        // Unlike the other rows, SelectAll is not marked consumed, so the search reset, movement
        // and Enter steps below still see the key.
        d.command = ElementCommand::SelectAll;
        d.swallowCharacter = true;
    }

    // A key an element row used up is no longer the key it was (only Enter, F3 and the arrows
    // keep a paused search; a lone modifier is no key of its own).
    const int left = d.consumed ? 0 : k;
    // Example: with a paused search (2), a consumed Ctrl+R gives left 0, which is neither Enter,
    // F3 nor an arrow, so the search resets; a lone Shift keeps it through isModifierKey.
    int searchState = state.searchState;
    if (!isEnter(left) && left != Qt::Key_F3 && !isArrow(left) && !isModifierKey(k)) {
        d.resetSearch = true;
        searchState = 0;
    }
    // In freeform mode, and for consumed rows, the element stops after the search bookkeeping.
    if (state.freeform || d.consumed)
        return d;

    // decideMovement is told whether the search is idle after the reset above; any movement
    // consumes the key and swallows its character.
    d.movement = decideMovement(k, key.modifiers, state.caret, searchState == 0);
    if (d.movement != MovementAction::None) {
        d.consumed = true;
        d.swallowCharacter = true;
        return d;
    }
    // Enter at a paused hit continues the search and is consumed; otherwise Enter resets the
    // search and goes on to the control.
    if (isEnter(k)) {
        if (searchState == 2) {
            d.continueSearch = true;
            d.consumed = true;
        } else {
            d.resetSearch = true;
        }
    }
    return d;
}

// suppressSetByForm marks the flag as the window's own for this key, so elementKeyDownStarts keeps
// it.
void formSwallows(CharacterFlags &flags)
{
    flags.suppressKeyChar = true;
    flags.suppressSetByForm = true;
}

void elementKeyDownStarts(CharacterFlags &flags)
{
    // Example: formSwallows then this call leaves suppressKeyChar true and clears the marker; a
    // leftover {true, false} from an earlier key becomes {false, false}.
    if (flags.suppressKeyChar && flags.suppressSetByForm)
        flags.suppressSetByForm = false;
    else
        flags.suppressKeyChar = false;
}

void elementSwallows(CharacterFlags &flags)
{
    flags.suppressKeyChar = true;
}

int characterOf(const KeyPress &key, QStringView text)
{
    const Mods m(key.modifiers);
    // Example: Ctrl+B gives Key_B - Key_A + 1 = 2; Shift does not matter, while Ctrl+Alt letters
    // fall through to the text.
    if (m.ctrl && !m.alt && key.key >= Qt::Key_A && key.key <= Qt::Key_Z)
        return key.key - Qt::Key_A + 1;
    if (text.isEmpty())
        return 0;
    // Only the first UTF-16 unit of the text counts.
    return text.front().unicode();
}

bool altKeyMakesNoCharacter(const KeyPress &key, QStringView text)
{
    const Mods m(key.modifiers);
    // Example: Alt+X with text "x" returns true, and Alt with empty or non-printable text returns
    // false.
    return m.alt && !m.ctrl && !text.isEmpty() && text.front().isPrint();
}

CharacterDecision characterStage(int character, CharacterFlags &flags, bool textField)
{
    CharacterDecision d;
    // The flag is read before every flag is reset on each call, so none reaches the next key.
    d.swallowed = flags.suppressKeyChar;
    flags = CharacterFlags{};
    if (d.swallowed || !textField)
        return d;
    // Style toggles only in text fields; Ctrl+B and Ctrl+F both toggle bold.
    switch (character) {
    case 2: // Ctrl+B
    case 6: // Ctrl+F
        d.toggledStyle = CharacterStyle::Bold;
        break;
    case 11: // Ctrl+K
        d.toggledStyle = CharacterStyle::Italic;
        break;
    case 21: // Ctrl+U
        d.toggledStyle = CharacterStyle::Underline;
        break;
    case 4: // Ctrl+D
        d.toggledStyle = CharacterStyle::StrikeOut;
        break;
    default:
        break;
    }
    // Only a toggled style swallows; any other character passes on to the control.
    d.swallowed = d.toggledStyle.has_value();
    return d;
}

} // namespace lc::workspace::keys
