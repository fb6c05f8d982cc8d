#include "platform/WaitWithoutInput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace lc;

namespace {

// Counts what reaches it.
class Probe final : public QWidget
{
public:
    int paints = 0;
    int keys = 0;
    int clicks = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::white);
    }
    void keyPressEvent(QKeyEvent *) override { ++keys; }
    void mousePressEvent(QMouseEvent *) override { ++clicks; }
};

} // namespace

// The retry wait keeps the window alive without letting the user in.
class TestWaitWithoutInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void repaintsAndRunsTimersButTakesNoInput();
    void programMayCloseItsOwnWindow();
};

void TestWaitWithoutInput::repaintsAndRunsTimersButTakesNoInput()
{
    Probe probe;
    probe.resize(200, 100);
    probe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&probe));
    QTRY_VERIFY(probe.paints > 0);
    const int paintsBefore = probe.paints;

    // During the wait: a timer fires, asks for a repaint and posts input to the window.
    QElapsedTimer clock;
    qint64 timerAt = -1;
    QTimer::singleShot(100, &probe, [&] {
        timerAt = clock.elapsed();
        probe.update();
        QCoreApplication::postEvent(&probe,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
        const QPointF at(10, 10);
        QCoreApplication::postEvent(&probe, new QMouseEvent(QEvent::MouseButtonPress, at, probe.mapToGlobal(at),
                                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    });
    // Input posted before the wait is not handled during it either.
    QCoreApplication::postEvent(&probe,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b")));

    clock.start();
    platform::waitWithoutUserInput(400);
    const qint64 waited = clock.elapsed();

    QVERIFY2(waited >= 400, qPrintable(QString::number(waited)));
    QVERIFY(timerAt >= 0 && timerAt < 400);
    QVERIFY(probe.paints > paintsBefore);
    QCOMPARE(probe.keys, 0);
    QCOMPARE(probe.clicks, 0);
    QVERIFY(!QGuiApplication::overrideCursor()); // the busy cursor is gone again

    // After the wait the window takes input again.
    QTest::keyClick(&probe, Qt::Key_C);
    QCOMPARE(probe.keys, 1);
}

void TestWaitWithoutInput::programMayCloseItsOwnWindow()
{
    Probe probe;
    probe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&probe));
    QTimer::singleShot(50, &probe, [&] { probe.close(); });
    platform::waitWithoutUserInput(150);
    QVERIFY(!probe.isVisible());
}

QTEST_MAIN(TestWaitWithoutInput)
#include "tst_waitwithoutinput.moc"
