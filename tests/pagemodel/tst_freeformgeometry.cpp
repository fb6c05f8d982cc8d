/*
 * Checks the geometry of freeform pages. It covers the shape frame around a field and its caption,
 * the hit zones of a shape, and the limits a drag may reach given the page margins and
 * neighbouring fields. It also covers stepwise dragging that clamps the shape and snaps the field
 * to the grid, the final snap on release, the search for a free place to insert a field, and
 * splitting a field in two. Every case uses the layout of an 800 x 1200 window with a 5.2 x 3.49
 * grid, and the comments trace the snapping arithmetic.
 */
#include "pagemodel/ElementNames.h"
#include "pagemodel/FreeformGeometry.h"
#include "pagemodel/PageDesignGeometry.h"

#include <QTest>

using namespace lc;
using namespace lc::pagemodel;

namespace {

LayoutValues example()
{
    return computeLayoutValues(800, 1200, 800, 1080); // notebook 1040 x 698
}

QList<QRect> shapesOf(const PageDesignLayout &layout, const LayoutValues &v)
{
    // There is one shape frame per field of the layout, in field order.
    QList<QRect> shapes;
    for (const FieldPlacement &f : layout.fields)
        shapes.append(shapeFrameForField(v, f.field, f.descriptionShown, f.descriptionLine));
    return shapes;
}

} // namespace

class TestFreeformGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shapeFrames();
    void hitZones_data();
    void hitZones();
    void dragLimits();
    void upperTextField();
    void draggingRightEdgeStopsAtTheLimit();
    void shrinkingKeepsTheMinimumAndTheFieldFollows();
    void movingStaysInside();
    void releaseSnapsFieldAndFitsShape();
    void insertPlace();
    void split_data();
    void split();
};

void TestFreeformGeometry::shapeFrames()
{
    const LayoutValues v = example();
    // The frame grows the field by 5 px on each side. With a caption its top is the caption's top
    // minus 5: 49 - 5 = 44, and the bottom is 365 + 5 = 370, so the height is 327.
    QCOMPARE(shapeFrameForField(v, QRect(5, 87, 510, 279), true, QRect(5, 49, 510, 31)), QRect(0, 44, 520, 327));
    QCOMPARE(shapeFrameForField(v, QRect(5, 52, 1030, 642), false, QRect()), QRect(0, 47, 1040, 652));
}

void TestFreeformGeometry::hitZones_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("zone");
    // shape 200 x 100
    QTest::newRow("20 inside left and top") << 20 << 20 << 1;
    QTest::newRow("21 inside: top") << 21 << 20 << 2;
    QTest::newRow("21 inside both: move") << 21 << 21 << 9;
    QTest::newRow("left") << 0 << 50 << 8;
    QTest::newRow("bottom-left") << 10 << 85 << 7;
    QTest::newRow("right band is 25") << 175 << 50 << 4;
    QTest::newRow("26 from the right: move") << 174 << 50 << 9;
    QTest::newRow("top-right") << 190 << 0 << 3;
    QTest::newRow("bottom-right") << 200 << 100 << 5;
    QTest::newRow("bottom") << 100 << 80 << 6;
    QTest::newRow("outside") << 100 << 130 << 0;
}

void TestFreeformGeometry::hitZones()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, zone);
    QCOMPARE(getShapeHitZone(x, y, 200, 100), zone);
}

void TestFreeformGeometry::dragLimits()
{
    const LayoutValues v = example();
    // Margins only: sy(52 + 3.49) - 5 = 49 without caption; sy(52 + 31 + 3.49) - 38 - 5 = 44 with.
    QCOMPARE(computeDragLimits(v, true, {}, {}, {}, {}), (DragLimits{0, 51, 1040, 699}));
    QCOMPARE(computeDragLimits(v, false, {}, {}, {}, {}).top, 44);
    // Neighbours: gapX = round(15.6) - 5 = 11, gapY = round(10.47) = 10.
    const DragLimits l = computeDragLimits(v, false, QRect(5, 87, 510, 279), QRect(5, 87, 510, 279),
                                           QRect(530, 87, 505, 279), QRect(5, 419, 510, 275));
    QCOMPARE(l, (DragLimits{526, 371, 519, 414}));
}

