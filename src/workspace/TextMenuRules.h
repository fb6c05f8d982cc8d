#pragma once

namespace lc::workspace {

struct RichTextMenu;

// What the text menu's popup depends on, gathered from the element it opens on, the clipboard
// and the modes of the window.
struct TextMenuSituation {
    bool onTextField = false;
    // A description line or text field whose field does not already cover the whole field area.
    bool fieldSmallerThanFullPage = false;
    bool clipboardHasText = false;
    // The clipboard's text is neither a page nor a category of the exchange format.
    bool clipboardHasPlainText = false;
    bool selectionEmpty = true;
    bool canUndo = false;
    bool canRedo = false;
    bool formatCopied = false;
    bool freeformMode = false;
    bool fullPageView = false;
    // How the two full page items stood before (freeform mode leaves "Minimize" as it was).
    bool minimizeWasVisible = false;
};

struct TextMenuState {
    bool paste = false;
    bool pastePlainText = false;
    bool cut = false;
    bool copy = false;
    bool undo = false;
    bool redo = false;
    bool textFieldItemsVisible = false; // "&Font Format", "&Redo", "Cop&y Format", "Pas&te Format"
    bool pasteFormat = false;
    bool viewFullPageVisible = false;
    bool minimizeVisible = false;
    bool designItems = false; // "&Freeform Design" and "Page &Design"
};

// pmnRichTextMenuOnPopup.
TextMenuState textMenuState(const TextMenuSituation &situation);

// Applies a state to the menu's items.
void applyTextMenuState(const RichTextMenu &menu, const TextMenuState &state);

} // namespace lc::workspace
