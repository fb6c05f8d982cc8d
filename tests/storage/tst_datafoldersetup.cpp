#include "base/Messages.h"
#include "base/Seams.h"
#include "base/WebAddresses.h"
#include "storage/CategoryFile.h"
#include "storage/ColumnFile.h"
#include "storage/DataFolderSetup.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/SyncedFolder.h"
#include "storage/TaggedLine.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace lc;
using fileops::Op;
using Kind = messages::Recorder::Kind;

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(LC_TEST_DATA_DIR "/firststart/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList allCategoryFileNames()
{
    QStringList names;
    for (int n = 1; n <= 20; ++n)
        names.append(categoryFileName(n));
    return names;
}

const QString kDamagedText = QStringLiteral(
    "\r\n\r\nMaybe there is a file system problem. You can try to reload the file, get a backup or inspect the file "
    "with a text editor to recover some of the data.");

} // namespace

class TestDataFolderSetup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void firstStartInEmptyFolder();
    void firstStartKeepsExistingFiles();
    void settingsWaitOnlyWhereAnotherCopyCanWrite_data();
    void settingsWaitOnlyWhereAnotherCopyCanWrite();
    void missingFilesOncePerRun();
    void failedCategoryCreationTriesAgainLater();
    void rightsTestFails_data();
    void rightsTestFails();
    void repairDeclined_data();
    void repairDeclined();
    void repairAccepted_data();
    void repairAccepted();
    void repairCannotMoveFile();
    void repairReasonAndTemplate_data();
    void repairReasonAndTemplate();
    void lockedSettingsEndTheProgram();
    void tutorialTexts_data();
    void tutorialTexts();
    void syncedEmptyFolder_data();
    void syncedEmptyFolder();
    void syncedFolderWithNotesAsksNothing();
    void recreatedCategoryIsDatedBack();

private:
    QString folder() const { return m_dir->path() + u'/'; }
    QString path(const QString &name) const { return folder() + name; }
    QStringList files() const
    {
        QStringList names = QDir(m_dir->path()).entryList(QDir::Files, QDir::Name);
        return names;
    }
    std::unique_ptr<DataFolderSetup> makeSetup()
    {
        DataFolderHooks hooks;
        hooks.applyUserData = [this](UserSettings &) { ++m_applied; };
        hooks.clearChangedFlags = [this] { ++m_flagsCleared; };
        return std::make_unique<DataFolderSetup>(folder(), m_session, m_settings, hooks);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    ScopedSeams m_seams;
    std::unique_ptr<messages::Recorder> m_recorder;
    StorageSession m_session;
    UserSettings m_settings;
    QList<bool> m_exits;
    QList<QPair<QString, bool>> m_opened;
    int m_applied = 0;
    int m_flagsCleared = 0;
};

void TestDataFolderSetup::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_recorder = std::make_unique<messages::Recorder>();
    m_session = StorageSession{};
    m_session.emergencyExit = [this](bool show) { m_exits.append(show); };
    installRepairQuestion(m_session);
    m_settings = UserSettings{};
    m_exits.clear();
    m_opened.clear();
    m_applied = 0;
    m_flagsCleared = 0;
    m_seams->wait = [](int) {};
    m_seams->desktop.openFolder = [this](const QString &p, bool select) { m_opened.append({p, select}); };
}

void TestDataFolderSetup::cleanup()
{
    m_seams->wait = {};
    m_seams->desktop = {};
    m_recorder.reset();
}

