#pragma once

#include "pagemodel/ElementNames.h"

#include <QString>
#include <QStringView>

#include <optional>

class QWidget;

// What a screen reader announces for the page elements, the page tabs and the category
// buttons. A page is counted as the user sees it: by its tab's position, not by the notebook
// page that happens to hold it.
namespace lc::workspace {

// "Page 3 title".
QString titleLineAccessibleName(int pagePosition);
// "Field 2 caption".
QString descriptionLineAccessibleName(int fieldNumber);
// The caption's text, or "Field 2" when the caption is blank.
QString textFieldAccessibleName(QStringView caption, int fieldNumber);
// Where a field is: "Page 3, field 2".
QString fieldAccessibleDescription(int pagePosition, int fieldNumber);
// The page's name, or "Page 3" for a page without one ("-").
QString pageTabAccessibleName(QStringView caption, int pagePosition);
// The category's name, or "Category 3" for a category without one.
QString categoryButtonAccessibleName(QStringView name, int position);

// An element's kind and numbers read from its name; none for anything that is not exactly
// "page" N "Title", "page" N "de" M or "page" N "rich" M (a name in the middle of a renumbering
// carries a suffix and is left alone).
struct ElementIdentity {
    pagemodel::ElementType type = pagemodel::ELEMENT_TITLELINE;
    int pageNumber = 0;
    int fieldNumber = 0;
};
std::optional<ElementIdentity> identifyElement(QStringView name);

// Gives a page element the name and description above. caption is the text of the field's
// caption (text fields only).
void nameElementForScreenReaders(QWidget *element, int pagePosition, const QString &caption);

} // namespace lc::workspace
