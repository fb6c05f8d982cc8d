/*
 * Starts the program once on an X session opened for the test case and checks three things: its
 * main window shows the exact caption, closing it through the window manager ends the process, and
 * the exit is a normal one with code 0.
 */
#include "E2eHarness.h"

#include <QTest>

using namespace lc::e2e;

class TestFirstWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void opensAndClosesThroughWindowManager();

private:
    std::unique_ptr<XSession> m_x;
};

void TestFirstWindow::initTestCase()
{
    m_x = std::make_unique<XSession>();
    // Every test needs the display, so a session that failed to start stops the case here with the
    // reason.
    QVERIFY2(m_x->isRunning(), qPrintable(m_x->errorString()));
}

void TestFirstWindow::opensAndClosesThroughWindowManager()
{
    AppRun app(*m_x);
    QVERIFY(app.start());
    QVERIFY2(!app.waitForWindow(QStringLiteral("Leafcupboard 1.4 Lite (64bit)")).isEmpty(), qPrintable(app.output()));
    app.closeWindow();
    QVERIFY(app.waitForExit());
    QVERIFY(!app.crashed());
    QCOMPARE(app.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestFirstWindow)
#include "tst_e2e_firstwindow.moc"
