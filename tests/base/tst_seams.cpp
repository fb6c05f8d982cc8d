#include "base/Messages.h"
#include "base/Seams.h"

#include <QTest>

using namespace lc;

// The seams are put back as they were, and each narrow scope puts back only its own seam.
class TestSeams : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scopesPutEverythingBack();
    void narrowScopesKeepOtherChanges();
};

void TestSeams::scopesPutEverythingBack()
{
    QVERIFY(seams().dataFolder.isEmpty());
    {
        ScopedSeams outer;
        outer->dataFolder = QStringLiteral("/outer");
        outer->wait = [](int) {};
        {
            ScopedSeams inner;
            QCOMPARE(inner->dataFolder, QStringLiteral("/outer"));
            inner->dataFolder = QStringLiteral("/inner");
            inner->wait = {};
            inner->desktop.openTarget = [](const QString &) {};
            QCOMPARE(seams().dataFolder, QStringLiteral("/inner"));
        }
        QCOMPARE(seams().dataFolder, QStringLiteral("/outer"));
        QVERIFY(seams().wait);
        QVERIFY(!seams().desktop.openTarget);
    }
    QVERIFY(seams().dataFolder.isEmpty());
    QVERIFY(!seams().wait);
}

void TestSeams::narrowScopesKeepOtherChanges()
{
    ScopedSeams scope;
    {
        messages::Recorder recorder;
        QCOMPARE(seams().messages, &recorder);
        ScopedFault fault([](FileOp, const QString &) { return true; });
        // Set while both are alive, after them: neither takes it back when it ends.
        scope->dataFolder = QStringLiteral("/later");
        QVERIFY(seams().fileFault);
    }
    QCOMPARE(seams().dataFolder, QStringLiteral("/later"));
    QVERIFY(!seams().fileFault);
    QVERIFY(!seams().messages);
}

QTEST_GUILESS_MAIN(TestSeams)
#include "tst_seams.moc"
