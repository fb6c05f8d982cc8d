#include "base/MachineIdentity.h"
#include "base/Seams.h"
#include "storage/FileOps.h"
#include "storage/MachineSettings.h"
#include "storage/SyncedFolder.h"
#include "storage/UserFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace lc;

namespace {

// Runs the rest of a scope as the machine with this id.
class AsMachine
{
public:
    explicit AsMachine(const char *id)
        : m_previous(qgetenv("LEAFCUPBOARD_MACHINE_ID"))
    {
        qputenv("LEAFCUPBOARD_MACHINE_ID", id);
    }
    ~AsMachine() { qputenv("LEAFCUPBOARD_MACHINE_ID", m_previous); }

private:
    QByteArray m_previous;
};

// One copy of the program: its settings in memory, read from and written to the shared file.
struct Copy {
    const char *machine;
    QString sharedFile;
    UserSettings settings;

    void load()
    {
        AsMachine as(machine);
        settings.user = loadUserSettings(settings, sharedFile, 0);
    }
    void save()
    {
        AsMachine as(machine);
        QCOMPARE(saveUserSettings(settings, sharedFile, true), 0);
    }
};

TUser onDisk(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return parseUserFileBytes({});
    return parseUserFileBytes(file.readAll());
}

// A value of each kind that differs from the defaults.
void changeShared(TUser &u, const QString &field)
{
    if (field == u"userWordWrap")
        u.userWordWrap = !u.userWordWrap;
    else if (field == u"userFontMain")
        u.userFontMain = u.userFontMain + u'X';
    else if (field == u"userFontSizeTextFields")
        u.userFontSizeTextFields = std::uint8_t(u.userFontSizeTextFields + 1);
    else if (field == u"column1LastSelectedCategory")
        u.userColumn1.columnLastSelectedCategory = std::uint8_t(u.userColumn1.columnLastSelectedCategory % 20 + 1);
    else if (field == u"userClosingWithESC")
        u.userClosingWithESC = !u.userClosingWithESC;
    else
        qFatal("unknown field %s", qPrintable(field));
}

} // namespace

class TestMachineSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void perMachineFields();
    void merge_data();
    void merge();
    void twoMachinesKeepTheirOwn();
    void firstRunTakesTheSharedValues();
    void replacedUnderneathIsMerged_data();
    void replacedUnderneathIsMerged();
    void unchangedFileIsReplacedWithoutMerge();
    void freshSettingsStayOld();

