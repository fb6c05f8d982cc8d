#include "RichTextMenu.h"

#include "TextFormatting.h"

#include <QAction>
#include <QMenu>

namespace lc::workspace {

namespace {

QAction *addItem(QMenu *menu, QStringView objectName, QStringView caption)
{
    QAction *action = menu->addAction(caption.toString());
    action->setObjectName(objectName.toString());
    return action;
}

QMenu *addSubmenu(QMenu *menu, QStringView objectName, QStringView caption)
{
    QMenu *submenu = menu->addMenu(caption.toString());
    submenu->setObjectName(objectName.toString());
    submenu->menuAction()->setObjectName(objectName.toString());
    return submenu;
}

QList<QAction *> addColorItems(QMenu *menu, std::span<const ColorItem> items)
{
    QList<QAction *> actions;
    for (const ColorItem &item : items) {
        QAction *action = addItem(menu, item.objectName, item.caption);
        action->setData(QColor::fromRgb(item.rgb));
        actions.append(action);
    }
    return actions;
}

} // namespace

RichTextMenu buildRichTextMenu(QWidget *parent, int languageConstant)
{
    RichTextMenu m;
    m.menu = new QMenu(parent);
    m.menu->setObjectName(QStringLiteral("pmnRichTextMenu"));

    m.mnuRueckgaengig = addItem(m.menu, u"mnuRueckgaengig", u"&Undo");
    m.mnuRedo = addItem(m.menu, u"mnuRedo", u"&Redo");
    m.menu->addSeparator();
    m.mnuAusschneiden = addItem(m.menu, u"mnuAusschneiden", u"&Cut");
    m.mnuKopieren = addItem(m.menu, u"mnuKopieren", u"C&opy");
    m.mnuPaste = addItem(m.menu, u"mnuPaste", u"&Paste");
    m.mnuPastePlainText = addItem(m.menu, u"mnuPastePlainText", u"Paste (&Text only)");
    m.menu->addSeparator();

    m.mnuFontFormat = addSubmenu(m.menu, u"mnuFontFormat", u"&Font Format");
    QMenu *f = m.mnuFontFormat;
    m.mnuBold = addItem(f, u"mnuBold", u"&Bold");
    m.mnuFett = addItem(f, u"mnuFett", u"&Fett");
    m.mnuItalic = addItem(f, u"mnuItalic", u"&Italic");
    m.mnuKursiv = addItem(f, u"mnuKursiv", u"&Kursiv");
    m.mnuUnderline = addItem(f, u"mnuUnderline", u"&Underline");
    m.mnuStrikeout = addItem(f, u"mnuStrikeout", u"&Strike");
    m.mnuDurchgestrichen = addItem(f, u"mnuDurchgestrichen", u"&Durchgestrichen");
    const bool german = languageConstant == 0;
    for (QAction *english : {m.mnuBold, m.mnuItalic, m.mnuStrikeout})
        english->setVisible(!german);
    for (QAction *deutsch : {m.mnuFett, m.mnuKursiv, m.mnuDurchgestrichen})
        deutsch->setVisible(german);
    f->addSeparator();
    m.mnuFontbigger = addItem(f, u"mnuFontbigger", u"Font Bi&gger");
    m.mnuFontSmaller = addItem(f, u"mnuFontSmaller", u"Font S&maller");
    f->addSeparator();
    m.mnuLeftJustified = addItem(f, u"mnuLeftJustified", u"&Left Justified");
    m.mnuCenter = addItem(f, u"mnuCenter", u"&Center");
    m.mnuBullets = addItem(f, u"mnuBullets", u"Bull&ets");
    m.mnuIndent = addItem(f, u"mnuIndent", u"I&ndent");
    m.mnuUnIndent = addItem(f, u"mnuUnIndent", u"Uninden&t");
    f->addSeparator();
    m.mnuFontStandard = addItem(f, u"mnuFontStandard", u"&Restore Standard");

    m.mnuColor = addSubmenu(m.menu, u"mnuColor", u"Font &Color");
    m.textColors = addColorItems(m.mnuColor, textColors());
    m.mnuBackgroundColor = addSubmenu(m.menu, u"mnuBackgroundColor", u"&Background Color");
    m.backgroundColors = addColorItems(m.mnuBackgroundColor, backgroundColors());
    // "Silver" opens the menu's second column.
    m.backgroundColors.at(8)->setProperty("startsColumn", true);
    m.menu->addSeparator();

    m.mnuCopyFormat = addItem(m.menu, u"mnuCopyFormat", u"Cop&y Format");
    m.mnuPasteFormat = addItem(m.menu, u"mnuPasteFormat", u"Pas&te Format");
    m.mnuPasteFormat->setEnabled(false);
    m.menu->addSeparator();

    m.mnuMaximizeField = addItem(m.menu, u"mnuMaximizeField", u"&View full page");
    m.mnuMinimizeField = addItem(m.menu, u"mnuMinimizeField", u"&Minimize from full page");
    m.mnuMinimizeField->setVisible(false);
    m.mnuFreeformDesignRichEdit = addItem(m.menu, u"mnuFreeformDesignRichEdit", u"&Freeform Design");
    m.mnuFreeformDesignRichEdit->setShortcut(QKeySequence(Qt::Key_F5));
    // Shown in the menu; the window decides where F5 is live.
    m.mnuFreeformDesignRichEdit->setShortcutContext(Qt::WidgetShortcut);
    m.mnuPageDesignRichEdit = addItem(m.menu, u"mnuPageDesignRichEdit", u"Page &Design");

    m.pendingItems = {m.mnuFreeformDesignRichEdit};
    for (QAction *pending : m.pendingItems)
        pending->setEnabled(false);
    return m;
}

void showRichTextMenuItemsFor(const RichTextMenu &menu, bool onTextField, bool formatCopied)
{
    menu.mnuFontFormat->menuAction()->setVisible(onTextField);
    menu.mnuRedo->setVisible(onTextField);
    menu.mnuCopyFormat->setVisible(onTextField);
    menu.mnuPasteFormat->setVisible(onTextField);
    menu.mnuPasteFormat->setEnabled(formatCopied);
}

} // namespace lc::workspace
