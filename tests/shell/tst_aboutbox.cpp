#include "base/Messages.h"
#include "base/WebAddresses.h"
#include "shell/AboutBox.h"
#include "shell/WelcomeBox.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

using namespace lc::shell;

namespace {

// Runs showAboutBox and lets act do something to the open box; a box still open two seconds
// later is closed and reported.
struct Shown {
    bool seen = false;
    bool stillOpen = false;
    QPoint at;
    bool boxTopmost = false;
    bool ownerTopmostMeanwhile = false;
};

Shown showAndAct(QWidget *owner, bool stayOnTop, const AddressOpener &opener,
                 const std::function<void(TAboutBox *)> &act)
{
    Shown shown;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<TAboutBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown.seen = true;
        shown.at = box->pos();
        shown.boxTopmost = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        shown.ownerTopmostMeanwhile = owner && owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        act(box);
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            shown.stillOpen = true;
            modal->close();
        }
    });
    watchdog.start(2000);
    showAboutBox(QStringLiteral("1.4 Lite (64bit)"), stayOnTop, owner, opener);
    return shown;
}

QMouseEvent mouseEvent(QEvent::Type type, QWidget *widget, QPoint local, Qt::MouseButtons buttons)
{
    return QMouseEvent(type, QPointF(local), QPointF(widget->mapToGlobal(local)), Qt::LeftButton, buttons,
                       Qt::NoModifier);
}

} // namespace

class TestAboutBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textsAndBounds();
    void centredPosition_data();
    void centredPosition();
    void centredOnTheOwnersMonitor();
    void closing_data();
    void closing();
    void stayOnTopBand();
    void linkOpensHomePage();
    void linkColours();
    void draggingMovesWithoutOpening();
    void onlineManual();
    void manualNotOpened_data();
    void manualNotOpened();
};

void TestAboutBox::textsAndBounds()
{
    TAboutBox box(QStringLiteral("1.4 Lite (64bit)"));
    QCOMPARE(box.windowTitle(), QStringLiteral("About Leafcupboard"));
    QCOMPARE(box.size(), QSize(300, 330));
    QCOMPARE(box.minimumSize(), box.maximumSize());
    QCOMPARE(box.palette().color(QPalette::Window), QColor(240, 240, 240));
    QCOMPARE(box.font().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(box.font().pixelSize(), 15);
    // A title bar but none of its buttons.
    const Qt::WindowFlags flags = box.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinMaxButtonsHint));

    QCOMPARE(box.background()->objectName(), QStringLiteral("imgAboutBackground"));
    QCOMPARE(box.background()->geometry(), QRect(0, 0, 300, 330));
    QCOMPARE(box.okButton()->objectName(), QStringLiteral("imgOKButton"));
    QCOMPARE(box.okButton()->geometry(), QRect(220, 294, 66, 23));

    const struct {
        QLabel *label;
        const char *name;
        QRect bounds;
        QString text;
        int pixelSize;
        bool bold;
    } labels[] = {
        {box.versionLabel(), "lblVersion", QRect(16, 206, 100, 14), "Version:", 12, true},
        {box.versionStringLabel(), "lblVersionString", QRect(85, 206, 200, 14), "1.4 Lite (64bit)", 12, true},
        {box.noticeLabel(1), "lblNotice1", QRect(17, 226, 250, 12), box.noticeLabel(1)->text(), 10, false},
        {box.noticeLabel(2), "lblNotice2", QRect(17, 238, 250, 12), box.noticeLabel(2)->text(), 10, false},
        {box.noticeLabel(3), "lblNotice3", QRect(17, 250, 250, 12), box.noticeLabel(3)->text(), 10, false},
        {box.homeLink(), "llaGoHome", QRect(17, 262, 250, 14), box.homeLink()->text(), 12, false},
    };
    // The link names the manual installed with the program, shortened to fit where need be.
    QVERIFY2(box.homeLink()->text().endsWith(u"/manual/index.html"), qPrintable(box.homeLink()->text()));
    for (const auto &l : labels) {
        QCOMPARE(l.label->objectName(), QString::fromLatin1(l.name));
        QCOMPARE(l.label->geometry(), l.bounds);
        QCOMPARE(l.label->text(), l.text);
        QVERIFY(!l.label->text().isEmpty());
        QCOMPARE(l.label->font().family(), QStringLiteral("Verdana"));
        QCOMPARE(l.label->font().pixelSize(), l.pixelSize);
        QCOMPARE(l.label->font().bold(), l.bold);
        // Every line fits its bounds.
        QVERIFY2(l.label->fontMetrics().horizontalAdvance(l.label->text()) <= l.bounds.width(), l.name);
        if (l.label != box.homeLink())
            QCOMPARE(l.label->palette().color(QPalette::WindowText), QColor(128, 128, 128));
    }
    QCOMPARE(box.linkTextColor(), QColor(0, 0, 128));
    QCOMPARE(box.homeLink()->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(box.homeLink()->toolTip(),
             QStringLiteral("Click here to launch the Leafcupboard - Homepage where you can get the\r\n"
                            "latest updates of Leafcupboard and new Skins!"));

    if (qEnvironmentVariableIsSet("LC_ABOUT_SHOT"))
        box.grab().save(qEnvironmentVariable("LC_ABOUT_SHOT"));
}

