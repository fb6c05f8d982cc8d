/*
 * Computes pixel rectangles for a page's title line, text fields and description lines. For each
 * numbered fixed design, DesignContext derives shared lengths once from the LayoutValues, and
 * computeFixedDesign fills up to nine boxes. makePageDesign turns those boxes into FieldPlacements
 * and puts a caption above each captioned field. For FREEFORM pages it instead converts each
 * in-use field's stored 1/10000 rectangle to pixels. The rest converts between pixels and relative
 * units with a minimum size and clipping, and derives the full-page view, the maximize plan, the
 * freeform minimum sizes and the default two-page category design.
 */
#include "pagemodel/PageDesignGeometry.h"

#include "pagemodel/Rounding.h"
#include "base/Messages.h"

#include <algorithm>

namespace lc::pagemodel {

namespace {

// A field's box: left, top, width and height, in the order the designs below give them.
struct Box {
    int l = 0, t = 0, w = 0, h = 0;
    int right() const { return l + w; }
    int bottom() const { return t + h; }
};

// The quantities every design is built from, with short names so that each design below reads
// as its geometry: gx, gy the grid units; L, T the left and top of the field area and W, H its
// width and height; dh the height of a description line; GX, GY the gap between two fields; w2,
// w3 the width of a column when two or three share the width, h2, h3, h4 the height of a row when
// two to four share the height; B, R the bottom and right edge; T1 the top of a field that has a
// description line above it. The shares stay in double precision and only a finished length is
// snapped to the grid, so each length is rounded once.
class DesignContext
{
public:
    // Each derived member reads members declared before it, and T1 calls sy, which uses v, so the
    // member declaration order must stay as it is. Reordering the members would read uninitialised
    // values. For example, W = 600 and gx = 4 give GX = 12, w2 = 294 and w3 = 192.
    explicit DesignContext(const LayoutValues &values)
        : v(values)
        , gx(values.gridUnitX)
        , gy(values.gridUnitY)
        , L(values.gridStepX)
        , W(values.pageWidth)
        , T(values.fieldsTop)
        , H(values.fieldsHeight)
        , dh(values.descriptionLineHeight)
        , GX(3 * gx)
        , GY(3 * gy)
        , w2((W - GX) / 2)
        , w3((W - 2 * GX) / 3)
        , h2((H - GY) / 2)
        , h3((H - 2 * GY) / 3)
        , h4((H - 3 * GY) / 4)
        , B(T + H)
        , R(L + W)
        , T1(sy(T + dh + gy))
    {}

    int sx(double x) const { return v.snapToGridX(x); }
    int sy(double y) const { return v.snapToGridY(y); }

    // The top of the next field under f is f's bottom plus one description line plus six grid
    // units, leaving room for the lower field's caption. For example, t = 100, h = 200, dh = 20
    // and gy = 4 give 344 before snapping.
    int below(const Box &f) const { return sy(f.t + f.h + dh + 6 * gy); }
    // The row heights below take a two-, three- or four-way share of H, subtract the caption
    // height, adjust by a few grid units, and round only once, at the end.
    int hA() const { return sy(h2 + 3 * gy - dh); }
    int hB() const { return sy(h2 - 2 * gy - dh); }
    int hC() const { return sy(h3 - dh + gy); }
    int hD() const { return sy(h3 - dh - 3 * gy); }
    int hE() const { return sy(2 * h3 - dh + gy); }
    int hF() const { return sy(h4 - dh - 3 * gy); }
    // c2 is the left edge of the second of two columns, cm the middle of three, and cr the third
    // of three, placed so that its right edge falls on R (W - w3 + L = R - w3).
    int c2() const { return sx(L + w2 + GX); }
    int cm() const { return sx(L + w3 + GX); }
    int cr() const { return sx(W - w3 + L); }
    // The column to the right of f1, after a gap of three grid units.
    int r1(const Box &f1) const { return sx(f1.l + f1.w + 3 * gx); }
    // Width of the middle column between a and c, with equal gaps on both sides.
    static int mid(const Box &a, const Box &c, int left) { return (c.l - left) - (left - (a.l + a.w)); }

