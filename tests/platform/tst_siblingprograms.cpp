#include "base/Trace.h"
#include "platform/SiblingPrograms.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace lc::platform;

class TestSiblingPrograms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void search_data();
    void search();
    void executableBitRequired();
    void timerStartsWithOneArgument();
    void failuresAreOnlyTraced();
};

// The program lives in /apps/lc/; its parent is /apps/.
void TestSiblingPrograms::search_data()
{
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("timer");
    QTest::addColumn<QString>("calculator");
    QTest::addColumn<QString>("stepUp");

    const QString lc = QStringLiteral("/apps/lc/");
    QTest::newRow("nothing there") << lc << QStringList{} << ""
                                   << ""
                                   << "";
    QTest::newRow("only the fourth timer name")
        << lc << QStringList{"/apps/lc/Plugins/Chime-Timer.exe"} << "/apps/lc/Plugins/Chime-Timer.exe"
        << ""
        << "";
    QTest::newRow("first timer name wins")
        << lc << QStringList{"/apps/lc/Plugins/Chime Timer.exe", "/apps/lc/Plugins/Kilntimer.exe"}
        << "/apps/lc/Plugins/Kilntimer.exe"
        << ""
        << "";
    QTest::newRow("native timer without suffix")
        << lc << QStringList{"/apps/lc/Plugins/ChimeTimer"} << "/apps/lc/Plugins/ChimeTimer"
        << ""
        << "";
    QTest::newRow("a name's suffix form before its native form")
        << lc << QStringList{"/apps/lc/Plugins/Kiln-Timer", "/apps/lc/Plugins/Kiln-Timer.exe"}
        << "/apps/lc/Plugins/Kiln-Timer.exe"
        << ""
        << "";
    QTest::newRow("a timer outside Plugins is not looked for")
        << lc << QStringList{"/apps/lc/Kilntimer.exe", "/apps/Plugins/Kilntimer.exe"} << ""
        << ""
        << "";
    QTest::newRow("to-do program only above, as agenda project")
        << lc << QStringList{"/apps/Agenda/AgendaProject.exe"} << ""
        << ""
        << "/apps/Agenda/AgendaProject.exe";
    QTest::newRow("to-do program next to the program wins over the one above")
        << lc << QStringList{"/apps/Agenda/StepUp.exe", "/apps/lc/StepUp"} << ""
        << ""
        << "/apps/lc/StepUp";
    QTest::newRow("to-do program order") << lc
                                         << QStringList{"/apps/Leafcupboard/Plugins/StepUp.exe",
                                                        "/apps/lc/Plugins/Step Up.exe", "/apps/Agenda/StepUp"}
                                         << ""
                                         << ""
                                         << "/apps/lc/Plugins/Step Up.exe";
    QTest::newRow("to-do program in the sibling install above")
        << lc << QStringList{"/apps/Leafcupboard/Plugins/StepUp.exe", "/apps/Agenda/StepUp.exe"} << ""
        << ""
        << "/apps/Leafcupboard/Plugins/StepUp.exe";
    QTest::newRow("calculator: the first name wins over the first folder")
        << lc << QStringList{"/usr/bin/xcalc", "/bin/gnome-calculator"} << ""
        << "/bin/gnome-calculator"
        << "";
    QTest::newRow("calculator: the first folder for one name")
        << lc << QStringList{"/usr/bin/xcalc", "/bin/xcalc"} << ""
        << "/usr/bin/xcalc"
        << "";
    QTest::newRow("data folder without its delimiter")
        << QStringLiteral("/apps/lc") << QStringList{"/apps/lc/Plugins/Kilntimer", "/apps/Agenda/StepUp.exe"}
        << "/apps/lc/Plugins/Kilntimer"
        << ""
        << "/apps/Agenda/StepUp.exe";
    QTest::newRow("everything") << lc
                                << QStringList{"/apps/lc/Plugins/ChimeTimer.exe", "/usr/bin/xcalc",
                                               "/apps/lc/Plugins/StepUp.exe"}
                                << "/apps/lc/Plugins/ChimeTimer.exe"
                                << "/usr/bin/xcalc"
                                << "/apps/lc/Plugins/StepUp.exe";
}

