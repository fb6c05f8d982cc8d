#pragma once

#include <QList>

class QAction;
class QMenu;
class QWidget;

// The context menu `pmnRichTextMenu` shared by title lines, description lines and text fields.
// The builder only creates the items (captions, object names, the one shortcut the menu shows);
// the window connects them to the commands and applies the popup rules.
namespace lc::workspace {

struct RichTextMenu {
    QMenu *menu = nullptr; // pmnRichTextMenu

    QAction *mnuRueckgaengig = nullptr;   // "&Undo"
    QAction *mnuRedo = nullptr;           // "&Redo"
    QAction *mnuAusschneiden = nullptr;   // "&Cut"
    QAction *mnuKopieren = nullptr;       // "C&opy"
    QAction *mnuPaste = nullptr;          // "&Paste"
    QAction *mnuPastePlainText = nullptr; // "Paste (&Text only)"

    // "&Font Format": the character and paragraph commands of text fields.
    QMenu *mnuFontFormat = nullptr;
    QAction *mnuBold = nullptr;
    QAction *mnuFett = nullptr;
    QAction *mnuItalic = nullptr;
    QAction *mnuKursiv = nullptr;
    QAction *mnuUnderline = nullptr;
    QAction *mnuStrikeout = nullptr;
    QAction *mnuDurchgestrichen = nullptr;
    QAction *mnuFontbigger = nullptr;
    QAction *mnuFontSmaller = nullptr;
    QAction *mnuLeftJustified = nullptr;
    QAction *mnuCenter = nullptr;
    QAction *mnuBullets = nullptr;
    QAction *mnuIndent = nullptr;
    QAction *mnuUnIndent = nullptr;
    QAction *mnuFontStandard = nullptr; // "&Restore Standard"

    // "Font &Color": the fourteen text colours, in table order; data() holds the QColor.
    QMenu *mnuColor = nullptr;
    QList<QAction *> textColors;
    // "&Background Color": the sixteen element backgrounds; data() holds the QColor.
    QMenu *mnuBackgroundColor = nullptr;
    QList<QAction *> backgroundColors;

    QAction *mnuCopyFormat = nullptr;  // "Cop&y Format"
    QAction *mnuPasteFormat = nullptr; // "Pas&te Format", enabled once a format was copied

    QAction *mnuMaximizeField = nullptr;          // "&View full page"
    QAction *mnuMinimizeField = nullptr;          // "&Minimize from full page"
    QAction *mnuFreeformDesignRichEdit = nullptr; // "&Freeform Design", F5
    QAction *mnuPageDesignRichEdit = nullptr;     // "Page &Design"

    // The items whose commands are not wired yet; they start disabled.
    QList<QAction *> pendingItems;
};

// languageConstant 0 shows the German style items instead of the English ones.
RichTextMenu buildRichTextMenu(QWidget *parent, int languageConstant = 1);

// The part of the popup rules that depends on the element: "&Font Format", "&Redo",
// "Cop&y Format" and "Pas&te Format" only on a text field, "Pas&te Format" enabled once a
// format has been copied.
void showRichTextMenuItemsFor(const RichTextMenu &menu, bool onTextField, bool formatCopied);

} // namespace lc::workspace