    Box make(int l, int t, int w, int h) const { return Box{l, t, w, h}; }
    // Widths and heights that reach exactly to R or B, so the last column or row absorbs any
    // rounding left over from the snapped lengths before it.
    int toR(int left) const { return R - left; }
    int toB(int top) const { return B - top; }

    // A reference member, so the context must not outlive the LayoutValues it was built from.
    const LayoutValues &v;
    const double gx, gy;
    const int L, W, T, H, dh;
    const double GX, GY, w2, w3, h2, h3, h4;
    const int B, R, T1;
};

// Index 0 is unused so that indices match field numbers; only f[1]..f[count] are valid. noCaption
// marks the fields drawn without a description line.
struct DesignFields {
    Box f[10]; // f[1]..f[9]
    int count = 0;
    bool noCaption[10] = {};
};

// Three equal columns starting at top with height h: f[a] left, f[c] right, f[b] between.
void threeColumns(const DesignContext &x, DesignFields &d, int a, int b, int c, int top, int left, int h, bool rightToB)
{
    // f[a] gets the snapped width of a third; f[c] runs from cr to the right edge. When rightToB
    // is set, f[c] runs down to B instead of taking height h. f[b] starts at cm and takes the
    // width that leaves equal gaps to both neighbours.
    d.f[a] = x.make(left, top, x.sx(x.w3), h);
    const int cr = x.cr();
    d.f[c] = x.make(cr, d.f[a].t, x.toR(cr), rightToB ? x.toB(d.f[a].t) : d.f[a].h);
    const int cm = x.cm();
    d.f[b] = x.make(cm, d.f[a].t, DesignContext::mid(d.f[a], d.f[c], cm), d.f[a].h);
}

// Returns false for any design number outside 2..25 and leaves d untouched. Designs whose first
// field has no caption start it at T; captioned first rows start at T1 so their caption fits
// above.
bool computeFixedDesign(const DesignContext &x, int design, DesignFields &d)
{
    const int L = x.L, T = x.T, W = x.W, T1 = x.T1;
    Box *f = d.f;
    auto toB = [&](int top) { return x.toB(top); };
    auto toR = [&](int left) { return x.toR(left); };
    switch (design) {
    case 2: // ONE_FIELD
        f[1] = x.make(L, T, W, x.H);
        d.noCaption[1] = true;
        d.count = 1;
        break;
    case 3: { // TWO_FIELDS_HORIZONTAL
        f[1] = x.make(L, T, W, x.hA());
        d.noCaption[1] = true;
        const int t2 = x.below(f[1]);
        f[2] = x.make(L, t2, W, toB(t2));
        d.count = 2;
        break;
    }
    case 4: { // TWO_FIELDS_VERTICAL
        f[1] = x.make(L, T1, x.sx(x.w2), toB(T1));
        const int c2 = x.c2();
        f[2] = x.make(c2, f[1].t, toR(c2), f[1].h);
        d.count = 2;
        break;
    }
    case 5: // THREE_FIELDS_VERTICAL
        // Each column already reaches B through toB(T1), so the right column does not need
        // rightToB.
        threeColumns(x, d, 1, 2, 3, T1, L, toB(T1), false);
        d.count = 3;
        break;
    case 6: { // THREE_FIELDS_HORIZONTAL
        f[1] = x.make(L, T, W, x.hC());
        d.noCaption[1] = true;
        f[2] = x.make(L, x.below(f[1]), W, f[1].h);
        const int t3 = x.below(f[2]);
        f[3] = x.make(L, t3, W, toB(t3));
        d.count = 3;
        break;
    }
    case 7: { // THREE_FIELDS_BIG_LEFT
        f[1] = x.make(L, T1, x.sx(x.w2), toB(T1));
        const int c2 = x.c2();
        f[2] = x.make(c2, f[1].t, toR(c2), x.hB());
        const int t3 = x.below(f[2]);
        f[3] = x.make(f[2].l, t3, toR(f[2].l), toB(t3));
        d.count = 3;
        break;
    }
    case 8: { // THREE_FIELDS_BIG_RIGHT
        f[1] = x.make(L, T1, x.sx(x.w2), x.hB());
        const int t2 = x.below(f[1]);
        f[2] = x.make(f[1].l, t2, f[1].w, toB(t2));
        const int c2 = x.c2();
        f[3] = x.make(c2, f[1].t, toR(c2), toB(f[1].t));
        d.count = 3;
        break;
    }
    case 9: { // THREE_FIELDS_BIG_TOP
        f[1] = x.make(L, T, W, x.hA());
        d.noCaption[1] = true;
        const int t2 = x.below(f[1]);
        f[2] = x.make(L, t2, x.sx(x.w2), toB(t2));
        const int c2 = x.c2();
        f[3] = x.make(c2, f[2].t, toR(c2), f[2].h);
        d.count = 3;
        break;
    }
    case 10: { // THREE_FIELDS_BIG_BOTTOM
        f[1] = x.make(L, T1, x.sx(x.w2), x.hB());
        const int c2 = x.c2();
        f[2] = x.make(c2, f[1].t, toR(c2), f[1].h);
        const int t3 = x.below(f[1]);
        f[3] = x.make(f[1].l, t3, W, toB(t3));
        d.count = 3;
        break;
    }
    case 11: { // FOUR_FIELDS_SQUARES
        f[1] = x.make(L, T1, x.sx(x.w2), x.hB());
        const int c2 = x.c2();
        f[2] = x.make(c2, f[1].t, toR(c2), f[1].h);
        const int t3 = x.below(f[1]);
        f[3] = x.make(f[1].l, t3, f[1].w, toB(t3));
        f[4] = x.make(f[2].l, f[3].t, f[2].w, f[3].h);
        d.count = 4;
        break;
    }
    case 12: { // FOUR_FIELDS_BIG_RIGHT
        f[1] = x.make(L, T1, x.sx(x.w2), x.hD());
        const int c2 = x.c2();
        f[2] = x.make(c2, f[1].t, toR(c2), toB(f[1].t));
        f[3] = x.make(L, x.below(f[1]), f[1].w, f[1].h);
        const int t4 = x.below(f[3]);
        f[4] = x.make(L, t4, f[1].w, toB(t4));
        d.count = 4;
        break;
    }
    case 13: { // FOUR_FIELDS_BIG_LEFT
        f[1] = x.make(L, T1, x.sx(x.w2), toB(T1));
        const int r1 = x.r1(f[1]);
        f[2] = x.make(r1, f[1].t, toR(r1), x.hD());
        f[3] = x.make(f[2].l, x.below(f[2]), f[2].w, f[2].h);
        const int t4 = x.below(f[3]);
        f[4] = x.make(f[2].l, t4, f[2].w, toB(t4));
        d.count = 4;
        break;
    }
    case 14: { // FOUR_FIELDS_THREE_TOP
        threeColumns(x, d, 1, 2, 3, T1, L, x.hB(), false);
        const int t4 = x.below(f[1]);
        f[4] = x.make(L, t4, W, toB(t4));
        d.count = 4;
        break;
    }
    case 15: { // FOUR_FIELDS_ONE_BIG_TOP
        f[1] = x.make(L, T, W, x.hA());
        d.noCaption[1] = true;
        const int t2 = x.below(f[1]);
        threeColumns(x, d, 2, 3, 4, t2, L, toB(t2), false);
        d.count = 4;
        break;
    }
    case 16: { // FIVE_FIELDS_THREE_TOP
        threeColumns(x, d, 1, 2, 3, T1, L, x.hB(), false);
        const int t4 = x.below(f[1]);
        f[4] = x.make(L, t4, x.sx(x.w2), toB(t4));
        const int c2 = x.c2();
        f[5] = x.make(c2, f[4].t, toR(c2), f[4].h);
        d.count = 5;
        break;
    }
    case 17: { // FIVE_FIELDS_TWO_TOP
        f[1] = x.make(L, T1, x.sx(x.w2), x.hB());
        const int c2 = x.c2();
        f[2] = x.make(c2, f[1].t, toR(c2), f[1].h);
        const int t3 = x.below(f[1]);
        threeColumns(x, d, 3, 4, 5, t3, f[1].l, toB(t3), false);
        d.count = 5;
        break;
    }
    case 18: { // FIVE_FIELDS_SQUARES_BIG_RIGHT
        // f[5] takes the right column with rightToB set, so it spans both rows. f[3] and f[4] sit
        // under f[1] and f[2], and both take f[1]'s width.
        threeColumns(x, d, 1, 2, 5, T1, L, x.hB(), true);
        const int t3 = x.below(f[1]);
        f[3] = x.make(L, t3, f[1].w, toB(t3));
        f[4] = x.make(f[2].l, f[3].t, f[1].w, f[3].h);
        d.count = 5;
        break;
    }
    case 19: { // FIVE_FIELDS_TWO_BIG_LEFT
        f[1] = x.make(L, T1, x.sx(x.w2), x.hB());
        const int r1 = x.r1(f[1]);
        f[2] = x.make(r1, f[1].t, toR(r1), x.hD());
        f[3] = x.make(f[2].l, x.below(f[2]), f[2].w, f[2].h);
        const int t4 = x.below(f[1]);
        f[4] = x.make(L, t4, f[1].w, toB(t4));
        const int t5 = x.below(f[3]);
        f[5] = x.make(f[2].l, t5, f[2].w, toB(t5));
        d.count = 5;
        break;
    }
    case 20: { // FIVE_FIELDS_TWO_LEFT_TOP_BIG
        // hE is a two-thirds share, so the tall f[1] lines up with the bottom of f[3]. f[4] then
        // starts under f[1], and f[5] shares f[4]'s top and height.
        f[1] = x.make(L, T1, x.sx(x.w2), x.hE());
        const int r1 = x.r1(f[1]);
        f[2] = x.make(r1, f[1].t, toR(r1), x.hD());
        f[3] = x.make(f[2].l, x.below(f[2]), f[2].w, f[2].h);
        const int t4 = x.below(f[1]);
        f[4] = x.make(L, t4, f[1].w, toB(t4));
        f[5] = x.make(f[2].l, f[4].t, f[2].w, f[4].h);
        d.count = 5;
        break;
    }
    case 21: { // FIVE_FIELDS_TWO_RIGHT_BOTTOM_BIG
        f[1] = x.make(L, T1, x.sx(x.w2), x.hD());
        const int c2 = x.c2();
        f[2] = x.make(c2, f[1].t, toR(c2), f[1].h);
        f[3] = x.make(L, x.below(f[1]), f[1].w, f[1].h);
        const int t4 = x.below(f[3]);
        f[4] = x.make(L, t4, f[1].w, toB(t4));
        f[5] = x.make(f[2].l, f[3].t, toR(f[2].l), toB(f[3].t));
        d.count = 5;
        break;
    }
    case 22: { // FIVE_FIELDS_BIG_LEFT
        f[1] = x.make(L, T1, x.sx(x.w2), toB(T1));
        const int c2 = x.c2();
        f[2] = x.make(c2, f[1].t, toR(c2), x.hF());
        f[3] = x.make(f[2].l, x.below(f[2]), f[2].w, f[2].h);
        f[4] = x.make(f[2].l, x.below(f[3]), f[2].w, f[2].h);
        const int t5 = x.below(f[4]);
        f[5] = x.make(f[2].l, t5, f[2].w, toB(t5));
        d.count = 5;
        break;
    }
    case 23: { // SIX_FIELDS_TWO_COLUMNS
        f[1] = x.make(L, T1, x.sx(x.w2), x.hD());
        const int c2 = x.c2();
        f[2] = x.make(c2, f[1].t, toR(c2), f[1].h);
        f[3] = x.make(L, x.below(f[1]), f[1].w, f[1].h);
        f[4] = x.make(f[2].l, f[3].t, toR(f[2].l), f[1].h);
        const int t5 = x.below(f[3]);
        f[5] = x.make(L, t5, f[1].w, toB(t5));
        f[6] = x.make(f[2].l, f[5].t, toR(f[2].l), toB(f[5].t));
        d.count = 6;
        break;
    }
    case 24: { // SEVEN_FIELDS_WEEK
        threeColumns(x, d, 1, 2, 3, T1, L, x.hB(), false);
        const int t4 = x.below(f[1]);
        f[4] = x.make(L, t4, f[1].w, toB(t4));
        f[5] = x.make(f[2].l, f[4].t, f[2].w, f[4].h);
        // The right column below f[3] is split into f[6] (height hF) and f[7], which reaches B.
        f[6] = x.make(f[3].l, f[4].t, toR(f[3].l), x.hF());
        const int t7 = x.below(f[6]);
        f[7] = x.make(f[3].l, t7, toR(f[3].l), toB(t7));
        d.count = 7;
        break;
    }
    case 25: { // NINE_FIELDS_THREE_COLUMNS
        threeColumns(x, d, 1, 2, 3, T1, L, x.hD(), false);
        f[4] = x.make(L, x.below(f[1]), f[1].w, f[1].h);
        f[5] = x.make(f[2].l, f[4].t, f[2].w, f[1].h);
        f[6] = x.make(f[3].l, f[4].t, toR(f[3].l), f[1].h);
        const int t7 = x.below(f[6]);
        f[7] = x.make(L, t7, f[1].w, toB(t7));
        f[8] = x.make(f[2].l, f[7].t, f[2].w, toB(f[7].t));
        f[9] = x.make(f[3].l, f[7].t, toR(f[3].l), toB(f[7].t));
        d.count = 9;
        break;
    }
    default:
        return false;
    }
    return true;
}

QRect toRect(const Box &b)
{
    return QRect(b.l, b.t, b.w, b.h);
}

// One value from 1/10000 of length to pixels.
int relativeToPixel(int value, int length, bool clip)
{
    if (value == 0)
        return 0;
    if (clip && value < 1)
        return 0;
    if (clip && value > 10000)
        return length;
    return roundHalfEven(length / (10000.0 / value));
}

// A non-positive length returns 0 instead of dividing by it. With clip, anything past the length
// becomes 10000; 200 of 800 gives 2500.
int pixelToRelative(int value, int length, bool clip)
{
    if (value == 0 || length <= 0)
        return 0;
    if (clip && value < 1)
        return 0;
    if (clip && value > length)
        return 10000;
    return roundHalfEven(static_cast<double>(value) / length * 10000.0);
}

} // namespace

// A linear search. The pointer points into fields, so it is invalid once that list changes;
// nullptr means no placement has that number.
const FieldPlacement *PageDesignLayout::placement(int fieldNumber) const
{
    for (const FieldPlacement &p : fields) {
        if (p.fieldNumber == fieldNumber)
            return &p;
    }
    return nullptr;
}

QRect titleLineRect(const LayoutValues &v)
{
    return QRect(v.gridStepX, v.gridStepY, v.pageWidth, v.titleLineHeight);
}

QRect descriptionLineRectForField(const LayoutValues &v, const QRect &field)
{
    // The caption keeps its field's left edge and width and sits descriptionLineOffset above the
    // field's top.
    return QRect(field.left(), field.top() - v.descriptionLineOffset, field.width(), v.descriptionLineHeight);
}

PageDesignLayout makePageDesign(const LayoutValues &values, int design, const PageLayout &pageLayout,
                                int existingTextFields)
{
    PageDesignLayout out;
    out.design = design;
    out.titleLine = titleLineRect(values);

    // Every existing field, up to kMaxFields, gets a placement in number order. A field not in use
    // is appended with shown false and empty rectangles, and hideFieldsFrom stays 0.
    if (design == FREEFORM) {
        out.fieldsLaidOut = true;
        const int existing = std::clamp(existingTextFields, 0, kMaxFields);
        for (int i = 1; i <= existing; ++i) {
            const FieldLayout &fl = pageLayout.field(i);
            FieldPlacement p;
            p.fieldNumber = i;
            if (fl.fieldInUse) {
                p.shown = true;
                // Clipping keeps the converted rectangle inside the notebook.
                p.field = relativeRectToPixels(fl.freeformRect, values.notebookWidth, values.notebookHeight, true);
                p.descriptionShown = fl.descriptionShown;
                if (p.descriptionShown)
                    p.descriptionLine = descriptionLineRectForField(values, p.field);
            }
            out.fields.append(p);
        }
        return out;
    }

    const DesignContext x(values);
    DesignFields d;
    // An unknown design leaves fieldsLaidOut false, so the caller places only the title line.
    if (!computeFixedDesign(x, design, d))
        return out; // no design: only the title line
    out.fieldsLaidOut = true;
    for (int i = 1; i <= d.count; ++i) {
        FieldPlacement p;
        p.fieldNumber = i;
        p.shown = true;
        p.field = toRect(d.f[i]);
        // For fixed designs, copyCaptionToTitle is exactly the opposite of descriptionShown.
        p.descriptionShown = !d.noCaption[i];
        p.copyCaptionToTitle = d.noCaption[i];
        if (p.descriptionShown)
            p.descriptionLine = descriptionLineRectForField(values, p.field);
        out.fields.append(p);
    }
    // The first field number past the design, so the fields that the design does not use get
    // hidden.
    out.hideFieldsFrom = d.count + 1;
    return out;
}

void makeAllFollowingPageElementsInvisible(PageLayout &layout, int firstField, int existingTextFields)
{
    // last is capped at kMaxFields. When firstField is above last, the loop does nothing.
    if (firstField < 1 || firstField > kMaxFields)
        return;
    const int last = std::min(existingTextFields, kMaxFields);
    for (int i = firstField; i <= last; ++i) {
        layout.field(i).descriptionShown = false;
        layout.field(i).fieldInUse = false;
    }
}

// Each coordinate is converted on its own. The minimum size, a twentieth of the notebook, applies
// even without clip.
QRect relativeRectToPixels(const QRect &relative, int notebookWidth, int notebookHeight, bool clip)
{
    int left = relativeToPixel(relative.left(), notebookWidth, clip);
    int top = relativeToPixel(relative.top(), notebookHeight, clip);
    int width = relativeToPixel(relative.width(), notebookWidth, clip);
    int height = relativeToPixel(relative.height(), notebookHeight, clip);
    const int minWidth = roundHalfEven(notebookWidth / 20.0);
    const int minHeight = roundHalfEven(notebookHeight / 20.0);
    width = std::max(width, minWidth);
    height = std::max(height, minHeight);
    // Example: width 800 gives a minimum of 40. A left edge of 790 is pulled back to 760, and a
    // width of 100 there is trimmed to 40.
    if (clip) {
        // A field that starts too near the right or bottom edge keeps its minimum size and is
        // moved back inside instead of shrinking to nothing, where nobody could reach it.
        if (left > notebookWidth - minWidth)
            left = std::max(0, notebookWidth - minWidth);
        if (top > notebookHeight - minHeight)
            top = std::max(0, notebookHeight - minHeight);
        if (left + width > notebookWidth)
            width = notebookWidth - left;
        if (top + height > notebookHeight)
            height = notebookHeight - top;
    }
    return QRect(left, top, width, height);
}

// Unlike the pixel direction, left and top are not pulled back; with clip, only width and height
// are trimmed so the rectangle ends at 10000.
QRect pixelRectToRelative(const QRect &pixels, int notebookWidth, int notebookHeight, bool clip)
{
    const int left = pixelToRelative(pixels.left(), notebookWidth, clip);
    const int top = pixelToRelative(pixels.top(), notebookHeight, clip);
    int width = pixelToRelative(pixels.width(), notebookWidth, clip);
    int height = pixelToRelative(pixels.height(), notebookHeight, clip);
    // The same numbers as the pixel minimum, applied to the stored units; files rely on it.
    width = std::max(width, roundHalfEven(notebookWidth / 20.0));
    height = std::max(height, roundHalfEven(notebookHeight / 20.0));
    if (clip) {
        if (left + width > 10000)
            width = 10000 - left;
        if (top + height > 10000)
            height = 10000 - top;
    }
    return QRect(left, top, width, height);
}

FullPageViewGeometry fullPageViewGeometry(const LayoutValues &v)
{
    FullPageViewGeometry g;
    // The field starts below the title line after two grid units, and its height is the field area
    // plus two units, both snapped to the Y grid.
    g.field = QRect(v.gridStepX, v.snapToGridY(v.gridStepY + v.titleLineHeight + 2 * v.gridUnitY), v.pageWidth,
                    v.snapToGridY(v.fieldsHeight + 2 * v.gridUnitY));
    g.descriptionLine = titleLineRect(v);
    g.minimizePanel = getControlBounds(v, u"pnlMinimizeField");
    return g;
}

bool fieldFillsWholeFieldArea(const LayoutValues &v, const QRect &field)
{
    // An exact comparison: a difference of a single pixel in any edge counts as not filling the
    // area.
    return field == QRect(v.gridStepX, v.fieldsTop, v.pageWidth, v.fieldsHeight);
}

MaximizePlan planMaximizeFieldToFullScreen(const LayoutValues &values, bool maximizeMode, bool freeformMode,
                                           const QRect &fieldBounds)
{
    MaximizePlan plan;
    // The two flags are independent, so a plan can both report the mode as already on and proceed.
    plan.reportAlreadyOn = maximizeMode;
    plan.proceed = !freeformMode && !fieldFillsWholeFieldArea(values, fieldBounds);
    return plan;
}

QString maximizeModeAlreadyOnText()
{
    return messages::bugReportTextWithHead(u"Error! Maximize Mode already on! ");
}

int freeformMinWidth(const LayoutValues &v)
{
    // Example: pageWidth 600 and gridUnitX 4.0 give (600 - 84) / 8 + 4 = 68.5, which is then
    // snapped to the X grid.
    return v.snapToGridX((v.pageWidth - 21 * v.gridUnitX) / 8 + v.gridUnitX);
}

int freeformMinHeight(const LayoutValues &v)
{
    return v.snapToGridY((v.fieldsHeight - 21 * v.gridUnitY) / 8 + v.gridUnitY);
}

DefaultCategoryDesign makeCategoryDesignTWO_PAGES_SQUARES_BIG(PageLayouts &pageLayouts,
                                                              std::array<int, kMaxPages> &tabToPage)
{
    // Every page is reset before the two defaults are written, so any design left over from before
    // is cleared.
    for (int i = 0; i < kMaxPages; ++i) {
        pageLayouts[static_cast<std::size_t>(i)].pageDesign = DESIGN_UNDEFINED;
        tabToPage[static_cast<std::size_t>(i)] = i;
    }
    DefaultCategoryDesign d;
    d.numberOfPages = 2;
    d.pageDesigns = {{1, FOUR_FIELDS_SQUARES}, {2, ONE_FIELD}};
    for (const auto &[page, design] : d.pageDesigns)
        pageLayouts[static_cast<std::size_t>(page - 1)].pageDesign = static_cast<std::uint8_t>(design);
    return d;
}

} // namespace lc::pagemodel