void TestAboutBox::centredPosition_data()
{
    QTest::addColumn<QRect>("monitor");
    QTest::addColumn<QPoint>("expected");
    // The outer size 308 × 375: 1920/2 − 154 = 806, 1080/2 − 187.5 = 352.5 → 352 (even).
    QTest::newRow("full hd") << QRect(0, 0, 1920, 1080) << QPoint(806, 352);
    // 1366/2 − 154 = 529, 768/2 − 187.5 = 196.5 → 196.
    QTest::newRow("laptop") << QRect(0, 0, 1366, 768) << QPoint(529, 196);
    // A second monitor right of the first: 1920 + 640 − 154, 1024/2 − 187.5 = 324.5 → 324.
    QTest::newRow("second monitor") << QRect(1920, 0, 1280, 1024) << QPoint(2406, 324);
    // Left of and above the primary one: its own origin counts.
    QTest::newRow("monitor at negative origin") << QRect(-1280, -200, 1280, 1025) << QPoint(-1280 + 486, -200 + 325);
}

void TestAboutBox::centredPosition()
{
    QFETCH(QRect, monitor);
    QFETCH(QPoint, expected);
    QCOMPARE(TAboutBox::centredPosition(monitor), expected);
}

void TestAboutBox::centredOnTheOwnersMonitor()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.size() < 2)
        QSKIP("the platform offers one screen");
    QScreen *second = screens.at(1);
    QWidget owner;
    owner.setGeometry(QRect(second->geometry().topLeft() + QPoint(50, 60), QSize(400, 300)));
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QCOMPARE(monitorOf(&owner), second->geometry());

    const Shown shown = showAndAct(&owner, false, {}, [](TAboutBox *box) { box->accept(); });
    QVERIFY(shown.seen);
    QCOMPARE(shown.at, TAboutBox::centredPosition(second->geometry()));
    QVERIFY(!screens.at(0)->geometry().contains(shown.at));
}

void TestAboutBox::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("enter") << QStringLiteral("enter");
    QTest::newRow("keypad enter") << QStringLiteral("keypad");
    QTest::newRow("escape") << QStringLiteral("escape");
    QTest::newRow("ok picture") << QStringLiteral("ok");
}

void TestAboutBox::closing()
{
    QFETCH(QString, how);
    QWidget owner;
    owner.show();
    QStringList opened;
    const Shown shown = showAndAct(
        &owner, false, [&](const QString &a) {
        opened << a;
        return true;
    },
        [&](TAboutBox *box) {
            if (how == u"enter")
                QTest::keyClick(box, Qt::Key_Return);
            else if (how == u"keypad")
                QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
            else if (how == u"escape")
                QTest::keyClick(box, Qt::Key_Escape);
            else
                QTest::mouseClick(box->okButton(), Qt::LeftButton);
        });
    QVERIFY(shown.seen);
    QVERIFY(!shown.stillOpen);
    QVERIFY(opened.isEmpty());
    QVERIFY(!shown.boxTopmost);
    QCOMPARE(shown.at, TAboutBox::centredPosition(monitorOf(&owner)));
    // The box leaves the hint look behind for the rest of the run.
    QCOMPARE(applicationHintLook().pauseMs, 400);
    QCOMPARE(applicationHintLook().hidePauseMs, 25000);
    QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), QColor(201, 227, 253));
}

void TestAboutBox::stayOnTopBand()
{
    QWidget owner;
    owner.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    const Shown shown = showAndAct(&owner, true, {}, [](TAboutBox *box) { box->accept(); });
    QVERIFY(shown.seen);
    QVERIFY(shown.boxTopmost);
    QVERIFY(!shown.ownerTopmostMeanwhile);
    QVERIFY(owner.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(owner.isVisible());
}

void TestAboutBox::linkOpensHomePage()
{
    QStringList opened;
    TAboutBox box(QStringLiteral("1.4 Lite (64bit)"), [&](const QString &a) {
        opened << a;
        return true;
    });
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QTest::mouseClick(box.homeLink(), Qt::LeftButton, {}, QPoint(10, 7));
    QCOMPARE(opened, QStringList{lc::addresses::homePage()});
    QVERIFY(QUrl(opened.first()).isLocalFile());
    // A click on the card opens it too; one on a label of the card counts as the card.
    QTest::mouseClick(box.background(), Qt::LeftButton, {}, QPoint(150, 60));
    QCOMPARE(opened.size(), 2);
    QVERIFY(box.isVisible());
    // A right click opens nothing.
    QTest::mouseClick(box.homeLink(), Qt::RightButton, {}, QPoint(10, 7));
    QCOMPARE(opened.size(), 2);
}

void TestAboutBox::linkColours()
{
    TAboutBox box(QStringLiteral("1.4 Lite (64bit)"), [](const QString &) { return true; });
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.linkTextColor(), TAboutBox::kLinkColor);
    QTest::mouseMove(box.homeLink(), QPoint(20, 7));
    QTRY_COMPARE(box.linkTextColor(), QColor(0, 0, 0));
    QTest::mouseMove(box.background(), QPoint(150, 100));
    QTRY_COMPARE(box.linkTextColor(), QColor(128, 128, 128));
    QTest::mouseMove(box.homeLink(), QPoint(30, 7));
    QTRY_COMPARE(box.linkTextColor(), QColor(0, 0, 0));
}

