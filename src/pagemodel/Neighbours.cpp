/*
 * Picks, among candidate rectangles, the one nearest a reference rectangle in one of four
 * directions, using position alone. The helpers turn each direction into three tests: the
 * candidate must lie strictly beyond the reference's edge, it must overlap a band across the
 * direction, and its facing edge gives its distance. findNeighbour walks the candidates in order
 * and keeps a running best. Ties on the facing edge go first to a rectangle that covers the
 * reference's whole span, then to the closer centre. candidatesOfPage builds the candidate list
 * from a page layout and can fill a parallel list of element refs at the same indices.
 */
#include "pagemodel/Neighbours.h"

#include "pagemodel/ElementNames.h"
#include "pagemodel/Rounding.h"

#include <cstdlib>

namespace lc::pagemodel {

namespace {

int rightOf(const QRect &r)
{
    return r.left() + r.width();
}

int bottomOf(const QRect &r)
{
    return r.top() + r.height();
}

bool vertical(Direction d)
{
    return d == Direction::Up || d == Direction::Down;
}

// Start and length across the direction of search.
int acrossStart(const QRect &r, Direction d)
{
    return vertical(d) ? r.left() : r.top();
}

int acrossLength(const QRect &r, Direction d)
{
    return vertical(d) ? r.width() : r.height();
}

// The comparisons are strict, so a candidate that touches or overlaps the reference's edge is not
// on that side: for Up, a candidate whose bottom is 100 and a reference whose top is 100 do not
// qualify.
bool onSide(const QRect &c, const QRect &ref, Direction d)
{
    switch (d) {
    case Direction::Up:
        return bottomOf(c) < ref.top();
    case Direction::Down:
        return bottomOf(ref) < c.top();
    case Direction::Left:
        return rightOf(c) < ref.left();
    case Direction::Right:
        return rightOf(ref) < c.left();
    }
    return false;
}

// The band is the reference's span across the direction, widened by t at each end. It passes if
// either end of the candidate lies in the band, or if the candidate spans the whole band. For
// example, a span of 10..50 with t = 5 gives a band of 5..55: a candidate at 0..4 fails, and one
// at 0..60 passes by the third test.
bool overlapsBand(const QRect &c, const QRect &ref, Direction d, int t)
{
    const int a = acrossStart(ref, d) - t;
    const int b = acrossStart(ref, d) + acrossLength(ref, d) + t;
    const int c1 = acrossStart(c, d);
    const int c2 = c1 + acrossLength(c, d);
    return (a <= c1 && c1 <= b) || (a <= c2 && c2 <= b) || (c1 < a && b < c2);
}

// The edge facing ref; larger is nearer for Up and Left, smaller for Down and Right.
int facingEdge(const QRect &c, Direction d)
{
    switch (d) {
    case Direction::Up:
        return bottomOf(c);
    case Direction::Down:
        return c.top();
    case Direction::Left:
        return rightOf(c);
    case Direction::Right:
        return c.left();
    }
    return 0;
}

bool covers(const QRect &r, const QRect &ref, Direction d)
{
    const int s = acrossStart(ref, d);
    const int n = acrossLength(ref, d);
    const int start = acrossStart(r, d);
    return start <= s && (start + acrossLength(r, d)) - s >= n;
}

int centre(const QRect &r, Direction d)
{
    return acrossStart(r, d) + acrossLength(r, d) / 2;
}

} // namespace

int findNeighbour(const QRect &ref, const QList<NeighbourCandidate> &candidates, Direction direction, int tolerance)
{
    int best = -1;
    for (int i = 0; i < candidates.size(); ++i) {
        const NeighbourCandidate &c = candidates.at(i);
        if (c.excluded || !c.visible || !onSide(c.bounds, ref, direction)
            || !overlapsBand(c.bounds, ref, direction, tolerance))
            continue;
        if (best < 0) {
            best = i;
            continue;
        }
        const QRect &b = candidates.at(best).bounds;
        const int ce = facingEdge(c.bounds, direction);
        const int be = facingEdge(b, direction);
        // Up and Left compare bottom or right edges, so a larger value is nearer; Down and Right
        // compare top or left edges, so a smaller value is nearer.
        const bool nearer = (direction == Direction::Up || direction == Direction::Left) ? ce > be : ce < be;
        if (nearer) {
            best = i;
            continue;
        }
        // Only an exact tie on the facing edge reaches the tie-break; a farther candidate is
        // dropped here.
        if (ce != be)
            continue;
        // A best that already covers the reference's whole span keeps a tie.
        if (covers(b, ref, direction))
            continue;
        const int refCentre = centre(ref, direction);
        // A challenger wins if it covers the span or if its centre is strictly closer. On equal
        // centre distance the earlier candidate stays, so collection order decides.
        if (covers(c.bounds, ref, direction)
            || std::abs(centre(c.bounds, direction) - refCentre) < std::abs(centre(b, direction) - refCentre))
            best = i;
    }
    return best;
}

int shapeBandTolerance(const LayoutValues &values, Direction direction)
{
    // Up and Down measure the band horizontally, so they use the X grid unit. For example,
    // gridUnitX 4.0 gives round(8) - 5 = 3.
    return vertical(direction) ? roundHalfEven(2 * values.gridUnitX) - 5 : roundHalfEven(2 * values.gridUnitY) - 5;
}

QList<NeighbourCandidate> candidatesOfPage(const PageDesignLayout &layout, QList<PageElementRef> *refs)
{
    QList<NeighbourCandidate> out;
    // The title line is always visible and is never excluded; its ref uses field number 1.
    out.append({layout.titleLine, true, false});
    if (refs)
        refs->append({ELEMENT_TITLELINE, 1});
    // A hidden field still gets an entry, with visible false, so the indices in out and in refs
    // stay aligned with the layout's field order.
    for (const FieldPlacement &f : layout.fields) {
        out.append({f.descriptionLine, f.descriptionShown, false});
        if (refs)
            refs->append({ELEMENT_DESCRIPTIONLINE, f.fieldNumber});
    }
    for (const FieldPlacement &f : layout.fields) {
        out.append({f.field, f.shown, false});
        if (refs)
            refs->append({ELEMENT_TEXTFIELD, f.fieldNumber});
    }
    return out;
}

} // namespace lc::pagemodel
