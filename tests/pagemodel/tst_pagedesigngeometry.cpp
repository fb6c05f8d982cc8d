/*
 * Checks the page-design geometry code against hand-worked pixel rectangles for the example
 * notebook, which is 1040 x 698 pixels. Each test builds `LayoutValues` with `computeLayoutValues`
 * and then places a design with `makePageDesign`, or calls a single conversion or planning helper.
 * The two helpers in the anonymous namespace flatten a layout into field and caption rectangle
 * lists, so whole designs can be compared with `QCOMPARE`. The other tests cover freeform pages,
 * conversion between the stored 0..10000 units and pixels, hiding trailing fields, the full-page
 * view, the maximize plan and the default two-page category.
 */
#include "pagemodel/PageDesignGeometry.h"
#include "base/Messages.h"

#include <QTest>

using namespace lc;
using namespace lc::pagemodel;

namespace {

// The worked example: client 1200 x 800 gives a notebook of 1040 x 698.
LayoutValues example()
{
    // Argument order as used in `everyDesignFitsWithoutOverlap`: window height, window width,
    // height again, then 1080.
    return computeLayoutValues(800, 1200, 800, 1080);
}

// Keeps the order of `layout.fields`, so index i holds field number i + 1 in laid-out designs.
QList<QRect> fieldRects(const PageDesignLayout &layout)
{
    QList<QRect> out;
    for (const FieldPlacement &p : layout.fields)
        out.append(p.field);
    return out;
}

// Fields whose caption is hidden are skipped, so this list can be shorter than `fieldRects` and
// its indices need not match field numbers.
QList<QRect> descriptionRects(const PageDesignLayout &layout)
{
    QList<QRect> out;
    for (const FieldPlacement &p : layout.fields) {
        if (p.descriptionShown)
            out.append(p.descriptionLine);
    }
    return out;
}

} // namespace

class TestPageDesignGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titleLineIsTheSameForEveryDesign();
    void workedExample_data();
    void workedExample();
    void moreDesignsByHand_data();
    void moreDesignsByHand();
    void noCaptionFields();
    void designsWithoutFieldsOnlyPlaceTheTitle();
    void everyDesignFitsWithoutOverlap_data();
    void everyDesignFitsWithoutOverlap();
    void middleColumnHasEqualGaps();
    void freeformPlacesStoredRectangles();
    void relativeToPixels_data();
    void relativeToPixels();
    void pixelsToRelative_data();
    void pixelsToRelative();
    void hidingFollowingFieldsClearsTheirFlags();
    void fullPageView();
    void maximizePlan();
    void freeformMinimumSize();
    void defaultCategoryDesign();
};

void TestPageDesignGeometry::titleLineIsTheSameForEveryDesign()
{
    const LayoutValues v = example();
    // The range includes the designs without fields (0, 26, 27), so the title line is placed even
    // when no fields are.
    for (int d = 0; d <= 27; ++d)
        QCOMPARE(makePageDesign(v, d).titleLine, QRect(5, 3, 1030, 35));
}

void TestPageDesignGeometry::workedExample_data()
{
    QTest::addColumn<int>("design");
    QTest::addColumn<QList<QRect>>("fields");
    QTest::addColumn<QList<QRect>>("descriptions");
    // The single field fills the notebook width minus 5 on each side: 1040 - 2 * 5 = 1030. It ends
    // at 52 + 642 = 694, the bottom that every design reaches in this notebook.
    QTest::newRow("ONE_FIELD") << 2 << QList<QRect>{{5, 52, 1030, 642}} << QList<QRect>{};
    // The columns are 510 and 505 wide with a 15 pixel gap (5 + 510 = 515, next at 530). Each
    // caption is 31 high and sits above its field: 49 + 31 = 80, and the field starts at 87.
    QTest::newRow("FOUR_FIELDS_SQUARES")
        << 11 << QList<QRect>{{5, 87, 510, 279}, {530, 87, 505, 279}, {5, 419, 510, 275}, {530, 419, 505, 275}}
        << QList<QRect>{{5, 49, 510, 31}, {530, 49, 505, 31}, {5, 381, 510, 31}, {530, 381, 505, 31}};
    // The middle column is one pixel narrower (332), and both gaps are 16: 5 + 333 = 338 to 354,
    // and 354 + 332 = 686 to 702.
    QTest::newRow("THREE_FIELDS_VERTICAL")
        << 5 << QList<QRect>{{5, 87, 333, 607}, {354, 87, 332, 607}, {702, 87, 333, 607}}
        << QList<QRect>{{5, 49, 333, 31}, {354, 49, 332, 31}, {702, 49, 333, 31}};
}

