// The program on a Wayland desktop: a headless sway (run as an unprivileged user, which sway
// insists on), Qt's Wayland platform, keys through the virtual keyboard. It starts, takes typed
// text, saves it with Ctrl+S and on the way out, hands over to a second start, puts its window
// away and brings it up again with --toggle, never writes a position it cannot know over the
// stored one, and says once that this desktop binds no hot key.
#include "SwaySession.h"

#include "richtext/RichText.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/FileOperations.h"
#include "storage/UserFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QThread>

#include <memory>

using namespace lc;
using lc::e2e::SwaySession;

namespace {

QString builtExecutable()
{
    return QStringLiteral(LC_BINARY_DIR "/bin/leafcupboard-lite");
}

constexpr int kStoredLeft = 140;
constexpr int kStoredTop = 90;

} // namespace

class TestE2eWayland : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void noHotkeyHereIsSaidOnce();
    void startHandOverToggleAndTheStoredPlace();
    void typeSaveAndExit();

private:
    void writeSettings(int hotkey);
    void startApp(QProcess &app);
    QProcessEnvironment environment() const;
    QStringList trace() const;
    int traceCount(const QString &line) const { return int(trace().count(line)); }
    bool waitForTrace(const QString &line, int count = 1, int timeoutMs = 20000) const;
    // A second start with these arguments; its exit code, -1 when it did not end in time.
    int secondStart(const QStringList &arguments, qint64 *milliseconds = nullptr) const;
    TUser storedUser() const;
    QString fieldText() const;
    // Whether the process's window is on the desktop (mapped), and whether it has the focus.
    bool windowShown(const QProcess &app) const { return !m_sway->windowOf(app.processId()).isEmpty(); }
    bool windowFocused(const QProcess &app) const
    {
        return m_sway->windowOf(app.processId()).value(QStringLiteral("focused")).toBool();
    }

    std::unique_ptr<SwaySession> m_sway;
    QTemporaryDir m_runtime; // the program's XDG_RUNTIME_DIR, 0700
    QTemporaryDir m_data;
};

