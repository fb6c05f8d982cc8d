#pragma once

#include "pagemodel/LayoutValues.h"
#include "pagemodel/PageLayout.h"

#include <QList>
#include <QRect>

// Where the title line, the fields and their description lines of a page go for each page
// design, as pure functions of the layout values. The window only applies the rectangles.
namespace lc::pagemodel {

struct FieldPlacement {
    int fieldNumber = 0;
    bool shown = false;
    QRect field; // valid when shown
    bool descriptionShown = false;
    QRect descriptionLine; // valid when descriptionShown
    // The design shows this field without its caption: the caption's text moves into an
    // empty title line (copyDescriptionLineToTitleLineInSpecialCases).
    bool copyCaptionToTitle = false;
};

struct PageDesignLayout {
    int design = 0;
    QRect titleLine;
    // False for design 0 and numbers above 25: only the title line is placed and the fields
    // keep their state.
    bool fieldsLaidOut = false;
    // Fields in the order they are applied (by field number); for a fixed design these are
    // the design's fields, for FREEFORM every existing text field, shown or hidden.
    QList<FieldPlacement> fields;
    // makeAllFollowingPageElementsInvisible(N, hideFieldsFrom) after the fields; 0: not called.
    int hideFieldsFrom = 0;

    const FieldPlacement *placement(int fieldNumber) const;
};

// makePageDesign as geometry. existingTextFields and pageLayout are read for FREEFORM only
// (the text fields 1..existingTextFields exist; FREEFORM creates none).
PageDesignLayout makePageDesign(const LayoutValues &values, int design, const PageLayout &pageLayout = {},
                                int existingTextFields = 0);

// The title line of every design: L, gridStepY, pageWidth, titleLineHeight.
QRect titleLineRect(const LayoutValues &values);

// showDescriptionLineOfField: the caption sits descriptionLineOffset above its field.
QRect descriptionLineRectForField(const LayoutValues &values, const QRect &field);

// Clears descriptionShown and fieldInUse of the fields firstField..existingTextFields, as
// hiding them does; nothing when firstField is outside 1..64.
void makeAllFollowingPageElementsInvisible(PageLayout &layout, int firstField, int existingTextFields);

// Conversions between pixels of the notebook and 1/10000 of its width and height.
QRect relativeRectToPixels(const QRect &relative, int notebookWidth, int notebookHeight, bool clip);
QRect pixelRectToRelative(const QRect &pixels, int notebookWidth, int notebookHeight, bool clip);

// The full page view of one field.
struct FullPageViewGeometry {
    QRect field;
    QRect descriptionLine; // lies over the title line
    QRect minimizePanel;   // pnlMinimizeField, in window coordinates
};
FullPageViewGeometry fullPageViewGeometry(const LayoutValues &values);

// The view does nothing for a field that already has exactly the bounds L, T, W, H.
bool fieldFillsWholeFieldArea(const LayoutValues &values, const QRect &field);

// What MaximizeFieldToFullScreen does with the modes it finds.
struct MaximizePlan {
    bool reportAlreadyOn = false; // "Error! Maximize Mode already on! " + bug-report tail
    bool proceed = false;
};
MaximizePlan planMaximizeFieldToFullScreen(const LayoutValues &values, bool maximizeMode, bool freeformMode,
                                           const QRect &fieldBounds);
QString maximizeModeAlreadyOnText();

// Smallest freeform field: an eighth of the field area, allowing seven gaps, plus one unit.
int freeformMinWidth(const LayoutValues &values);
int freeformMinHeight(const LayoutValues &values);

// The default layout of a fresh category: every page's design 0 and tabToPage the identity,
// then two pages: FOUR_FIELDS_SQUARES on page 1 and ONE_FIELD on page 2.
struct DefaultCategoryDesign {
    int numberOfPages = 2;
    // (page number, design) to lay out in this order.
    QList<std::pair<int, int>> pageDesigns;
};
DefaultCategoryDesign makeCategoryDesignTWO_PAGES_SQUARES_BIG(PageLayouts &pageLayouts,
                                                              std::array<int, kMaxPages> &tabToPage);

} // namespace lc::pagemodel
