/*
 * Checks congruencyCheck, which takes a version string, an expected language name and a language
 * number and returns a message that is empty when there is nothing to report. Each data row pairs
 * its inputs with the exact message text, "\r\n" line breaks included. thisBuildShowsNothing
 * checks that this build's own interface language passes the check, and what
 * internationalizationMessages returns with and without an argument.
 */
#include "shell/Localisation.h"

#include <QTest>

using namespace lc::shell;

class TestLocalisation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void check_data();
    void check();
    void thisBuildShowsNothing();
};

void TestLocalisation::check_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");
    QTest::newRow("consistent") << "1.4 Lite (64bit)"
                                << "ENGLISCH" << 1 << "";
    QTest::newRow("other check name") << "1.4 Lite (64bit)"
                                      << "DEUTSCH" << 1
                                      << "ERROR: The Congruency language is DIFFERENT to the Main language!";
    QTest::newRow("other module") << "1.4 Lite (64bit)"
                                  << "DEUTSCH" << 0
                                  << "DLL - Wrong language! \r\n\r\nExpected:  DEUTSCH\r\nFound:  ENGLISH";
    QTest::newRow("beta") << "1.4 beta"
                          << "ENGLISCH" << 1 << "DLL - BETA NOT active in beta version! \r\nVersion:  1.4 beta";
    // The beta test is case-sensitive: "1.4 beta" yields the beta message, while "1.4 Beta" yields
    // the empty string.
    QTest::newRow("Beta is not beta") << "1.4 Beta"
                                      << "ENGLISCH" << 1 << "";
}

void TestLocalisation::check()
{
    QFETCH(QString, version);
    QFETCH(QString, expected);
    QFETCH(int, language);
    QFETCH(QString, message);
    QCOMPARE(congruencyCheck(version, expected, language), message);
}

void TestLocalisation::thisBuildShowsNothing()
{
    QVERIFY(congruencyCheck(u"1.4 Lite (64bit)", congruencyName(kInterfaceLanguage)).isEmpty());
    QVERIFY(internationalizationMessages().isEmpty());
    // With no argument the list is empty; with an argument of 0 it holds two messages.
    QCOMPARE(internationalizationMessages(0).size(), 2);
}

QTEST_GUILESS_MAIN(TestLocalisation)
#include "tst_localisation.moc"