void TestPageDesignGeometry::moreDesignsByHand_data()
{
    // The same notebook, worked out by hand with the named heights and column lefts of the
    // designs (hA, hC, hD, hE, hF, r1).
    QTest::addColumn<int>("design");
    QTest::addColumn<QList<QRect>>("fields");
    // The last field takes the rounding remainder so that it ends at 694: 401 + 293 = 694, while
    // the first is 297 high.
    QTest::newRow("TWO_FIELDS_HORIZONTAL") << 3 << QList<QRect>{{5, 52, 1030, 297}, {5, 401, 1030, 293}};
    // Again the last field is 3 pixels taller (181) and ends at 513 + 181 = 694.
    QTest::newRow("THREE_FIELDS_HORIZONTAL")
        << 6 << QList<QRect>{{5, 52, 1030, 178}, {5, 283, 1030, 178}, {5, 513, 1030, 181}};
    QTest::newRow("FIVE_FIELDS_TWO_LEFT_TOP_BIG")
        << 20
        << QList<QRect>{
               {5, 87, 510, 387}, {530, 87, 505, 164}, {530, 304, 505, 164}, {5, 527, 510, 167}, {530, 527, 505, 167}};
    QTest::newRow("FIVE_FIELDS_BIG_LEFT") << 22
                                          << QList<QRect>{{5, 87, 510, 607},
                                                          {530, 87, 505, 112},
                                                          {530, 251, 505, 112},
                                                          {530, 415, 505, 112},
                                                          {530, 579, 505, 115}};
    // The bottom row is 174 high instead of 164 and ends at 520 + 174 = 694.
    QTest::newRow("NINE_FIELDS_THREE_COLUMNS")
        << 25 << QList<QRect>{{5, 87, 333, 164},  {354, 87, 332, 164},  {702, 87, 333, 164},
                              {5, 304, 333, 164}, {354, 304, 332, 164}, {702, 304, 333, 164},
                              {5, 520, 333, 174}, {354, 520, 332, 174}, {702, 520, 333, 174}};
}

void TestPageDesignGeometry::moreDesignsByHand()
{
    QFETCH(int, design);
    QFETCH(QList<QRect>, fields);
    QCOMPARE(fieldRects(makePageDesign(example(), design)), fields);
}

void TestPageDesignGeometry::workedExample()
{
    QFETCH(int, design);
    QFETCH(QList<QRect>, fields);
    QFETCH(QList<QRect>, descriptions);
    const PageDesignLayout layout = makePageDesign(example(), design);
    // Designs with fields set `fieldsLaidOut`. The field-less ones clear it, as the test further
    // down checks.
    QVERIFY(layout.fieldsLaidOut);
    QCOMPARE(fieldRects(layout), fields);
    QCOMPARE(descriptionRects(layout), descriptions);
    // In fixed designs the first field number to hide is one past the last placed field, for
    // example 5 for FOUR_FIELDS_SQUARES.
    QCOMPARE(layout.hideFieldsFrom, int(fields.size()) + 1);
    for (int i = 0; i < layout.fields.size(); ++i)
        QCOMPARE(layout.fields.at(i).fieldNumber, i + 1);
}

