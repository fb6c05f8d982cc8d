/*
 * Turns the facts gathered when the text menu opens into enabled and visible flags, then writes
 * those flags onto the menu's items. textMenuState decides everything without touching a menu, so
 * its rules can be checked alone; applyTextMenuState only copies the flags onto items and passes
 * the text field flags to showRichTextMenuItemsFor.
 */
#include "TextMenuRules.h"

#include "RichTextMenu.h"

#include <QAction>
#include <QMenu>

namespace lc::workspace {

TextMenuState textMenuState(const TextMenuSituation &s)
{
    TextMenuState state;
    state.paste = s.clipboardHasText;
    state.pastePlainText = s.clipboardHasText && s.clipboardHasPlainText;
    state.cut = !s.selectionEmpty;
    state.copy = !s.selectionEmpty;
    state.undo = s.canUndo;
    state.redo = s.canRedo;
    state.textFieldItemsVisible = s.onTextField;
    state.pasteFormat = s.formatCopied;
    // Freeform mode wins over full page view: it hides View Full Page and leaves Minimize as it
    // stood; full page view shows only Minimize; otherwise View Full Page appears just for a field
    // smaller than the page.
    if (s.freeformMode) {
        state.viewFullPageVisible = false;
        state.minimizeVisible = s.minimizeWasVisible;
    } else if (s.fullPageView) {
        state.viewFullPageVisible = false;
        state.minimizeVisible = true;
    } else {
        state.viewFullPageVisible = s.fieldSmallerThanFullPage;
        state.minimizeVisible = false;
    }
    state.designItems = !s.freeformMode && !s.fullPageView;
    return state;
}

void applyTextMenuState(const RichTextMenu &menu, const TextMenuState &state)
{
    menu.mnuPaste->setEnabled(state.paste);
    menu.mnuPastePlainText->setEnabled(state.pastePlainText);
    menu.mnuAusschneiden->setEnabled(state.cut);
    menu.mnuKopieren->setEnabled(state.copy);
    menu.mnuRueckgaengig->setEnabled(state.undo);
    menu.mnuRedo->setEnabled(state.redo);
    showRichTextMenuItemsFor(menu, state.textFieldItemsVisible, state.pasteFormat);
    menu.mnuMaximizeField->setVisible(state.viewFullPageVisible);
    menu.mnuMinimizeField->setVisible(state.minimizeVisible);
    // An item whose command is not wired yet stays off.
    if (!menu.pendingItems.contains(menu.mnuFreeformDesignRichEdit))
        menu.mnuFreeformDesignRichEdit->setEnabled(state.designItems);
    menu.mnuPageDesignRichEdit->setEnabled(state.designItems);
}

} // namespace lc::workspace
