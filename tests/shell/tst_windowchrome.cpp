#include "shell/WindowChrome.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace lc::shell;

class TestWindowChrome : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resizeBand_data();
    void resizeBand();
    void roundedRegion();
    void skinPaintsPageWhite();
};

void TestWindowChrome::resizeBand_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("edges");
    const int L = Qt::LeftEdge, R = Qt::RightEdge, T = Qt::TopEdge, B = Qt::BottomEdge;
    // Window 400 × 300.
    QTest::newRow("bottom-right 5 from both") << QPoint(395, 295) << (R | B);
    QTest::newRow("bottom-left") << QPoint(10, 290) << (L | B);
    QTest::newRow("top-left") << QPoint(0, 0) << (L | T);
    QTest::newRow("top-right") << QPoint(390, 10) << (R | T);
    QTest::newRow("left") << QPoint(10, 150) << L;
    QTest::newRow("right") << QPoint(390, 150) << R;
    QTest::newRow("top") << QPoint(200, 10) << T;
    QTest::newRow("bottom") << QPoint(200, 290) << B;
    QTest::newRow("just inside") << QPoint(11, 11) << 0;
    QTest::newRow("client") << QPoint(200, 150) << 0;
}

void TestWindowChrome::resizeBand()
{
    QFETCH(QPoint, point);
    QFETCH(int, edges);
    QCOMPARE(int(resizeEdgesAt(point, QSize(400, 300))), edges);
}

void TestWindowChrome::roundedRegion()
{
    const QRegion region = roundedWindowRegion(QSize(400, 300));
    QVERIFY(region.contains(QPoint(200, 150)));
    QVERIFY(region.contains(QPoint(200, 0)));
    QVERIFY(region.contains(QPoint(399, 150)));
    QVERIFY(!region.contains(QPoint(0, 0)));
    QVERIFY(!region.contains(QPoint(0, 299)));
    QVERIFY(region.contains(QPoint(1, 1)));
    QVERIFY(!region.contains(QPoint(400, 150)));
}

void TestWindowChrome::skinPaintsPageWhite()
{
    QImage image(400, 300, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    SkinGeometry g;
    g.client = image.size();
    g.notebook = QRect(30, 30, 240, 200);
    g.columnLeft = 290;
    paintSkin(painter, g);
    painter.end();
    QCOMPARE(image.pixelColor(150, 130), QColor(247, 251, 254));
    const QColor frame = image.pixelColor(15, 150);
    QVERIFY(frame.blue() > frame.red()); // the blue family, not black
    QVERIFY(frame.red() > 150);
}

QTEST_MAIN(TestWindowChrome)
#include "tst_windowchrome.moc"