void TestDataFolderSetup::firstStartInEmptyFolder()
{
    auto setup = makeSetup();
    setup->loadUserDataCreateParams();
    QVERIFY(setup->userDataReadFailed());
    QVERIFY(setup->loadUserData());

    QVERIFY(setup->firstStart());
    QVERIFY(setup->missingFilesCompleted());
    QCOMPARE(m_applied, 1);
    QVERIFY(!m_settings.userDataChanged);
    QVERIFY(m_exits.isEmpty());
    QCOMPARE(m_recorder->texts(), QStringList());

    QStringList expected = allCategoryFileNames();
    expected << QStringLiteral("Column1.xml") << QStringLiteral("UserLite.xml");
    expected.sort();
    QCOMPARE(files(), expected);
    const QByteArray emptyCategory = fixture(QStringLiteral("category_created_empty.lcw"));
    for (const QString &name : allCategoryFileNames())
        QCOMPARE(readFile(path(name)), emptyCategory);
    QCOMPARE(readFile(path(QStringLiteral("Column1.xml"))), fixture(QStringLiteral("Column1_tutorial.xml")));
    QCOMPARE(readFile(path(QStringLiteral("UserLite.xml"))), fixture(QStringLiteral("UserLite_default.xml")));
    for (const QString &name : files())
        QVERIFY2(!fileops::isReadOnly(path(name)), qPrintable(name));

    // The settings now exist: the next start is not a first start.
    UserSettings again;
    DataFolderSetup second(folder(), m_session, again);
    second.loadUserDataCreateParams();
    QVERIFY(!second.userDataReadFailed());
    QVERIFY(!second.firstStart());
}

void TestDataFolderSetup::firstStartKeepsExistingFiles()
{
    // A used folder whose settings file was deleted.
    const QByteArray category = QByteArrayLiteral("not even a category file\r\n");
    const QByteArray column = QByteArrayLiteral("my own column\r\n");
    writeBytes(path(categoryFileName(1)), category);
    writeBytes(path(categoryFileName(20)), category);
    writeBytes(path(QStringLiteral("Column1.xml")), column);
    QVERIFY(fileops::setReadOnly(path(categoryFileName(20)), true));

    auto setup = makeSetup();
    QVERIFY(setup->loadUserData());
    QVERIFY(setup->firstStart());
    QCOMPARE(readFile(path(categoryFileName(1))), category);
    QCOMPARE(readFile(path(categoryFileName(20))), category);
    QVERIFY(fileops::isReadOnly(path(categoryFileName(20))));
    QCOMPARE(readFile(path(QStringLiteral("Column1.xml"))), column);
    QCOMPARE(readFile(path(categoryFileName(2))), fixture(QStringLiteral("category_created_empty.lcw")));
    QCOMPARE(readFile(path(QStringLiteral("UserLite.xml"))), fixture(QStringLiteral("UserLite_default.xml")));
    QCOMPARE(files().size(), 22);
}

void TestDataFolderSetup::settingsWaitOnlyWhereAnotherCopyCanWrite_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<int>("waited");

    // A missing settings file is read twice at a start (window creation, then FormCreate).
    QTest::newRow("empty folder: a first start") << QStringList() << 0;
    QTest::newRow("nothing of the program's") << QStringList{QStringLiteral("notes.txt"), QStringLiteral("Bilder")}
                                              << 0;
    QTest::newRow("a column file") << QStringList{QStringLiteral("Column1.xml")} << 2000;
    QTest::newRow("a category file") << QStringList{categoryFileName(7)} << 2000;
    QTest::newRow("a save under way") << QStringList{QStringLiteral("LeafcupboardTempFile_{0}.tmp")} << 2000;
}

void TestDataFolderSetup::settingsWaitOnlyWhereAnotherCopyCanWrite()
{
    QFETCH(QStringList, present);
    QFETCH(int, waited);
    for (const QString &name : present)
        writeBytes(path(name), QByteArrayLiteral("x\r\n"));
    int total = 0;
    QStringList notices;
    m_seams->wait = [&](int ms) { total += ms; };
    m_seams->waitNotice = [&](const QString &text) { notices.append(text); };

    auto setup = makeSetup();
    setup->loadUserDataCreateParams();
    QVERIFY(setup->userDataReadFailed());
    QVERIFY(setup->loadUserData());
    QVERIFY(setup->firstStart());
    QCOMPARE(total, waited);
    // Every wait says what it waits for, and the notice goes when the wait ends.
    QCOMPARE(notices.size(), waited / 1000 * 2);
    for (qsizetype i = 0; i < notices.size(); i += 2) {
        QVERIFY(notices[i].contains(path(QStringLiteral("UserLite.xml"))));
        QVERIFY(notices[i].startsWith(u"Waiting 1 s for the file"));
        QCOMPARE(notices[i + 1], QString());
    }
    m_seams->waitNotice = {};
}

