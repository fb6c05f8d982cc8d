// The start in the real window: what a first start leaves on screen, and the hint timing the
// start and the boxes put in force for every hint of the window.
#include "base/Messages.h"
#include "base/Seams.h"
#include "shell/AppController.h"
#include "shell/Artwork.h"
#include "shell/HintTimings.h"
#include "shell/MainWindow.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/UserFile.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

using namespace lc;
using namespace lc::shell;

class TestStartUpInWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void firstStartOffersASearchWord_data();
    void firstStartOffersASearchWord();
    void hintTimingReachesTheWidgets_data();
    void hintTimingReachesTheWidgets();
    void windowShownWhileTheLoadWaits_data();
    void windowShownWhileTheLoadWaits();

private:
    ScopedSeams m_seams;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<messages::Recorder> m_recorder;
    std::unique_ptr<AppController> m_app;
};

void TestStartUpInWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_seams->dataFolder = m_dir->path();
    m_recorder = std::make_unique<messages::Recorder>();
    m_recorder->setDefaultAnswer(true);
}

void TestStartUpInWindow::cleanup()
{
    m_app.reset();
    m_recorder.reset();
    m_dir.reset();
}

void TestStartUpInWindow::firstStartOffersASearchWord_data()
{
    QTest::addColumn<bool>("firstStart");
    QTest::newRow("first start") << true;
    QTest::newRow("later start") << false;
}

void TestStartUpInWindow::firstStartOffersASearchWord()
{
    QFETCH(bool, firstStart);
    if (!firstStart) {
        TUser user;
        setUserDefaults(user);
        user.userStartOneInstance = false;
        fileops::writeFile(dataFolder() + "UserLite.xml", serializeUser(user));
        for (int n = 1; n <= 20; ++n)
            fileops::writeFile(dataFolder() + categoryFileName(n), createdEmptyCategoryBytes());
        TColumn column;
        resetColumn(column);
        fileops::writeFile(dataFolder() + "Column1.xml", serializeColumn(column));
    }
    // What the window shows while the welcome box is open over it.
    int boxes = 0;
    QString boxText;
    bool iconActive = false;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            ++boxes;
            boxText = m_app->window().searchBox()->text();
            iconActive = m_app->window().startSearchIcon()->isActive();
            box->close();
        }
    });
    closer.start(20);
    m_app = std::make_unique<AppController>(QStringList{});
    m_app->start();
    QTRY_VERIFY_WITH_TIMEOUT(!m_app->run().startingUp(), 20000);
    closer.stop();
    MainWindow &w = m_app->window();
    if (firstStart) {
        QCOMPARE(boxes, 1);
        QCOMPARE(boxText, QStringLiteral("find"));
        QVERIFY(iconActive);
        // F3 searches for the word at once.
        QCOMPARE(w.searchBox()->text(), QStringLiteral("find"));
        QVERIFY(w.startSearchIcon()->isActive());
        // The welcome box's timing stays for the rest of the run.
        QCOMPARE(applicationHintLook().pauseMs, kBoxHintLook.pauseMs);
        QCOMPARE(applicationHintLook().hidePauseMs, kBoxHintLook.hidePauseMs);
    } else {
        QCOMPARE(boxes, 0);
        QVERIFY(w.searchBox()->text().isEmpty());
        QVERIFY(!w.startSearchIcon()->isActive());
        QCOMPARE(applicationHintLook().pauseMs, kStartHintLook.pauseMs);
        QCOMPARE(applicationHintLook().hidePauseMs, kStartHintLook.hidePauseMs);
    }
    QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, &w),
             applicationHintLook().pauseMs);
}

void TestStartUpInWindow::hintTimingReachesTheWidgets_data()
{
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<int>("hidePauseMs");
    QTest::newRow("at the start") << kStartHintLook.pauseMs << kStartHintLook.hidePauseMs;
    QTest::newRow("after a box") << kBoxHintLook.pauseMs << kBoxHintLook.hidePauseMs;
    QTest::newRow("short, to see it go") << 50 << 300;
}

