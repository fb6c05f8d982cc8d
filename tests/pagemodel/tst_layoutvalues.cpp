/*
 * Checks LayoutValues as built by computeLayoutValues from a window height, a client width, a
 * further height and the screen height. It covers half-to-even rounding, the screen classes chosen
 * by height, the column width threshold, and a fully worked 1200 x 800 example. It also covers
 * per-class derived values, rich edit zoom, font sizes, grid snapping, a window too small for a
 * page, the rectangles of named controls and category buttons, and the window's resize hit zones.
 * Most expected numbers trace back to that one example, with a 1040 x 698 notebook and a 5.2 x
 * 3.49 grid.
 */
#include "pagemodel/LayoutValues.h"
#include "pagemodel/Rounding.h"

#include <QTest>

using namespace lc::pagemodel;

class TestLayoutValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundingIsHalfToEven_data();
    void roundingIsHalfToEven();
    void screenClass_data();
    void screenClass();
    void columnWidthThreshold_data();
    void columnWidthThreshold();
    void example1200x800();
    void perClassDerivedValues_data();
    void perClassDerivedValues();
    void richEditZoom_data();
    void richEditZoom();
    void fontSizes_data();
    void fontSizes();
    void snapping_data();
    void snapping();
    void zeroSizedPageAreaHasNoGrid();
    void controlRectangles();
    void categoryButtons();
    void resizeBand_data();
    void resizeBand();
};

void TestLayoutValues::roundingIsHalfToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    // Exact halves go to the even neighbour (0.5 to 0, 1.5 and 2.5 to 2, -2.5 to -2). Other values
    // round to the nearest, so 34.9 gives 35.
    QTest::newRow("0.5") << 0.5 << 0;
    QTest::newRow("1.5") << 1.5 << 2;
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("-2.5") << -2.5 << -2;
    QTest::newRow("34.9") << 34.9 << 35;
    QTest::newRow("10.5") << 10.5 << 10;
}

void TestLayoutValues::roundingIsHalfToEven()
{
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(roundHalfEven(value), expected);
    // These ratio checks are the same for every row. 25 / 2 = 12.5 gives 12, 27 / 2 = 13.5 gives
    // 14, -25 / 2 = -12.5 gives -12 and 10 / -4 = -2.5 gives -2.
    QCOMPARE(roundHalfEvenRatio(25, 2), 12);
    QCOMPARE(roundHalfEvenRatio(27, 2), 14);
    QCOMPARE(roundHalfEvenRatio(-25, 2), -12);
    QCOMPARE(roundHalfEvenRatio(10, -4), -2);
}

void TestLayoutValues::screenClass_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("screenClass");
    // A height above 750 is large, 451 to 750 is medium, and 450 or less is small.
    QTest::newRow("751") << 751 << int(SCREENCLASS_LARGE);
    QTest::newRow("750") << 750 << int(SCREENCLASS_MEDIUM);
    QTest::newRow("451") << 451 << int(SCREENCLASS_MEDIUM);
    QTest::newRow("450") << 450 << int(SCREENCLASS_SMALL);
    QTest::newRow("345") << 345 << int(SCREENCLASS_SMALL);
}

void TestLayoutValues::screenClass()
{
    QFETCH(int, height);
    QFETCH(int, screenClass);
    QCOMPARE(int(computeLayoutValues(height, 1000, height - 40, 1080).screenClass), screenClass);
}

void TestLayoutValues::columnWidthThreshold_data()
{
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("columnWidth");
    QTest::addColumn<int>("notebookWidth");
    QTest::addColumn<int>("buttonWidth");
    // The column widens from 100 to 150 at client width 1271. In both rows the notebook width is
    // the client width - column width - 60 (1270 - 100 - 60 = 1110, 1271 - 150 - 60 = 1061).
    QTest::newRow("1270") << 1270 << 100 << 1110 << 92;
    QTest::newRow("1271") << 1271 << 150 << 1061 << 137;
}

void TestLayoutValues::columnWidthThreshold()
{
    QFETCH(int, clientWidth);
    QFETCH(int, columnWidth);
    QFETCH(int, notebookWidth);
    QFETCH(int, buttonWidth);
    const LayoutValues v = computeLayoutValues(900, clientWidth, 860, 1080);
    QCOMPARE(v.columnWidth, columnWidth);
    QCOMPARE(v.notebookWidth, notebookWidth);
    QCOMPARE(v.buttonWidth, buttonWidth);
}

