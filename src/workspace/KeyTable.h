#pragma once

#include "FieldNavigation.h"
#include "TextFormatting.h"

#include <QStringView>
#include <Qt>

#include <optional>

// The keyboard table of the main window as plain decisions: which row a key meets, whether the
// key is used up there and whether its character is swallowed. The window runs the keys through
// three stages in this order: the window-wide keys (`FormKeyDown`, groups A to F), then the keys
// of the focused title line, description line or text field (`ctlOnKeyDown`), then the character
// stage (`FormKeyPress`, `ctlOnKeyPress`). Nothing here touches a widget; the keyboard router
// gathers the state, asks, and runs the command of the row through the controller that owns it.
namespace lc::workspace::keys {

struct KeyPress {
    int key = 0; // Qt::Key
    Qt::KeyboardModifiers modifiers;
};

// Desktops take Ctrl+Alt+arrows for their workspaces, so moving categories and pages has a
// second key that they leave alone and that no text control uses: Alt+Shift+Page Up / Page
// Down for Ctrl+Alt+Up / Down (the category), Ctrl+Shift+Page Up / Page Down for Ctrl+Alt+Left
// / Right (the page). The key of the table a second key stands for; nothing for other keys.
std::optional<KeyPress> tableKeyOfSecondKey(KeyPress press);

// ---- Window-wide keys ----

enum class FormCommand {
    None,
    // Group A: outside the start-up and outside freeform mode.
    SelectCategory,   // argument 1..3
    MoveCategoryUp,   // the current category one position up (files swapped)
    MoveCategoryDown, //
    FinishRename,     // Ctrl+Alt+Up/Down while the rename box is open
    CategoryAbove,    // select the category above
    CategoryBelow,    //
    MovePageLeft,     // MovePageLeftWithKey
    MovePageRight,    //
    PageBack,         // the scroll bar one back
    PageForward,      //
    MaximizeWindow,   // leave the modes, MaximizeMinimizeWindow
    DeletePage,       // mnuDeletePageClick
    InsertPage,       // InsertPage
    ShowVersions,     // F9: the versions window of the category
    // Group B: outside the start-up.
    Save,
    Freeform,       // F5: accept in freeform mode, otherwise start it
    CopyPage,       // leave the modes, copy the page
    Paste,          // a category or a page from the clipboard (or the full-category message)
    PastePlainText, // Ctrl+Shift+V
    StayOnTop,
    // Group C: always.
    Help,
    RenamePage,
    RenameCategory,
    // Group D: freeform mode.
    FreeformAccept,
    FreeformDeleteField,
    FreeformInsertField,
    FreeformToggleDescription,
    FreeformSplitField,
    // Group E: outside freeform mode.
    StartOrContinueSearch,
    Exit,
    FocusSearchBox,
    // Group F: always.
    Minimise,
    CancelRename, // Esc: the old name back, then the rename finished
    StopSearch,
    CancelFreeform,
};

enum class PagesFocus { Keep, Clear, Set };

struct FormState {
    bool startingUp = false;
    bool freeform = false;
    bool fullPageView = false;
    bool renameOpen = false;
    bool movingCategories = false;
    bool pagesHaveFocus = false;
    bool searchBoxHasText = false;
    bool windowVisible = true;
    bool userClosingWithESC = false;
    bool clipboardHoldsCategory = false;
    bool clipboardHoldsPage = false;
    int searchState = 0; // 0 idle, 1 running, 2 paused at a hit
    int currentCategory = 1;
    int numberOfPages = 1;
    int scrollPosition = 1; // the selected tab + 1
};

struct FormDecision {
    FormCommand command = FormCommand::None;
    int argument = 0;
    char group = 0; // 'A' .. 'F' of the row met; 0 for none
    bool consumed = false;
    bool swallowCharacter = false;
    PagesFocus pagesFocus = PagesFocus::Keep;
};

// `FormKeyDown`: the first row the key meets, in the table's order.
FormDecision formKeyDown(const KeyPress &key, const FormState &state);

// ---- Keys of the focused element ----

enum class ElementCommand {
    None,
    ToggleItalic,   // text fields: exactly Alt+I
    FontSmaller,    // text fields: Ctrl+Num -
    FontBigger,     // text fields: Ctrl+Num +
    UnIndent,       // text fields: Ctrl+Shift+Tab, Shift+Tab with a selection
    Indent,         // text fields: Ctrl+Tab, Tab with a selection
    FullPageView,   // Ctrl+Space, exactly Alt+Space: off if on, otherwise on for the element
    BackgroundRose, // Ctrl+Shift+R: RGB(255, 224, 224)
    BackgroundGrey, // Ctrl+Shift+G: RGB(232, 232, 232)
    ColorRed,       // Ctrl+R, exactly Alt+R
    ColorSilver,    // Ctrl+G, exactly Alt+G
    Normalize,      // Ctrl+N: NormalizeText, or black for a line
    SelectAll,      // Ctrl+A, exactly Alt+A
};

struct ElementState {
    bool textField = false; // otherwise a title or description line
    bool hasSelection = false;
    bool freeform = false;
    int searchState = 0;
    CaretPlace caret;
};

struct ElementDecision {
    ElementCommand command = ElementCommand::None;
    MovementAction movement = MovementAction::None;
    bool consumed = false;
    bool swallowCharacter = false;
    bool resetSearch = false;    // searchState := 0
    bool continueSearch = false; // Enter while paused at a hit: StartSearchClick
};

// `ctlOnKeyDown`, for a key the window-wide stage left.
ElementDecision ctlOnKeyDown(const KeyPress &key, const ElementState &state);

// ---- Character stage ----

struct CharacterFlags {
    bool suppressKeyChar = false;
    bool suppressSetByForm = false;
};

// A window-wide row swallows the character: it must survive the element's key handler.
void formSwallows(CharacterFlags &flags);
// The first step of `ctlOnKeyDown`: a flag the window set for this key survives, any other
// (left from an earlier key) is dropped.
void elementKeyDownStarts(CharacterFlags &flags);
// An element row swallows the character.
void elementSwallows(CharacterFlags &flags);

// The character a key produces as the character stage sees it: the control character of
// Ctrl+letter (Ctrl+B is 2), otherwise the key's text; 0 for none.
int characterOf(const KeyPress &key, QStringView text);

// A key with Alt and without Ctrl makes no character for the control (a menu key where the
// window system makes none); AltGr characters come without Alt and stay.
bool altKeyMakesNoCharacter(const KeyPress &key, QStringView text);

struct CharacterDecision {
    bool swallowed = false;
    std::optional<CharacterStyle> toggledStyle; // ctlOnKeyPress: Ctrl+B/F bold, K italic, U underline, D strike-out
};

// `FormKeyPress`, then `ctlOnKeyPress` for a text field. Both flags are clear afterwards: a
// flag never outlives the key that set it.
CharacterDecision characterStage(int character, CharacterFlags &flags, bool textField);

} // namespace lc::workspace::keys