void TestDataFolderSetup::missingFilesOncePerRun()
{
    auto setup = makeSetup();
    setup->completeAllMissingFiles();
    QVERIFY(setup->missingFilesCompleted());
    QCOMPARE(files().size(), 21);

    // A category file deleted while the program runs comes back only through its own load.
    QVERIFY(QFile::remove(path(categoryFileName(7))));
    QVERIFY(QFile::remove(path(categoryFileName(8))));
    setup->completeAllMissingFiles();
    QVERIFY(!QFile::exists(path(categoryFileName(7))));

    const QByteArray damaged = QByteArrayLiteral("garbage");
    writeBytes(path(categoryFileName(3)), damaged);
    QVERIFY(setup->createEmptyCategoryFile(path(categoryFileName(7))) > 0);
    QCOMPARE(readFile(path(categoryFileName(7))), fixture(QStringLiteral("category_created_empty.lcw")));
    QVERIFY(!QFile::exists(path(categoryFileName(8))));
    QCOMPARE(readFile(path(categoryFileName(3))), damaged);

    // The next run creates what is missing and leaves the rest.
    DataFolderSetup nextRun(folder(), m_session, m_settings);
    nextRun.completeAllMissingFiles();
    QCOMPARE(readFile(path(categoryFileName(8))), fixture(QStringLiteral("category_created_empty.lcw")));
    QCOMPARE(readFile(path(categoryFileName(3))), damaged);
}

void TestDataFolderSetup::failedCategoryCreationTriesAgainLater()
{
    auto setup = makeSetup();
    {
        ScopedFault fault([](Op op, const QString &p) {
            return op == Op::Rename && p.endsWith(QStringLiteral("01-05-Category.lcw"));
        });
        setup->completeAllMissingFiles();
    }
    QVERIFY(!setup->missingFilesCompleted());
    QVERIFY(QFile::exists(path(categoryFileName(4))));
    QVERIFY(!QFile::exists(path(categoryFileName(5))));
    QVERIFY(!QFile::exists(path(categoryFileName(6))));
    // No temporary file is left behind; the column is still written.
    QCOMPARE(files().size(), 5);
    QCOMPARE(readFile(path(QStringLiteral("Column1.xml"))), fixture(QStringLiteral("Column1_tutorial.xml")));
    QVERIFY(m_recorder->texts().isEmpty());

    setup->completeAllMissingFiles();
    QVERIFY(setup->missingFilesCompleted());
    QCOMPARE(files().size(), 21);
}

void TestDataFolderSetup::rightsTestFails_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("wantTips");

    QTest::newRow("create, no tips") << int(Op::Create) << 1 << false;
    QTest::newRow("attributes, tips") << int(Op::SetAttributes) << 2 << true;
    QTest::newRow("write, no tips") << int(Op::Write) << 3 << false;
    QTest::newRow("read, tips") << int(Op::Read) << 4 << true;
    QTest::newRow("delete, tips") << int(Op::Remove) << 5 << true;
}

