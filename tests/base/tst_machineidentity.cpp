#include "base/MachineIdentity.h"

#include <QTest>

using namespace lc;

// What tells machines apart on a shared data folder.
class TestMachineIdentity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void realValuesAreUsable();
    void testsCanPretendAnotherMachine();
};

void TestMachineIdentity::realValuesAreUsable()
{
    qunsetenv("LEAFCUPBOARD_MACHINE_NAME");
    qunsetenv("LEAFCUPBOARD_MACHINE_ID");
    QVERIFY(!machine::machineName().isEmpty());
    QVERIFY(!machine::userName().isEmpty());
    const QString id = machine::machineId();
    QVERIFY(!id.isEmpty());
    QCOMPARE(id, machine::machineId());
    for (const QChar c : id)
        QVERIFY2(c.isLetterOrNumber() && c.unicode() < 128, qPrintable(id));
    QCOMPARE(machine::perMachineFolder(QStringLiteral("/notes")), "/notes/.leafcupboard-lite/machines/" + id + "/");
}

void TestMachineIdentity::testsCanPretendAnotherMachine()
{
    qputenv("LEAFCUPBOARD_MACHINE_NAME", "LAPTOP");
    qputenv("LEAFCUPBOARD_MACHINE_ID", "b/../2");
    QCOMPARE(machine::machineName(), "LAPTOP");
    // Never a path: only letters and digits of the id are kept.
    QCOMPARE(machine::machineId(), "b2");
    QCOMPARE(machine::perMachineFolder(QStringLiteral("/notes/")), "/notes/.leafcupboard-lite/machines/b2/");
    qunsetenv("LEAFCUPBOARD_MACHINE_NAME");
    qunsetenv("LEAFCUPBOARD_MACHINE_ID");
}

QTEST_GUILESS_MAIN(TestMachineIdentity)
#include "tst_machineidentity.moc"