void TestLayoutValues::example1200x800()
{
    // The grid units split the notebook into 200 cells each way: 1040 / 200 = 5.2 and 698 / 200 =
    // 3.49. The page width is 1040 - 10 = 1030.
    const LayoutValues v = computeLayoutValues(800, 1200, 800, 1080);
    QCOMPARE(int(v.screenClass), int(SCREENCLASS_LARGE));
    QCOMPARE(v.columnWidth, 100);
    QCOMPARE(v.notebookWidth, 1040);
    QCOMPARE(v.notebookHeight, 698);
    QCOMPARE(v.gridUnitX, 5.2);
    QCOMPARE(v.gridUnitY, 3.49);
    QCOMPARE(v.gridStepX, 5);
    QCOMPARE(v.gridStepY, 3);
    QCOMPARE(v.titleLineHeight, 35);
    QCOMPARE(v.descriptionLineHeight, 31);
    QCOMPARE(v.descriptionLineOffset, 38);
    QCOMPARE(v.pageWidth, 1030);
    QCOMPARE(v.fieldsTop, 52);
    QCOMPARE(v.fieldsHeight, 642);
    // The tab strip starts below the notebook and the scroll bar: 30 + 698 + 14 = 742.
    QCOMPARE(v.tabStripTop, 742);
    QCOMPARE(v.buttonsTop, 97);
    QCOMPARE(v.columnLeft, 1079);
    QCOMPARE(v.columnHeight, 674);
    QCOMPARE(v.buttonHeight, 26);
    QCOMPARE(v.buttonGap, 6);
    QCOMPARE(v.columnButtonLeft, 1089);
    QCOMPARE(v.fontScaleWindow(), 0.78);
    QCOMPARE(v.fontScaleScreen(), 1.05);
}

void TestLayoutValues::perClassDerivedValues_data()
{
    QTest::addColumn<int>("windowHeight");
    QTest::addColumn<int>("notebookHeight");
    QTest::addColumn<int>("buttonsTop");
    QTest::addColumn<int>("buttonHeight");
    QTest::addColumn<int>("buttonGap");
    // medium: 0 + 600 - 60 - 14 - 31 = 495; column 495 - 30 - 0 + 44 = 509; 509 / 25 = 20; 20*5/19 = 5
    QTest::newRow("medium") << 640 << 495 << 68 << 20 << 5;
    // small: 0 + 400 - 60 - 12 - 31 = 297; column 297 - 30 - 20 + 114 = 361; 361 / 23 = 15; 15*5/35 = 2
    QTest::newRow("small") << 440 << 297 << 33 << 15 << 2;
}

void TestLayoutValues::perClassDerivedValues()
{
    QFETCH(int, windowHeight);
    QFETCH(int, notebookHeight);
    QFETCH(int, buttonsTop);
    QFETCH(int, buttonHeight);
    QFETCH(int, buttonGap);
    const LayoutValues v = computeLayoutValues(windowHeight, 800, windowHeight - 40, 1080);
    QCOMPARE(v.notebookHeight, notebookHeight);
    QCOMPARE(v.buttonsTop, buttonsTop);
    QCOMPARE(v.buttonHeight, buttonHeight);
    QCOMPARE(v.buttonGap, buttonGap);
}

void TestLayoutValues::richEditZoom_data()
{
    QTest::addColumn<int>("windowHeight");
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<int>("zoom");
    // The zoom depends on the window-to-screen height ratio and on the screen class, as the row
    // names trace.
    QTest::newRow("90% large -> 100") << 900 << 1000 << 100;
    QTest::newRow("75% large") << 750 * 2 << 2000 << 88; // 1500 > 750: large, 88 stays
    QTest::newRow("75% medium") << 600 << 800 << 88;
    QTest::newRow("90% medium stays 95") << 720 << 800 << 95;
    QTest::newRow("p 87 -> 100 - 6 (6.5 to even)") << 609 << 700 << 94;
    QTest::newRow("full screen") << 1080 << 1080 << 100;
    // A screen height of 0 gives 100 instead of a ratio.
    QTest::newRow("no screen height") << 800 << 0 << 100;
}

void TestLayoutValues::richEditZoom()
{
    QFETCH(int, windowHeight);
    QFETCH(int, screenHeight);
    QFETCH(int, zoom);
    QCOMPARE(computeLayoutValues(windowHeight, 1200, windowHeight, screenHeight).richEditZoom, zoom);
}

