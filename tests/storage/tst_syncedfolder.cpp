#include "storage/SyncedFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lc;

class TestSyncedFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void syncEngineOf_data();
    void syncEngineOf();
    void notebookFiles_data();
    void notebookFiles();
    void notesArrival();
};

// Each tree is built under a fresh temporary root: entries ending in '/' are folders, the others
// empty files. The data folder is "home/user/notes/" and the home folder "home/user/", unless a
// row says otherwise.
void TestSyncedFolder::syncEngineOf_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("marker"); // relative to the root; empty when none is found

    const QString notes = QStringLiteral("home/user/notes/");
    const QString home = QStringLiteral("home/user/");
    QTest::newRow("no marker") << QStringList{} << notes << home << QString() << QString();
    QTest::newRow("syncthing folder marker")
        << QStringList{notes + u".stfolder/"} << notes << home << QStringLiteral("Syncthing") << notes + u".stfolder";
    QTest::newRow("syncthing marker file of old versions")
        << QStringList{notes + u".stfolder"} << notes << home << QStringLiteral("Syncthing") << notes + u".stfolder";
    QTest::newRow("syncthing marker in a parent")
        << QStringList{QStringLiteral("home/user/Sync/.stfolder/"), QStringLiteral("home/user/Sync/work/notes/")}
        << QStringLiteral("home/user/Sync/work/notes/") << home << QStringLiteral("Syncthing")
        << QStringLiteral("home/user/Sync/.stfolder");
    QTest::newRow("syncthing syncs the whole home folder") << QStringList{home + u".stfolder/", notes} << notes << home
                                                           << QStringLiteral("Syncthing") << home + u".stfolder";
    QTest::newRow("a marker above the home folder does not count")
        << QStringList{QStringLiteral("home/.stfolder/"), notes} << notes << home << QString() << QString();
    QTest::newRow("outside the home folder up to the root")
        << QStringList{QStringLiteral(".stfolder/"), QStringLiteral("srv/share/notes/")}
        << QStringLiteral("srv/share/notes/") << home << QStringLiteral("Syncthing") << QStringLiteral(".stfolder");
    QTest::newRow("resilio sync folder") << QStringList{notes + u".sync/IgnoreList"} << notes << home
                                         << QStringLiteral("Resilio Sync") << notes + u".sync";
    QTest::newRow("a .sync folder of another program")
        << QStringList{notes + u".sync/", notes + u".sync/state.json"} << notes << home << QString() << QString();
    QTest::newRow("older resilio ignore file") << QStringList{notes + u".SyncIgnore"} << notes << home
                                               << QStringLiteral("Resilio Sync") << notes + u".SyncIgnore";
    QTest::newRow("nextcloud journal") << QStringList{home + u"Nextcloud/.sync_4f2a9e0c1b3d.db",
                                                      home + u"Nextcloud/notes/"}
                                       << home + u"Nextcloud/notes/" << home << QStringLiteral("Nextcloud or ownCloud")
                                       << home + u"Nextcloud/.sync_4f2a9e0c1b3d.db";
    QTest::newRow("older journal name") << QStringList{notes + u"._sync_0a1b2c.db"} << notes << home
                                        << QStringLiteral("Nextcloud or ownCloud") << notes + u"._sync_0a1b2c.db";
    QTest::newRow("owncloud sync log") << QStringList{notes + u".owncloudsync.log"} << notes << home
                                       << QStringLiteral("Nextcloud or ownCloud") << notes + u".owncloudsync.log";
    QTest::newRow("a database that is no journal")
        << QStringList{notes + u".sync.db", notes + u"sync_1.db"} << notes << home << QString() << QString();
    QTest::newRow("dropbox folder file") << QStringList{home + u"Dropbox/.dropbox", home + u"Dropbox/notes/"}
                                         << home + u"Dropbox/notes/" << home << QStringLiteral("Dropbox")
                                         << home + u"Dropbox/.dropbox";
    QTest::newRow("dropbox cache") << QStringList{notes + u".dropbox.cache/"} << notes << home
                                   << QStringLiteral("Dropbox") << notes + u".dropbox.cache";
    QTest::newRow("the dropbox settings folder in home is no marker")
        << QStringList{home + u".dropbox/", notes} << notes << home << QString() << QString();
    QTest::newRow("mega debris") << QStringList{notes + u".debris/"} << notes << home << QStringLiteral("MEGA")
                                 << notes + u".debris";
    QTest::newRow("the nearest marker wins") << QStringList{home + u".stfolder/", notes + u".dropbox.cache/"} << notes
                                             << home << QStringLiteral("Dropbox") << notes + u".dropbox.cache";
}

