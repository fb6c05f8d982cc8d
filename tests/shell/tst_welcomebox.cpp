#include "shell/WelcomeBox.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolTip>

using namespace lc::shell;

class TestWelcomeBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labelsAndBounds();
    void centredOnTheScreen_data();
    void centredOnTheScreen();
    void closing_data();
    void closing();
    void pressAloneKeepsItOpen();
};

void TestWelcomeBox::labelsAndBounds()
{
    TWelcomeBox box;
    const char *texts[9] = {"Welcome to Leafcupboard Lite!",
                            "",
                            "Leafcupboard Lite is your new",
                            "lightweight and very fast notes",
                            "manager and project organizer.",
                            "",
                            "",
                            "Thank you for testing our product!",
                            ""};
    const int tops[9] = {47, 66, 86, 106, 122, 142, 162, 181, 201};
    for (int i = 1; i <= 9; ++i) {
        QLabel *label = box.label(i);
        QVERIFY(label);
        QCOMPARE(label->objectName(), QStringLiteral("lblText%1").arg(i));
        QCOMPARE(label->text(), QString::fromLatin1(texts[i - 1]));
        QCOMPARE(label->geometry(), QRect(39, tops[i - 1], 450, 20));
        QCOMPARE(label->font().pixelSize(), 17);
        QVERIFY(label->alignment() & Qt::AlignVCenter);
    }
    QCOMPARE(box.size(), QSize(559, 340));
    QCOMPARE(box.background()->geometry(), QRect(0, 0, 560, 340));
    QCOMPARE(box.startButton()->geometry(), QRect(491, 220, 41, 41));
    QVERIFY(box.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!box.windowFlags().testFlag(Qt::WindowSystemMenuHint));

    if (qEnvironmentVariableIsSet("LC_WELCOME_SHOT"))
        box.grab().save(qEnvironmentVariable("LC_WELCOME_SHOT"));
}

void TestWelcomeBox::centredOnTheScreen_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("expected");
    // 1920/2 − 559/2 = 680.5 → 680 (even), 1080/2 − 170 = 370.
    QTest::newRow("full hd") << QRect(0, 0, 1920, 1080) << QPoint(680, 370);
    // 1366/2 − 279.5 = 403.5 → 404 (even).
    QTest::newRow("laptop") << QRect(0, 0, 1366, 768) << QPoint(404, 214);
    QTest::newRow("primary right of another") << QRect(1280, 0, 1024, 768) << QPoint(1280 + 232, 214);
}

void TestWelcomeBox::centredOnTheScreen()
{
    QFETCH(QRect, screen);
    QFETCH(QPoint, expected);
    QCOMPARE(TWelcomeBox::centredPosition(screen, TWelcomeBox::kClientSize), expected);
}

void TestWelcomeBox::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("enter") << QStringLiteral("enter");
    QTest::newRow("escape") << QStringLiteral("escape");
    QTest::newRow("background") << QStringLiteral("background");
    QTest::newRow("empty label") << QStringLiteral("label7");
    QTest::newRow("heading") << QStringLiteral("label1");
    QTest::newRow("start button") << QStringLiteral("start");
}

void TestWelcomeBox::closing()
{
    QFETCH(QString, how);
    QWidget main;
    main.show();
    bool seen = false;
    QPoint at;
    bool topmost = false;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<TWelcomeBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen = true;
        at = box->pos();
        topmost = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        if (how == u"enter")
            QTest::keyClick(box, Qt::Key_Return);
        else if (how == u"escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else if (how == u"background")
            QTest::mouseClick(box->background(), Qt::LeftButton, {}, QPoint(20, 300));
        else if (how == u"start")
            QTest::mouseClick(box->startButton(), Qt::LeftButton);
        else
            QTest::mouseClick(box->label(how.back().digitValue()), Qt::LeftButton);
    });
    // A box still open after the click would be closed here and fail the test.
    QTimer watchdog;
    bool stillOpen = false;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, this, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            stillOpen = true;
            modal->close();
        }
    });
    watchdog.start(2000);
    showWelcomeBox(&main);
    QVERIFY(seen);
    QVERIFY(!stillOpen);
    QVERIFY(topmost);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(at, TWelcomeBox::centredPosition(screen, TWelcomeBox::kClientSize));
    // The box leaves the hint look behind for the rest of the run.
    QCOMPARE(applicationHintLook().pauseMs, 400);
    QCOMPARE(applicationHintLook().hidePauseMs, 25000);
    QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), QColor(201, 227, 253));
}

void TestWelcomeBox::pressAloneKeepsItOpen()
{
    TWelcomeBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::mousePress(box.background(), Qt::LeftButton, {}, QPoint(20, 300));
    QTest::keyClick(&box, Qt::Key_A);
    QVERIFY(box.isVisible());
    QCOMPARE(box.result(), 0);
}

QTEST_MAIN(TestWelcomeBox)
#include "tst_welcomebox.moc"
