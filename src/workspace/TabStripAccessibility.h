#pragma once

namespace lc {

class AdvTabSet;

// The page tab strip paints its tabs itself, so a screen reader would see one blank control.
// This gives it a tab list with one page tab per page: named after the page (see
// pageTabAccessibleName), selected when it is the current page, and pressable, which selects the
// page as a click does. Installed once, by the first strip.
//
// This Qt (6.4) has no selection interface for a screen reader to call on a list, so selecting a
// page is the tab's press action, and its selected state tells which page is shown.
void installTabStripAccessibility();

// Tells listening screen readers that the selected tab or the tabs changed, and, while the
// keyboard is on the strip, that the focus is on the selected tab.
void announceTabStripChange(AdvTabSet *strip);

} // namespace lc
