#include "pagemodel/ElementNames.h"
#include "pagemodel/Neighbours.h"

#include <QTest>

using namespace lc;
using namespace lc::pagemodel;

Q_DECLARE_METATYPE(Direction)

class TestNeighbours : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fourSquares_data();
    void fourSquares();
    void tiesAndTouching();
    void excludedAndHiddenAreSkipped();
    void shapeTolerance();
};

void TestNeighbours::fourSquares_data()
{
    QTest::addColumn<int>("fromType");
    QTest::addColumn<int>("fromNumber");
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<int>("toType"); // -1: none
    QTest::addColumn<int>("toNumber");
    const int T = ELEMENT_TITLELINE, D = ELEMENT_DESCRIPTIONLINE, F = ELEMENT_TEXTFIELD;
    QTest::newRow("right of field 1 is field 2") << F << 1 << Direction::Right << F << 2;
    QTest::newRow("right of caption 1 is caption 2") << D << 1 << Direction::Right << D << 2;
    QTest::newRow("below field 1 is caption 3") << F << 1 << Direction::Down << D << 3;
    QTest::newRow("above field 1 is caption 1") << F << 1 << Direction::Up << D << 1;
    QTest::newRow("above caption 1 is the title") << D << 1 << Direction::Up << T << 1;
    QTest::newRow("left of field 1 is none") << F << 1 << Direction::Left << -1 << 0;
    QTest::newRow("above the title is none") << T << 1 << Direction::Up << -1 << 0;
    QTest::newRow("below caption 4 is field 4") << D << 4 << Direction::Down << F << 4;
    QTest::newRow("left of field 4 is field 3") << F << 4 << Direction::Left << F << 3;
    // The title spans both columns; caption 1 comes first in collection order at equal distance.
    QTest::newRow("below the title is caption 1") << T << 1 << Direction::Down << D << 1;
}

void TestNeighbours::fourSquares()
{
    QFETCH(int, fromType);
    QFETCH(int, fromNumber);
    QFETCH(Direction, direction);
    QFETCH(int, toType);
    QFETCH(int, toNumber);
    const PageDesignLayout layout = makePageDesign(computeLayoutValues(800, 1200, 800, 1080), FOUR_FIELDS_SQUARES);
    QList<PageElementRef> refs;
    const QList<NeighbourCandidate> candidates = candidatesOfPage(layout, &refs);
    const int from = refs.indexOf(PageElementRef{fromType, fromNumber});
    QVERIFY(from >= 0);
    const int found = findNeighbour(candidates.at(from).bounds, candidates, direction);
    if (toType < 0) {
        QCOMPARE(found, -1);
    } else {
        QVERIFY(found >= 0);
        QCOMPARE(refs.at(found), (PageElementRef{toType, toNumber}));
    }
}

void TestNeighbours::tiesAndTouching()
{
    const QRect ref(100, 200, 200, 50); // centre x 200
    // Same bottom edge: the covering one wins even though listed later and off-centre.
    QList<NeighbourCandidate> c{{QRect(150, 100, 100, 50)}, {QRect(0, 100, 900, 50)}};
    QCOMPARE(findNeighbour(ref, c, Direction::Up), 1);
    // Neither covers: the strictly nearer centre wins.
    c = {{QRect(20, 100, 100, 50)}, {QRect(180, 100, 60, 50)}};
    QCOMPARE(findNeighbour(ref, c, Direction::Up), 1);
    // Equal distance: the first collected stays.
    c = {{QRect(100, 100, 100, 50)}, {QRect(200, 100, 100, 50)}};
    QCOMPARE(findNeighbour(ref, c, Direction::Up), 0);
    // A nearer one beats a covering one further away.
    c = {{QRect(0, 10, 900, 50)}, {QRect(280, 120, 100, 50)}};
    QCOMPARE(findNeighbour(ref, c, Direction::Up), 1);
    // Touching is not above.
    c = {{QRect(100, 150, 200, 50)}};
    QCOMPARE(findNeighbour(ref, c, Direction::Up), -1);
    // Outside the band (right edge exactly at the band start still counts).
    c = {{QRect(0, 100, 99, 50)}, {QRect(0, 100, 100, 50)}};
    QCOMPARE(findNeighbour(ref, c, Direction::Up), 1);
    // A tolerance widens the band.
    c = {{QRect(0, 100, 95, 50)}};
    QCOMPARE(findNeighbour(ref, c, Direction::Up), -1);
    QCOMPARE(findNeighbour(ref, c, Direction::Up, 5), 0);
    // Left and right compare right edges and Left.
    c = {{QRect(0, 200, 50, 50)}, {QRect(60, 210, 30, 10)}, {QRect(400, 200, 50, 50)}, {QRect(350, 0, 20, 199)}};
    QCOMPARE(findNeighbour(ref, c, Direction::Left), 1);
    QCOMPARE(findNeighbour(ref, c, Direction::Right), 2);
}

void TestNeighbours::excludedAndHiddenAreSkipped()
{
    const QRect ref(100, 200, 200, 50);
    QList<NeighbourCandidate> c{{QRect(100, 150, 200, 40), true, true},
                                {QRect(100, 100, 200, 40), false, false},
                                {QRect(100, 50, 200, 40), true, false}};
    QCOMPARE(findNeighbour(ref, c, Direction::Up), 2);
}

void TestNeighbours::shapeTolerance()
{
    const LayoutValues wide = computeLayoutValues(800, 1200, 800, 1080); // 5.2 x 3.49
    QCOMPARE(shapeBandTolerance(wide, Direction::Up), 5);
    QCOMPARE(shapeBandTolerance(wide, Direction::Left), 2);
    // A notebook narrower than 450 pixels gives a negative tolerance: a narrower band.
    const LayoutValues narrow = computeLayoutValues(500, 500, 460, 1080); // 340 wide: 1.7
    QCOMPARE(shapeBandTolerance(narrow, Direction::Down), -2);
}

QTEST_APPLESS_MAIN(TestNeighbours)
#include "tst_neighbours.moc"