void TestDataFolderSetup::rightsTestFails()
{
    QFETCH(int, op);
    QFETCH(int, result);
    QFETCH(bool, wantTips);

    m_recorder->scriptAnswers({wantTips});
    auto setup = makeSetup();
    {
        ScopedFault fault([op](Op o, const QString &) { return int(o) == op; });
        QVERIFY(!setup->loadUserData());
    }
    QVERIFY(setup->firstStart());
    QCOMPARE(m_exits, QList<bool>{false});
    QCOMPARE(m_applied, 0);
    QCOMPARE(m_flagsCleared, 1);
    QVERIFY(!m_settings.userDataChanged);

    const QList<messages::Recorder::Entry> &seen = m_recorder->entries();
    QVERIFY(seen.size() >= 2);
    QCOMPARE(seen[0].kind, Kind::Error);
    QCOMPARE(seen[0].text, rightsProblemText(result, folder()));
    QCOMPARE(seen[1].kind, Kind::Confirmation);
    QCOMPARE(seen[1].text,
             QStringLiteral("Leafcupboard needs full Windows User Rights in it's own folder to work "
                            "properly!\r\n\r\nDo you need some tips how to possibly solve this problem?"));
    const QStringList tips = m_recorder->texts(Kind::Information);
    if (!wantTips) {
        QCOMPARE(seen.size(), 2);
    } else {
        QCOMPARE(seen.size(), 7);
        QCOMPARE(tips.size(), 5);
        QVERIFY(tips[0].startsWith(QStringLiteral("You can un-install Leafcupboard. Then install")));
        QVERIFY(tips[0].contains(QStringLiteral("Or a simple folder like C:\\Leafcupboard. Or a folder on your desktop "
                                                "you created.")));
        QCOMPARE(tips[1], u"Alternatively, you can give yourself enough User-Rights in the folder:\r\n" + folder());
        QVERIFY(tips[2].endsWith(QStringLiteral("Allow yourself Full control in this folder.")));
        QCOMPARE(tips[3], u"Also you can download the Zip file version of Leafcupboard from "
                              + lc::addresses::homePage() + u" and then unzip the file to a location you want.");
        QCOMPARE(tips[4], u"If you still have problems, please visit our forum: " + lc::addresses::forum()
                              + u" or write us an Email at:\r\n" + messages::kSupportEmail.toString()
                              + u"    Thank you!");
    }

    // Nothing but a test file that could not be deleted.
    for (const QString &name : files())
        QVERIFY2(result == 5 && name.startsWith(QStringLiteral("LeafcupboardTempFile_")), qPrintable(name));
}

void TestDataFolderSetup::repairDeclined_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("openFolder");

    QTest::newRow("category") << QStringLiteral("category") << false;
    QTest::newRow("column, open folder") << QStringLiteral("column") << true;
    QTest::newRow("settings") << QStringLiteral("user") << false;
}

void TestDataFolderSetup::repairDeclined()
{
    QFETCH(QString, which);
    QFETCH(bool, openFolder);

    QString name;
    QByteArray bytes;
    if (which == u"category") {
        name = categoryFileName(4);
        bytes = fixture(QStringLiteral("category_damaged.lcw"));
    } else if (which == u"column") {
        name = QStringLiteral("Column1.xml");
        bytes = fixture(QStringLiteral("Column1_damaged.xml"));
    } else {
        name = QStringLiteral("UserLite.xml");
        bytes = fixture(QStringLiteral("UserLite_damaged.xml"));
    }
    writeBytes(path(name), bytes);
    const QStringList before = files();

    m_recorder->scriptAnswers({false, openFolder});
    auto setup = makeSetup();
    if (which == u"category") {
        const CategoryLoadResult loaded = loadCategoryFile(path(name), 0);
        QVERIFY(!m_session.askToRepairFile(path(name), name, QStringLiteral("Category"), loaded.state,
                                           categoryRepairTemplate()));
    } else if (which == u"column") {
        ColumnTable table;
        TColumn column;
        loadColumnData(column, 1, path(name), name, table, folder(), m_session);
        QVERIFY(!table.columnChanged);
    } else {
        QVERIFY(!setup->loadUserData());
        QCOMPARE(m_applied, 0);
    }

    QCOMPARE(m_exits, QList<bool>{false});
    QCOMPARE(files(), before);
    QCOMPARE(readFile(path(name)), bytes);
    const QList<messages::Recorder::Entry> &seen = m_recorder->entries();
    QCOMPARE(seen.size(), 4);
    QCOMPARE(seen[0].kind, Kind::Error);
    QCOMPARE(seen[0].text, u"Load Error! File damaged:\r\n" + path(name) + kDamagedText);
    QCOMPARE(seen[1].kind, Kind::Information);
    QVERIFY(seen[1].text.startsWith(u"File \"" + name + u"\" containts "));
    QCOMPARE(seen[2].text, u"Do you want to repair the file \"" + name
                               + u"\" automatically? The file will be recreated with standard values. The old file "
                                 u"will be renamed.\r\n\r\nRepair now?");
    QCOMPARE(seen[3].kind, Kind::Confirmation);
    QCOMPARE(seen[3].text,
             QStringLiteral("Do you want to open the folder with the damaged file in the file explorer?"));
    if (openFolder)
        QCOMPARE(m_opened, (QList<QPair<QString, bool>>{{path(name), true}}));
    else
        QVERIFY(m_opened.isEmpty());
}