void TestSyncedFolder::syncEngineOf()
{
    QFETCH(QStringList, tree);
    QFETCH(QString, dataFolder);
    QFETCH(QString, home);
    QFETCH(QString, engine);
    QFETCH(QString, marker);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString base = root.path() + u'/';
    QDir().mkpath(base + dataFolder);
    QDir().mkpath(base + home);
    for (const QString &entry : tree) {
        if (entry.endsWith(u'/')) {
            QVERIFY(QDir().mkpath(base + entry));
        } else {
            QVERIFY(QDir().mkpath(QFileInfo(base + entry).absolutePath()));
            QFile file(base + entry);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    // The real root is above the temporary one: a row without a marker must find nothing
    // there either, so a "home" that is the temporary root's own stands in for it.
    const std::optional<SyncEngineFound> found = lc::syncEngineOf(base + dataFolder, base + home);
    if (engine.isEmpty()) {
        QVERIFY2(!found || !found->marker.startsWith(base), qPrintable(found ? found->marker : QString()));
        return;
    }
    QVERIFY(found);
    QCOMPARE(found->engine, engine);
    QCOMPARE(QDir::cleanPath(found->marker), QDir::cleanPath(base + marker));
}

void TestSyncedFolder::notebookFiles_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("holds");

    QTest::newRow("empty") << QStringList{} << false;
    QTest::newRow("only the sync engine's")
        << QStringList{QStringLiteral(".stignore"), QStringLiteral("readme.txt")} << false;
    QTest::newRow("settings") << QStringList{QStringLiteral("UserLite.xml")} << true;
    QTest::newRow("column") << QStringList{QStringLiteral("Column1.xml")} << true;
    QTest::newRow("one category") << QStringList{QStringLiteral("01-13-Category.lcw")} << true;
    QTest::newRow("a conflict copy only")
        << QStringList{QStringLiteral("01-01-Category.sync-conflict-20261213-104200-ABC.lcw")} << false;
}

void TestSyncedFolder::notebookFiles()
{
    QFETCH(QStringList, files);
    QFETCH(bool, holds);
    QTemporaryDir dir;
    for (const QString &name : files) {
        QFile file(dir.path() + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(folderHoldsNotebookFiles(dir.path()), holds);
}

void TestSyncedFolder::notesArrival()
{
    QTemporaryDir dir;
    const auto put = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.path() + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    NotesArrival arrival(dir.path(), 3000);
    QVERIFY(!arrival.check(0));
    // Nothing but the engine's own files: still waiting, however long.
    put(QStringLiteral(".stignore"), "x");
    QVERIFY(!arrival.check(10000));
    QVERIFY(!arrival.check(20000));

    put(QStringLiteral("01-01-Category.lcw"), "first");
    QVERIFY(!arrival.check(21000));
    QVERIFY(!arrival.check(23000));
    // The next file comes before the folder was quiet long enough.
    put(QStringLiteral("Column1.xml"), "column");
    QVERIFY(!arrival.check(24500));
    // One that grows counts as a change too.
    put(QStringLiteral("01-01-Category.lcw"), "first, longer");
    QVERIFY(!arrival.check(26000));
    QVERIFY(!arrival.check(28999));
    QVERIFY(arrival.check(29000));
}

QTEST_GUILESS_MAIN(TestSyncedFolder)
#include "tst_syncedfolder.moc"
