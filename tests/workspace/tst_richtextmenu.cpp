/*
 * Checks the rich-text context menu that buildRichTextMenu creates for an owner widget. It covers
 * each action's object name, caption and parent menu, the entries of the two colour submenus,
 * which paired bold/italic/strike items show for a language argument, and shortcuts and disabled
 * items. It also checks what showRichTextMenuItemsFor shows for a line versus a text field. Every
 * test builds a fresh menu on a stack-allocated owner widget, so no state carries over between
 * tests or data rows. Captions are compared with their & mnemonic markers intact.
 */
#include "workspace/RichTextMenu.h"
#include "workspace/TextFormatting.h"

#include <QAction>
#include <QMenu>
#include <QTest>

using namespace lc::workspace;

// Qt Test runs each private slot as one test; a slot ending in _data supplies the rows for the
// slot of the same name without that suffix.
class TstRichTextMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captions_data();
    void captions();
    void colorSubmenus();
    void languageItems();
    void shortcutsAndPendingItems();
    void itemsForElement_data();
    void itemsForElement();
};

void TstRichTextMenu::captions_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("parentMenu");
    // Each row holds an object name, the expected caption and the object name of the menu that
    // directly holds the action. Rows naming pmnRichTextMenu are top-level items; the rest must
    // sit in the mnuFontFormat submenu. The object name also serves as the row tag.
    const char *const rows[][3] = {
        {"mnuRueckgaengig", "&Undo", "pmnRichTextMenu"},
        {"mnuRedo", "&Redo", "pmnRichTextMenu"},
        {"mnuAusschneiden", "&Cut", "pmnRichTextMenu"},
        {"mnuKopieren", "C&opy", "pmnRichTextMenu"},
        {"mnuPaste", "&Paste", "pmnRichTextMenu"},
        {"mnuPastePlainText", "Paste (&Text only)", "pmnRichTextMenu"},
        {"mnuFontFormat", "&Font Format", "pmnRichTextMenu"},
        {"mnuColor", "Font &Color", "pmnRichTextMenu"},
        {"mnuBackgroundColor", "&Background Color", "pmnRichTextMenu"},
        {"mnuCopyFormat", "Cop&y Format", "pmnRichTextMenu"},
        {"mnuPasteFormat", "Pas&te Format", "pmnRichTextMenu"},
        {"mnuMaximizeField", "&View full page", "pmnRichTextMenu"},
        {"mnuMinimizeField", "&Minimize from full page", "pmnRichTextMenu"},
        {"mnuFreeformDesignRichEdit", "&Freeform Design", "pmnRichTextMenu"},
        {"mnuPageDesignRichEdit", "Page &Design", "pmnRichTextMenu"},
        {"mnuBold", "&Bold", "mnuFontFormat"},
        {"mnuFett", "&Fett", "mnuFontFormat"},
        {"mnuItalic", "&Italic", "mnuFontFormat"},
        {"mnuKursiv", "&Kursiv", "mnuFontFormat"},
        {"mnuStrikeout", "&Strike", "mnuFontFormat"},
        {"mnuDurchgestrichen", "&Durchgestrichen", "mnuFontFormat"},
        {"mnuFontStandard", "&Restore Standard", "mnuFontFormat"},
        {"mnuUnderline", "&Underline", "mnuFontFormat"},
        {"mnuFontbigger", "Font Bi&gger", "mnuFontFormat"},
        {"mnuFontSmaller", "Font S&maller", "mnuFontFormat"},
        {"mnuLeftJustified", "&Left Justified", "mnuFontFormat"},
        {"mnuCenter", "&Center", "mnuFontFormat"},
        {"mnuBullets", "Bull&ets", "mnuFontFormat"},
        {"mnuIndent", "I&ndent", "mnuFontFormat"},
        {"mnuUnIndent", "Uninden&t", "mnuFontFormat"},
    };
    for (const auto &row : rows)
        QTest::newRow(row[0]) << row[0] << row[1] << row[2];
}

void TstRichTextMenu::captions()
{
    QFETCH(QString, objectName);
    QFETCH(QString, caption);
    QFETCH(QString, parentMenu);
    QWidget owner;
    const RichTextMenu m = buildRichTextMenu(&owner);
    QCOMPARE(m.menu->objectName(), QStringLiteral("pmnRichTextMenu"));
    // The top-level menu is not a child of itself, so its name is compared first; findChild
    // searches recursively, so a submenu nested at any depth is still found.
    const QMenu *parent = parentMenu == m.menu->objectName() ? m.menu : m.menu->findChild<QMenu *>(parentMenu);
    QVERIFY(parent);
    QAction *found = nullptr;
    // Only the parent's own actions are searched, so an action filed under the wrong menu fails
    // even if it exists elsewhere; with two matching names the last one wins.
    for (QAction *action : parent->actions()) {
        if (action->objectName() == objectName)
            found = action;
    }
    QVERIFY2(found, qPrintable(objectName));
    QCOMPARE(found->text(), caption);
}