void TestFreeformGeometry::upperTextField()
{
    const LayoutValues v = example();
    // refs and candidates are parallel lists, so candidates[i] describes the element refs[i].
    const PageDesignLayout layout = makePageDesign(v, FOUR_FIELDS_SQUARES);
    QList<PageElementRef> refs;
    QList<NeighbourCandidate> candidates = candidatesOfPage(layout, &refs);
    const QList<QRect> shapes = shapesOf(layout, v);
    // select excludes the chosen field's own text field and caption, but never the title, so the
    // search cannot find the shape's own elements.
    auto select = [&](int field) {
        for (int i = 0; i < refs.size(); ++i)
            candidates[i].excluded = refs.at(i).fieldNumber == field && refs.at(i).type != ELEMENT_TITLELINE;
    };
    select(3);
    // Field 3 lies below field 1 in this design, so text field 1 is the one found above it.
    const std::optional<int> above3 = upperTextFieldForShape(v, shapes.at(2), candidates, refs);
    QVERIFY(above3.has_value());
    QCOMPARE(refs.at(*above3), (PageElementRef{ELEMENT_TEXTFIELD, 1}));
    select(1);
    QVERIFY(!upperTextFieldForShape(v, shapes.at(0), candidates, refs).has_value()); // only the title above
}

void TestFreeformGeometry::draggingRightEdgeStopsAtTheLimit()
{
    const LayoutValues v = example();
    const DragLimits limits{0, 44, 1040, 699};
    const Edges shape{0, 44, 520, 371};
    // The arguments after the limits are the minimum width 120 and height 73, as the shrink test
    // below shows by stopping the width at 120.
    DragStep s = dragShapeStep(v, shape, 4, 400, 0, limits, 120, 73, true);
    QCOMPARE(s.shape.right, 920); // 520 + 400 stays below the limit 1040
    s = dragShapeStep(v, Edges{0, 44, 920, 371}, 4, 400, 0, limits, 120, 73, true);
    QCOMPARE(s.shape.right, 920); // 1320 is beyond the limit and 920 inside it: unchanged
    s = dragShapeStep(v, Edges{0, 44, 1100, 371}, 4, 5, 0, limits, 120, 73, true);
    QCOMPARE(s.shape.right, 1040);      // lies beyond: lowered to the limit
    QVERIFY(!s.fieldWidth.has_value()); // growing: the field follows on release only
}

void TestFreeformGeometry::shrinkingKeepsTheMinimumAndTheFieldFollows()
{
    const LayoutValues v = example();
    const DragLimits limits{0, 44, 1040, 699};
    // Moving the right edge by -450 would leave 70 px, so it stops at 0 + 120 = 120.
    DragStep s = dragShapeStep(v, Edges{0, 44, 520, 371}, 4, -450, 0, limits, 120, 73, true);
    QCOMPARE(s.shape.right, 120); // kept at the minimum from the opposite edge
    // While shrinking, the field follows at once. Its left is the shape's left plus 5, and its
    // width 110 is snapped to the grid.
    QVERIFY(s.fieldLeft && s.fieldWidth);
    // On the grid of 5.2 x 3.49: 5 -> 1 unit = 5, 110 -> 21 units = 109.2 -> 109.
    QCOMPARE(*s.fieldLeft, 5);
    QCOMPARE(*s.fieldWidth, 109);
    QVERIFY(!s.fieldTop);
    // Dragging the left edge right shrinks from the left.
    s = dragShapeStep(v, Edges{0, 44, 520, 371}, 8, 450, 0, limits, 120, 73, true);
    QCOMPARE(s.shape.left, 400);
    // Pulling the top down with a caption: the caption moves with the top.
    s = dragShapeStep(v, Edges{0, 44, 520, 371}, 2, 0, 100, limits, 120, 73, true);
    QCOMPARE(s.shape.top, 144);
    // The caption's top stays 5 below the shape's top: 144 + 5 = 149.
    QCOMPARE(*s.descriptionTop, 149);
    // Field top 144 + 38 + 5 = 187 -> 54 units = 188.46 -> 188; height 371 - 188 - 5 = 178 -> 51
    // units = 177.99 -> 178.
    QCOMPARE(*s.fieldTop, 188);
    QCOMPARE(*s.fieldHeight, 178);
}

void TestFreeformGeometry::movingStaysInside()
{
    const LayoutValues v = example();
    const DragLimits limits{0, 44, 1040, 699};
    // A move that would cross the right limit does not move horizontally but still vertically.
    DragStep s = dragShapeStep(v, Edges{500, 100, 1000, 300}, 9, 100, 50, limits, 120, 73, false);
    QCOMPARE(s.shape, (Edges{500, 150, 1000, 350}));
    // A shape that starts past the left limit is pulled back to 0, even by a small move.
    s = dragShapeStep(v, Edges{-10, 100, 400, 300}, 9, -5, 0, limits, 120, 73, false);
    QCOMPARE(s.shape.left, 0); // pulled back inside
    // Moving never sets field values, unlike resizing.
    QVERIFY(!s.fieldLeft && !s.fieldTop);
}