void TestStartUpInWindow::hintTimingReachesTheWidgets()
{
    QFETCH(int, pauseMs);
    QFETCH(int, hidePauseMs);
    setApplicationHintLook({QColor(201, 227, 253), pauseMs, hidePauseMs});

    QWidget window;
    window.resize(300, 200);
    auto *child = new QWidget(&window);
    child->setGeometry(10, 10, 100, 50);
    child->setToolTip(QStringLiteral("Minimize [F12]"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The pause before a hint is the style's, for every widget; the child's own stylesheet
    // style asks the application's.
    child->setStyleSheet(QStringLiteral("background: white;"));
    QCOMPARE(child->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, child), pauseMs);

    // The hint shows for the set time, in the set colour.
    const QPoint at = child->mapToGlobal(QPoint(20, 20));
    QHelpEvent help(QEvent::ToolTip, QPoint(20, 20), at);
    QApplication::sendEvent(child, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Minimize [F12]"));
    QCOMPARE(child->toolTipDuration(), hidePauseMs);
    QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), QColor(201, 227, 253));
    if (hidePauseMs < 1000)
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 5000);
    QToolTip::hideText();
}

void TestStartUpInWindow::windowShownWhileTheLoadWaits_data()
{
    QTest::addColumn<QString>("folder"); // "empty" (a first start) or what category 1's file holds
    QTest::addColumn<bool>("waits");
    QTest::newRow("one byte: another copy writing it") << "one byte" << true;
    QTest::newRow("empty file") << "empty file" << true;
    QTest::newRow("a whole category: no wait") << "whole" << false;
    QTest::newRow("first start in an empty folder: no wait") << "empty" << false;
}

void TestStartUpInWindow::windowShownWhileTheLoadWaits()
{
    QFETCH(QString, folder);
    QFETCH(bool, waits);
    if (folder != u"empty") {
        TUser user;
        setUserDefaults(user);
        user.userStartOneInstance = false;
        fileops::writeFile(dataFolder() + "UserLite.xml", serializeUser(user));
        for (int n = 1; n <= 20; ++n)
            fileops::writeFile(dataFolder() + categoryFileName(n), createdEmptyCategoryBytes());
        TColumn column;
        resetColumn(column);
        fileops::writeFile(dataFolder() + "Column1.xml", serializeColumn(column));
        if (folder == u"one byte")
            fileops::writeFile(dataFolder() + categoryFileName(1), "<");
        else if (folder == u"empty file")
            fileops::writeFile(dataFolder() + categoryFileName(1), "");
    }
    // The waits are counted, not waited; what is on screen while the category's load waits is
    // noted (the window exists by then).
    QStringList waitLog;
    bool categoryWait = false;
    bool windowShownInWait = true;
    QString notice;
    m_seams->wait = [&](int milliseconds) {
        waitLog << QStringLiteral("%1 ms: %2").arg(milliseconds).arg(notice);
        if (notice.contains(categoryFileName(1))) {
            categoryWait = true;
            windowShownInWait = windowShownInWait && m_app->window().isVisible();
        }
    };
    m_seams->waitNotice = [&](const QString &text) { notice = text; };
    QTimer closer; // the welcome box of a first start
    connect(&closer, &QTimer::timeout, this, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    closer.start(20);
    m_app = std::make_unique<AppController>(QStringList{});
    m_app->start();
    QTRY_VERIFY_WITH_TIMEOUT(!m_app->run().startingUp(), 20000);
    closer.stop();
    if (waits) {
        // The window was up while the load waited, with the notice naming the file.
        QVERIFY2(categoryWait, qPrintable(waitLog.join(u'\n')));
        QVERIFY(windowShownInWait);
    } else {
        // Nothing is waited for that could take the time a notice is shown for.
        for (const QString &wait : waitLog)
            QVERIFY2(wait.section(u' ', 0, 0).toInt() < 500, qPrintable(waitLog.join(u'\n')));
    }
}

QTEST_MAIN(TestStartUpInWindow)
#include "tst_startupinwindow.moc"
