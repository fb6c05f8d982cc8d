#include "shell/WindowChrome.h"

#include "shell/MainWindow.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QToolTip>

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
    void snapToScreenEdges_data();
    void snapToScreenEdges();
    void dragOnTheFrameSnaps();
    void bottomLeftCornerHint_data();
    void bottomLeftCornerHint();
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

void TestWindowChrome::snapToScreenEdges_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QPoint>("expected");
    // Work area (0, 0) - (1919, 1039); the window is 400 × 300.
    QTest::newRow("free in the middle") << QRect(500, 400, 400, 300) << QPoint(500, 400);
    QTest::newRow("10 from the left") << QRect(10, 400, 400, 300) << QPoint(0, 400);
    QTest::newRow("11 from the left") << QRect(11, 400, 400, 300) << QPoint(11, 400);
    QTest::newRow("past the left by 8") << QRect(-8, 400, 400, 300) << QPoint(0, 400);
    QTest::newRow("near the right") << QRect(1515, 400, 400, 300) << QPoint(1520, 400);
    QTest::newRow("near the top") << QRect(500, 6, 400, 300) << QPoint(500, 0);
    QTest::newRow("near the bottom") << QRect(500, 745, 400, 300) << QPoint(500, 740);
    QTest::newRow("top-left corner") << QRect(-3, 9, 400, 300) << QPoint(0, 0);
    QTest::newRow("bottom-right corner") << QRect(1525, 733, 400, 300) << QPoint(1520, 740);
}

void TestWindowChrome::snapToScreenEdges()
{
    QFETCH(QRect, window);
    QFETCH(QPoint, expected);
    QCOMPARE(lc::shell::snapToScreenEdges(window, QRect(0, 0, 1920, 1040)), expected);
}

namespace {

void sendMouse(QWidget &w, QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, w.mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

} // namespace

// A press on the frame drags the window; it lies on a screen edge once it comes within the
// snap distance, and follows the mouse again beyond it.
void TestWindowChrome::dragOnTheFrameSnaps()
{
    MainWindow w;
    w.setGeometry(300, 200, 500, 400);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect area = w.screen()->availableGeometry();
    const QPoint grip = w.mapToGlobal(QPoint(15, 200)); // the left band of the frame
    const QPoint offset = grip - w.pos();
    sendMouse(w, QEvent::MouseButtonPress, grip, Qt::LeftButton);

    sendMouse(w, QEvent::MouseMove, area.topLeft() + QPoint(40, 60) + offset, Qt::LeftButton);
    QCOMPARE(w.pos(), area.topLeft() + QPoint(40, 60));
    sendMouse(w, QEvent::MouseMove, area.topLeft() + QPoint(7, 60) + offset, Qt::LeftButton);
    QCOMPARE(w.pos(), area.topLeft() + QPoint(0, 60));
    sendMouse(w, QEvent::MouseMove, area.topLeft() + QPoint(-6, 4) + offset, Qt::LeftButton);
    QCOMPARE(w.pos(), area.topLeft());
    sendMouse(w, QEvent::MouseMove, area.topLeft() + QPoint(30, 25) + offset, Qt::LeftButton);
    QCOMPARE(w.pos(), area.topLeft() + QPoint(30, 25));
    sendMouse(w, QEvent::MouseButtonRelease, area.topLeft() + QPoint(30, 25) + offset, Qt::NoButton);
    // After the release the mouse moves alone.
    sendMouse(w, QEvent::MouseMove, area.topLeft() + QPoint(90, 90) + offset, Qt::NoButton);
    QCOMPARE(w.pos(), area.topLeft() + QPoint(30, 25));
}

void TestWindowChrome::bottomLeftCornerHint_data()
{
    QTest::addColumn<QPoint>("fromBottomLeft");
    QTest::addColumn<bool>("hint");
    QTest::addColumn<bool>("bareFrame");
    QTest::newRow("in the corner image") << QPoint(20, -15) << true << true;
    QTest::newRow("its bottom band") << QPoint(90, -8) << true << true;
    QTest::newRow("its far inner point, under the tab strip") << QPoint(99, -100) << true << false;
    QTest::newRow("above it") << QPoint(20, -101) << false << true;
    QTest::newRow("right of it, on the frame") << QPoint(120, -15) << false << true;
}

void TestWindowChrome::bottomLeftCornerHint()
{
    QFETCH(QPoint, fromBottomLeft);
    QFETCH(bool, hint);
    QFETCH(bool, bareFrame);
    const QSize size(800, 500);
    const QPoint at(fromBottomLeft.x(), size.height() + fromBottomLeft.y());
    QCOMPARE(frameHintAt(at, size).isEmpty(), !hint);

    // In the window: the bare frame shows it; the window's controls keep their own hints.
    MainWindow w;
    w.resize(size);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    QWidget *target = &w;
    QPoint local = at;
    if (QWidget *child = w.childAt(at)) {
        target = child;
        local = child->mapFrom(&w, at);
    }
    QCOMPARE(target == &w, bareFrame);
    QHelpEvent help(QEvent::ToolTip, local, target->mapToGlobal(local));
    QApplication::sendEvent(target, &help);
    if (hint && target == &w) {
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Hold left mouse button to move window, click right for menu"));
    } else {
        QVERIFY(!QToolTip::isVisible() || QToolTip::text() != u"Hold left mouse button to move window, click right for menu");
    }
    QToolTip::hideText();
}

QTEST_MAIN(TestWindowChrome)
#include "tst_windowchrome.moc"