void TestAboutBox::draggingMovesWithoutOpening()
{
    QStringList opened;
    TAboutBox box(QStringLiteral("1.4 Lite (64bit)"), [&](const QString &a) {
        opened << a;
        return true;
    });
    box.move(100, 100);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QPoint start = box.pos();
    QWidget *card = box.background();

    QMouseEvent press = mouseEvent(QEvent::MouseButtonPress, card, QPoint(40, 40), Qt::LeftButton);
    QApplication::sendEvent(card, &press);
    QMouseEvent move1 = mouseEvent(QEvent::MouseMove, card, QPoint(60, 50), Qt::LeftButton);
    QApplication::sendEvent(card, &move1);
    // The box has moved under the mouse: the press point is now 20 right, 10 down of where
    // it was; the mouse keeps its place on the box.
    QMouseEvent move2 = mouseEvent(QEvent::MouseMove, card, QPoint(40, 40), Qt::LeftButton);
    QApplication::sendEvent(card, &move2);
    QMouseEvent release = mouseEvent(QEvent::MouseButtonRelease, card, QPoint(40, 40), Qt::NoButton);
    QApplication::sendEvent(card, &release);

    QCOMPARE(box.pos(), start + QPoint(20, 10));
    QVERIFY(opened.isEmpty());
    QVERIFY(box.isVisible());
}

void TestAboutBox::onlineManual()
{
    QStringList opened;
    openOnlineManual([&](const QString &a) {
        opened << a;
        return true;
    });
    // The manual beside the program, read without a network.
    QCOMPARE(opened, QStringList{lc::addresses::manualAddress()});
    const QUrl url(opened.first());
    QVERIFY(url.isLocalFile());
    QVERIFY2(url.toLocalFile().endsWith(u"/manual/index.html"), qPrintable(opened.first()));
}

// Help that cannot be shown says so, naming the file: no program took it, or it is missing
// (the desktop is then not asked at all).
void TestAboutBox::manualNotOpened_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<int>("openerAnswer"); // -1: no opener, the desktop's handler
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("messageStart");

    QTest::newRow("a handler took it") << true << 1 << true << QString();
    QTest::newRow("no program could open it")
        << true << 0 << false << "No program could open the manual of Leafcupboard Lite.";
    QTest::newRow("missing manual") << false << -1 << false << "The manual of Leafcupboard Lite was not found.";
}

void TestAboutBox::manualNotOpened()
{
    QFETCH(bool, fileExists);
    QFETCH(int, openerAnswer);
    QFETCH(bool, opened);
    QFETCH(QString, messageStart);

    QTemporaryDir dir;
    const QString file = dir.filePath("manual/index.html");
    if (fileExists) {
        QVERIFY(QDir().mkpath(dir.filePath("manual")));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString address = QUrl::fromLocalFile(file).toString();
    QStringList asked;
    AddressOpener opener;
    if (openerAnswer >= 0)
        opener = [&](const QString &a) {
            asked << a;
            return openerAnswer == 1;
        };
    lc::messages::Recorder messages;
    QCOMPARE(openManualAddress(address, opener), opened);
    QCOMPARE(asked, openerAnswer >= 0 ? QStringList{address} : QStringList{});
    if (messageStart.isEmpty()) {
        QVERIFY(messages.entries().isEmpty());
        return;
    }
    QCOMPARE(messages.texts(lc::messages::Recorder::Kind::Error).size(), 1);
    const QString text = messages.texts().first();
    QVERIFY2(text.startsWith(messageStart), qPrintable(text));
    QVERIFY2(text.contains(file), qPrintable(text));
}

// Two virtual screens side by side where the offscreen platform reads a screen list.
int main(int argc, char **argv)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QJsonArray screens;
    screens.append(QJsonObject{{"name", "left"},
                               {"x", 0},
                               {"y", 0},
                               {"width", 1280},
                               {"height", 1024},
                               {"logicalDpi", 96},
                               {"logicalBaseDpi", 96},
                               {"dpr", 1}});
    screens.append(QJsonObject{{"name", "right"},
                               {"x", 1280},
                               {"y", 0},
                               {"width", 1920},
                               {"height", 1080},
                               {"logicalDpi", 96},
                               {"logicalBaseDpi", 96},
                               {"dpr", 1}});
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(QJsonObject{{"screens", screens}}).toJson());
    file.close();
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == u"offscreen")
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    QApplication app(argc, argv);
    TestAboutBox test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_aboutbox.moc"
