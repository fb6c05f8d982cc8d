#pragma once

#include "pagemodel/LayoutValues.h"
#include "pagemodel/Neighbours.h"

#include <QList>
#include <QRect>

#include <optional>

// The geometry of freeform mode without its widgets: the frame shapes around the fields,
// their hit zones, how far a drag may go, what a drag step and the release do to a shape
// and its field, where an inserted field goes and how a field splits.
namespace lc::pagemodel {

// A rectangle by its four edges; right and bottom are Left + Width and Top + Height.
struct Edges {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    static Edges of(const QRect &r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
    QRect rect() const { return QRect(left, top, right - left, bottom - top); }
    friend bool operator==(const Edges &, const Edges &) = default;
};

// The shape around a field and its shown caption, 5 pixels out on every side.
QRect shapeFrameForField(const LayoutValues &values, const QRect &field, bool descriptionShown,
                         const QRect &descriptionLine);

// Zone 0..9 of a point in a shape's client area: 1 top-left, 2 top, 3 top-right, 4 right,
// 5 bottom-right, 6 bottom, 7 bottom-left, 8 left, 9 inside (move), 0 none.
int getShapeHitZone(int x, int y, int width, int height);

struct DragLimits {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const DragLimits &, const DragLimits &) = default;
};

// computeDragLimits from the page margins and the neighbours found (none: the margin stays).
DragLimits computeDragLimits(const LayoutValues &values, bool descriptionLineHidden, const std::optional<QRect> &left,
                             const std::optional<QRect> &upperTextField, const std::optional<QRect> &right,
                             const std::optional<QRect> &lower);

// The nearest text field above a shape: the shape's own neighbour above, then upwards over
// description lines and the title line. candidates as candidatesOfPage gives them, with the
// selected field and its caption excluded; refs tells which candidate is a text field.
std::optional<int> upperTextFieldForShape(const LayoutValues &values, const QRect &shape,
                                          const QList<NeighbourCandidate> &candidates,
                                          const QList<PageElementRef> &refs);

// One mouse move during a drag of zone by dx, dy.
struct DragStep {
    Edges shape;
    // The field follows at once only when the shape shrinks.
    std::optional<int> fieldLeft, fieldWidth; // the caption takes the same Left and Width
    std::optional<int> fieldTop, fieldHeight;
    std::optional<int> descriptionTop;
};
DragStep dragShapeStep(const LayoutValues &values, const Edges &shape, int zone, int dx, int dy,
                       const DragLimits &limits, int minWidth, int minHeight, bool descriptionShown);

// The release: the field snaps to the grid and the shape fits around it again.
struct ReleasedShape {
    QRect shape;
    QRect field;
    QRect descriptionLine; // when shown: the field's Left and Width, descriptionLineOffset above
};
ReleasedShape releaseShape(const LayoutValues &values, const QRect &shape, bool descriptionShown);

// isFreeSpaceAtPoint over the visible shapes of the page.
bool isFreeSpaceAtPoint(double x, double y, const QList<QRect> &visibleShapes);

// Where an inserted field goes, searching the page in reading order; none when no place is
// free.
std::optional<QRect> findInsertPlace(const LayoutValues &values, int minWidth, int minHeight,
                                     const QList<QRect> &visibleShapes);

inline constexpr QStringView kNoSpaceForFieldMessage =
    u"It is not enough free space to insert a new field.\r\nPlease make new space and click the button again";
inline constexpr QStringView kFieldTooSmallToSplitMessage =
    u"The field is to small to be split.\r\nPlease choose a bigger field.";

// Splitting field f: the old field's new bounds and shape, and the new field's bounds.
struct SplitResult {
    bool tooSmall = false;
    bool sideBySide = false;
    QRect field;    // f after the split
    QRect shape;    // f's shape after the split (only its Width or Height changes)
    QRect newField; // Left, Top, Width, Height of the new field
};
SplitResult splitField(const LayoutValues &values, const QRect &field, const QRect &shape, bool descriptionShown,
                       int minWidth, int minHeight);

} // namespace lc::pagemodel
