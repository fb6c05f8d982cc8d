#pragma once

#include <QList>
#include <QRect>
#include <QString>

// Renumbering a page's fields in reading order, as pure steps over the fields' bounds and
// visibility. The window performs the swaps it returns with switchFieldsAndDescriptionLines.
namespace lc::pagemodel {

struct TextFieldSlot {
    bool exists = true;
    bool visible = false;
    QRect bounds; // pixels of the notebook page
};

// switchFieldsAndDescriptionLines(text field a, text field b), by field number.
struct FieldSwap {
    int a = 0;
    int b = 0;
    friend bool operator==(const FieldSwap &, const FieldSwap &) = default;
};

struct ReadingOrderResult {
    QList<FieldSwap> swaps;        // in the order to perform them
    QList<TextFieldSlot> fields;   // the fields after the swaps, index 0 = field 1
    bool coordinatesWrong = false; // a key below 0 before any field; reported once
};

inline constexpr QStringView kCoordinatesWrongMessage =
    u"Error: Leafcupboard element coordinates seam to be wrong! To prevent data loss, please restart Leafcupboard!";
inline constexpr QStringView kElementMissingMessage = u"Fatal Error: Leafcupboard element is missing!";

// bringAllTextFieldsInTheRightSequence: first the visible fields close the gaps left by
// hidden ones (numbers 1..k), then they are ordered by Left + 10 x Top. fields[0] is field 1;
// at most 64 are looked at. Shows kCoordinatesWrongMessage (once) when a key lies below 0
// with no field before it.
ReadingOrderResult bringAllTextFieldsInTheRightSequence(const QList<TextFieldSlot> &fields);

// One rename of switchFieldsAndDescriptionLines: the element called from gets the name to.
struct ElementRename {
    QString from;
    QString to;
    friend bool operator==(const ElementRename &, const ElementRename &) = default;
};

// The renames that swap fields a and b of page N and their description lines (a to a +
// "renamed", b to a's name, then a to b's name; likewise for the lines). Each description
// line then takes the tab order of its new number + 1.
QList<ElementRename> switchFieldsAndDescriptionLinesRenames(int pageNumber, int a, int b);

} // namespace lc::pagemodel