void TestDataFolderSetup::repairAccepted_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("category") << QStringLiteral("category");
    QTest::newRow("column") << QStringLiteral("column");
    QTest::newRow("settings") << QStringLiteral("user");
}

void TestDataFolderSetup::repairAccepted()
{
    QFETCH(QString, which);

    m_recorder->setDefaultAnswer(true);
    auto setup = makeSetup();
    QString name;
    QString kind;
    QByteArray bytes;
    if (which == u"category") {
        name = categoryFileName(4);
        kind = QStringLiteral("Category");
        bytes = fixture(QStringLiteral("category_damaged.lcw"));
        writeBytes(path(name), bytes);
        const CategoryLoadResult loaded = loadCategoryFile(path(name), 0);
        QCOMPARE(loaded.state, RESULT_ERRORINDEX);
        QVERIFY(m_session.askToRepairFile(path(name), name, kind, loaded.state, categoryRepairTemplate()));
        QVERIFY(setup->createEmptyCategoryFile(path(name)) > 0);
        QCOMPARE(readFile(path(name)), fixture(QStringLiteral("category_created_empty.lcw")));
        // Creating a category file completes the folder.
        QVERIFY(setup->missingFilesCompleted());
        QCOMPARE(files().size(), 22);
    } else if (which == u"column") {
        name = QStringLiteral("Column1.xml");
        kind = QStringLiteral("LeafcupboardColumn");
        bytes = fixture(QStringLiteral("Column1_damaged.xml"));
        writeBytes(path(name), bytes);
        ColumnTable table;
        TColumn column;
        loadColumnData(column, 1, path(name), name, table, folder(), m_session);
        // The names that could be read stay; the rest get their numbers.
        const TColumn written = parseColumnFileBytes(readFile(path(name)));
        QCOMPARE(written.columnInternalLoadSaveState, RESULT_LOADSAVEOKAY);
        QCOMPARE(written.columnCategories[0], (TCategory{QStringLiteral("Tutorial"), CATEGORYRED}));
        QCOMPARE(written.columnCategories[19].categoryName, QStringLiteral("20"));
        QCOMPARE(written.columnCategories, column.columnCategories);
        QCOMPARE(files().size(), 2);
    } else {
        name = QStringLiteral("UserLite.xml");
        kind = QStringLiteral("User");
        bytes = fixture(QStringLiteral("UserLite_damaged.xml"));
        writeBytes(path(name), bytes);
        QVERIFY(setup->loadUserData());
        QVERIFY(!setup->firstStart());
        QCOMPARE(m_applied, 1);
        QVERIFY(!m_settings.userDataChanged);
        // What could be read is kept, the missing fonts are the defaults.
        const TUser written = parseUserFileBytes(readFile(path(name)));
        QCOMPARE(written.userInternalLoadSaveState, RESULT_LOADSAVEOKAY);
        QCOMPARE(written.userHotkey, 33);
        QCOMPARE(written.userWordWrap, false);
        QCOMPARE(written.userFontMain, QStringLiteral("Times New Roman"));
        QCOMPARE(files().size(), 2);
    }

    QVERIFY(m_exits.isEmpty());
    const QStringList aside = QDir(m_dir->path()).entryList({kind + u"_*.tmp"}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QVERIFY2(
        QRegularExpression(QRegularExpression::anchoredPattern(
                               kind + uR"(_\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}\.tmp)"))
            .match(aside[0])
            .hasMatch(),
        qPrintable(aside[0]));
    QCOMPARE(readFile(path(aside[0])), bytes);

    const QList<messages::Recorder::Entry> &seen = m_recorder->entries();
    QCOMPARE(seen.size(), 4);
    QCOMPARE(seen[3].kind, Kind::Information);
    QCOMPARE(seen[3].text, u"The old file has been renamed to:\r\n" + aside[0] + u"\r\nin this folder:\r\n" + folder()
                               + u"\r\n\r\nYou can delete the file if the repair was successfully.");
}

void TestDataFolderSetup::repairCannotMoveFile()
{
    const QString name = categoryFileName(2);
    const QByteArray bytes = fixture(QStringLiteral("category_damaged.lcw"));
    writeBytes(path(name), bytes);
    m_recorder->setDefaultAnswer(true);
    {
        ScopedFault fault([](Op op, const QString &) { return op == Op::Rename; });
        QVERIFY(!askToRepairFile(path(name), name, QStringLiteral("Category"), RESULT_ERRORINDEX,
                                 categoryRepairTemplate(), m_session));
    }
    QCOMPARE(m_exits, QList<bool>{false});
    QCOMPARE(m_recorder->entries().size(), 3);
    QCOMPARE(files(), QStringList{name});
    QCOMPARE(readFile(path(name)), bytes);
}

void TestDataFolderSetup::repairReasonAndTemplate_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("reason");
    QTest::newRow("index") << 3 << QStringLiteral("XML tag not found");
    QTest::newRow("parse") << 4 << QStringLiteral("XML parsing error");
    QTest::newRow("empty") << 5 << QStringLiteral("The file is empty or to short");
}

