#include "WindowAccessibility.h"

#include "Artwork.h"
#include "CategoryButton.h"
#include "MainWindow.h"

#include "workspace/TabStrip.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>

namespace lc::shell {

namespace {

struct ControlName {
    const char16_t *objectName;
    const char16_t *name;
};

// The icons in the order Tab visits them after the search box. Their descriptions are their
// hints, which name their keys.
constexpr ControlName kIcons[] = {
    {u"JvPanelStartSearch", u"Start search"},
    {u"JvPanelQuitSearch", u"Stop search"},
    {u"pnlNewTab", u"Insert a new page"},
    {u"pnlDeleteTab", u"Delete the page"},
    {u"imgMinimizeIcon", u"Minimize"},
    {u"imgMaximizeIcon", u"Maximize"},
    {u"imgExitIcon", u"Exit"},
    {u"imgMinimizeField", u"Back from full page view"},
};

} // namespace

void prepareWindowForScreenReaders(MainWindow &window)
{
    auto *menuSymbol = window.findChild<IconButton *>(QStringLiteral("pnlImageMainMenu"));
    // Its hint tells what a left and a right click do; Space is the left click, the menu key
    // (or Shift+F10) the right one.
    if (menuSymbol)
        menuSymbol->setAccessibleName(QStringLiteral("Menu"));
    QLineEdit *search = window.searchBox();
    search->setAccessibleName(QStringLiteral("Search"));
    search->setAccessibleDescription(QStringLiteral("Type a word, then press F3 to search all categories"));
    window.searchProgressBar()->setAccessibleName(QStringLiteral("Search progress"));
    window.scrollBar()->setAccessibleName(QStringLiteral("Pages"));
    window.scrollBar()->setAccessibleDescription(
        QStringLiteral("Alt+Left and Alt+Right show the page before or after"));
    window.renameEdit()->setAccessibleName(QStringLiteral("New name"));
    window.saveButton()->setAccessibleDescription(QStringLiteral("Save the category [CTRL + S]"));

    // Tab order: the menu symbol, the search box, then the icons from left to right.
    QWidget *previous = search;
    if (menuSymbol)
        QWidget::setTabOrder(menuSymbol, search);
    for (const ControlName &control : kIcons) {
        auto *icon = window.findChild<IconButton *>(QString::fromUtf16(control.objectName));
        if (!icon)
            continue;
        icon->setAccessibleName(QString::fromUtf16(control.name));
        QWidget::setTabOrder(previous, icon);
        previous = icon;
    }
    // Then the page tabs and the category column from the top.
    QWidget::setTabOrder(previous, window.tabStripWidget());
    previous = window.tabStripWidget();
    for (int position = 1; position <= 20; ++position) {
        QWidget::setTabOrder(previous, window.categoryButton(position));
        previous = window.categoryButton(position);
    }
}

QString menuSymbolAccessibleDescription(TClickedOnSymbol leftClick)
{
    switch (leftClick) {
    case SYMBOLEXIT:
        return QStringLiteral("Left click to save and exit, right click for main menu");
    case SYMBOLMINIMIZE:
        return QStringLiteral("Left click to minimize, right click for main menu");
    case SYMBOLMENU:
        break;
    }
    return QStringLiteral("Left or right click for main menu");
}

QString exitIconAccessibleDescription(bool escExits)
{
    return escExits ? QStringLiteral("Exit & Save [ESC]") : QStringLiteral("Exit & Save");
}

void describeWindowIconsForSettings(MainWindow &window, const TUser &user)
{
    if (auto *menuSymbol = window.findChild<IconButton *>(QStringLiteral("pnlImageMainMenu")))
        menuSymbol->setAccessibleDescription(menuSymbolAccessibleDescription(user.userClickedOnSymbol));
    if (auto *exit = window.findChild<IconButton *>(QStringLiteral("imgExitIcon")))
        exit->setAccessibleDescription(exitIconAccessibleDescription(user.userClosingWithESC));
}

} // namespace lc::shell