void TestE2eWayland::initTestCase()
{
    if (const QString missing = SwaySession::missingPieces(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY(m_runtime.isValid() && m_data.isValid());
    m_sway = std::make_unique<SwaySession>();
    QVERIFY2(m_sway->isRunning(), qPrintable(m_sway->errorString()));
}

void TestE2eWayland::cleanupTestCase()
{
    m_sway.reset();
}

QProcessEnvironment TestE2eWayland::environment() const
{
    QProcessEnvironment env = m_sway->clientEnvironment(m_runtime.path());
    env.remove("LEAFCUPBOARD_HOTKEY");
    // A session bus nobody answers on: a desktop without the shortcuts portal.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_runtime.filePath("no-bus"));
    env.insert("LEAFCUPBOARD_TRACE", m_data.filePath("trace.log"));
    return env;
}

QStringList TestE2eWayland::trace() const
{
    QFile file(m_data.filePath("trace.log"));
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts);
}

bool TestE2eWayland::waitForTrace(const QString &line, int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (traceCount(line) < count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

int TestE2eWayland::secondStart(const QStringList &arguments, qint64 *milliseconds) const
{
    QProcess second;
    QProcessEnvironment env = environment();
    env.insert("LEAFCUPBOARD_TRACE", m_data.filePath("trace-second.log"));
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    second.start(builtExecutable(), QStringList{"--data-folder", m_data.path()} + arguments);
    if (!second.waitForFinished(15000)) {
        second.kill();
        second.waitForFinished(3000);
        return -1;
    }
    if (milliseconds)
        *milliseconds = clock.elapsed();
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

TUser TestE2eWayland::storedUser() const
{
    QFile file(m_data.filePath("UserLite.xml"));
    return parseUserFileBytes(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

void TestE2eWayland::writeSettings(int hotkey)
{
    TUser u;
    setUserDefaults(u);
    u.userFormPositionLeft = kStoredLeft;
    u.userFormPositionTop = kStoredTop;
    u.userZoomWindowHorizontal = 7000;
    u.userZoomWindowVertical = 7000;
    u.userStartOneInstance = true;
    u.userHotkey = std::uint8_t(hotkey);
    QFile file(m_data.filePath("UserLite.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(serializeUser(u));
    TColumn column;
    resetColumn(column);
    QFile columnFile(m_data.filePath("Column1.xml"));
    QVERIFY(columnFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    columnFile.write(serializeColumn(column));
    // Category 1, shown at start: one page with one empty field, which has the keyboard.
    CategoryDocument category;
    CategoryPage page;
    page.caption = QStringLiteral("Notes");
    page.design = ONE_FIELD;
    page.fields = {CategoryField{}};
    category.pages = {page};
    QFile categoryFile(m_data.filePath(categoryFileName(1)));
    QVERIFY(categoryFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    categoryFile.write(serializeCategory(category, column.columnCategories[0].categoryName));
    QFile::remove(m_data.filePath("trace.log"));
}

QString TestE2eWayland::fieldText() const
{
    QFile file(m_data.filePath(categoryFileName(1)));
    const CategoryParseResult parsed =
        parseCategoryFileBytes(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    if (parsed.document.pages.isEmpty() || parsed.document.pages.first().fields.isEmpty())
        return QStringLiteral("<no field>");
    QTextDocument document;
    richtext::readRtf(parsed.document.pages.first().fields.first().rtf, &document);
    return richtext::plainText(document).trimmed();
}

void TestE2eWayland::startApp(QProcess &app)
{
    app.setProcessEnvironment(environment());
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(builtExecutable(), {"--data-folder", m_data.path()});
    QVERIFY(app.waitForStarted(10000));
    QVERIFY2(waitForTrace("note\tfirst frame painted"), app.readAll().constData());
    QVERIFY(waitForTrace("leave\ttmrAnwendungStartOneSecondTimer"));
}

void TestE2eWayland::noHotkeyHereIsSaidOnce()
{
    writeSettings(12); // F11
    QProcess app;
    const auto stop = qScopeGuard([&] {
        app.kill();
        app.waitForFinished(3000);
    });
    startApp(app);
    if (QTest::currentTestFailed())
        return;
    // No portal on this desktop's bus: said once, with the command to bind instead.
    const auto messages = [this] {
        QStringList texts;
        for (const QString &line : trace())
            if (line.startsWith("message\t"))
                texts << line.mid(8);
        return texts;
    };
    QTRY_COMPARE_WITH_TIMEOUT(messages().size(), 1, 10000);
    QVERIFY2(messages().first().contains("does not let programs set a global hot key"), qPrintable(messages().first()));
    QVERIFY(messages().first().endsWith("leafcupboard-lite --toggle"));
    QThread::msleep(1000);
    QCOMPARE(messages().size(), 1);
}

void TestE2eWayland::startHandOverToggleAndTheStoredPlace()
{
    writeSettings(0); // no hot key: nothing to tell, no message box over the window
    QProcess app;
    const auto stop = qScopeGuard([&] {
        app.kill();
        app.waitForFinished(3000);
    });
    startApp(app);
    if (QTest::currentTestFailed())
        return;

    // A second start hands over and ends; the running copy raises its window.
    QCOMPARE(secondStart({}), 0);
    QVERIFY(waitForTrace("enter\traiseWindow"));

    // The compositor gives the mapped window the focus.
    QTRY_VERIFY_WITH_TIMEOUT(windowFocused(app), 10000);
    QThread::msleep(200);

    // --toggle on the window with the focus puts it away: off the desktop, since the
    // compositor would ignore a minimise and never tell which it did.
    qint64 ms = 0;
    QCOMPARE(secondStart({"--toggle"}, &ms), 0);
    qInfo("--toggle handed over in %lld ms", ms);
    QVERIFY2(waitForTrace("note\thot key: put away", 1, 10000), qPrintable(trace().join('\n')));
    QTRY_VERIFY_WITH_TIMEOUT(!windowShown(app), 10000);
    // Putting it away saved the settings: the stored place is kept, not the 0/0 Wayland reports.
    TUser saved = storedUser();
    QCOMPARE(QPoint(saved.userFormPositionLeft, saved.userFormPositionTop), QPoint(kStoredLeft, kStoredTop));

    // The next --toggle brings it back, with the focus, and the one after puts it away again.
    QCOMPARE(secondStart({"--toggle"}), 0);
    QVERIFY(waitForTrace("note\thot key: brought up", 1, 10000));
    QTRY_VERIFY_WITH_TIMEOUT(windowShown(app), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(windowFocused(app), 10000);
    QThread::msleep(200);
    QCOMPARE(secondStart({"--toggle"}), 0);
    QVERIFY(waitForTrace("note\thot key: put away", 2, 10000));
    QTRY_VERIFY_WITH_TIMEOUT(!windowShown(app), 10000);

    // And --show brings it up whatever it was.
    QCOMPARE(secondStart({"--show"}), 0);
    QVERIFY(waitForTrace("enter\traiseWindow", 2));
    QTRY_VERIFY_WITH_TIMEOUT(windowShown(app), 10000);
    QCOMPARE(app.state(), QProcess::Running);
    saved = storedUser();
    QCOMPARE(QPoint(saved.userFormPositionLeft, saved.userFormPositionTop), QPoint(kStoredLeft, kStoredTop));
}

void TestE2eWayland::typeSaveAndExit()
{
    writeSettings(0);
    QProcess app;
    const auto stop = qScopeGuard([&] {
        app.kill();
        app.waitForFinished(3000);
    });
    startApp(app);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(windowFocused(app), 10000);
    QThread::msleep(200);

    // Typed into the field that has the keyboard, saved with Ctrl+S.
    QVERIFY(m_sway->type("Typed on Wayland"));
    QVERIFY(m_sway->key("ctrl+s"));
    QTRY_COMPARE_WITH_TIMEOUT(fieldText(), QStringLiteral("Typed on Wayland"), 10000);

    // More text, and the window closed as its close button would: the exit saves it.
    QVERIFY(m_sway->type(", then closed"));
    QThread::msleep(300);
    int rc = -1;
    m_sway->message({QStringLiteral("[pid=%1]").arg(app.processId()), QStringLiteral("kill")}, &rc);
    QCOMPARE(rc, 0);
    QVERIFY2(app.waitForFinished(15000), qPrintable(trace().join('\n')));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
    QCOMPARE(fieldText(), QStringLiteral("Typed on Wayland, then closed"));
    // The exit wrote the settings without a position nobody reported.
    const TUser saved = storedUser();
    QCOMPARE(QPoint(saved.userFormPositionLeft, saved.userFormPositionTop), QPoint(kStoredLeft, kStoredTop));
}

QTEST_GUILESS_MAIN(TestE2eWayland)
#include "tst_e2e_wayland.moc"
