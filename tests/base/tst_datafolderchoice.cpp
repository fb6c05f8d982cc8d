#include "base/DataFolderChoice.h"

#include <QTest>

using namespace lc;

// Where the notes live: the option, a writable program folder, or the user's data folder.
class TestDataFolderChoice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choose_data();
    void choose();
};

void TestDataFolderChoice::choose_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("programFolderWritable");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("rest");
    QTest::addColumn<bool>("error");

    const QStringList none;
    QTest::newRow("portable copy") << none << true << "/opt/lc" << none << false;
    QTest::newRow("installed copy") << none << false << "/home/u/.local/share/leafcupboard-lite" << none << false;
    QTest::newRow("hidden start stays first")
        << QStringList{"-m"} << false << "/home/u/.local/share/leafcupboard-lite" << QStringList{"-m"} << false;
    QTest::newRow("option wins over a writable folder")
        << QStringList{"--data-folder", "/srv/notes/", "-m"} << true << "/srv/notes" << QStringList{"-m"} << false;
    QTest::newRow("option with equals sign")
        << QStringList{"-m", "--data-folder=/srv/n"} << false << "/srv/n" << QStringList{"-m"} << false;
    QTest::newRow("option without folder")
        << QStringList{"--data-folder"} << true << "/opt/lc" << QStringList{} << true;
}

void TestDataFolderChoice::choose()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, programFolderWritable);
    QFETCH(QString, folder);
    QFETCH(QStringList, rest);
    QFETCH(bool, error);

    const DataFolderChoice choice = chooseDataFolder(
        arguments, QStringLiteral("/opt/lc"), [&](const QString &) { return programFolderWritable; },
        QStringLiteral("/home/u/.local/share/leafcupboard-lite/"));
    QCOMPARE(choice.folder, folder);
    QCOMPARE(choice.arguments, rest);
    QCOMPARE(!choice.error.isEmpty(), error);
}

QTEST_GUILESS_MAIN(TestDataFolderChoice)
#include "tst_datafolderchoice.moc"
