#include "base/DataFolderChoice.h"

#include <QTest>

using namespace lc;

// Where the notes live: the option, a writable program folder, or the user's data folder; an
// installed copy never keeps notes beside itself, even where it could write.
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
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QStringList>("folders"); // the folders that exist
    QTest::addColumn<bool>("programFolderWritable");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("rest");
    QTest::addColumn<bool>("error");

    const QStringList none;
    const QString xdg = "/home/u/.local/share/leafcupboard-lite";
    const QStringList localPrefix{"/home/u/.local/bin", "/home/u/.local/share/leafcupboard-lite"};
    QTest::newRow("portable copy") << none << "/opt/lc" << QStringList{"/opt/lc"} << true << "/opt/lc" << none << false;
    QTest::newRow("read-only folder") << none << "/opt/lc" << QStringList{"/opt/lc"} << false << xdg << none << false;
    QTest::newRow("hidden start stays first")
        << QStringList{"-m"} << "/opt/lc" << none << false << xdg << QStringList{"-m"} << false;
    // cmake --install --prefix ~/.local: a writable bin folder with the program's files beside it.
    QTest::newRow("installed under ~/.local") << none << "/home/u/.local/bin" << localPrefix << true << xdg << none
                                              << false;
    QTest::newRow("package run as root")
        << none << "/usr/bin" << QStringList{"/usr/bin", "/usr/share/leafcupboard-lite"} << true << xdg << none << false;
    QTest::newRow("installed, trailing slash")
        << none << "/usr/local/bin/" << QStringList{"/usr/local/share/leafcupboard-lite"} << true << xdg << none << false;
    // A bin folder alone does not make an install: the build tree's bin, a copy in ~/bin.
    QTest::newRow("bin without the program's files")
        << none << "/home/u/bin" << QStringList{"/home/u/bin", "/home/u/share"} << true << "/home/u/bin" << none << false;
    QTest::newRow("files beside a folder not named bin")
        << none << "/opt/lc/app" << QStringList{"/opt/lc/share/leafcupboard-lite"} << true << "/opt/lc/app" << none
        << false;
    QTest::newRow("option wins over an installed copy")
        << QStringList{"--data-folder", "/srv/notes/", "-m"} << "/usr/bin" << QStringList{"/usr/share/leafcupboard-lite"}
        << true << "/srv/notes" << QStringList{"-m"} << false;
    QTest::newRow("option with equals sign")
        << QStringList{"-m", "--data-folder=/srv/n"} << "/opt/lc" << none << false << "/srv/n" << QStringList{"-m"} << false;
    QTest::newRow("option without folder")
        << QStringList{"--data-folder"} << "/opt/lc" << none << true << "/opt/lc" << QStringList{} << true;
}

void TestDataFolderChoice::choose()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, programFolder);
    QFETCH(QStringList, folders);
    QFETCH(bool, programFolderWritable);
    QFETCH(QString, folder);
    QFETCH(QStringList, rest);
    QFETCH(bool, error);

    const DataFolderChoice choice = chooseDataFolder(
        arguments, programFolder, [&](const QString &) { return programFolderWritable; },
        [&](const QString &path) { return folders.contains(path); }, QStringLiteral("/home/u/.local/share/leafcupboard-lite/"));
    QCOMPARE(choice.folder, folder);
    QCOMPARE(choice.arguments, rest);
    QCOMPARE(!choice.error.isEmpty(), error);
}

QTEST_GUILESS_MAIN(TestDataFolderChoice)
#include "tst_datafolderchoice.moc"