void TstRichTextMenu::colorSubmenus()
{
    QWidget owner;
    const RichTextMenu m = buildRichTextMenu(&owner);
    // The text-colour submenu must hold exactly the 14 actions of textColors in table order;
    // comparing the whole action list also proves nothing else was added.
    QCOMPARE(m.textColors.size(), 14);
    QCOMPARE(m.mnuColor->actions(), m.textColors);
    // Each action carries its table colour in data(), built from the table's rgb value, so a
    // handler can read the colour back from the triggered action.
    for (qsizetype i = 0; i < m.textColors.size(); ++i) {
        QCOMPARE(m.textColors[i]->objectName(), textColors()[i].objectName.toString());
        QCOMPARE(m.textColors[i]->text(), textColors()[i].caption.toString());
        QCOMPARE(m.textColors[i]->data().value<QColor>(), QColor::fromRgb(textColors()[i].rgb));
    }
    // The background submenu holds 16 entries. Spot checks pin the first (white), entry 8, which
    // carries a true startsColumn property, entry 13 with its object name and colour, and the last
    // entry.
    QCOMPARE(m.backgroundColors.size(), 16);
    QCOMPARE(m.mnuBackgroundColor->actions(), m.backgroundColors);
    QCOMPARE(m.backgroundColors.first()->text(), QStringLiteral("&None (White)"));
    QCOMPARE(m.backgroundColors.first()->data().value<QColor>(), QColor(255, 255, 255));
    QCOMPARE(m.backgroundColors[8]->text(), QStringLiteral("Silver"));
    QVERIFY(m.backgroundColors[8]->property("startsColumn").toBool());
    QCOMPARE(m.backgroundColors[13]->objectName(), QStringLiteral("mnuOrangeBackgroundColor"));
    QCOMPARE(m.backgroundColors[13]->data().value<QColor>(), QColor(253, 164, 36));
    QCOMPARE(m.backgroundColors.last()->data().value<QColor>(), QColor(120, 244, 231));
}

void TstRichTextMenu::languageItems()
{
    QWidget owner;
    // The second argument chooses which of the paired items show. With 1, Bold, Italic and
    // Strikeout are visible and mnuFett, mnuKursiv and mnuDurchgestrichen hidden; with 0 it is the
    // other way round. mnuUnderline has no pair and shows either way.
    const RichTextMenu english = buildRichTextMenu(&owner, 1);
    QVERIFY(english.mnuBold->isVisible() && english.mnuItalic->isVisible() && english.mnuStrikeout->isVisible());
    QVERIFY(!english.mnuFett->isVisible() && !english.mnuKursiv->isVisible()
            && !english.mnuDurchgestrichen->isVisible());
    const RichTextMenu german = buildRichTextMenu(&owner, 0);
    QVERIFY(!german.mnuBold->isVisible() && german.mnuFett->isVisible() && german.mnuDurchgestrichen->isVisible());
    QVERIFY(german.mnuUnderline->isVisible());
}

void TstRichTextMenu::shortcutsAndPendingItems()
{
    QWidget owner;
    const RichTextMenu m = buildRichTextMenu(&owner);
    // F5 on the freeform design item is the only shortcut; findChildren searches recursively, so
    // actions held by the submenus are checked too.
    QCOMPARE(m.mnuFreeformDesignRichEdit->shortcut(), QKeySequence(Qt::Key_F5));
    // The menu shows no other shortcut.
    const QList<QAction *> all = m.menu->findChildren<QAction *>();
    for (QAction *action : all) {
        if (action != m.mnuFreeformDesignRichEdit)
            QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->objectName()));
    }
    // Paste Format starts disabled and Minimize starts hidden. Each entry of pendingItems is
    // disabled, while ordinary items such as Bold and the Font Color submenu stay enabled.
    QVERIFY(!m.mnuPasteFormat->isEnabled());
    QVERIFY(!m.mnuMinimizeField->isVisible());
    for (QAction *pending : m.pendingItems)
        QVERIFY(!pending->isEnabled());
    QVERIFY(m.mnuBold->isEnabled() && m.mnuColor->menuAction()->isEnabled());
}

void TstRichTextMenu::itemsForElement_data()
{
    QTest::addColumn<bool>("onTextField");
    QTest::addColumn<bool>("copied");
    // Four rows cover both element kinds, with and without a format copied before.
    QTest::newRow("line") << false << false;
    QTest::newRow("line after copy") << false << true;
    QTest::newRow("field") << true << false;
    QTest::newRow("field after copy") << true << true;
}

void TstRichTextMenu::itemsForElement()
{
    QFETCH(bool, onTextField);
    QFETCH(bool, copied);
    QWidget owner;
    const RichTextMenu m = buildRichTextMenu(&owner);
    // The call changes the visibility and enabled state of the existing actions in place.
    showRichTextMenuItemsFor(m, onTextField, copied);
    // Font Format, Redo, Copy Format and Paste Format show only on a text field and hide on a
    // line.
    for (QAction *item : {m.mnuFontFormat->menuAction(), m.mnuRedo, m.mnuCopyFormat, m.mnuPasteFormat})
        QCOMPARE(item->isVisible(), onTextField);
    // Paste Format is enabled only on a text field after a copy; on a line it stays disabled even
    // when something was copied.
    QCOMPARE(m.mnuPasteFormat->isEnabled(), copied && onTextField); // hidden items are disabled too
    // Colours apply to lines too.
    QVERIFY(m.mnuColor->menuAction()->isVisible() && m.mnuBackgroundColor->menuAction()->isVisible());
    // Undo and Paste stay visible for both element kinds.
    QVERIFY(m.mnuRueckgaengig->isVisible() && m.mnuPaste->isVisible());
}

// QTEST_MAIN sets up a full application object, which the widgets and menus built here need.
QTEST_MAIN(TstRichTextMenu)
#include "tst_richtextmenu.moc"
