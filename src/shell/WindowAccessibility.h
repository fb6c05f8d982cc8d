#pragma once

#include "storage/UserFile.h"

#include <QString>

namespace lc::shell {

class MainWindow;

// Screen readers and keyboard users: gives the window's own controls (icons, search box, Save
// button, scroll bar, rename box) the names a screen reader announces, and puts the window's
// icons, then the page tabs and the twenty category buttons into the Tab order after the page,
// so that every control can be reached without a mouse. The page elements, tabs and category
// buttons name themselves.
void prepareWindowForScreenReaders(MainWindow &window);

// What the menu symbol's left click does (Configuration, Click On Symbol), and its right click.
QString menuSymbolAccessibleDescription(TClickedOnSymbol leftClick);
// The exit icon's description names Esc only while Esc exits (Configuration, ESC Key).
QString exitIconAccessibleDescription(bool escExits);
// Both descriptions for the settings in force; run whenever one of the two settings changes.
void describeWindowIconsForSettings(MainWindow &window, const TUser &user);

} // namespace lc::shell
