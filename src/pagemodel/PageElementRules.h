#pragma once

#include "pagemodel/Neighbours.h"
#include "pagemodel/PageLayout.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// Rules of the element model that depend only on which elements of a page exist and are
// visible, and on their texts; the window answers them with a snapshot of its controls.
namespace lc::pagemodel {

struct ElementPresence {
    bool exists = false;
    bool visible = false;
};

struct PageElementsState {
    ElementPresence titleLine;
    QList<ElementPresence> descriptionLines; // index 0 = description line 1
    QList<ElementPresence> textFields;       // index 0 = text field 1
};

// The last visible one among the text fields 1, 2, ... as long as they exist; 0 for none.
int getLastVisibleTextFieldOfPage(const PageElementsState &page);

// Description line 1 when visible, else text field 1.
PageElementRef getFirstFieldElementOfPage(const PageElementsState &page);
// The title line when it exists and is visible, else the first field element.
PageElementRef getFirstElementOfPage(const PageElementsState &page);

// After element e: none after the last visible text field; else description line n + 1 when
// it exists and is visible, else text field n + 1 likewise, else none (the title counts as 1).
std::optional<PageElementRef> getNextElementOfPage(const PageElementsState &page, const PageElementRef &e);

// copyDescriptionLineToTitleLineInSpecialCases: the text the title line gets, if any. Only a
// caption with more than blanks moves, only into a visible title that holds only blanks.
std::optional<QString> captionToCopyIntoTitle(const QString &descriptionText, bool titleVisible,
                                              const QString &titleText);

// makeAllPagesDesign: (page number, design) of every page in tab order.
QList<std::pair<int, int>> makeAllPagesDesignPlan(const PageLayouts &pageLayouts,
                                                  const std::array<int, kMaxPages> &tabToPage, int numberOfPages);

// TurnMaximizeModeOn: the name of the text field to show over the page for the element the
// menu was opened on; empty for a title line (nothing happens).
QString fullPageViewTargetName(QStringView elementName, bool isRichTextEdit);

} // namespace lc::pagemodel