void TestLayoutValues::fontSizes_data()
{
    QTest::addColumn<int>("windowHeight");
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("userSize");
    QTest::addColumn<int>("expected");
    // In these rows a user size n gives n + 5 (3 to 8, 7 to 12, 4 to 9). Automatic text size 10.5
    // rounds half to even to 10 and is kept between 8 and 11. An automatic title at window scale
    // 0.78 is 0.78 * 19 = 14.82, which gives 15. The search box ignores the user size, and an
    // unknown kind gives 0.
    QTest::newRow("text user 3") << 800 << 1080 << "TextField" << 3 << 8;
    QTest::newRow("text auto 1080 -> 10.5 to 10") << 800 << 1080 << "TextField" << 0 << 10;
    QTest::newRow("text auto limited to 8") << 800 << 600 << "TextField" << 0 << 8;
    QTest::newRow("text auto limited to 11") << 800 << 2160 << "TextField" << 0 << 11;
    QTest::newRow("title auto large") << 1024 << 1080 << "Title" << 0 << 19;
    QTest::newRow("title auto 800: 0.78*19") << 800 << 1080 << "Title" << 0 << 15;
    QTest::newRow("description auto medium: 0.62*16") << 640 << 1080 << "Description" << 0 << 10;
    QTest::newRow("title user size") << 800 << 1080 << "Title" << 7 << 12;
    QTest::newRow("category auto") << 800 << 1080 << "Category" << 0 << 9;
    QTest::newRow("title at least 5") << 200 << 1080 << "Title" << 0 << 5;
    QTest::newRow("tabs auto small") << 400 << 1080 << "AdvTabSet" << 0 << 7;
    QTest::newRow("tabs user") << 400 << 1080 << "AdvTabSet" << 4 << 9;
    QTest::newRow("search box ignores user size") << 640 << 1080 << "edtSearchBox" << 12 << 7;
    QTest::newRow("unknown kind") << 640 << 1080 << "Nothing" << 0 << 0;
}

void TestLayoutValues::fontSizes()
{
    QFETCH(int, windowHeight);
    QFETCH(int, screenHeight);
    QFETCH(QString, kind);
    QFETCH(int, userSize);
    QFETCH(int, expected);
    const LayoutValues v = computeLayoutValues(windowHeight, 1000, windowHeight - 40, screenHeight);
    QCOMPARE(getFontSizeOfElement(v, kind, userSize), expected);
}

void TestLayoutValues::snapping_data()
{
    QTest::addColumn<double>("length");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // gridUnitX 5.2, gridUnitY 3.49
    QTest::newRow("zero is one unit") << 0.0 << 5 << 3;
    QTest::newRow("negative is one unit") << -40.0 << 5 << 3;
    QTest::newRow("1029.6") << 1029.6 << 1030 << 1030;
    QTest::newRow("x limited to 200 units, y not") << 5000.0 << 1040 << 5001;
    QTest::newRow("86.49") << 86.49 << 88 << 87;
}

void TestLayoutValues::snapping()
{
    QFETCH(double, length);
    QFETCH(int, x);
    QFETCH(int, y);
    const LayoutValues v = computeLayoutValues(800, 1200, 800, 1080);
    QCOMPARE(v.snapToGridX(length), x);
    QCOMPARE(v.snapToGridY(length), y);
}

void TestLayoutValues::zeroSizedPageAreaHasNoGrid()
{
    // With client width 100 the notebook width is 100 - 100 - 60 = -60. The grid units are then 0,
    // every snap gives 0, and the page width is held at 0 instead of going negative.
    const LayoutValues v = computeLayoutValues(100, 100, 60, 1080);
    QVERIFY(v.notebookWidth < 0);
    QVERIFY(v.notebookHeight < 0);
    QCOMPARE(v.gridUnitX, 0.0);
    QCOMPARE(v.gridUnitY, 0.0);
    QCOMPARE(v.snapToGridX(100), 0);
    QCOMPARE(v.snapToGridY(100), 0);
    QCOMPARE(v.pageWidth, 0);
}