void TestSiblingPrograms::search()
{
    QFETCH(QString, dataFolder);
    QFETCH(QStringList, files);
    QFETCH(QString, timer);
    QFETCH(QString, calculator);
    QFETCH(QString, stepUp);

    const QSet<QString> present(files.cbegin(), files.cend());
    const CalculatorPlaces places{{QStringLiteral("/usr/bin"), QStringLiteral("/bin")},
                                  {QStringLiteral("gnome-calculator"), QStringLiteral("xcalc")}};
    const SiblingPaths found =
        findSiblingPrograms(dataFolder, places, [&](const QString &path) { return present.contains(path); });
    QCOMPARE(found.timerPluginPath, timer);
    QCOMPARE(found.calculatorPath, calculator);
    QCOMPARE(found.stepUpPath, stepUp);
}

static void writeFile(const QString &path, const QByteArray &bytes, bool executable)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    auto permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    QVERIFY(file.setPermissions(permissions));
}

void TestSiblingPrograms::executableBitRequired()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no executable bit");
#endif
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("lc/Plugins")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Agenda/StepUp.exe")));
    const QString lc = dir.filePath(QStringLiteral("lc/"));
    writeFile(lc + "Plugins/Kilntimer.exe", "data", false);
    writeFile(lc + "Plugins/Chime-Timer", "#!/bin/sh\n", true);

    QVERIFY(!isStartableProgram(lc + "Plugins/Kilntimer.exe"));
    QVERIFY(isStartableProgram(lc + "Plugins/Chime-Timer"));
    QVERIFY(!isStartableProgram(dir.filePath("Agenda/StepUp.exe"))); // a folder
    QVERIFY(!isStartableProgram(lc + "Plugins/missing"));

    // The real search passes over the file without the bit and the folder of a program's name.
    const SiblingPaths found = findSiblingPrograms(lc);
    QCOMPARE(found.timerPluginPath, lc + "Plugins/Chime-Timer");
    QCOMPARE(found.stepUpPath, QString());
}

void TestSiblingPrograms::timerStartsWithOneArgument()
{
#ifdef Q_OS_WIN
    QSKIP("needs a shell script as the stand-in timer");
#endif
    QCOMPARE(timerArguments(12), QStringList{"-t12"});
    QCOMPARE(timerArguments(5), QStringList{"-t5"});

    // A real start of a stand-in timer whose path has a blank: it writes each argument it gets
    // on a line of its own, so a command line split by a shell would show.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Plugins")));
    const QString out = dir.filePath(QStringLiteral("arguments.txt"));
    const QString timer = dir.filePath(QStringLiteral("Plugins/Chime Timer"));
    writeFile(timer,
              "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + out.toLocal8Bit() + ".part\" && mv \""
                  + out.toLocal8Bit() + ".part\" \"" + out.toLocal8Bit() + "\"\n",
              true);
    QVERIFY(findSiblingPrograms(dir.path()).timerPluginPath == timer);
    startSiblingProgram(timer, timerArguments(30));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 10000);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("1\n-t30\n"));
}

void TestSiblingPrograms::failuresAreOnlyTraced()
{
    QTemporaryDir dir;
    const QString traceFile = dir.filePath(QStringLiteral("trace.txt"));
    lc::trace::setTraceFile(traceFile);

    int calls = 0;
    startSiblingProgram(QString(), timerArguments(5), [&](const QString &, const QStringList &) {
        ++calls;
        return true;
    });
    QCOMPARE(calls, 0);

    QString program;
    QStringList arguments;
    startSiblingProgram(QStringLiteral("/apps/lc/Plugins/Kilntimer.exe"), timerArguments(8),
                        [&](const QString &p, const QStringList &a) {
                            program = p;
                            arguments = a;
                            return false;
                        });
    QCOMPARE(program, QStringLiteral("/apps/lc/Plugins/Kilntimer.exe"));
    QCOMPARE(arguments, QStringList{"-t8"});
    startSiblingProgram(QStringLiteral("/apps/lc/StepUp"), {},
                        [](const QString &, const QStringList &) -> bool { throw std::runtime_error("gone"); });
    // The real starter with a program that is not there.
    startSiblingProgram(dir.filePath(QStringLiteral("missing")), {});
    lc::trace::setTraceFile(QString());

    QFile file(traceFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString trace = QString::fromUtf8(file.readAll());
    QVERIFY2(trace.contains("Could not start /apps/lc/Plugins/Kilntimer.exe"), qPrintable(trace));
    QVERIFY2(trace.contains("Could not start /apps/lc/StepUp: gone"), qPrintable(trace));
    QVERIFY2(trace.contains("Could not start " + dir.filePath("missing")), qPrintable(trace));
}

QTEST_GUILESS_MAIN(TestSiblingPrograms)
#include "tst_siblingprograms.moc"
