/*
 * Derives the window layout from the window, client and screen sizes without touching widgets.
 * computeLayoutValues picks a screen class from the window height, copies that class's constants,
 * derives the notebook page area, the side column and its buttons, then the 200-unit grid and the
 * snapped page and field band. The other functions only read the resulting LayoutValues: font
 * sizes come from its scales or the user's sizes, and control rectangles from one table that
 * placeWindowControls builds anew on each call, including every getControlBounds call.
 */
#include "pagemodel/LayoutValues.h"

#include "pagemodel/Rounding.h"

#include <algorithm>

namespace lc::pagemodel {

namespace {

// One row per screen class in ScreenClass order (large, medium, small), columns in the field order
// of ScreenClassConstants.
constexpr ScreenClassConstants kClassConstants[3] = {
    // extra, tabs, scroll, searchTop, searchBtn, c, t, div, gapDiv, start, left, right, title, descr, tab, search, save
    {10, 38, 14, 2, 25, -7, -20, 25, 19, -5, 20, 16, 19, 18, 11, 9, 17},
    {0, 31, 14, 1, 23, 22, 0, 25, 19, -7, 10, 6, 17, 16, 9, 7, 17},
    {0, 31, 12, 1, 20, 57, 20, 23, 35, -8, 3, -1, 15, 14, 7, 6, 7},
};

int scaledFont(int scaleHundredths, int base)
{
    // Multiplies in 64 bits and rounds the ratio once in integers. Example: scale 75 with base 12
    // gives 900 / 100 = 9.
    return static_cast<int>(roundHalfEvenRatio(static_cast<std::int64_t>(scaleHundredths) * base, 100));
}

} // namespace

ScreenClass screenClassForWindowHeight(int windowHeight)
{
    // Both bounds are exclusive: height 750 is medium and 450 is small.
    if (windowHeight > 750)
        return SCREENCLASS_LARGE;
    if (windowHeight > 450)
        return SCREENCLASS_MEDIUM;
    return SCREENCLASS_SMALL;
}

const ScreenClassConstants &screenClassConstants(ScreenClass screenClass)
{
    // An out-of-range class is clamped to the nearest row rather than reading past the table.
    const int index = std::clamp(static_cast<int>(screenClass), 0, 2);
    return kClassConstants[index];
}

// Rounds the length to whole units and back to pixels. Example: unit 6.2 and length 45 give 7
// units, 43.4, so 43; length 2 gives 0 units and falls back to one unit, 6. With the limit,
// results at or above 200 units are capped there.
int snapToGrid(double length, double gridUnit, bool limitTo200Units)
{
    // A page area without size has no grid; every length then snaps to 0.
    const int n = (length == 0 || gridUnit <= 0) ? 0 : roundHalfEven(length / gridUnit);
    int v = roundHalfEven(n * gridUnit);
    // A result of zero or less becomes one unit, so a snapped length is 0 only when the unit
    // itself rounds to 0.
    if (v <= 0)
        v = roundHalfEven(gridUnit);
    if (limitTo200Units) {
        const int upper = roundHalfEven(200 * gridUnit);
        if (v >= upper)
            v = upper;
    }
    return v;
}

int LayoutValues::snapToGridX(double length) const
{
    return snapToGrid(length, gridUnitX, true);
}

int LayoutValues::snapToGridY(double length) const
{
    return snapToGrid(length, gridUnitY, false);
}

LayoutValues computeLayoutValues(int windowHeight, int clientWidth, int clientHeight, int screenHeight)
{
    LayoutValues v;
    v.windowHeight = windowHeight;
    v.clientWidth = clientWidth;
    v.clientHeight = clientHeight;
    v.screenHeight = screenHeight;

    v.screenClass = screenClassForWindowHeight(windowHeight);
    const ScreenClassConstants &k = screenClassConstants(v.screenClass);
    const int border = kWindowBorder;
    const int e = k.extraHeight;
    v.border = border;
    v.extraHeight = e;
    v.tabStripHeight = k.tabStripHeight;
    v.scrollBarHeight = k.scrollBarHeight;
    v.searchTop = k.searchTop;
    v.searchButtonSize = k.searchButtonSize;

    // Client widths above 1270 get the wider 150 pixel side column.
    v.columnWidth = clientWidth > 1270 ? 150 : 100;
    v.notebookWidth = clientWidth - 2 * border - v.columnWidth;
    // Example: client 1300 x 800 with a window tall enough for the large class gives notebook
    // width 1300 - 60 - 150 = 1090 and height 10 + 800 - 60 - 14 - 38 = 698, so grid units 5.45
    // and 3.49.
    v.notebookHeight = e + clientHeight - 2 * border - v.scrollBarHeight - v.tabStripHeight;
    v.tabStripTop = e + clientHeight - border - v.tabStripHeight;
    v.buttonsTop = 3 * border - k.columnOffset;
    v.columnLeft = border + v.notebookWidth + border / 2 - 6;
    v.columnHeight = v.notebookHeight - border - k.columnAdjustment + 2 * k.columnOffset;
    v.buttonHeight = v.columnHeight / k.buttonHeightDivisor;
    v.buttonWidth = v.columnWidth - v.columnWidth / 10 + 2;
    v.buttonGap = v.buttonHeight * 5 / k.buttonGapDivisor;
    v.columnButtonLeft = v.columnLeft + v.columnWidth / 10;

    // A non-positive notebook size gives unit 0, after which every snapped length below is 0.
    v.gridUnitX = v.notebookWidth > 0 ? v.notebookWidth / 200.0 : 0.0;
    v.gridUnitY = v.notebookHeight > 0 ? v.notebookHeight / 200.0 : 0.0;
    v.gridStepX = roundHalfEven(v.gridUnitX);
    v.gridStepY = roundHalfEven(v.gridUnitY);
    // Line heights are grid multiples: title 10 units, caption 9, and a field's top lies 11 units
    // below its caption's.
    v.titleLineHeight = roundHalfEven(10 * v.gridUnitY);
    v.descriptionLineHeight = roundHalfEven(9 * v.gridUnitY);
    v.descriptionLineOffset = roundHalfEven(11 * v.gridUnitY);

    // The page keeps one grid unit each side; the field band starts below a one-unit margin, the
    // title line and four more units, and ends at pageBottom. Example: 1090 - 10.9 = 1079.1,
    // exactly 198 units of 5.45, so 1079.
    v.pageWidth = v.snapToGridX(v.notebookWidth - 2 * v.gridUnitX);
    v.pageBottom = v.snapToGridY(v.notebookHeight - v.gridStepY);
    v.fieldsTop = v.snapToGridY(v.gridStepY + v.titleLineHeight + 4 * v.gridUnitY);
    v.fieldsHeight = v.snapToGridY(v.pageBottom - v.fieldsTop);

    // Heights over 1024 in hundredths; a 768 pixel window gives 75.
    v.fontScaleWindowHundredths = static_cast<int>(roundHalfEvenRatio(100LL * windowHeight, 1024));
    v.fontScaleScreenHundredths = static_cast<int>(roundHalfEvenRatio(100LL * screenHeight, 1024));

    // The text zoom follows the window's share of the screen height, halfway towards 100 %.
    if (screenHeight > 0) {
        // Example: window 800 of screen 1000 gives p 80 and zoom 100 - 10 = 90; window 900 gives
        // 95, which the large class raises to 100. The clamp keeps extreme ratios within int.
        const std::int64_t p = roundHalfEvenRatio(100LL * windowHeight, screenHeight);
        std::int64_t zoom = 100 - roundHalfEvenRatio(100 - p, 2);
        if (v.screenClass == SCREENCLASS_LARGE && zoom > 90)
            zoom = 100;
        v.richEditZoom = static_cast<int>(std::clamp<std::int64_t>(zoom, -100000, 100000));
    } else {
        // Without a screen height there is no ratio, so the zoom stays 100.
        v.richEditZoom = 100;
    }
    return v;
}

int getFontSizeOfElement(const LayoutValues &values, FontElement element, int userSize)
{
    const ScreenClassConstants &k = screenClassConstants(values.screenClass);
    switch (element) {
    case FontElement::TextField:
        // A positive user size is used plus 5 in every kind but the search box, whose user size is
        // ignored.
        if (userSize > 0)
            return userSize + 5;
        // Automatic text field fonts follow the screen height, not the window, within 8 to 11.
        // Example: screen 1200 gives scale 117, so 11.7 rounds to 12 and is clamped to 11.
        return std::clamp(scaledFont(values.fontScaleScreenHundredths, 10), 8, 11);
    case FontElement::Title:
        if (userSize > 0)
            return userSize + 5;
        // Titles, captions and category buttons follow the window height and never drop below 5.
        return std::max(5, scaledFont(values.fontScaleWindowHundredths, k.titleFontBase));
    case FontElement::Description:
        if (userSize > 0)
            return userSize + 5;
        return std::max(5, scaledFont(values.fontScaleWindowHundredths, k.descriptionFontBase));
    case FontElement::Category:
        if (userSize > 0)
            return userSize + 5;
        return std::max(5, scaledFont(values.fontScaleWindowHundredths, 12));
    case FontElement::AdvTabSet:
        if (userSize > 0)
            return userSize + 5;
        return k.tabFontAutomatic;
    case FontElement::SearchBox:
        return k.searchBoxFont;
    }
    // Reached only for a value outside the enum.
    return 0;
}

int getFontSizeOfElement(const LayoutValues &values, QStringView elementKind, int userSize)
{
    // Names match exactly and case-sensitively; the search box goes by its control name.
    if (elementKind == u"TextField")
        return getFontSizeOfElement(values, FontElement::TextField, userSize);
    if (elementKind == u"Title")
        return getFontSizeOfElement(values, FontElement::Title, userSize);
    if (elementKind == u"Description")
        return getFontSizeOfElement(values, FontElement::Description, userSize);
    if (elementKind == u"Category")
        return getFontSizeOfElement(values, FontElement::Category, userSize);
    if (elementKind == u"AdvTabSet")
        return getFontSizeOfElement(values, FontElement::AdvTabSet, userSize);
    if (elementKind == u"edtSearchBox")
        return getFontSizeOfElement(values, FontElement::SearchBox, userSize);
    return 0;
}

FontSizes computeFontSizes(const LayoutValues &values, int userFontSizeTextFields, int userFontSizeDecriptions,
                           int userFontSizeCategoryButtons, int userFontSizePageTabs)
{
    FontSizes s;
    s.textFieldFontSize = getFontSizeOfElement(values, FontElement::TextField, userFontSizeTextFields);
    // Title and caption share the user's description size; the search box is always automatic.
    s.titleFontSize = getFontSizeOfElement(values, FontElement::Title, userFontSizeDecriptions);
    s.descriptionFontSize = getFontSizeOfElement(values, FontElement::Description, userFontSizeDecriptions);
    s.categoryButtonFontSize = getFontSizeOfElement(values, FontElement::Category, userFontSizeCategoryButtons);
    s.tabFontSize = getFontSizeOfElement(values, FontElement::AdvTabSet, userFontSizePageTabs);
    s.searchBoxFontSize = getFontSizeOfElement(values, FontElement::SearchBox, 0);
    return s;
}

QHash<QString, QRect> placeWindowControls(const LayoutValues &v)
{
    const int border = v.border;
    const int cw = v.clientWidth;
    const int sb = v.searchButtonSize;
    // The search box, a tenth of the notebook wide, sits 2 pixels left of the start button, which
    // sits 2 left of the quit button against the side column.
    const int searchWidth = v.notebookWidth / 10;
    const int saveWidth = v.columnWidth - v.columnWidth / 4;
    const int saveHeight = v.columnHeight / 35;
    const ScreenClassConstants &k = screenClassConstants(v.screenClass);

    QHash<QString, QRect> r;
    r.insert(QStringLiteral("ntbNotebook"), QRect(border, border, v.notebookWidth, v.notebookHeight));
    r.insert(QStringLiteral("scbScrollBar"),
             QRect(border + v.gridStepX, v.tabStripTop - v.scrollBarHeight, v.pageWidth, v.scrollBarHeight));
    // The tab strip spans the notebook width less the 34 pixel new-tab and delete-tab panels at
    // its ends.
    r.insert(QStringLiteral("AdvTabSet"),
             QRect(border + 34, v.tabStripTop, cw - 2 * border - v.columnWidth - 68, v.tabStripHeight));
    r.insert(QStringLiteral("pnlNewTab"), QRect(border + 1, v.tabStripTop, 34, 38));
    r.insert(QStringLiteral("pnlDeleteTab"), QRect(cw - border - v.columnWidth - 35, v.tabStripTop, 34, 38));
    r.insert(QStringLiteral("edtSearchBox"),
             QRect(cw - border - 2 * sb - searchWidth - 4 - v.columnWidth, v.searchTop, searchWidth, sb));
    r.insert(QStringLiteral("JvPanelQuitSearch"), QRect(cw - border - sb - v.columnWidth, v.searchTop, sb, sb));
    r.insert(QStringLiteral("JvPanelStartSearch"),
             QRect(cw - border - 2 * sb - 2 - v.columnWidth, v.searchTop, sb, sb));
    r.insert(QStringLiteral("pnlMinimizeField"), QRect(v.notebookWidth - 65, v.fieldsTop + border, 44, 44));
    // The window icons count from the client's right edge, 20 pixels apart.
    r.insert(QStringLiteral("imgExitIcon"), QRect(cw - 22, 5, 19, 19));
    r.insert(QStringLiteral("imgMaximizeIcon"), QRect(cw - 42, 5, 19, 19));
    r.insert(QStringLiteral("imgMinimizeIcon"), QRect(cw - 62, 5, 19, 19));
    r.insert(QStringLiteral("pnlImageMainMenu"), QRect(5, 5, 18, 11));
    // The save button is centered on the column buttons' middle, its middle
    // saveButtonBottomDistance above the client bottom.
    r.insert(QStringLiteral("cbtSaveButton"),
             QRect(v.buttonWidth / 2 + v.columnButtonLeft - saveWidth / 2,
                   v.clientHeight - saveHeight / 2 - k.saveButtonBottomDistance, saveWidth, saveHeight));
    r.insert(QStringLiteral("pnlFreeform"), QRect(border + v.gridStepX - 5, border, v.pageWidth + 10, 51));
    r.insert(QStringLiteral("imgFreeformInsertField"), QRect(12, 1, 101, 47));
    r.insert(QStringLiteral("imgFreeformSplitField"), QRect(134, 1, 101, 47));
    r.insert(QStringLiteral("imgFreeformDeleteField"), QRect(256, 1, 101, 47));
    r.insert(QStringLiteral("imgFreeformToggleDescription"), QRect(378, 1, 101, 47));
    r.insert(QStringLiteral("xpbFreeformOkay"), QRect(v.pageWidth - 82, 2, 80, 21));
    r.insert(QStringLiteral("xpbFreeformCancel"), QRect(v.pageWidth - 82, 25, 80, 21));
    // The label ends 92 pixels before pageWidth, leaving room for Okay and Cancel at pageWidth -
    // 82.
    r.insert(QStringLiteral("sttFreeformLabel"), QRect(489, 1, v.pageWidth - 581, 46));
    return r;
}

QRect getControlBounds(const LayoutValues &values, QStringView componentName)
{
    // Each call builds the whole table for a single look-up.
    const QHash<QString, QRect> all = placeWindowControls(values);
    const auto it = all.constFind(componentName.toString());
    if (it == all.cend())
        return QRect(100, 100, 100, 100);
    return it.value();
}

QRect categoryButtonRect(const LayoutValues &v, int buttonNumber, bool isCurrentCategory)
{
    // Button 1 sits at buttonsTop and each next one buttonHeight + buttonGap lower; the current
    // one starts at columnLeft, a tenth of the column width left of the others.
    return QRect(isCurrentCategory ? v.columnLeft : v.columnButtonLeft,
                 v.buttonsTop + (buttonNumber - 1) * (v.buttonHeight + v.buttonGap), v.buttonWidth, v.buttonHeight);
}

TabStripMargins tabStripMargins(const LayoutValues &values)
{
    const ScreenClassConstants &k = screenClassConstants(values.screenClass);
    return {k.tabStripStartMargin, k.tabLeftMargin, k.tabRightMargin};
}

WindowShape windowShape(int windowWidth, int windowHeight)
{
    WindowShape s;
    s.rect = QRect(0, 0, windowWidth + 1, windowHeight + 1); // right and bottom exclusive
    return s;
}

WindowHitZone resizeBandHitTest(int x, int y, int w, int h)
{
    // Bands are 10 pixels deep; corners are tested before sides, bottom corners before top ones
    // and left before right, so on a tiny window where bands overlap those win.
    const bool left = x <= 10;
    const bool right = x >= w - 10;
    const bool top = y <= 10;
    const bool bottom = y >= h - 10;
    if (left && bottom)
        return WindowHitZone::BottomLeft;
    if (right && bottom)
        return WindowHitZone::BottomRight;
    if (left && top)
        return WindowHitZone::TopLeft;
    if (right && top)
        return WindowHitZone::TopRight;
    if (left)
        return WindowHitZone::Left;
    if (right)
        return WindowHitZone::Right;
    if (top)
        return WindowHitZone::Top;
    if (bottom)
        return WindowHitZone::Bottom;
    return WindowHitZone::Client;
}

} // namespace lc::pagemodel