void TestLayoutValues::controlRectangles()
{
    const LayoutValues v = computeLayoutValues(800, 1200, 800, 1080);
    // Rectangles are keyed by control name. The notebook sits at (30, 30) with the notebook size,
    // and the scroll bar lies directly below it at 30 + 698 = 728, 5 px in on each side with the
    // page width 1030.
    const QHash<QString, QRect> r = placeWindowControls(v);
    QCOMPARE(r.value("ntbNotebook"), QRect(30, 30, 1040, 698));
    QCOMPARE(r.value("scbScrollBar"), QRect(35, 728, 1030, 14));
    QCOMPARE(r.value("AdvTabSet"), QRect(64, 742, 972, 38));
    QCOMPARE(r.value("pnlNewTab"), QRect(31, 742, 34, 38));
    QCOMPARE(r.value("pnlDeleteTab"), QRect(1035, 742, 34, 38));
    QCOMPARE(r.value("edtSearchBox"), QRect(912, 2, 104, 25));
    QCOMPARE(r.value("JvPanelQuitSearch"), QRect(1045, 2, 25, 25));
    QCOMPARE(r.value("JvPanelStartSearch"), QRect(1018, 2, 25, 25));
    // The search box and its two buttons stand in a row from left to right, without overlapping.
    QVERIFY(r.value("edtSearchBox").right() < r.value("JvPanelStartSearch").left());
    QVERIFY(r.value("JvPanelStartSearch").right() < r.value("JvPanelQuitSearch").left());
    QCOMPARE(r.value("pnlMinimizeField"), QRect(975, 82, 44, 44));
    QCOMPARE(r.value("imgExitIcon"), QRect(1178, 5, 19, 19));
    QCOMPARE(r.value("imgMaximizeIcon"), QRect(1158, 5, 19, 19));
    QCOMPARE(r.value("imgMinimizeIcon"), QRect(1138, 5, 19, 19));
    QCOMPARE(r.value("pnlImageMainMenu"), QRect(5, 5, 18, 11));
    // sw = 75, sh = 674 / 35 = 19: left 46 + 1089 - 37, top 800 - 9 - 17
    QCOMPARE(r.value("cbtSaveButton"), QRect(1098, 774, 75, 19));
    QCOMPARE(r.value("pnlFreeform"), QRect(30, 30, 1040, 51));
    QCOMPARE(r.value("imgFreeformToggleDescription"), QRect(378, 1, 101, 47));
    QCOMPARE(r.value("xpbFreeformOkay"), QRect(948, 2, 80, 21));
    QCOMPARE(r.value("xpbFreeformCancel"), QRect(948, 25, 80, 21));
    QCOMPARE(r.value("sttFreeformLabel"), QRect(489, 1, 449, 46));
    // getControlBounds returns the same rectangle as the map, and an unknown name falls back to
    // QRect(100, 100, 100, 100).
    QCOMPARE(getControlBounds(v, u"imgExitIcon"), QRect(1178, 5, 19, 19));
    QCOMPARE(getControlBounds(v, u"somethingElse"), QRect(100, 100, 100, 100));

    // The margins come from a smaller 600 x 900 layout, and the start margin can be negative.
    const TabStripMargins m = tabStripMargins(computeLayoutValues(600, 900, 560, 1080));
    QCOMPARE(m.startMargin, -7);
    QCOMPARE(m.leftMargin, 10);
    QCOMPARE(m.rightMargin, 6);
    // The window shape is one pixel larger than the window in each direction.
    QCOMPARE(windowShape(1200, 800).rect, QRect(0, 0, 1201, 801));
}

void TestLayoutValues::categoryButtons()
{
    const LayoutValues v = computeLayoutValues(800, 1200, 800, 1080);
    // Button 1 without the flag starts at columnButtonLeft 1089 and buttonsTop 97, with
    // buttonWidth 92 and buttonHeight 26. Button 3 with the flag starts at columnLeft 1079, and
    // its top is 97 + 2 * (26 + 6) = 161.
    QCOMPARE(categoryButtonRect(v, 1, false), QRect(1089, 97, 92, 26));
    QCOMPARE(categoryButtonRect(v, 3, true), QRect(1079, 161, 92, 26));
}

void TestLayoutValues::resizeBand_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("zone");
    // On a 1200 x 800 window the band reaches 10 px in from each edge: x or y 10, x 1190 and y 790
    // still count as border, while (11, 11) is client.
    QTest::newRow("bottom-right 5 from both edges") << 1195 << 795 << int(WindowHitZone::BottomRight);
    QTest::newRow("bottom-left") << 10 << 790 << int(WindowHitZone::BottomLeft);
    QTest::newRow("top-left") << 0 << 0 << int(WindowHitZone::TopLeft);
    QTest::newRow("top-right") << 1190 << 10 << int(WindowHitZone::TopRight);
    QTest::newRow("left") << 3 << 400 << int(WindowHitZone::Left);
    QTest::newRow("right") << 1199 << 400 << int(WindowHitZone::Right);
    QTest::newRow("top") << 600 << 10 << int(WindowHitZone::Top);
    QTest::newRow("bottom") << 600 << 790 << int(WindowHitZone::Bottom);
    QTest::newRow("client just inside") << 11 << 11 << int(WindowHitZone::Client);
}

void TestLayoutValues::resizeBand()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, zone);
    QCOMPARE(int(resizeBandHitTest(x, y, 1200, 800)), zone);
}

// QTEST_APPLESS_MAIN creates no application object, which is enough because only layout numbers
// are computed.
QTEST_APPLESS_MAIN(TestLayoutValues)
#include "tst_layoutvalues.moc"
