#include "base/Messages.h"
#include "base/Trace.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lc;

class TestMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bugReport();
    void recorderScriptsAnswers();
    void traceLog();
};

void TestMessages::bugReport()
{
    QCOMPARE(messages::bugReportText(u"SaveCategory"),
             QString(u"Exception in SaveCategory: This is - likely - an undiscovered bug!\r\nPlease report the bug "
                     u"to the Leafcupboard team at:\r\n"
                     + messages::kSupportEmail.toString() + u"    Thank you!"));
    QVERIFY(messages::bugReportTextWithHead(u"Exception in LoadCategory: Already saving! ")
                .startsWith(u"Exception in LoadCategory: Already saving! This is - likely"));
}

void TestMessages::recorderScriptsAnswers()
{
    messages::Recorder outer;
    {
        messages::Recorder recorder;
        recorder.scriptAnswers({true, false});
        QVERIFY(messages::confirmation(QStringLiteral("q1")));
        QVERIFY(!messages::confirmation(QStringLiteral("q2")));
        QVERIFY(!messages::confirmation(QStringLiteral("q3"))); // script used up: default No
        messages::information(QStringLiteral("i"));
        QCOMPARE(recorder.texts(), QStringList({"q1", "q2", "q3", "i"}));
        QCOMPARE(recorder.entries().last().kind, messages::Recorder::Kind::Information);
    }
    // The outer recorder is back in place once the inner one is gone.
    messages::error(QStringLiteral("e"));
    QCOMPARE(outer.texts(), QStringList{"e"});
}

void TestMessages::traceLog()
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("trace.log"));
    trace::setTraceFile(log);
    {
        messages::Recorder recorder;
        trace::Scope scope(u"LoadCategory");
        trace::note(u"back\\slash");
        messages::error(QStringLiteral("line1\r\nline2"));
        trace::search(u"found");
    }
    trace::setTraceFile({});
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()),
             QStringLiteral("enter\tLoadCategory\nnote\tback\\\\slash\nmessage\tline1\\r\\nline2\n"
                            "search\tfound\nleave\tLoadCategory\n"));
}

QTEST_GUILESS_MAIN(TestMessages)
#include "tst_messages.moc"
