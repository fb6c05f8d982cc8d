#pragma once

namespace lc::shell {

class MainWindow;

// Screen readers and keyboard users: gives the window's own controls (icons, search box, Save
// button, scroll bar, rename box) the names a screen reader announces, and puts the window's
// icons into the Tab order after the page, so that every control can be reached without a
// mouse. The page elements, tabs and category buttons name themselves.
void prepareWindowForScreenReaders(MainWindow &window);

} // namespace lc::shell