void TestPageDesignGeometry::noCaptionFields()
{
    // The first field goes without caption exactly in designs 2, 3, 6, 9 and 15.
    const LayoutValues v = example();
    // Design 2 is ONE_FIELD, so its single field has no caption and the inner loop runs zero
    // times.
    for (int d = 2; d <= 25; ++d) {
        const PageDesignLayout layout = makePageDesign(v, d);
        const bool expected = d == 2 || d == 3 || d == 6 || d == 9 || d == 15;
        QCOMPARE(layout.fields.first().copyCaptionToTitle, expected);
        QCOMPARE(layout.fields.first().descriptionShown, !expected);
        for (int i = 1; i < layout.fields.size(); ++i) {
            QVERIFY(layout.fields.at(i).descriptionShown);
            QVERIFY(!layout.fields.at(i).copyCaptionToTitle);
        }
        // The number of placed fields must agree with `getFieldNumberByPageDesign` for every
        // design with fields.
        QCOMPARE(int(layout.fields.size()), getFieldNumberByPageDesign(d));
    }
}

void TestPageDesignGeometry::designsWithoutFieldsOnlyPlaceTheTitle()
{
    // Out-of-range values (255, -1) behave like the field-less designs: no fields and
    // `hideFieldsFrom` 0.
    for (int d : {0, 26, 255, -1}) {
        const PageDesignLayout layout = makePageDesign(example(), d);
        QVERIFY(!layout.fieldsLaidOut);
        QVERIFY(layout.fields.isEmpty());
        QCOMPARE(layout.hideFieldsFrom, 0);
    }
}

void TestPageDesignGeometry::everyDesignFitsWithoutOverlap_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<int>("windowHeight");
    QTest::addColumn<int>("design");
    const struct {
        const char *name;
        int w, h;
    } sizes[] = {{"large 1200x800", 1200, 800}, {"large 1920x1080", 1920, 1080}, {"medium 800x600", 800, 600},
                 {"medium 751x451", 751, 451},  {"small 640x450", 640, 450},     {"small minimum 400x345", 400, 345}};
    // Six window sizes times designs 2..25 give 144 data rows. The smallest, 400 x 345, is where
    // rounding is most likely to produce empty or overlapping rectangles.
    for (const auto &s : sizes) {
        for (int d = 2; d <= 25; ++d)
            QTest::addRow("%s design %d", s.name, d) << s.w << s.h << d;
    }
}

