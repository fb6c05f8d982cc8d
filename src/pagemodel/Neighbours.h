#pragma once

#include "pagemodel/PageDesignGeometry.h"

#include <QList>
#include <QRect>

// The nearest shown element above, below, left or right of another, decided by position
// alone, so that the keyboard and freeform dragging work on any arrangement of fields.
namespace lc::pagemodel {

enum class Direction { Up, Down, Left, Right };

struct NeighbourCandidate {
    QRect bounds;
    bool visible = true;
    bool excluded = false;
};

// The index of the neighbour of ref in the given direction among candidates (in collection
// order: title line, description lines 1.., text fields 1..), or -1. tolerance widens (or,
// when negative, narrows) the band across the direction.
int findNeighbour(const QRect &ref, const QList<NeighbourCandidate> &candidates, Direction direction,
                  int tolerance = 0);

// The band tolerance of the freeform shape variants: round(2 x gridUnitX) - 5 up and down,
// round(2 x gridUnitY) - 5 left and right.
int shapeBandTolerance(const LayoutValues &values, Direction direction);

// Which element a candidate of candidatesOfPage stands for.
struct PageElementRef {
    int type = 0;        // ElementType: 0 title line, 1 description line, 2 text field
    int fieldNumber = 0; // 1 for the title line
    friend bool operator==(const PageElementRef &, const PageElementRef &) = default;
};

// The candidates of a laid-out page in collection order, with what each stands for.
// Elements beyond the layout's fields do not exist.
QList<NeighbourCandidate> candidatesOfPage(const PageDesignLayout &layout, QList<PageElementRef> *refs = nullptr);

} // namespace lc::pagemodel
