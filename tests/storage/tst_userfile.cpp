/*
 * Tests reading, writing and defaulting of the user settings file. Fixture bytes are either parsed
 * directly or written into a temporary folder and loaded; the result is compared with one expected
 * TUser and serialized back to check the layout written. Each test function gets a fresh
 * QTemporaryDir in init. The wait seam records each requested delay in m_waits instead of
 * sleeping, and cleanup clears it. File faults are injected through ScopedFault predicates that
 * decide, per operation, whether a file call fails. A messages::Recorder captures the texts that
 * would be shown to the user.
 */
#include "base/Messages.h"
#include "base/Seams.h"
#include "storage/CategoryFile.h"
#include "storage/FileOps.h"
#include "storage/TaggedLine.h"
#include "storage/UserFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace lc;
using fileops::Op;

namespace {

// Reads a file from the storage fixture folder set at build time. A missing fixture stops the
// whole run, rather than letting the comparisons run against empty bytes.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(LC_TEST_DATA_DIR "/storage/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// Gives an empty array when the file cannot be opened, so a comparison with expected bytes fails
// instead of the test aborting.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The settings all three fixtures hold.
TUser fixtureUser()
{
    TUser u;
    u.userWordWrap = false;
    u.userFormPositionLeft = -8;
    u.userFormPositionTop = 112;
    u.userZoomWindowHorizontal = 5208;
    u.userZoomWindowVertical = 8125;
    u.userWindowStayOnTop = true;
    u.userShowInstance = TRAYSYMBOL;
    u.userStartOneInstance = false;
    u.userClosingWithESC = true;
    u.userClickedOnSymbol = SYMBOLEXIT;
    u.userHotkey = 33;
    u.userFontMain = QStringLiteral("Segoe UI");
    u.userFontSizeTextFields = 3;
    u.userFontSizeDecriptions = 2;
    u.userFontSizeCategoryButtons = 1;
    u.userFontSizePageTabs = 26;
    // 17 is the page value the "page 51" row in values_data looks for in the fixture.
    u.userColumn1 = {7, 17};
    return u;
}

} // namespace

class TestUserFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void defaults();
    void fixtures_data();
    void fixtures();
    void values_data();
    void values();
    void missingSection();
    void saveUserFileRetries_data();
    void saveUserFileRetries();
    void saveUserData();
    void saveUserDataException();

private:
    // Every test writes the settings under this one name inside its own temporary folder, so no
    // run sees another's file.
    QString path() const { return m_dir->filePath(QStringLiteral("UserLite.xml")); }

    // Holds the seam overrides this test installs; init sets the wait hook through it.
    ScopedSeams m_seams;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Delays the code under test asked for, in milliseconds; their count is the number of retries
    // made.
    QList<int> m_waits;
};

void TestUserFile::init()
{
    // Assigning a new temporary folder destroys the previous one and its files, so a file left by
    // one test cannot be loaded by the next.
    m_dir = std::make_unique<QTemporaryDir>();
    m_waits.clear();
    // Records the wait instead of sleeping, so a retry costs no time and saveUserFileRetries can
    // count it.
    m_seams->wait = [this](int ms) { m_waits.append(ms); };
}

void TestUserFile::cleanup()
{
    // Clears the hook so the lambda capturing this test object is not called after the test
    // function ends.
    m_seams->wait = {};
}

void TestUserFile::defaults()
{
    // Starting from non-default values shows that setUserDefaults overwrites each checked field,
    // rather than the test relying on a freshly built TUser.
    TUser u = fixtureUser();
    setUserDefaults(u);
    QCOMPARE(u.userZoomWindowHorizontal, 9000);
    QCOMPARE(u.userClickedOnSymbol, SYMBOLMENU);
    QCOMPARE(u.userHotkey, 12);
    QCOMPARE(u.userFontMain, QStringLiteral("Times New Roman"));
    QCOMPARE(u.userColumn1, (TColumnPosition{1, 1}));
    QVERIFY(u.userWordWrap && u.userStartOneInstance && !u.userWindowStayOnTop);
    // A file of defaults reads back as defaults.
    QCOMPARE(parseUserFileBytes(serializeUser(u)), u);
    // zoomFromSize(1000, 1920) gives 5208, the horizontal zoom the fixtures hold, which is why
    // saveUserData's take lambda reads back 5208.
    QCOMPARE(zoomFromSize(1000, 1920), 5208);
}

void TestUserFile::fixtures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("zoom");
    // zoom 0 means the fixture matches fixtureUser as it is. The percent layout stores one
    // percentage, 75, which reads as 7500 in both directions.
    QTest::newRow("current layout") << fixture("UserLite.xml") << 0;
    QTest::newRow("zoom percent layout") << fixture("UserLite_zoompercent.xml") << 7500;
    QTest::newRow("browser line layout") << fixture("UserLite_browser.xml") << 0;
}