void TestDataFolderSetup::repairReasonAndTemplate()
{
    QFETCH(int, state);
    QFETCH(QString, reason);
    // A "%s" in the file name is text, not a place for the reason.
    const QString name = QStringLiteral("odd%s.xml");
    askToRepairFile(path(name), name, QStringLiteral("User"), TInternalLoadSaveState(state), userRepairTemplate(),
                    m_session);
    QCOMPARE(m_recorder->texts(Kind::Information).value(0),
             u"File \"odd%s.xml\" containts many settings, e.g. for the layout, fonts, controls, but does not "
             u"contain notes or data.\r\n\r\nThis error has been found:\r\n"
                 + reason);
    QCOMPARE(fillTemplate(columnRepairTemplate(), QStringLiteral("Column1.xml"), reason),
             u"File \"Column1.xml\" containts the names and colors of the category buttons (the buttons on the right "
             u"side), but does not contain notes or data.\r\n\r\nThis error has been found:\r\n"
                 + reason);
    QCOMPARE(fillTemplate(categoryRepairTemplate(), QStringLiteral("01-03-Category.lcw"), reason),
             u"File \"01-03-Category.lcw\" containts a category in which some of your notes could have been "
             u"saved!\r\n\r\nThis error has been found:\r\n"
                 + reason);
}

void TestDataFolderSetup::lockedSettingsEndTheProgram()
{
    writeBytes(path(QStringLiteral("UserLite.xml")), fixture(QStringLiteral("UserLite_default.xml")));
    auto setup = makeSetup();
    {
        ScopedFault fault([](Op op, const QString &) { return op == Op::Read; });
        setup->loadUserDataCreateParams();
        QVERIFY(setup->userDataReadFailed());
        QVERIFY(!setup->loadUserData());
    }
    QCOMPARE(m_recorder->texts(), QStringList{loadLockedMessage(path(QStringLiteral("UserLite.xml")))});
    QCOMPARE(m_exits, QList<bool>{false});
    QVERIFY(!setup->firstStart());
    QCOMPARE(files(), QStringList{QStringLiteral("UserLite.xml")});
}

