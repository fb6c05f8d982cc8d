#include "pagemodel/WindowBehaviour.h"

#include <QTest>

using namespace lc::pagemodel;

class TestWindowBehaviour : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resizeDefersWhileSizing();
    void resizeIgnoredInSpecialModes();
    void endOfSizeDrag();
    void imageListCells_data();
    void imageListCells();
    void windowLengthOnScreen_data();
    void windowLengthOnScreen();
};

void TestWindowBehaviour::resizeDefersWhileSizing()
{
    const ResizePlan sizing = planFormResize(false, false, false, true);
    QVERIFY(!sizing.ignore && sizing.layoutWindow && sizing.finishRename);
    QCOMPARE(sizing.pages, PagesRelayout::CurrentPageOnly);
    QCOMPARE(planFormResize(false, false, false, false).pages, PagesRelayout::AllPages);
    const PlaceControlsPlan deferred = planPlaceWindowControls(true);
    QVERIFY(deferred.antiFlickerTimerEnabled);
    QVERIFY(!deferred.setNotebookRectNow);
    QVERIFY(!deferred.rebuildCategoryButtonImages);
    const PlaceControlsPlan now = planPlaceWindowControls(false);
    QVERIFY(!now.antiFlickerTimerEnabled && now.setNotebookRectNow && now.rebuildCategoryButtonImages);
}

void TestWindowBehaviour::resizeIgnoredInSpecialModes()
{
    QVERIFY(planFormResize(true, false, false, false).ignore);
    QVERIFY(planFormResize(false, true, false, false).ignore);
    QVERIFY(planFormResize(false, false, true, false).ignore);
}

void TestWindowBehaviour::endOfSizeDrag()
{
    QVERIFY(planExitSizeMove(true, false, false).ignore);
    const ExitSizeMovePlan normal = planExitSizeMove(false, false, false);
    QVERIFY(normal.setUserDataChanged && normal.placeControls && normal.relayoutAllPages);
    const ExitSizeMovePlan fullPage = planExitSizeMove(false, true, false);
    QVERIFY(fullPage.placeControls && !fullPage.relayoutAllPages);
    QVERIFY(!planExitSizeMove(false, false, true).relayoutAllPages);
}

void TestWindowBehaviour::imageListCells_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<QRect>>("cells");
    QTest::newRow("strip of 10, take 10")
        << QSize(92, 260) << QSize(92, 26) << 10
        << QList<QRect>{{0, 0, 92, 26},   {0, 26, 92, 26},  {0, 52, 92, 26},  {0, 78, 92, 26},  {0, 104, 92, 26},
                        {0, 130, 92, 26}, {0, 156, 92, 26}, {0, 182, 92, 26}, {0, 208, 92, 26}, {0, 234, 92, 26}};
    QTest::newRow("grid, row by row") << QSize(20, 25) << QSize(10, 10) << 0
                                      << QList<QRect>{
                                             {0, 0, 10, 10}, {10, 0, 10, 10}, {0, 10, 10, 10}, {10, 10, 10, 10}};
    QTest::newRow("count limits") << QSize(20, 20) << QSize(10, 10) << 3
                                  << QList<QRect>{{0, 0, 10, 10}, {10, 0, 10, 10}, {0, 10, 10, 10}};
    QTest::newRow("cell larger than picture") << QSize(5, 5) << QSize(10, 10) << 1 << QList<QRect>{};
    QTest::newRow("empty cell") << QSize(5, 5) << QSize(0, 10) << 1 << QList<QRect>{};
}

void TestWindowBehaviour::imageListCells()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, cell);
    QFETCH(int, count);
    QFETCH(QList<QRect>, cells);
    QCOMPARE(lc::pagemodel::imageListCells(picture, cell, count), cells);
}

void TestWindowBehaviour::windowLengthOnScreen_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("length");
    QTest::newRow("90 % of 1920") << 9000 << 1920 << 1728;
    QTest::newRow("the whole screen") << 10000 << 1080 << 1080;
    QTest::newRow("ten screens wide: the screen") << 100000 << 1920 << 1920;
    QTest::newRow("just over the screen") << 10001 << 1080 << 1080;
    QTest::newRow("below the minimum") << 1000 << 1080 << 345;
    QTest::newRow("screen smaller than the minimum") << 100000 << 300 << 345;
    QTest::newRow("negative share") << -5 << 1080 << 345;
    QTest::newRow("halves to even") << 5000 << 1081 << 540;
}

void TestWindowBehaviour::windowLengthOnScreen()
{
    QFETCH(int, zoom);
    QFETCH(int, screen);
    QFETCH(int, length);
    QCOMPARE(lc::pagemodel::windowLengthOnScreen(zoom, screen, 345), length);
}

QTEST_APPLESS_MAIN(TestWindowBehaviour)
#include "tst_windowbehaviour.moc"
