#pragma once

#include <QHash>
#include <QRect>
#include <QString>
#include <QStringView>

// The window's computed layout: screen class, page area, the 200 x 200 page grid, line heights,
// font scales and text zoom. Everything here is a pure function of the window and screen size,
// so the window only applies the numbers.
namespace lc::pagemodel {

enum ScreenClass : int {
    SCREENCLASS_LARGE = 0,
    SCREENCLASS_MEDIUM = 1,
    SCREENCLASS_SMALL = 2,
};

inline constexpr int kWindowBorder = 30;
inline constexpr int kMinimumWindowWidth = 400;
inline constexpr int kMinimumWindowHeight = 345;

// 0 large above 750, 1 medium above 450, 2 small otherwise.
ScreenClass screenClassForWindowHeight(int windowHeight);

// The constants that differ between the three screen classes.
struct ScreenClassConstants {
    int extraHeight;
    int tabStripHeight;
    int scrollBarHeight;
    int searchTop;
    int searchButtonSize;
    int columnOffset;     // c
    int columnAdjustment; // t
    int buttonHeightDivisor;
    int buttonGapDivisor; // buttonGap = buttonHeight * 5 / this
    int tabStripStartMargin;
    int tabLeftMargin;
    int tabRightMargin;
    int titleFontBase;
    int descriptionFontBase;
    int tabFontAutomatic;
    int searchBoxFont;
    int saveButtonBottomDistance;
};

const ScreenClassConstants &screenClassConstants(ScreenClass screenClass);

struct LayoutValues {
    // inputs
    int windowHeight = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    int screenHeight = 0;

    ScreenClass screenClass = SCREENCLASS_LARGE;
    int border = kWindowBorder;
    int extraHeight = 0;
    int tabStripHeight = 0;
    int scrollBarHeight = 0;
    int searchTop = 0;
    int searchButtonSize = 0;

    int columnWidth = 0;
    int notebookWidth = 0;
    int notebookHeight = 0;
    int tabStripTop = 0;
    int buttonsTop = 0;
    int columnLeft = 0;
    int columnHeight = 0;
    int buttonHeight = 0;
    int buttonWidth = 0;
    int buttonGap = 0;
    int columnButtonLeft = 0;

    double gridUnitX = 0;
    double gridUnitY = 0;
    int gridStepX = 0;
    int gridStepY = 0;
    int titleLineHeight = 0;
    int descriptionLineHeight = 0;
    int descriptionLineOffset = 0;

    int pageWidth = 0;
    int pageBottom = 0;
    int fieldsTop = 0;
    int fieldsHeight = 0;

    // Two decimals; the hundredths are kept exactly so font sizes round the same everywhere.
    int fontScaleWindowHundredths = 0;
    int fontScaleScreenHundredths = 0;
    double fontScaleWindow() const { return fontScaleWindowHundredths / 100.0; }
    double fontScaleScreen() const { return fontScaleScreenHundredths / 100.0; }

    int richEditZoom = 100;

    // A length as a whole number of grid units, at least one unit (x also at most 200 units).
    int snapToGridX(double length) const;
    int snapToGridY(double length) const;
};

LayoutValues computeLayoutValues(int windowHeight, int clientWidth, int clientHeight, int screenHeight);

// Free forms of the snapping rule, for callers that hold only the grid units.
int snapToGrid(double length, double gridUnit, bool limitTo200Units);

// Element kinds of getFontSizeOfElement.
enum class FontElement { TextField, Title, Description, Category, AdvTabSet, SearchBox };

// userSize 0 means automatic. The kind names of the stored settings map as "TextField",
// "Title", "Description", "Category", "AdvTabSet", "edtSearchBox".
int getFontSizeOfElement(const LayoutValues &values, FontElement element, int userSize);
// By kind name; an unknown name gives 0.
int getFontSizeOfElement(const LayoutValues &values, QStringView elementKind, int userSize);

struct FontSizes {
    int titleFontSize = 0;
    int descriptionFontSize = 0;
    int textFieldFontSize = 0;
    int categoryButtonFontSize = 0;
    int tabFontSize = 0;
    int searchBoxFontSize = 0;
};

FontSizes computeFontSizes(const LayoutValues &values, int userFontSizeTextFields, int userFontSizeDecriptions,
                           int userFontSizeCategoryButtons, int userFontSizePageTabs);

// Every control rectangle of the window, keyed by component name. The freeform controls lie
// inside pnlFreeform, so their rectangles are relative to it.
QHash<QString, QRect> placeWindowControls(const LayoutValues &values);

// One control's rectangle; any name not in the table gives 100, 100, 100, 100.
QRect getControlBounds(const LayoutValues &values, QStringView componentName);

// Category button i (1..20); the current category's button stands out to the left.
QRect categoryButtonRect(const LayoutValues &values, int buttonNumber, bool isCurrentCategory);

// The tab strip's margins of the screen class.
struct TabStripMargins {
    int startMargin;
    int leftMargin;
    int rightMargin;
};
TabStripMargins tabStripMargins(const LayoutValues &values);

// The rounded window shape: a rounded rectangle from (0, 0) to (width + 1, height + 1).
struct WindowShape {
    QRect rect;
    int cornerEllipseWidth = 9;
    int cornerEllipseHeight = 9;
};
WindowShape windowShape(int windowWidth, int windowHeight);

// Where a point of the borderless window grabs it (x, y relative to the window).
enum class WindowHitZone {
    Client,
    Left,
    Right,
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};
WindowHitZone resizeBandHitTest(int x, int y, int windowWidth, int windowHeight);

} // namespace lc::pagemodel