void TestDataFolderSetup::tutorialTexts_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("textEmpty");
    QTest::addColumn<bool>("withField");
    QTest::addColumn<QStringList>("expected"); // caption, title, description, text

    const QString text = QStringLiteral(
        "Thank you for using Leafcupboard Lite!\r\nJust enter your notes in one of the notes fields.\r\nTo organize "
        "the notes, you can use categories (on the right side) and pages (tab buttons below).\r\n\r\nLeafcupboard Lite "
        "saves automatically.\r\n\r\nTo change the size of the notes fields, just press the key F5.\r\n\r\nHave fun!");
    const QStringList all{QStringLiteral("Page 1"), QStringLiteral("Welcome to Leafcupboard Lite!"),
                          QStringLiteral("Welcome"), text};
    QTest::newRow("fresh page") << "-"
                                << ""
                                << "" << true << true << all;
    QTest::newRow("no field yet") << ""
                                  << ""
                                  << "" << true << false << all;
    QTest::newRow("blanks count as empty") << " - \t"
                                           << " \t\r\n"
                                           << "  " << true << true << all;
    QTest::newRow("filled page stays") << "Mine"
                                       << "My title"
                                       << "Notes" << false << true << QStringList{"", "", "", ""};
    QTest::newRow("only the gaps") << "- x"
                                   << ""
                                   << "Notes" << true << true << QStringList{"", all[1], "", text};
}

void TestDataFolderSetup::tutorialTexts()
{
    QFETCH(QString, caption);
    QFETCH(QString, title);
    QFETCH(QString, description);
    QFETCH(bool, textEmpty);
    QFETCH(bool, withField);
    QFETCH(QStringList, expected);

    CategoryPage page;
    page.caption = caption;
    page.title.text = title;
    if (withField) {
        CategoryField field;
        field.descriptionText = description;
        field.contentEmpty = textEmpty;
        page.fields.append(field);
    }
    const TutorialTexts texts = copyBasicTutorialSentences(page);
    QCOMPARE((QStringList{texts.tabCaption, texts.title, texts.description, texts.text}), expected);

    // Applied, the page holds the texts; a second pass has nothing left to do.
    applyTutorialTexts(page, texts, [](const QString &plain) { return plain.toLatin1(); });
    QVERIFY(copyBasicTutorialSentences(page).isEmpty());
    if (!expected[3].isEmpty())
        QCOMPARE(page.fields.first().rtf, expected[3].toLatin1());
}

void TestDataFolderSetup::syncedEmptyFolder_data()
{
    QTest::addColumn<bool>("wait");
    QTest::addColumn<int>("waiting"); // -1 no waiting hook, 0 the user gives up, 1 the notes arrive

    QTest::newRow("wait: the program ends") << true << -1;
    QTest::newRow("wait: given up") << true << 0;
    QTest::newRow("wait: the notes arrive") << true << 1;
    QTest::newRow("new notebook") << false << -1;
}

