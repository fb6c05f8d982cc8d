/*
 * Geometry for freeform editing, with shapes kept 5 pixels outside their fields. A drag uses
 * computeDragLimits for the limits from page margins and neighbours (the upper neighbour can come
 * from upperTextFieldForShape), then dragShapeStep on each mouse move, then releaseShape, which
 * snaps the field to the grid and rebuilds the shape around it. findInsertPlace probes candidate
 * boxes with isFreeSpaceAtPoint against the visible shapes. splitField halves a field along its
 * proportionally longer side. All snapping goes through LayoutValues, so results depend only on
 * its grid units.
 */
#include "pagemodel/FreeformGeometry.h"

#include "pagemodel/ElementNames.h"
#include "pagemodel/Rounding.h"

#include <cstdlib>

namespace lc::pagemodel {

QRect shapeFrameForField(const LayoutValues &v, const QRect &field, bool descriptionShown, const QRect &descriptionLine)
{
    // With a shown caption the shape starts 5 above the caption line instead of the field, and its
    // height adds descriptionLineOffset (caption top to field top), so caption and field sit in
    // one frame.
    if (descriptionShown) {
        return QRect(field.left() - 5, descriptionLine.top() - 5, field.width() + 10,
                     v.descriptionLineOffset + field.height() + 10);
    }
    return QRect(field.left() - 5, field.top() - 5, field.width() + 10, field.height() + 10);
}

int getShapeHitZone(int x, int y, int width, int height)
{
    // The bands reach 20 pixels either side of the left, top and bottom edges but 25 of the right
    // edge, so a grab slightly outside still counts. The left band is tested first, so where it
    // overlaps the right band on a narrow shape the left zones win. Example: width 100, height 60,
    // point (98, 30) is 2 from the right edge and 30 from top and bottom, giving 4.
    const bool nearTop = std::abs(y) <= 20;
    const bool nearBottom = std::abs(y - height) <= 20;
    if (std::abs(x) <= 20)
        return nearTop ? 1 : nearBottom ? 7 : 8;
    if (std::abs(x - width) <= 25)
        return nearTop ? 3 : nearBottom ? 5 : 4;
    if (nearTop)
        return 2;
    if (nearBottom)
        return 6;
    // Only a point inside the rectangle and clear of the bands moves the shape; anything beyond
    // the bands gives 0.
    if (x >= 0 && x <= width && y >= 0 && y <= height)
        return 9;
    return 0;
}

DragLimits computeDragLimits(const LayoutValues &v, bool descriptionLineHidden, const std::optional<QRect> &left,
                             const std::optional<QRect> &upperTextField, const std::optional<QRect> &right,
                             const std::optional<QRect> &lower)
{
    const double gx = v.gridUnitX;
    const double gy = v.gridUnitY;
    // The gap to a neighbour is three grid units, horizontally less 5 for the shape's frame.
    // Example: gridUnitX 6.2 gives round(18.6) = 19, so gapX is 14.
    const int gapX = roundHalfEven(3 * gx) - 5;
    const int gapY = roundHalfEven(3 * gy);
    DragLimits l;
    // Without a neighbour above, the limit is one grid unit below the field band's top less the 5
    // pixel frame; with captions shown the caption height is added before snapping and the caption
    // offset taken off, so the caption above the field still clears it.
    l.top = descriptionLineHidden
                ? v.snapToGridY(v.fieldsTop + gy) - 5
                : v.snapToGridY(v.fieldsTop + v.descriptionLineHeight + gy) - v.descriptionLineOffset - 5;
    l.left = v.gridStepX - 5;
    l.right = v.gridStepX + v.pageWidth + 5;
    l.bottom = v.fieldsTop + v.fieldsHeight + 5;
    // A found neighbour replaces the margin on its side; the limit lies its gap beyond the
    // neighbour's facing edge.
    if (left)
        l.left = left->left() + left->width() + gapX;
    if (upperTextField)
        l.top = upperTextField->top() + upperTextField->height() + gapY - 5;
    if (right)
        l.right = right->left() - gapX;
    if (lower)
        l.bottom = lower->top() - (gapY - 5);
    return l;
}

std::optional<int> upperTextFieldForShape(const LayoutValues &values, const QRect &shape,
                                          const QList<NeighbourCandidate> &candidates,
                                          const QList<PageElementRef> &refs)
{
    // The first search uses the shape's own band tolerance over the candidates as passed, so the
    // selected field and its caption stay out of it.
    int found = findNeighbour(shape, candidates, Direction::Up, shapeBandTolerance(values, Direction::Up));
    // Upwards over captions and the title line, as the plain neighbour search sees them.
    QList<NeighbourCandidate> plain = candidates;
    // Later steps use a copy with every exclusion cleared so captions and the title line can be
    // climbed over; each candidate is excluded only during its own search, so it cannot find
    // itself.
    for (NeighbourCandidate &c : plain)
        c.excluded = false;
    int steps = 0;
    // steps bounds the climb at candidates.size() extra searches, even if the chain revisits a
    // candidate.
    while (found >= 0 && refs.value(found).type != ELEMENT_TEXTFIELD && steps++ < candidates.size()) {
        plain[found].excluded = true;
        const int next = findNeighbour(plain.at(found).bounds, plain, Direction::Up);
        plain[found].excluded = false;
        found = next;
    }
    // A climb that finds nothing above, or stops at the cap on a non-text element, yields no upper
    // text field.
    if (found < 0 || refs.value(found).type != ELEMENT_TEXTFIELD)
        return std::nullopt;
    return found;
}

DragStep dragShapeStep(const LayoutValues &v, const Edges &shape, int zone, int dx, int dy, const DragLimits &limits,
                       int minWidth, int minHeight, bool descriptionShown)
{
    // Corner zones set two flags and side zones one; zones 9 and 0 set none, so a move never
    // updates the field and zone 0 only applies the minimum size.
    const bool movesLeft = zone == 1 || zone == 7 || zone == 8;
    const bool movesRight = zone == 3 || zone == 4 || zone == 5;
    const bool movesTop = zone == 1 || zone == 2 || zone == 3;
    const bool movesBottom = zone == 5 || zone == 6 || zone == 7;

    Edges e = shape;
    // An edge follows the mouse only while it stays strictly beyond the limit; a step reaching or
    // crossing it leaves the edge where it was, and only an edge already past the limit is pulled
    // onto it. Example: left 100, limit 90, dx -15 gives 85, not above 90, so left stays 100.
    auto moveLow = [](int &edge, int delta, int limit) { // left or top
        if (edge + delta > limit)
            edge += delta;
        else if (edge < limit)
            edge = limit;
    };
    auto moveHigh = [](int &edge, int delta, int limit) { // right or bottom
        if (edge + delta < limit)
            edge += delta;
        else if (edge > limit)
            edge = limit;
    };
    // A move shifts both edges of an axis together or not at all, keeping the size; the clamps
    // after it bite only when the shape already lay outside the limits.
    if (zone == 9) {
        if (e.left + dx > limits.left && e.right + dx < limits.right) {
            e.left += dx;
            e.right += dx;
        }
        if (e.top + dy > limits.top && e.bottom + dy < limits.bottom) {
            e.top += dy;
            e.bottom += dy;
        }
        e.left = std::max(e.left, limits.left);
        e.right = std::min(e.right, limits.right);
        e.top = std::max(e.top, limits.top);
        e.bottom = std::min(e.bottom, limits.bottom);
    } else {
        if (movesLeft)
            moveLow(e.left, dx, limits.left);
        if (movesRight)
            moveHigh(e.right, dx, limits.right);
        if (movesTop)
            moveLow(e.top, dy, limits.top);
        if (movesBottom)
            moveHigh(e.bottom, dy, limits.bottom);
    }

    // The minimum size wins over the limits: when the left (or top) edge is dragged it gives way,
    // otherwise the right (or bottom) edge is pushed out.
    if (e.right - e.left < minWidth) {
        if (movesLeft)
            e.left = e.right - minWidth;
        else
            e.right = e.left + minWidth;
    }
    if (e.bottom - e.top < minHeight) {
        if (movesTop)
            e.top = e.bottom - minHeight;
        else
            e.bottom = e.top + minHeight;
    }

    DragStep step;
    step.shape = e;
    // The field follows only while the shape shrinks (a right or bottom edge moving back, a left
    // or top edge moving forward); growth is left to releaseShape. The field lies 5 inside on each
    // side and is snapped.
    if ((dx < 0 && movesRight) || (dx > 0 && movesLeft)) {
        step.fieldLeft = v.snapToGridX(e.left + 5);
        step.fieldWidth = v.snapToGridX(e.right - e.left - 10);
    }
    if ((dy < 0 && movesBottom) || (dy > 0 && movesTop)) {
        if (descriptionShown) {
            // With a caption the field starts descriptionLineOffset below the caption, whose top
            // is given unsnapped, 5 inside the shape.
            step.fieldTop = v.snapToGridY(e.top + v.descriptionLineOffset + 5);
            step.descriptionTop = e.top + 5;
        } else {
            step.fieldTop = v.snapToGridY(e.top + 5);
        }
        // The height is taken from the snapped field top, so the field's bottom stays near 5
        // inside the shape's bottom whatever the top snapped to.
        step.fieldHeight = v.snapToGridY(e.bottom - *step.fieldTop - 5);
    }
    return step;
}

ReleasedShape releaseShape(const LayoutValues &v, const QRect &shape, bool descriptionShown)
{
    ReleasedShape r;
    // The field is snapped first and the shape rebuilt from it, keeping them exactly 5 apart.
    // Example: gridUnitX 6.2 and shape left 40 snap 45 to 43 (about 7.26 units, seven are 43.4),
    // so field left is 43 and shape left 38.
    const int fieldLeft = v.snapToGridX(shape.left() + 5);
    const int fieldWidth = v.snapToGridX(shape.width() - 10);
    int shapeTop = 0;
    int shapeHeight = 0;
    if (descriptionShown) {
        // Only the caption top is snapped; the field top follows it by descriptionLineOffset.
        const int descriptionTop = v.snapToGridY(shape.top() + 5);
        const int fieldTop = descriptionTop + v.descriptionLineOffset;
        const int fieldHeight = v.snapToGridY(shape.height() - v.descriptionLineOffset - 10);
        r.field = QRect(fieldLeft, fieldTop, fieldWidth, fieldHeight);
        r.descriptionLine = QRect(fieldLeft, descriptionTop, fieldWidth, v.descriptionLineHeight);
        shapeTop = descriptionTop - 5;
        shapeHeight = fieldHeight + v.descriptionLineOffset + 10;
    } else {
        const int fieldTop = v.snapToGridY(shape.top() + 5);
        const int fieldHeight = v.snapToGridY(shape.height() - 10);
        r.field = QRect(fieldLeft, fieldTop, fieldWidth, fieldHeight);
        shapeTop = fieldTop - 5;
        shapeHeight = fieldHeight + 10;
    }
    r.shape = QRect(fieldLeft - 5, shapeTop, fieldWidth + 10, shapeHeight);
    return r;
}

bool isFreeSpaceAtPoint(double x, double y, const QList<QRect> &visibleShapes)
{
    // A point counts as occupied only strictly between a shape's left + 5 and right, and top + 5
    // and bottom, so the left and top frame and the far edges count as free. Example: shape at
    // (100, 100), size 50 x 40, x 104 gives 99, not above 100, so free.
    const int rx = roundHalfEven(x);
    const int ry = roundHalfEven(y);
    const int rx5 = roundHalfEven(x - 5);
    const int ry5 = roundHalfEven(y - 5);
    for (const QRect &s : visibleShapes) {
        if (s.left() < rx5 && rx < s.left() + s.width() && s.top() < ry5 && ry < s.top() + s.height())
            return false;
    }
    return true;
}

std::optional<QRect> findInsertPlace(const LayoutValues &v, int mw, int mh, const QList<QRect> &shapes)
{
    const double gx = v.gridUnitX;
    const double gy = v.gridUnitY;
    // Without positive grid units the loops below would never advance.
    if (gx <= 0 || gy <= 0)
        return std::nullopt;
    const int L = v.gridStepX, W = v.pageWidth, T = v.fieldsTop, H = v.fieldsHeight;
    const int dO = v.descriptionLineOffset;
    auto free = [&](int x, int y) { return isFreeSpaceAtPoint(x, y, shapes); };
    // Rows from the field band's top and columns from the page's left advance one grid unit, so
    // the first free box in reading order wins.
    for (double y = T; y < T + H - mh + gy; y += gy) {
        for (double x = L; x < L + W - mw + gx; x += gx) {
            const int x1 = v.snapToGridX(x);
            // The probed box is widened by two grid units while x is below minWidth and by four
            // afterwards, vertically by three or six; corners are tested first, then center and
            // edge midpoints.
            const int x2 = mw > x ? v.snapToGridX(x + mw + 2 * gx) : v.snapToGridX(x + mw + 4 * gx);
            const int y1 = v.snapToGridY(y);
            const int y2 = mh > y ? v.snapToGridY(y + mh + 3 * gy) : v.snapToGridY(y + mh + 6 * gy);
            if (!free(x1, y1) || !free(x2, y2) || !free(x1, y2) || !free(x2, y1))
                continue;
            const int xm = v.snapToGridX(x + roundHalfEven(mw / 2.0));
            const int ym = v.snapToGridY(y + roundHalfEven(mh / 2.0));
            if (!free(xm, ym) || !free(x1, ym) || !free(x2, ym) || !free(xm, y1) || !free(xm, y2))
                continue;
            // The place leaves room for a caption above: its top is descriptionLineOffset lower
            // and its height minHeight less that offset.
            const int left = mw > x ? v.snapToGridX(x) : v.snapToGridX(x + 2 * gx);
            const int top = mh > y ? v.snapToGridY(y + dO) : v.snapToGridY(y + dO + 3 * gy);
            return QRect(left, top, mw, mh - dO);
        }
    }
    return std::nullopt;
}

SplitResult splitField(const LayoutValues &v, const QRect &f, const QRect &shape, bool descriptionShown, int mw, int mh)
{
    SplitResult r;
    r.field = f;
    r.shape = shape;
    const double gx = v.gridUnitX;
    const double gy = v.gridUnitY;
    const int dO = v.descriptionLineOffset;
    // With a caption, the height counted adds the caption offset and one grid unit, since the new
    // field needs its caption too.
    const int h = descriptionShown ? f.height() + dO + roundHalfEven(gy) : f.height();
    const int w = f.width();
    // Only both sides under twice the minimum make a field too small; one long side suffices.
    if (h < 2 * mh && w < 2 * mw) {
        r.tooSmall = true;
        return r;
    }
    // Side by side is chosen when the field is proportionally at least one minimum wider than
    // high; positive minimums guard the divisions. Example: w 400, mw 100, h 120, mh 60 gives 2 +
    // 1 ≤ 4.
    if (mh > 0 && mw > 0 && double(h) / mh + 1 <= double(w) / mw) {
        r.sideBySide = true;
        // Each half takes half the width less half a three-unit gap. Example: w 400 and gridUnitX
        // 6.2 give nw 200 - 9 = 191, and the new field starts 191 + 19 to the right.
        const int nw = roundHalfEven(w / 2.0) - roundHalfEven(3 * gx / 2);
        r.field.setWidth(nw);
        r.shape.setWidth(nw + 10);
        r.newField = QRect(f.left() + nw + roundHalfEven(3 * gx), f.top(), nw, f.height());
        return r;
    }
    int newTop = 0;
    if (descriptionShown) {
        // Stacked halves split the height less a three-unit gap, and with a caption less its
        // offset too, since the new field's caption goes in the gap.
        const int nh = roundHalfEven(f.height() / 2.0 - (3 * gy + dO) / 2);
        r.field.setHeight(nh);
        r.shape.setHeight(nh + dO + 10);
        newTop = f.top() + nh + roundHalfEven(3 * gy) + dO;
    } else {
        const int nh = roundHalfEven(f.height() / 2.0 - 3 * gy / 2);
        r.field.setHeight(nh);
        r.shape.setHeight(nh + 10);
        newTop = f.top() + nh + roundHalfEven(3 * gy);
    }
    r.newField = QRect(f.left(), newTop, f.width(), r.field.height());
    return r;
}

} // namespace lc::pagemodel
