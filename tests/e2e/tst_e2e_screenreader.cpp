// The program as a screen reader meets it: a real AT-SPI client (tests/e2e/atspi_drive.py)
// selects a category by its button, a page by its tab, types into a field found by its caption
// and saves, all through the accessibility bus and without a key or a click; the note is then in
// the category's file.
#include "E2eHarness.h"

#include "richtext/RichText.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryReader.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/FileOperations.h"
#include "storage/UserFile.h"

#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocument>
#include <QThread>

using namespace lc;
using namespace lc::e2e;

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3"); // Debian's, which has pyatspi
const QString kBusLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

// A session bus of its own and the accessibility bus launched on it, for the life of the object.
class AccessibilityBus final
{
public:
    explicit AccessibilityBus(const XSession &x)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty() || !QFile::exists(kBusLauncher)) {
            m_error = QStringLiteral("dbus-daemon or at-spi-bus-launcher is missing (packages dbus, at-spi2-core)");
            return;
        }
        m_env = x.environment();
        const QString address = startSessionBus(m_session, m_env);
        if (address.isEmpty()) {
            m_error = QStringLiteral("the session bus gave no address");
            return;
        }
        m_env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        m_launcher.setProcessEnvironment(m_env);
        m_launcher.setProcessChannelMode(QProcess::ForwardedChannels);
        m_launcher.start(kBusLauncher, {QStringLiteral("--launch-immediately")});
        if (!m_launcher.waitForStarted(10000))
            m_error = QStringLiteral("at-spi-bus-launcher did not start");
    }

    ~AccessibilityBus()
    {
        // The launcher ends the accessibility bus it started.
        for (QProcess *process : {&m_launcher, &m_session}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(1000);
            }
        }
    }
    Q_DISABLE_COPY_MOVE(AccessibilityBus)

    QString errorString() const { return m_error; }
    QString sessionAddress() const { return m_env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")); }
    QProcessEnvironment environment() const { return m_env; }

private:
    QProcessEnvironment m_env;
    QProcess m_session;
    QProcess m_launcher;
    QString m_error;
};

CategoryPage page(const QString &caption, PageDesign design, const QStringList &captions)
{
    CategoryPage p;
    p.caption = caption;
    p.title.text = caption;
    p.design = design;
    for (const QString &text : captions) {
        CategoryField field;
        field.descriptionText = text;
        p.fields.append(field);
    }
    return p;
}

QString plain(const CategoryField &field)
{
    if (field.contentEmpty)
        return {};
    QTextDocument document;
    richtext::readRtf(field.rtf, &document);
    return richtext::plainText(document).trimmed();
}

} // namespace

class TestScreenReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void categoryPageFieldAndSaveThroughAtSpi();
};