void TestDataFolderSetup::syncedEmptyFolder()
{
    QFETCH(bool, wait);
    QFETCH(int, waiting);
    QVERIFY(QDir().mkpath(path(QStringLiteral(".stfolder"))));
    m_recorder->scriptAnswers({wait});

    // What another machine has: these arrive while this copy waits.
    TUser theirs;
    theirs.userFontMain = QStringLiteral("Verdana");
    theirs.userColumn1.columnLastSelectedCategory = 4;
    const QByteArray theirCategory = QByteArrayLiteral("their category\r\n");
    QStringList seenWhileWaiting;
    DataFolderHooks hooks;
    hooks.applyUserData = [this](UserSettings &) { ++m_applied; };
    hooks.clearChangedFlags = [this] { ++m_flagsCleared; };
    if (waiting >= 0) {
        hooks.waitForNotes = [&](const SyncEngineFound &engine) {
            [&] {
                QCOMPARE(engine.engine, QStringLiteral("Syncthing"));
                seenWhileWaiting = files();
                if (waiting == 1) {
                    writeBytes(path(categoryFileName(1)), theirCategory);
                    QCOMPARE(saveUserFile(theirs, path(QStringLiteral("UserLite.xml")), true), 0);
                }
            }();
            return waiting == 1;
        };
    }
    DataFolderSetup setup(folder(), m_session, m_settings, hooks);
    setup.loadUserDataCreateParams();
    const bool going = setup.loadUserData();

    const QString question = waitForNotesQuestion(QStringLiteral("Syncthing"), folder(), waiting >= 0);
    QCOMPARE(m_recorder->texts().value(0), question);
    QVERIFY(question.contains(u"Syncthing"));
    QCOMPARE(seenWhileWaiting, QStringList());
    if (wait && waiting != 1) {
        // Nothing at all was made, not even the rights test's file.
        QVERIFY(!going);
        QCOMPARE(m_exits, QList<bool>{false});
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral(".stfolder")});
        QCOMPARE(m_recorder->texts().size(), waiting < 0 ? 2 : 1);
        if (waiting < 0)
            QCOMPARE(m_recorder->texts().value(1), notesNotArrivedMessage(folder()));
        return;
    }
    QVERIFY(going);
    QVERIFY(m_exits.isEmpty());
    QCOMPARE(m_recorder->texts().size(), 1);
    if (waiting == 1) {
        // Their notes are read as they are: no first start, nothing created or rewritten.
        QVERIFY(!setup.firstStart());
        QCOMPARE(m_settings.user.userFontMain, QStringLiteral("Verdana"));
        QCOMPARE(m_settings.user.userColumn1.columnLastSelectedCategory, std::uint8_t(4));
        QCOMPARE(files(), QStringList({categoryFileName(1), QStringLiteral("UserLite.xml")}));
        QCOMPARE(readFile(path(categoryFileName(1))), theirCategory);
        return;
    }
    // A new notebook: every file made is older than any real notes.
    QVERIFY(setup.firstStart());
    QCOMPARE(files().size(), 22);
    for (const QString &name : files()) {
        QCOMPARE(fileops::lastModified(path(name)), freshFileTime());
        if (name != u"UserLite.xml")
            QVERIFY2(setup.createdThisRun(path(name)), qPrintable(name));
    }
}

void TestDataFolderSetup::syncedFolderWithNotesAsksNothing()
{
    // The first of the notes has arrived, the rest is on its way.
    QVERIFY(QDir().mkpath(path(QStringLiteral(".dropbox.cache"))));
    const QByteArray theirs = QByteArrayLiteral("their category\r\n");
    writeBytes(path(categoryFileName(3)), theirs);
    const std::optional<QDateTime> theirTime = fileops::lastModified(path(categoryFileName(3)));

    auto setup = makeSetup();
    setup->loadUserDataCreateParams();
    QVERIFY(setup->loadUserData());
    QCOMPARE(m_recorder->texts(), QStringList());
    QCOMPARE(readFile(path(categoryFileName(3))), theirs);
    QCOMPARE(fileops::lastModified(path(categoryFileName(3))), theirTime);
    QVERIFY(!setup->createdThisRun(path(categoryFileName(3))));
    QCOMPARE(fileops::lastModified(path(categoryFileName(4))), freshFileTime());
    QCOMPARE(fileops::lastModified(path(QStringLiteral("Column1.xml"))), freshFileTime());
}

void TestDataFolderSetup::recreatedCategoryIsDatedBack()
{
    auto setup = makeSetup();
    setup->completeAllMissingFiles();
    QVERIFY(QFile::remove(path(categoryFileName(9))));
    const double timestamp = setup->createEmptyCategoryFile(path(categoryFileName(9)));
    QCOMPARE(fileops::lastModified(path(categoryFileName(9))), freshFileTime());
    // The time this copy remembers for its change test is the one the file carries.
    QCOMPARE(timestamp, getFileTimestamp(path(categoryFileName(9))));
    QVERIFY(setup->createdThisRun(path(categoryFileName(9))));
}

QTEST_GUILESS_MAIN(TestDataFolderSetup)
#include "tst_datafoldersetup.moc"