void TestUserFile::fixtures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, zoom);
    TUser expected = fixtureUser();
    // Only the percent layout differs from fixtureUser: its single zoom value applies to both the
    // horizontal and the vertical zoom.
    if (zoom) {
        expected.userZoomWindowHorizontal = zoom;
        expected.userZoomWindowVertical = zoom;
    }
    // Going through a real file exercises loadUserFile, not just parseUserFileBytes.
    QVERIFY(fileops::writeFile(path(), bytes));
    const TUser read = loadUserFile(path());
    QCOMPARE(read, expected);
    // Whatever layout was read, it is written in the current one.
    if (zoom == 0)
        QCOMPARE(serializeUser(read), fixture("UserLite.xml"));
    // Every serialization has 32 CRLF line ends, so the percent and browser layouts are also
    // written with the current line count.
    QCOMPARE(serializeUser(read).count("\r\n"), 32);
}

void TestUserFile::values_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("expected");
    // Each row replaces one value in a fixture and names the field to check. Hotkey 70 is clamped
    // to 69, -1 to 0, and text that is not a number falls back to the default 12.
    QTest::newRow("hotkey 70") << QByteArray("\"33\" </userHotkey>") << QByteArray("\"70\" </userHotkey>") << "hotkey"
                               << 69;
    QTest::newRow("hotkey -1") << QByteArray("\"33\" </userHotkey>") << QByteArray("\"-1\" </userHotkey>") << "hotkey"
                               << 0;
    QTest::newRow("hotkey abc") << QByteArray("\"33\" </userHotkey>") << QByteArray("\"abc\" </userHotkey>") << "hotkey"
                                << 12;
    // Symbol words match exactly and only in upper case. Only MENU gives SYMBOLMENU; any other
    // word, lower-case menu included, gives SYMBOLMINIMIZE.
    QTest::newRow("symbol MINIMIZE") << QByteArray("\"EXIT\"") << QByteArray("\"MINIMIZE\"") << "symbol"
                                     << int(SYMBOLMINIMIZE);
    QTest::newRow("symbol other") << QByteArray("\"EXIT\"") << QByteArray("\"CLOSE\"") << "symbol"
                                  << int(SYMBOLMINIMIZE);
    QTest::newRow("symbol menu lower case")
        << QByteArray("\"EXIT\"") << QByteArray("\"menu\"") << "symbol" << int(SYMBOLMINIMIZE);
    QTest::newRow("symbol MENU") << QByteArray("\"EXIT\"") << QByteArray("\"MENU\"") << "symbol" << int(SYMBOLMENU);
    // A percentage of 30 reads as 5000, not 3000, while 75 reads as 7500.
    QTest::newRow("zoom percent 30") << QByteArray("\"75\" </userZoom") << QByteArray("\"30\" </userZoom") << "zoom"
                                     << 5000;
    // The lower-case tray word is not recognised and gives TASKBAR.
    QTest::newRow("tray in lower case") << QByteArray("\"TRAYSYMBOL\"") << QByteArray("\"traysymbol\"") << "instance"
                                        << int(TASKBAR);
    // Page 51 is capped at 50, and a left position of -3000 is raised to -2000.
    QTest::newRow("page 51") << QByteArray("\"17\" </column1") << QByteArray("\"51\" </column1") << "page" << 50;
    QTest::newRow("left -3000") << QByteArray("\"-8\" </userFormPositionLeft")
                                << QByteArray("\"-3000\" </userFormPositionLeft") << "left" << -2000;
}

void TestUserFile::values()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, field);
    QFETCH(int, expected);
    // The zoom row needs the percent layout, because its zoom line is the one the replacement
    // targets.
    QByteArray bytes = fixture(field == u"zoom" ? "UserLite_zoompercent.xml" : "UserLite.xml");
    // Ensures the replacement really happens, so a changed fixture cannot turn replace into a
    // no-op that leaves the expected value untested.
    QVERIFY(bytes.contains(from));
    bytes.replace(from, to);
    const TUser u = parseUserFileBytes(bytes);
    // Out-of-range values are corrected, not reported: the load state stays okay for every row.
    QCOMPARE(u.userInternalLoadSaveState, RESULT_LOADSAVEOKAY);
    const int actual = field == u"hotkey"     ? u.userHotkey
                       : field == u"symbol"   ? int(u.userClickedOnSymbol)
                       : field == u"zoom"     ? u.userZoomWindowVertical
                       : field == u"instance" ? int(u.userShowInstance)
                       : field == u"page"     ? u.userColumn1.columnLastSelectedPage
                                              : u.userFormPositionLeft;
    QCOMPARE(actual, expected);
}

void TestUserFile::missingSection()
{
    QByteArray bytes = fixture("UserLite.xml");
    // Renaming the section's opening tag leaves the font section unfound. Its fields keep the
    // default font name and sizes of 0, the other sections still read, and the state becomes
    // RESULT_ERRORPARSE.
    bytes.replace("    <Fonts>\r\n", "    <Fontz>\r\n");
    TUser expected = fixtureUser();
    expected.userFontMain = QStringLiteral("Times New Roman");
    expected.userFontSizeTextFields = expected.userFontSizeDecriptions = expected.userFontSizeCategoryButtons =
        expected.userFontSizePageTabs = 0;
    expected.userInternalLoadSaveState = RESULT_ERRORPARSE;
    QCOMPARE(parseUserFileBytes(bytes), expected);

    // A section whose lines run out is not parsed; the sections before it are.
    QByteArray cut = fixture("UserLite.xml");
    // The file is cut just before column1's category line and then the root tag is closed. Column1
    // falls back to {1, 1}, while the earlier font section still gives 26.
    cut.truncate(cut.indexOf("        <column1LastSelectedCategory>"));
    cut += "</LeafcupboardUser>";
    const TUser u = parseUserFileBytes(cut);
    QCOMPARE(u.userInternalLoadSaveState, RESULT_ERRORPARSE);
    QCOMPARE(u.userColumn1, (TColumnPosition{1, 1}));
    QCOMPARE(u.userFontSizePageTabs, 26);
}