void TestFreeformGeometry::releaseSnapsFieldAndFitsShape()
{
    const LayoutValues v = example();
    ReleasedShape r = releaseShape(v, QRect(3, 40, 300, 200), true);
    // 8 -> 2 units = 10.4 -> 10; 45 -> 13 units = 45.37 -> 45; height 200 - 38 - 10 = 152 -> 44
    // units = 153.56 -> 154.
    QCOMPARE(r.field.left(), 10);
    QCOMPARE(r.descriptionLine.top(), 45);
    // The field sits one description-line offset, 38 px, below its caption.
    QCOMPARE(r.field.top(), r.descriptionLine.top() + 38);
    QCOMPARE(r.field.height(), 154);
    // The shape is rebuilt from the snapped field, so shape and field agree after release.
    QCOMPARE(r.shape, shapeFrameForField(v, r.field, true, r.descriptionLine));
    r = releaseShape(v, QRect(3, 40, 300, 200), false);
    // Width 290 -> 56 units = 291.2 -> 291; height 190 -> 54 units = 188.46 -> 188.
    QCOMPARE(r.field, QRect(10, 45, 291, 188));
    QCOMPARE(r.shape, shapeFrameForField(v, r.field, false, {}));
}

void TestFreeformGeometry::insertPlace()
{
    const LayoutValues v = example();
    // An empty page: the top-left corner.
    QCOMPARE(findInsertPlace(v, 120, 73, {}), std::optional<QRect>(QRect(5, 91, 120, 35)));
    // A full page has no place.
    const QList<QRect> full = shapesOf(makePageDesign(v, FOUR_FIELDS_SQUARES), v);
    QCOMPARE(findInsertPlace(v, 120, 73, full), std::nullopt);
    // Next to a field in the top-left corner, in reading order.
    const QList<QRect> one{QRect(0, 44, 520, 327)};
    const std::optional<QRect> place = findInsertPlace(v, 120, 73, one);
    QVERIFY(place.has_value());
    QVERIFY(!place->intersects(one.first()));
    QVERIFY(place->top() < 150);
    // Point (600, 100) lies right of the shape, whose right edge is 519, so it is free. Point
    // (100, 100) lies inside the shape.
    QVERIFY(isFreeSpaceAtPoint(600, 100, one));
    QVERIFY(!isFreeSpaceAtPoint(100, 100, one));
}

void TestFreeformGeometry::split_data()
{
    QTest::addColumn<QRect>("field");
    QTest::addColumn<bool>("caption");
    QTest::addColumn<bool>("tooSmall");
    QTest::addColumn<bool>("sideBySide");
    QTest::addColumn<QRect>("after");
    QTest::addColumn<QRect>("added");
    // nw = round(150) - round(7.8) = 142; new Left = 100 + 142 + 16
    QTest::newRow("300 x 80 side by side")
        << QRect(100, 100, 300, 80) << false << false << true << QRect(100, 100, 142, 80) << QRect(258, 100, 142, 80);
    // round(200 - 5.235) = 195; new Top = 100 + 195 + 10
    QTest::newRow("200 x 400 one above the other") << QRect(100, 100, 200, 400) << false << false << false
                                                   << QRect(100, 100, 200, 195) << QRect(100, 305, 200, 195);
    // with caption: round(200 - (10.47 + 38) / 2) = 176; new Top = 100 + 176 + 10 + 38
    QTest::newRow("with caption") << QRect(100, 100, 200, 400) << true << false << false << QRect(100, 100, 200, 176)
                                  << QRect(100, 324, 200, 176);
    // A 100 x 100 field is not split. The field comes back unchanged and the new field is a null
    // rect.
    QTest::newRow("too small") << QRect(100, 100, 100, 100) << false << true << false << QRect(100, 100, 100, 100)
                               << QRect();
}

void TestFreeformGeometry::split()
{
    QFETCH(QRect, field);
    QFETCH(bool, caption);
    QFETCH(bool, tooSmall);
    QFETCH(bool, sideBySide);
    QFETCH(QRect, after);
    QFETCH(QRect, added);
    const LayoutValues v = example();
    // The test builds the shape as the field plus 5 px on each side, and 43 px above when there is
    // a caption (caption offset 38 + 5).
    const QRect shape = field.adjusted(-5, caption ? -43 : -5, 5, 5);
    const SplitResult r = splitField(v, field, shape, caption, 120, 73);
    QCOMPARE(r.tooSmall, tooSmall);
    QCOMPARE(r.sideBySide, sideBySide);
    QCOMPARE(r.field, after);
    QCOMPARE(r.newField, added);
    // After a split the shape keeps its top-left corner and fits the shrunk field: its width is
    // the field width + 10, and its height is the field height + 10, plus 38 with a caption.
    if (!tooSmall) {
        QCOMPARE(r.shape.left(), shape.left());
        QCOMPARE(r.shape.top(), shape.top());
        QCOMPARE(r.shape.width(), r.field.width() + 10);
        QCOMPARE(r.shape.height(), r.field.height() + (caption ? 38 : 0) + 10);
    }
}

QTEST_APPLESS_MAIN(TestFreeformGeometry)
#include "tst_freeformgeometry.moc"