void TestPageDesignGeometry::everyDesignFitsWithoutOverlap()
{
    QFETCH(int, windowWidth);
    QFETCH(int, windowHeight);
    QFETCH(int, design);
    // The third argument repeats the window height, as in `example()`.
    const LayoutValues v = computeLayoutValues(windowHeight, windowWidth, windowHeight, 1080);
    const PageDesignLayout layout = makePageDesign(v, design);

    QList<QRect> all{layout.titleLine};
    all += fieldRects(layout);
    all += descriptionRects(layout);
    // The allowed area runs from the grid step margins to the right edge `gridStepX + pageWidth`
    // and the bottom edge `fieldsTop + fieldsHeight`. For the example these are 1035 and 694.
    const QRect page(v.gridStepX, v.gridStepY, v.pageWidth, v.fieldsTop + v.fieldsHeight - v.gridStepY);
    const QRect notebook(0, 0, v.notebookWidth, v.notebookHeight);
    for (const QRect &r : all) {
        QVERIFY2(r.width() > 0 && r.height() > 0,
                 qPrintable(QStringLiteral("empty %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        QVERIFY2(page.contains(r), qPrintable(QStringLiteral("outside the margins: %1,%2 %3x%4")
                                                  .arg(r.x())
                                                  .arg(r.y())
                                                  .arg(r.width())
                                                  .arg(r.height())));
        QVERIFY(notebook.contains(r));
    }
    // Fields and description lines keep the right and bottom margin exactly.
    int right = 0;
    int bottom = 0;
    // `x + width` and `y + height` are exclusive edges, one past `QRect::right()` and `bottom()`.
    // The comparisons below therefore test that the margins are met exactly, not merely respected.
    for (const QRect &r : fieldRects(layout)) {
        right = std::max(right, r.x() + r.width());
        bottom = std::max(bottom, r.y() + r.height());
    }
    QCOMPARE(right, v.gridStepX + v.pageWidth);
    QCOMPARE(bottom, v.fieldsTop + v.fieldsHeight);
    // `QRect::intersects` is false for rectangles that only share an edge, so adjacent rectangles
    // with no gap would still pass.
    for (int i = 0; i < all.size(); ++i) {
        for (int j = i + 1; j < all.size(); ++j) {
            QVERIFY2(!all.at(i).intersects(all.at(j)), qPrintable(QStringLiteral("%1,%2 %3x%4 overlaps %5,%6 %7x%8")
                                                                      .arg(all.at(i).x())
                                                                      .arg(all.at(i).y())
                                                                      .arg(all.at(i).width())
                                                                      .arg(all.at(i).height())
                                                                      .arg(all.at(j).x())
                                                                      .arg(all.at(j).y())
                                                                      .arg(all.at(j).width())
                                                                      .arg(all.at(j).height())));
        }
    }
}

void TestPageDesignGeometry::middleColumnHasEqualGaps()
{
    // Window widths are 1.5 times the height: 1200, 900 and 600.
    for (int h : {800, 600, 400}) {
        const LayoutValues v = computeLayoutValues(h, h * 3 / 2, h, 1080);
        // Each of these designs must place at least fields 1, 2 and 3, because the `placement`
        // results are dereferenced directly. The check is the THREE_FIELDS_VERTICAL pattern, where
        // both gaps are 16.
        for (int d : {5, 14, 16, 24, 25}) {
            const PageDesignLayout layout = makePageDesign(v, d);
            const QRect a = layout.placement(1)->field;
            const QRect b = layout.placement(2)->field;
            const QRect c = layout.placement(3)->field;
            QCOMPARE(b.left() - (a.left() + a.width()), c.left() - (b.left() + b.width()));
        }
    }
}

void TestPageDesignGeometry::freeformPlacesStoredRectangles()
{
    const LayoutValues v = example();
    PageLayout page;
    // Field 2's flags keep the field but not its caption. Field 3's flags hide the field, and with
    // it the caption.
    page.field(1) = {true, true, QRect(0, 0, 5000, 5000)};
    page.field(2) = {false, true, QRect(9000, 9000, 5000, 5000)};
    page.field(3) = {true, false, QRect(100, 100, 100, 100)};
    page.field(4) = {true, true, QRect(0, 0, 0, 0)};
    page.field(5) = {true, true, QRect(1000, 1000, 1000, 1000)}; // does not exist: not created
    // Only 4 fields exist, so field 5's stored rectangle is ignored and exactly 4 placements come
    // back.
    const PageDesignLayout layout = makePageDesign(v, FREEFORM, page, 4);
    QVERIFY(layout.fieldsLaidOut);
    QCOMPARE(layout.hideFieldsFrom, 0);
    QCOMPARE(layout.fields.size(), 4);
    // 5000 of 10000 is half the notebook: 1040 / 2 = 520 and 698 / 2 = 349.
    QCOMPARE(layout.fields.at(0).field, QRect(0, 0, 520, 349));
    QVERIFY(layout.fields.at(0).descriptionShown);
    // The caption keeps the field's width and sits above it, 31 high and ending 7 pixels above the
    // field's top (-38 + 31 = -7). At the top edge this puts it at negative coordinates.
    QCOMPARE(layout.fields.at(0).descriptionLine, QRect(0, -38, 520, 31));
    // clipped at the notebook's right and bottom edge
    QCOMPARE(layout.fields.at(1).field, QRect(936, 628, 104, 70));
    // Field 2 is shown even though its caption is not.
    QVERIFY(layout.fields.at(1).shown);
    QVERIFY(!layout.fields.at(1).descriptionShown);
    QVERIFY(!layout.fields.at(2).shown);
    QVERIFY(!layout.fields.at(2).descriptionShown);
    // An all-zero stored rectangle still gets the 52 x 35 pixel minimum.
    QCOMPARE(layout.fields.at(3).field, QRect(0, 0, 52, 35));
}

void TestPageDesignGeometry::relativeToPixels_data()
{
    QTest::addColumn<QRect>("relative");
    QTest::addColumn<bool>("clip");
    QTest::addColumn<QRect>("pixels");
    // Stored units map linearly, with 10000 meaning the full width or height of the notebook.
    QTest::newRow("half") << QRect(5000, 5000, 5000, 5000) << true << QRect(520, 349, 520, 349);
    QTest::newRow("zero gets the minimum") << QRect(0, 0, 0, 0) << true << QRect(0, 0, 52, 35);
    // 9000 is 90 %: 936 of 1040 and 628 of 698 (628.2 rounded). The size is cut to what remains:
    // 1040 - 936 = 104 and 698 - 628 = 70.
    QTest::newRow("clipped to the edges") << QRect(9000, 9000, 5000, 5000) << true << QRect(936, 628, 104, 70);
    QTest::newRow("beyond 10000 is the full length") << QRect(0, 0, 12000, 12000) << true << QRect(0, 0, 1040, 698);
    // The origin is moved to 0, but the size is not reduced by the cut-off part: 20 % gives 208 x
    // 140 (139.6 rounded).
    QTest::newRow("negative clipped to 0") << QRect(-500, -1, 2000, 2000) << true << QRect(0, 0, 208, 140);
    // Without clipping, -500 becomes -52 and 12000 becomes 1248 (120 % of 1040).
    QTest::newRow("unclipped keeps negative and overlong")
        << QRect(-500, 9000, 12000, 5000) << false << QRect(-52, 628, 1248, 349);
    // Starting at the far edge the field keeps its minimum size inside the notebook.
    QTest::newRow("at the far edge") << QRect(10000, 10000, 100, 100) << true << QRect(988, 663, 52, 35);
}

void TestPageDesignGeometry::relativeToPixels()
{
    QFETCH(QRect, relative);
    QFETCH(bool, clip);
    QFETCH(QRect, pixels);
    QCOMPARE(relativeRectToPixels(relative, 1040, 698, clip), pixels);
}

void TestPageDesignGeometry::pixelsToRelative_data()
{
    QTest::addColumn<QRect>("pixels");
    QTest::addColumn<bool>("clip");
    QTest::addColumn<QRect>("relative");
    // Pixels are converted back with rounding to the nearest unit. For example 5 / 1040 * 10000 =
    // 48.08 gives 48, and 87 / 698 * 10000 = 1246.4 gives 1246.
    QTest::newRow("worked example field 1") << QRect(5, 87, 510, 279) << false << QRect(48, 1246, 4904, 3997);
    // The minimum in stored units is the pixel minimum: 52 and 35, not 500.
    QTest::newRow("tiny field raised to 52 x 35") << QRect(10, 10, 1, 1) << false << QRect(96, 143, 52, 35);
    // 1000 / 1040 gives 9615 and 600 / 698 gives 8596. With clipping the size is cut to the rest
    // of 10000: 385 and 1404.
    QTest::newRow("clipped") << QRect(1000, 600, 500, 500) << true << QRect(9615, 8596, 385, 1404);
    // A rectangle covering the whole notebook and more clips to the full 0..10000 range.
    QTest::newRow("beyond the edges, clipped") << QRect(-3, 0, 2000, 2000) << true << QRect(0, 0, 10000, 10000);
}

void TestPageDesignGeometry::pixelsToRelative()
{
    QFETCH(QRect, pixels);
    QFETCH(bool, clip);
    QFETCH(QRect, relative);
    QCOMPARE(pixelRectToRelative(pixels, 1040, 698, clip), relative);
    // With a zero-sized notebook the call must still return, with its origin at 0,0.
    QCOMPARE(pixelRectToRelative(pixels, 0, 0, clip).topLeft(), QPoint(0, 0)); // no division by zero
}

void TestPageDesignGeometry::hidingFollowingFieldsClearsTheirFlags()
{
    PageLayout page;
    // Fields 1..64 all start in use with a caption and a stored rectangle, so any change is easy
    // to detect.
    for (int i = 1; i <= 64; ++i)
        page.field(i) = {true, true, QRect(1, 2, 3, 4)};
    PageLayout copy = page;
    // Start 0 and start 65 (past the 64 fields) change nothing. The `QCOMPARE` with the untouched
    // original proves it.
    makeAllFollowingPageElementsInvisible(copy, 0, 64);
    makeAllFollowingPageElementsInvisible(copy, 65, 64);
    QCOMPARE(copy, page);
    // Only the two flags are cleared. The stored freeform rectangle survives, so the field can
    // come back in the same place.
    makeAllFollowingPageElementsInvisible(copy, 64, 64);
    QVERIFY(!copy.field(64).fieldInUse);
    QVERIFY(!copy.field(64).descriptionShown);
    QCOMPARE(copy.field(64).freeformRect, QRect(1, 2, 3, 4));
    QVERIFY(copy.field(63).fieldInUse);
    // Clearing from field 2 stops at the given count 5: field 5 is cleared, field 6 is not, and
    // field 1 before the start stays in use.
    makeAllFollowingPageElementsInvisible(copy, 2, 5); // only existing text fields
    QVERIFY(copy.field(1).fieldInUse);
    QVERIFY(!copy.field(5).fieldInUse);
    QVERIFY(copy.field(6).fieldInUse);
}

void TestPageDesignGeometry::fullPageView()
{
    const FullPageViewGeometry g = fullPageViewGeometry(example());
    // The field ends at 45 + 649 = 694, the same bottom as in the designs. The caption line takes
    // the title line's rectangle.
    QCOMPARE(g.field, QRect(5, 45, 1030, 649));
    QCOMPARE(g.descriptionLine, QRect(5, 3, 1030, 35));
    QCOMPARE(g.minimizePanel, QRect(975, 82, 44, 44));
}

void TestPageDesignGeometry::maximizePlan()
{
    const LayoutValues v = example();
    const QRect field(5, 87, 510, 279);
    // The middle flag set to true blocks the plan, while setting the first flag only asks for the
    // "already on" report and still proceeds.
    MaximizePlan p = planMaximizeFieldToFullScreen(v, false, false, field);
    QVERIFY(p.proceed);
    QVERIFY(!p.reportAlreadyOn);
    p = planMaximizeFieldToFullScreen(v, false, true, field);
    QVERIFY(!p.proceed);
    // ONE_FIELD already fills the field area
    p = planMaximizeFieldToFullScreen(v, false, false, QRect(5, 52, 1030, 642));
    QVERIFY(!p.proceed);
    p = planMaximizeFieldToFullScreen(v, true, false, field);
    QVERIFY(p.reportAlreadyOn);
    QVERIFY(p.proceed);
    QVERIFY(maximizeModeAlreadyOnText().startsWith(u"Error! Maximize Mode already on! This is - likely - "));
}

void TestPageDesignGeometry::freeformMinimumSize()
{
    // Both minimums come from the example notebook's layout values.
    QCOMPARE(freeformMinWidth(example()), 120);
    QCOMPARE(freeformMinHeight(example()), 73);
}

void TestPageDesignGeometry::defaultCategoryDesign()
{
    PageLayouts layouts{};
    std::array<int, kMaxPages> tabToPage{};
    for (int i = 0; i < kMaxPages; ++i) {
        // Every page starts with design 7 and a reversed tab map, so the test can see both being
        // overwritten.
        layouts[i].pageDesign = 7;
        tabToPage[i] = kMaxPages - 1 - i;
    }
    const DefaultCategoryDesign d = makeCategoryDesignTWO_PAGES_SQUARES_BIG(layouts, tabToPage);
    QCOMPARE(d.numberOfPages, 2);
    // The pairs are 1-based page numbers with their design: 11 is FOUR_FIELDS_SQUARES and 2 is
    // ONE_FIELD. All later pages get design 0, which has no fields.
    QCOMPARE(d.pageDesigns, (QList<std::pair<int, int>>{{1, 11}, {2, 2}}));
    QCOMPARE(int(layouts[0].pageDesign), 11);
    QCOMPARE(int(layouts[1].pageDesign), 2);
    for (int i = 2; i < kMaxPages; ++i)
        QCOMPARE(int(layouts[i].pageDesign), 0);
    // The tab map is reset to the identity.
    for (int i = 0; i < kMaxPages; ++i)
        QCOMPARE(tabToPage[i], i);
}

QTEST_APPLESS_MAIN(TestPageDesignGeometry)
#include "tst_pagedesigngeometry.moc"