void TestUserFile::saveUserFileRetries_data()
{
    QTest::addColumn<int>("failingWrites");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("waits");
    // failingWrites is how many Write operations fail; result 0 is success and 1 is failure. One
    // failure is retried after a single wait. Two failures exhaust that one retry. When an error
    // was already reported, no retry is made and no wait is requested.
    QTest::newRow("ok") << 0 << false << 0 << 0;
    QTest::newRow("retry succeeds") << 1 << false << 0 << 1;
    QTest::newRow("retry fails") << 2 << false << 1 << 1;
    QTest::newRow("reported, no retry") << 1 << true << 1 << 0;
}

void TestUserFile::saveUserFileRetries()
{
    QFETCH(int, failingWrites);
    QFETCH(bool, reported);
    QFETCH(int, result);
    QFETCH(int, waits);
    const QByteArray old = fixture("UserLite_browser.xml");
    QVERIFY(fileops::writeFile(path(), old));
    int writes = 0;
    // Counts Write operations across all attempts, so the first failingWrites of them fail and
    // later ones succeed.
    ScopedFault fault([&](Op o, const QString &) { return o == Op::Write && ++writes <= failingWrites; });
    const TUser user = fixtureUser();
    QCOMPARE(saveUserFile(user, path(), reported), result);
    QCOMPARE(m_waits.size(), waits);
    // A failed write keeps the old file.
    QCOMPARE(readFile(path()), result == 0 ? fixture("UserLite.xml") : old);
    // No temporary file is left in the folder, whether the save succeeded or failed.
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());
}

void TestUserFile::saveUserData()
{
    // Captures the messages the save would show, so their texts and count can be checked.
    messages::Recorder recorder;
    StorageSession s;
    UserSettings settings;
    // Fills in the values taken from the window at save time: the zoom from the window size and
    // the selected page. Both are checked after the reload.
    auto take = [](TUser &u) {
        u.userZoomWindowHorizontal = zoomFromSize(1000, 1920);
        u.userColumn1.columnLastSelectedPage = 16 + 1;
    };
    lc::saveUserData(settings, path(), take, s);
    QVERIFY(!fileops::exists(path())); // nothing changed

    settings.userDataChanged = true;
    {
        // A failing Rename makes the save fail after the bytes were written, which leads to the
        // could-not-save question.
        ScopedFault fault([](Op o, const QString &) { return o == Op::Rename; });
        lc::saveUserData(settings, path(), take, s);
    }
    QCOMPARE(recorder.texts(), QStringList{couldNotSaveQuestion(path())});
    QVERIFY(s.saveErrorReported);
    QVERIFY(!settings.userDataChanged); // not retried until changed again
    // After the failure the load/save state is 1, the same value saveUserFile returns for a
    // failure in saveUserFileRetries.
    QCOMPARE(settings.user.userInternalLoadSaveState, TInternalLoadSaveState(1));

    settings.userDataChanged = true;
    // A successful save clears saveErrorReported. The earlier question stays the only message
    // recorded.
    lc::saveUserData(settings, path(), take, s);
    QVERIFY(!s.saveErrorReported);
    const TUser read = loadUserFile(path());
    QCOMPARE(read.userZoomWindowHorizontal, 5208);
    QCOMPARE(read.userColumn1.columnLastSelectedPage, 17);
    QCOMPARE(recorder.entries().size(), 1);
}

void TestUserFile::saveUserDataException()
{
    messages::Recorder recorder;
    // Every confirmation asked during this test is answered no.
    recorder.setDefaultAnswer(false);
    StorageSession s;
    UserSettings settings;
    settings.userDataChanged = true;
    {
        // Every file operation throws, the way a locked file does. saveUserData returns normally,
        // records the lock error text below, and still asks the confirmation question.
        ScopedFault fault([](Op, const QString &) -> bool { throw std::runtime_error("locked"); });
        lc::saveUserData(settings, path(), {}, s);
    }
    QCOMPARE(
        recorder.texts(messages::Recorder::Kind::Error),
        QStringList{u"Save Error! File " + path()
                    + u" is in use and locked.\r\nSaving to this file is not possible. Find out which progam locks "
                      u"the file and turn it off."});
    QCOMPARE(recorder.texts(messages::Recorder::Kind::Confirmation), QStringList{couldNotSaveQuestion(path())});
}

QTEST_GUILESS_MAIN(TestUserFile)
#include "tst_userfile.moc"
