/*
 * Checks how the wanted display mode meets the desktop's tray. effectiveShowInstance turns a
 * wanted mode and tray availability into the mode used. TrayFallback does the same through an
 * availability callback and tells the user about a missing tray once per object. The last test
 * runs the real availability check on the offscreen platform.
 */
#include "shell/TrayAvailability.h"

#include "base/Messages.h"

#include <QTest>

using namespace lc;
using namespace lc::shell;

class TestTrayAvailability : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void effectiveMode_data();
    void effectiveMode();
    void toldOncePerRun();
    void offscreenHasNoTray();
};

void TestTrayAvailability::effectiveMode_data()
{
    QTest::addColumn<int>("wanted");
    QTest::addColumn<bool>("trayAvailable");
    QTest::addColumn<int>("expected");
    QTest::newRow("tray there") << int(TRAYSYMBOL) << true << int(TRAYSYMBOL);
    // Only a wanted tray without a tray host changes the mode; the taskbar is kept either way.
    QTest::newRow("no tray") << int(TRAYSYMBOL) << false << int(TASKBAR);
    QTest::newRow("taskbar, tray there") << int(TASKBAR) << true << int(TASKBAR);
    QTest::newRow("taskbar, no tray") << int(TASKBAR) << false << int(TASKBAR);
}

void TestTrayAvailability::effectiveMode()
{
    QFETCH(int, wanted);
    QFETCH(bool, trayAvailable);
    QFETCH(int, expected);
    QCOMPARE(int(effectiveShowInstance(TShowInstance(wanted), trayAvailable)), expected);
}

void TestTrayAvailability::toldOncePerRun()
{
    messages::Recorder recorder;
    bool tray = false;
    int asked = 0;
    TrayFallback fallback([&] {
        ++asked;
        return tray;
    });
    // A taskbar choice never calls the availability callback and records no message.
    QCOMPARE(fallback.choose(TASKBAR), TASKBAR);
    QCOMPARE(asked, 0);
    QVERIFY(recorder.entries().isEmpty());

    QCOMPARE(fallback.choose(TRAYSYMBOL), TASKBAR);
    QCOMPARE(fallback.choose(TRAYSYMBOL), TASKBAR);
    QCOMPARE(recorder.texts(messages::Recorder::Kind::Information), QStringList{noTrayMessage()});
    QVERIFY(noTrayMessage().contains(u"\"Show Symbol In Taskbar\""));
    QVERIFY(fallback.told());

    // Once the tray appears the tray is chosen again, and the earlier message stays the only one.
    tray = true;
    QCOMPARE(fallback.choose(TRAYSYMBOL), TRAYSYMBOL);
    QCOMPARE(recorder.entries().size(), 1);
}

void TestTrayAvailability::offscreenHasNoTray()
{
    // The offscreen platform has no tray host: the real check must say so.
    QVERIFY(!systemTrayAvailable());
}

QTEST_MAIN(TestTrayAvailability)
#include "tst_trayavailability.moc"