void TestScreenReader::categoryPageFieldAndSaveThroughAtSpi()
{
    if (!QFile::exists(kPython)
        || QProcess::execute(kPython, {QStringLiteral("-c"), QStringLiteral("import pyatspi")}) != 0)
        QSKIP("Debian's python3-pyatspi is not installed");
    if (!QFile::exists(kBusLauncher) || QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        QSKIP("at-spi2-core or dbus is not installed");
    XSession x;
    QVERIFY2(x.isRunning(), qPrintable(x.errorString()));
    AccessibilityBus bus(x);
    QVERIFY2(bus.errorString().isEmpty(), qPrintable(bus.errorString()));

    AppRun app(x);
    TUser user;
    setUserDefaults(user);
    user.userFormPositionLeft = 0;
    user.userFormPositionTop = 0;
    user.userColumn1.columnLastSelectedCategory = 1;
    user.userColumn1.columnLastSelectedPage = 1;
    app.putFile(QStringLiteral("UserLite.xml"), serializeUser(user));
    TColumn column;
    resetColumn(column);
    column.columnCategories[0].categoryName = QStringLiteral("Work");
    column.columnCategories[1].categoryName = QStringLiteral("Home");
    app.putFile(QStringLiteral("Column1.xml"), serializeColumn(column));
    CategoryDocument work;
    work.pages = {page(QStringLiteral("Plans"), ONE_FIELD, {QStringLiteral("Tools")})};
    app.putFile(categoryFileName(1), serializeCategory(work, QStringLiteral("Work")));
    CategoryDocument home;
    home.pages = {
        page(QStringLiteral("Shopping"), ONE_FIELD, {QStringLiteral("List")}),
        page(QStringLiteral("Garden"), TWO_FIELDS_VERTICAL, {QStringLiteral("Plants"), QStringLiteral("Tools")})};
    app.putFile(categoryFileName(2), serializeCategory(home, QStringLiteral("Home")));

    app.setEnv(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.sessionAddress());
    app.setEnv(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    QVERIFY(app.start());
    QVERIFY2(!app.waitForWindow(QStringLiteral("Leafcupboard 1.4 Lite (64bit)")).isEmpty(), qPrintable(app.output()));
    QVERIFY(app.waitForTrace(QStringLiteral("leave"), QStringLiteral("tmrAnwendungStartOneSecondTimer")));

    // The field named "Tools" on the first category's page must not be the one typed into:
    // the client has to be on the other category's second page first.
    const QString note = QStringLiteral("Rake and spade");
    QProcess client;
    client.setProcessEnvironment(bus.environment());
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(kPython, {QStringLiteral(LC_SOURCE_DIR "/tests/e2e/atspi_drive.py"), QStringLiteral("--category"),
                           QStringLiteral("Home"), QStringLiteral("--category-pages"),
                           QStringLiteral("Shopping,Garden"), QStringLiteral("--page"), QStringLiteral("Garden"),
                           QStringLiteral("--caption"), QStringLiteral("Tools"), QStringLiteral("--text"), note,
                           QStringLiteral("--timeout"), QStringLiteral("10")});
    QVERIFY(client.waitForStarted(10000));
    const bool finished = client.waitForFinished(50000);
    if (!finished) {
        client.kill();
        client.waitForFinished(2000);
    }
    const QString transcript = QString::fromUtf8(client.readAll());
    qInfo().noquote() << transcript.trimmed();
    QVERIFY2(finished && client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0,
             qPrintable(transcript + app.output()));

    // Saved by the Save button's action: the file holds the note in the second page's second
    // field, and the first category is untouched.
    const auto savedNote = [&] {
        const CategoryParseResult read = parseCategoryFileBytes(app.fileBytes(categoryFileName(2)));
        return read.document.pages.size() == 2 && read.document.pages.at(1).fields.size() == 2
                   ? plain(read.document.pages.at(1).fields.at(1))
                   : QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(savedNote(), note, 5000);
    const CategoryParseResult saved = parseCategoryFileBytes(app.fileBytes(categoryFileName(2)));
    QCOMPARE(saved.state, RESULT_LOADSAVEOKAY);
    QCOMPARE(saved.document.pages.size(), 2);
    const CategoryPage &garden = saved.document.pages.at(1);
    QCOMPARE(garden.caption, QStringLiteral("Garden"));
    QCOMPARE(garden.fields.size(), 2);
    QCOMPARE(plain(garden.fields.at(1)), note);
    QCOMPARE(plain(garden.fields.at(0)), QString());
    QVERIFY(!app.fileBytes(categoryFileName(1)).contains("Rake"));
    // Saving released the lock.
    QVERIFY(QFile::permissions(app.filePath(categoryFileName(2))) & QFileDevice::WriteOwner);

    app.closeWindow();
    QVERIFY(app.waitForExit());
    QCOMPARE(app.exitCode(), 0);
}

int main(int argc, char *argv[])
{
    // The test's own application only reads the saved note; the program runs on Xvfb.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestScreenReader test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e_screenreader.moc"