private:
    QString sharedFile() const { return m_dir->path() + QStringLiteral("/UserLite.xml"); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestMachineSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestMachineSettings::perMachineFields()
{
    QCOMPARE(perMachineUserFields(),
             QStringList({"userFormPositionLeft", "userFormPositionTop", "userZoomWindowHorizontal",
                          "userZoomWindowVertical", "userWindowStayOnTop", "userShowInstance", "userHotkey"}));
    AsMachine as("LAPTOP1");
    QCOMPARE(perMachineUserFilePath(sharedFile()),
             m_dir->path() + QStringLiteral("/.leafcupboard-lite/machines/LAPTOP1/UserLite.xml"));
}

void TestMachineSettings::merge_data()
{
    QTest::addColumn<QStringList>("mineChanged");
    QTest::addColumn<QStringList>("theirsChanged");

    QTest::newRow("nothing changed") << QStringList{} << QStringList{};
    QTest::newRow("only mine") << QStringList{"userFontMain"} << QStringList{};
    QTest::newRow("only theirs") << QStringList{} << QStringList{"userFontMain", "column1LastSelectedCategory"};
    QTest::newRow("different fields") << QStringList{"userWordWrap", "userFontSizeTextFields"}
                                      << QStringList{"userFontMain", "userClosingWithESC"};
    QTest::newRow("same field: mine wins")
        << QStringList{"userFontMain"} << QStringList{"userFontMain", "userWordWrap"};
}

void TestMachineSettings::merge()
{
    QFETCH(QStringList, mineChanged);
    QFETCH(QStringList, theirsChanged);

    TUser base;
    base.userFontMain = QStringLiteral("Tahoma");
    TUser mine = base;
    TUser theirs = base;
    TUser expected = base;
    for (const QString &field : theirsChanged) {
        changeShared(theirs, field);
        changeShared(expected, field);
    }
    for (const QString &field : mineChanged) {
        changeShared(mine, field);
        // Mine wins where both changed: start from base again for that field.
        TUser only = base;
        changeShared(only, field);
        if (field == u"userWordWrap")
            expected.userWordWrap = only.userWordWrap;
        else if (field == u"userFontMain")
            expected.userFontMain = only.userFontMain;
        else if (field == u"userFontSizeTextFields")
            expected.userFontSizeTextFields = only.userFontSizeTextFields;
    }
    // The window of each machine is its own, whatever the other wrote.
    mine.userFormPositionLeft = 100;
    mine.userHotkey = 3;
    mine.userShowInstance = TRAYSYMBOL;
    theirs.userFormPositionLeft = 1800;
    theirs.userHotkey = 9;
    theirs.userWindowStayOnTop = true;
    expected.userFormPositionLeft = 100;
    expected.userHotkey = 3;
    expected.userShowInstance = TRAYSYMBOL;

    QCOMPARE(mergeUserSettings(base, mine, theirs), expected);
}

void TestMachineSettings::twoMachinesKeepTheirOwn()
{
    Copy a{"DESKTOP", sharedFile(), {}};
    a.load(); // first start: nothing there yet
    a.settings.user.userFormPositionLeft = 1930;
    a.settings.user.userFormPositionTop = 40;
    a.settings.user.userZoomWindowHorizontal = 5000;
    a.settings.user.userHotkey = 3;
    a.settings.user.userShowInstance = TRAYSYMBOL;
    a.settings.user.userWindowStayOnTop = true;
    a.settings.user.userFontMain = QStringLiteral("Verdana");
    a.save();

    Copy b{"LAPTOP", sharedFile(), {}};
    b.load();
    // A machine that joins starts from the shared file, position and all.
    QCOMPARE(b.settings.user.userFontMain, QStringLiteral("Verdana"));
    QCOMPARE(b.settings.user.userFormPositionLeft, 1930);
    b.settings.user.userFormPositionLeft = 10;
    b.settings.user.userFormPositionTop = 12;
    b.settings.user.userZoomWindowHorizontal = 9000;
    b.settings.user.userHotkey = 0;
    b.settings.user.userShowInstance = TASKBAR;
    b.settings.user.userWindowStayOnTop = false;
    b.settings.user.userFontSizePageTabs = 4;
    b.settings.user.userColumn1.columnLastSelectedCategory = 7;
    b.save();

    // The shared file holds the last writer's window, for copies that know only that file.
    QCOMPARE(onDisk(sharedFile()).userFormPositionLeft, 10);

    Copy a2{"DESKTOP", sharedFile(), {}};
    a2.load();
    QCOMPARE(a2.settings.user.userFormPositionLeft, 1930);
    QCOMPARE(a2.settings.user.userFormPositionTop, 40);
    QCOMPARE(a2.settings.user.userZoomWindowHorizontal, 5000);
    QCOMPARE(a2.settings.user.userHotkey, std::uint8_t(3));
    QCOMPARE(a2.settings.user.userShowInstance, TRAYSYMBOL);
    QVERIFY(a2.settings.user.userWindowStayOnTop);
    // What the notebook looks like is shared.
    QCOMPARE(a2.settings.user.userFontMain, QStringLiteral("Verdana"));
    QCOMPARE(a2.settings.user.userFontSizePageTabs, std::uint8_t(4));
    QCOMPARE(a2.settings.user.userColumn1.columnLastSelectedCategory, std::uint8_t(7));

    Copy b2{"LAPTOP", sharedFile(), {}};
    b2.load();
    QCOMPARE(b2.settings.user.userFormPositionLeft, 10);
    QCOMPARE(b2.settings.user.userHotkey, std::uint8_t(0));
    QCOMPARE(b2.settings.user.userShowInstance, TASKBAR);
    QVERIFY(!b2.settings.user.userWindowStayOnTop);
}

void TestMachineSettings::firstRunTakesTheSharedValues()
{
    TUser shared;
    shared.userFormPositionLeft = 333;
    shared.userHotkey = 5;
    QCOMPARE(saveUserFile(shared, sharedFile(), true), 0);
    const QByteArray before = [&] {
        QFile f(sharedFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    Copy c{"NEWBOX", sharedFile(), {}};
    c.load();
    QCOMPARE(c.settings.user.userFormPositionLeft, 333);
    QCOMPARE(c.settings.user.userHotkey, std::uint8_t(5));
    // Reading writes nothing: a run without changes leaves the folder as it was.
    QFile f(sharedFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QVERIFY(!QFileInfo::exists(m_dir->path() + QStringLiteral("/.leafcupboard-lite")));

    // The next save keeps them as this machine's own, whatever another machine writes later.
    c.save();
    Copy other{"OTHERBOX", sharedFile(), {}};
    other.load();
    other.settings.user.userFormPositionLeft = 1;
    other.settings.user.userHotkey = 9;
    other.save();
    Copy c2{"NEWBOX", sharedFile(), {}};
    c2.load();
    QCOMPARE(c2.settings.user.userFormPositionLeft, 333);
    QCOMPARE(c2.settings.user.userHotkey, std::uint8_t(5));
}

void TestMachineSettings::replacedUnderneathIsMerged_data()
{
    QTest::addColumn<bool>("sameSize");
    // A replacement of the same size within the same second is caught by the content.
    QTest::newRow("other size") << false;
    QTest::newRow("same size and time") << true;
}

void TestMachineSettings::replacedUnderneathIsMerged()
{
    QFETCH(bool, sameSize);
    TUser start;
    start.userFontMain = QStringLiteral("Arial");
    QCOMPARE(saveUserFile(start, sharedFile(), true), 0);
    // A file system that keeps whole seconds only.
    const QDateTime second = QDateTime::currentDateTimeUtc().addSecs(-30);
    const QDateTime wholeSecond = QDateTime::fromSecsSinceEpoch(second.toSecsSinceEpoch(), QTimeZone::utc());
    QVERIFY(fileops::setLastModified(sharedFile(), wholeSecond));

    Copy a{"DESKTOP", sharedFile(), {}};
    a.load();
    Copy b{"LAPTOP", sharedFile(), {}};
    b.load();
    const std::optional<fileops::FileStamp> stampBefore = fileops::stamp(sharedFile());

    // B changes the font and the last category and saves first.
    b.settings.user.userFontMain = sameSize ? QStringLiteral("Arimo") : QStringLiteral("Verdana");
    b.settings.user.userColumn1.columnLastSelectedCategory = sameSize ? 5 : 12;
    b.save();
    if (sameSize) {
        QVERIFY(fileops::setLastModified(sharedFile(), wholeSecond));
        QCOMPARE(fileops::stamp(sharedFile()), stampBefore);
    }

    // A, which read the file before, changes word wrap and its window.
    a.settings.user.userWordWrap = false;
    a.settings.user.userFormPositionLeft = 640;
    a.save();

    const TUser merged = onDisk(sharedFile());
    QCOMPARE(merged.userFontMain, b.settings.user.userFontMain);
    QCOMPARE(merged.userColumn1.columnLastSelectedCategory, b.settings.user.userColumn1.columnLastSelectedCategory);
    QVERIFY(!merged.userWordWrap);
    QCOMPARE(merged.userFormPositionLeft, 640);
    // A now holds what it wrote, so its next save does not undo B's change.
    QCOMPARE(a.settings.user.userFontMain, b.settings.user.userFontMain);
    a.settings.user.userClosingWithESC = true;
    a.save();
    QCOMPARE(onDisk(sharedFile()).userFontMain, b.settings.user.userFontMain);
    QVERIFY(onDisk(sharedFile()).userClosingWithESC);
}

void TestMachineSettings::unchangedFileIsReplacedWithoutMerge()
{
    TUser start;
    start.userFontMain = QStringLiteral("Arial");
    QCOMPARE(saveUserFile(start, sharedFile(), true), 0);
    Copy a{"DESKTOP", sharedFile(), {}};
    a.load();
    // This copy's own change back to a value the file had must stand: nothing to merge with.
    a.settings.user.userFontMain = QStringLiteral("Tahoma");
    a.save();
    a.settings.user.userFontMain = QStringLiteral("Arial");
    a.save();
    QCOMPARE(onDisk(sharedFile()).userFontMain, QStringLiteral("Arial"));
}

void TestMachineSettings::freshSettingsStayOld()
{
    Copy a{"DESKTOP", sharedFile(), {}};
    a.load();
    a.settings.createdFresh = true;
    a.save();
    QCOMPARE(fileops::lastModified(sharedFile()), freshFileTime());

    // Only where this machine's window stands: still nobody's notebook settings.
    a.settings.user.userFormPositionLeft = 77;
    a.save();
    QCOMPARE(fileops::lastModified(sharedFile()), freshFileTime());
    QVERIFY(a.settings.createdFresh);

    // A setting of the notebook: from now on the file is real.
    a.settings.user.userFontMain = QStringLiteral("Verdana");
    a.save();
    QVERIFY(!a.settings.createdFresh);
    QVERIFY(*fileops::lastModified(sharedFile()) > QDateTime::currentDateTimeUtc().addSecs(-60));
    QCOMPARE(onDisk(sharedFile()).userFontMain, QStringLiteral("Verdana"));
}

QTEST_GUILESS_MAIN(TestMachineSettings)
#include "tst_machinesettings.moc"
