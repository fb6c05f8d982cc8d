#pragma once

namespace lc {

class AdvTabSet;

// The page tab strip paints its tabs itself, so a screen reader would see one blank control.
// This gives it a tab list with one page tab per page: named after the page (see
// pageTabAccessibleName), selected when it is the current page, and pressable, which selects the
// page as a click does. Installed once, by the first strip.
void installTabStripAccessibility();

// Tells listening screen readers that the selected tab or the tabs changed.
void announceTabStripChange(AdvTabSet *strip);

} // namespace lc
