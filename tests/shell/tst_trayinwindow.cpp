// The tray, the symbol menu and its configuration items in the real window: what each item
// changes in the settings, in the window and in the saved settings file.
#include "WindowTestFolder.h"

#include "base/Messages.h"
#include "base/Seams.h"
#include "base/WebAddresses.h"
#include "pagemodel/ElementNames.h"
#include "platform/WindowHints.h"
#if defined(LC_HAVE_PORTAL_HOTKEY)
#include "PortalFake.h"
#include "platform/GlobalHotkeyPortal.h"
#endif
#include "shell/AboutBox.h"
#include "shell/AppController.h"
#include "shell/AppInfo.h"
#include "shell/CategorySession.h"
#include "shell/EditingController.h"
#include "shell/MainWindow.h"
#include "shell/SymbolMenu.h"
#include "shell/TrayAvailability.h"
#include "shell/TrayController.h"
#include "storage/CategoryDocument.h"
#include "storage/CategoryWriter.h"
#include "storage/ColumnFile.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/UserFile.h"
#include "workspace/Elements.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/RichTextMenu.h"

#include <QScreen>
#include <QApplication>
#include <stdexcept>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace lc;
using namespace lc::testing;
using namespace lc::shell;

// Starts the whole program for each test on a fresh temporary data folder. It then drives the
// symbol menu, keys and mouse presses on the main window, and checks the settings in memory, the
// window and the settings file written to that folder.
class TestTrayInWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void menuFollowsTheWindowState();
    void configurationItems_data();
    void configurationItems();
    void failingFontStepIsNotKept_data();
    void failingFontStepIsNotKept();
    void oneInstanceSavesAtOnce();
    void taskbarItemRestartsInTheOtherMode();
    void stayOnTopKeysAndCorner();
    void helpAndMaximiseKeys();
    void menuSymbolPressFollowsTheSetting_data();
    void menuSymbolPressFollowsTheSetting();
    void hotkeyMinimisesAndRestoresToTheStoredPlace();
    void noTrayFallsBackToTheTaskbarOnce();
    void outsideResizeIsSaved();
    void oversizedWindowIsClampedToItsScreen();
    void internationalizationRunsOnce();
    void firstContextMenuRunsInternationalization_data();
    void firstContextMenuRunsInternationalization();
    void cornerClickOpensTheAboutBox();
    void waylandKeepsTheStoredPlaceAndSaysWhatItCannot();
    void portalHotkeyTogglesTheWindow();
    void refusingDesktopIsToldOnce_data();
    void refusingDesktopIsToldOnce();
    void categoryMenuOrder();
    void trayShowsTheProgramsPicture();
    void configFolderSelectsTheSettingsFile_data();
    void configFolderSelectsTheSettingsFile();

private:
    // Starts the program; with waitForStartUp false it returns before the start-up steps ran.
    void start(const std::function<void(TUser &)> &adjust = {}, bool waitForStartUp = true);
    TUser savedUser() const;
    void exitProgram();

    // Its dataFolder is pointed at the temporary folder in init, so every settings and category
    // file of a test lands there; its desktop hooks can be replaced per test.
    ScopedSeams m_seams;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Collects the messages the program shows, so tests count texts instead of seeing boxes.
    std::unique_ptr<messages::Recorder> m_recorder;
    std::unique_ptr<AppController> m_app;
    // Counts restart commands from the tray; the program is not really restarted.
    int m_restarts = 0;
    // Addresses the tray asked to open, in the order asked.
    QStringList m_addresses;
};

void TestTrayInWindow::init()
{
    // The folder comes first, because its path is what dataFolder is set to.
    m_dir = std::make_unique<QTemporaryDir>();
    m_seams->dataFolder = m_dir->path();
    m_recorder = std::make_unique<messages::Recorder>();
    // Questions the program asks during a test get this answer.
    m_recorder->setDefaultAnswer(true);
    m_restarts = 0;
    m_addresses.clear();
}

void TestTrayInWindow::cleanup()
{
    // The window controls override is cleared so the Wayland-like test does not carry over into
    // the next one.
    platform::setWindowControlsOverride(std::nullopt);
    // The program goes first, before the recorder and the folder it may still report into or write
    // to while shutting down.
    m_app.reset();
    m_recorder.reset();
    m_dir.reset();
}

void TestTrayInWindow::start(const std::function<void(TUser &)> &adjust, bool waitForStartUp)
{
    // Settings come from the test defaults, changed by adjust before they are written; the column
    // file is written empty.
    writeTestSettings(adjust);
    writeTestColumn({});
    // The category on screen exists: a missing one is waited for, ten seconds, before it is made.
    CategoryDocument category;
    CategoryPage page;
    page.caption = QStringLiteral("-");
    page.design = ONE_FIELD;
    page.fields = {CategoryField{}};
    category.pages = {page};
    // One page with a single field is enough for the notebook to show category 1.
    fileops::writeFile(dataFolder() + categoryFileName(1),
                       serializeCategory(category, QString()));
    m_app = std::make_unique<AppController>(QStringList{});
    // The last start-up step is held back by this test delay, which lets a start that does not
    // wait see the program before that step.
    m_app->setStartLastStepDelay(kTestStartLastStepMs);
    m_app->start();
    // The restart and address hooks are set after start, replacing the real restart and browser
    // with the counters the tests read.
    m_app->tray().setRestartCommand([this] { ++m_restarts; });
    m_app->tray().setAddressOpener([this](const QString &address) {
        m_addresses.append(address);
        // Reporting success means the program takes each address as opened.
        return true;
    });
    // QTRY_VERIFY keeps processing events until the start-up steps are done or it times out.
    if (waitForStartUp)
        QTRY_VERIFY(!m_app->run().startingUp());
}

TUser TestTrayInWindow::savedUser() const
{
    // Reads UserLite.xml from the data folder again, so a test sees what was written to disk and
    // not the settings in memory; a missing file is parsed as empty bytes.
    return parseUserFileBytes(fileops::readAll(dataFolder() + "UserLite.xml").value_or(QByteArray()));
}

void TestTrayInWindow::exitProgram()
{
    // The exit is what saves the settings, which is why tests call it before savedUser.
    m_app->ExitLeafcupboard();
    QVERIFY(m_app->exitRequested());
}

void TestTrayInWindow::menuFollowsTheWindowState()
{
    start();
    TrayController &tray = m_app->tray();
    SymbolMenu &menu = tray.symbolMenu();
    MainWindow &w = m_app->window();

    // Each popup recomputes which items show from the context passed, so the menu is opened again
    // after every change of state.
    menu.pmnSymbolMenuOnPopup(tray.symbolMenuContext());
    QVERIFY(menu.item(u"mnuStayOnTopTray")->isVisible());
    QVERIFY(menu.item(u"mnuMinimizeTray")->isVisible());
    QVERIFY(!menu.item(u"mnuRestore")->isVisible());

    // A field in maximize mode hides the minimize item; the mode is turned off again before the
    // next case.
    w.designer().TurnMaximizeModeOn(w.notebook().getTextFieldIfMissingCreate(1, 1));
    menu.pmnSymbolMenuOnPopup(tray.symbolMenuContext());
    QVERIFY(!menu.item(u"mnuMinimizeTray")->isVisible());
    w.designer().TurnMaximizeModeOff();

    // A freeform query that says yes disables the configuration item; the empty function
    // afterwards gives the real query back.
    tray.setFreeformQuery([] { return true; });
    menu.pmnSymbolMenuOnPopup(tray.symbolMenuContext());
    QVERIFY(!menu.item(u"mnuConfiguration")->isEnabled());
    tray.setFreeformQuery({});

    // Once minimised, the menu offers Restore and hides the items meant for a shown window.
    tray.minimizeLeafcupboard();
    QTRY_VERIFY(w.isMinimized());
    menu.pmnSymbolMenuOnPopup(tray.symbolMenuContext());
    QVERIFY(menu.item(u"mnuRestore")->isVisible());
    QVERIFY(!menu.item(u"mnuStayOnTopTray")->isVisible());
    QVERIFY(!menu.item(u"mnuMinimizeTray")->isVisible());

    menu.item(u"mnuRestore")->trigger();
    QTRY_VERIFY(!w.isMinimized());
}

void TestTrayInWindow::configurationItems_data()
{
    QTest::addColumn<QString>("item");
    // Each row names a menu item and a check that holds on a user after the item ran; the same
    // check is applied to the settings in memory and to the file saved at exit.
    QTest::addColumn<std::function<bool(const TUser &)>>("changed");

    using Check = std::function<bool(const TUser &)>;
    QTest::newRow("font") << "mnuFontVerdana" << Check([](const TUser &u) { return u.userFontMain == "Verdana"; });
    // The value is one above the F key's number, as 12 binds F11 and 4 binds F3 in the portal
    // tests.
    QTest::newRow("hotkey F5") << "mnuHotkey6" << Check([](const TUser &u) { return u.userHotkey == 6; });
    QTest::newRow("no hotkey") << "mnuHotkey0" << Check([](const TUser &u) { return u.userHotkey == 0; });
    QTest::newRow("symbol exits") << "mnuSymbolExit"
                                  << Check([](const TUser &u) { return u.userClickedOnSymbol == SYMBOLEXIT; });
    QTest::newRow("esc exits") << "mnuESCKeyExit" << Check([](const TUser &u) { return u.userClosingWithESC; });
    QTest::newRow("word wrap off") << "mnuConfigurationWordWrap"
                                   << Check([](const TUser &u) { return !u.userWordWrap; });
}

void TestTrayInWindow::configurationItems()
{
    QFETCH(QString, item);
    QFETCH(std::function<bool(const TUser &)>, changed);
    start();
    MainWindow &w = m_app->window();
    // The field exists before the item runs, so the change has to reach fields already shown.
    workspace::TextFieldElement *field = w.notebook().getTextFieldIfMissingCreate(1, 1);
    SymbolMenu &menu = m_app->tray().symbolMenu();
    menu.pmnSymbolMenuOnPopup(m_app->tray().symbolMenuContext());
    QAction *action = menu.item(item);
    QVERIFY(action);
    action->trigger();

    QVERIFY(changed(m_app->user()));
    if (item == u"mnuFontVerdana") {
        // The font reaches both the field's document and the window's font settings.
        QCOMPARE(field->document()->defaultFont().family(), QStringLiteral("Verdana"));
        QCOMPARE(w.fontSettings().mainFont, QStringLiteral("Verdana"));
    }
    if (item == u"mnuConfigurationWordWrap") {
        QCOMPARE(field->lineWrapMode(), QTextEdit::NoWrap);
        // A field made later takes the setting too.
        QCOMPARE(w.notebook().getTextFieldIfMissingCreate(1, 2)->lineWrapMode(), QTextEdit::NoWrap);
    }
    // The menu shows the new state the next time it opens.
    menu.pmnSymbolMenuOnPopup(m_app->tray().symbolMenuContext());
    // Word wrap is left out because that item turns wrap off, so its action is not checked
    // afterwards; every other checkable item here turns its setting on.
    if (action->isCheckable() && item != u"mnuConfigurationWordWrap")
        QVERIFY(action->isChecked());

    exitProgram();
    QVERIFY(changed(savedUser()));
    // None of these items asks for a restart, unlike the taskbar item.
    QCOMPARE(m_restarts, 0);
}

void TestTrayInWindow::failingFontStepIsNotKept_data()
{
    // The step name must appear in the error message; savedFont is the main font left afterwards.
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("savedFont");
    // Worked: the settings start with Tahoma; the menu step ends at Arial, and the resize step at
    // Tahoma.
    QTest::newRow("font name from the menu") << "ApplyOnlyFontName" << "Arial";
    QTest::newRow("font sizes on a resize") << "FormResizeOnlyFonts" << "Tahoma";
}

// A font step that fails leaves settings that do not bring the failure back: the main font
// falls back to Arial (the sizes keep it) and the settings are saved at exit.
void TestTrayInWindow::failingFontStepIsNotKept()
{
    QFETCH(QString, step);
    QFETCH(QString, savedFont);
    start([](TUser &u) { u.userFontMain = QStringLiteral("Tahoma"); });
    MainWindow &w = m_app->window();
    // Nothing has changed yet, so a later true can only come from the failure handling.
    QVERIFY(!m_app->settingsChanged());
    // While set, every font step throws; it is cleared before the checks so later font work runs
    // normally.
    w.fontFault = [] { throw std::runtime_error("font failed"); };
    if (step == u"ApplyOnlyFontName") {
        SymbolMenu &menu = m_app->tray().symbolMenu();
        menu.pmnSymbolMenuOnPopup(m_app->tray().symbolMenuContext());
        menu.item(u"mnuFontVerdana")->trigger();
    } else {
        // Shrinking the window runs the resize font step.
        w.resize(w.width() - 50, w.height() - 40);
    }
    w.fontFault = {};
    QVERIFY(m_recorder->texts(messages::Recorder::Kind::Error).join('\n').contains(step));
    QCOMPARE(m_app->user().userFontMain, savedFont);
    QCOMPARE(w.fontSettings().mainFont, savedFont);
    QVERIFY(m_app->settingsChanged());
    exitProgram();
    QCOMPARE(savedUser().userFontMain, savedFont);
}

void TestTrayInWindow::oneInstanceSavesAtOnce()
{
    start([](TUser &u) { u.userStartOneInstance = true; });
    // The item is triggered without opening the menu first; it toggles the setting from true to
    // false.
    m_app->tray().symbolMenu().item(u"mnuConfigurationAllowOnlyOneInstance")->trigger();
    QVERIFY(!m_app->user().userStartOneInstance);
    // The title follows the setting: the organizer caption while it is off, the main caption once
    // it is on again.
    QCOMPARE(m_app->window().windowTitle(), kOrganizerCaption.toString());
    QVERIFY(!savedUser().userStartOneInstance); // written before any exit
    m_app->tray().symbolMenu().item(u"mnuConfigurationAllowOnlyOneInstance")->trigger();
    QCOMPARE(m_app->window().windowTitle(), kMainWindowCaption.toString());
    // The file is rewritten on the way back too, again without an exit.
    QVERIFY(savedUser().userStartOneInstance);
}

void TestTrayInWindow::taskbarItemRestartsInTheOtherMode()
{
    start();
    SymbolMenu &menu = m_app->tray().symbolMenu();
    menu.pmnSymbolMenuOnPopup(m_app->tray().symbolMenuContext());
    QAction *taskbar = menu.item(u"mnuConfigurationShowSymbolInTaskbar");
    // The test settings start in the taskbar, so the item is checked.
    QVERIFY(taskbar->isChecked());
    taskbar->trigger(); // now unchecked: the tray
    QCOMPARE(m_app->user().userShowInstance, TRAYSYMBOL);
    // The restart may come after the trigger returns, so the count is polled.
    QTRY_COMPARE(m_restarts, 1);
}

void TestTrayInWindow::stayOnTopKeysAndCorner()
{
    start();
    MainWindow &w = m_app->window();
    w.activateWindow();
    // Ctrl+T turns stay on top on and Alt+T turns it off; both the window flag and the corner
    // image's tooltip follow.
    QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(m_app->user().userWindowStayOnTop);
    QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(w.findChild<QWidget *>("pnlImageMainMenu")->toolTip().contains("'Stay on Top'"));
    QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier);
    QVERIFY(!m_app->user().userWindowStayOnTop);
    QVERIFY(!(w.windowFlags() & Qt::WindowStaysOnTopHint));
    // A right press on the corner image at the top right.
    QTest::mousePress(&w, Qt::RightButton, {}, QPoint(w.width() - 100, 50));
    // The press toggles the setting back on from off.
    QVERIFY(m_app->user().userWindowStayOnTop);
    exitProgram();
    QVERIFY(savedUser().userWindowStayOnTop);
}

void TestTrayInWindow::helpAndMaximiseKeys()
{
    start();
    MainWindow &w = m_app->window();
    QTest::keyClick(&w, Qt::Key_F1);
    // F1 hands the manual's address to the opener set in start.
    QCOMPARE(m_addresses, QStringList{addresses::manualAddress()});
    m_app->tray().symbolMenu().item(u"mnuOnlineHelp")->trigger();
    // Online Help opens a second address; which one is not checked.
    QCOMPARE(m_addresses.size(), 2);

    // Alt+Return toggles the maximised state, and maximising counts as a settings change.
    QTest::keyClick(&w, Qt::Key_Return, Qt::AltModifier);
    QTRY_VERIFY(w.isMaximized());
    QVERIFY(m_app->settingsChanged());
    QTest::keyClick(&w, Qt::Key_Return, Qt::AltModifier);
    QTRY_VERIFY(!w.isMaximized());
}

void TestTrayInWindow::menuSymbolPressFollowsTheSetting_data()
{
    QTest::addColumn<int>("setting");
    QTest::newRow("exit") << int(SYMBOLEXIT);
    QTest::newRow("minimize") << int(SYMBOLMINIMIZE);
    QTest::newRow("menu") << int(SYMBOLMENU);
}

void TestTrayInWindow::menuSymbolPressFollowsTheSetting()
{
    QFETCH(int, setting);
    // Each row stores one press behaviour in the settings before the program starts.
    start([setting](TUser &u) { u.userClickedOnSymbol = TClickedOnSymbol(setting); });
    MainWindow &w = m_app->window();
    auto *symbol = w.findChild<QWidget *>("pnlImageMainMenu");
    // The left press at (5, 5) lands on the menu symbol image.
    QTest::mousePress(symbol, Qt::LeftButton, {}, QPoint(5, 5));
    // Only the exit setting requests an exit.
    QCOMPARE(m_app->exitRequested(), setting == SYMBOLEXIT);
    if (setting == SYMBOLMINIMIZE)
        QTRY_VERIFY(w.isMinimized());
    if (setting == SYMBOLMENU) {
        QTRY_VERIFY(m_app->tray().symbolMenu().isVisible());
        m_app->tray().symbolMenu().close();
    }
    // After an exit request the right press is skipped.
    if (setting != SYMBOLEXIT) {
        // A right press always opens the menu.
        m_app->tray().symbolMenu().close();
        QTest::mousePress(symbol, Qt::RightButton, {}, QPoint(5, 5));
        QTRY_VERIFY(m_app->tray().symbolMenu().isVisible());
        m_app->tray().symbolMenu().close();
    }
}

void TestTrayInWindow::hotkeyMinimisesAndRestoresToTheStoredPlace()
{
    start();
    MainWindow &w = m_app->window();
    // The window is made active, and the test waits for that, before the first hot key.
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    const QPoint place = w.pos();
    m_app->tray().WMHotkey();
    QTRY_VERIFY(w.isMinimized());
    // Minimising stores the current position in the settings.
    QCOMPARE(QPoint(m_app->user().userFormPositionLeft, m_app->user().userFormPositionTop), place);
    m_app->tray().WMHotkey();
    QTRY_VERIFY(!w.isMinimized());
    // The second hot key brings the window back at the same place.
    QCOMPARE(w.pos(), place);
}

void TestTrayInWindow::noTrayFallsBackToTheTaskbarOnce()
{
    // Where a tray host exists the fallback never happens, so the test is skipped.
    if (systemTrayAvailable())
        QSKIP("a tray exists here");
    start([](TUser &u) { u.userShowInstance = TRAYSYMBOL; });
    // Start-up falls back to the taskbar and says so exactly once.
    QCOMPARE(m_recorder->texts().count(noTrayMessage()), 1);
    // Either no icon was made or it is not shown.
    QVERIFY(!m_app->tray().trayIcon() || !m_app->tray().trayIcon()->isVisible());
    m_app->tray().minimizeLeafcupboard();
    QTRY_VERIFY(m_app->window().isMinimized()); // on the taskbar, not hidden for good
    m_app->tray().mnuRestoreClick();
    QTRY_VERIFY(m_app->window().isVisible() && !m_app->window().isMinimized());
    // Minimising and restoring do not repeat the message.
    QCOMPARE(m_recorder->texts().count(noTrayMessage()), 1);
    exitProgram();
    QCOMPARE(savedUser().userShowInstance, TRAYSYMBOL); // the choice itself is kept
}

void TestTrayInWindow::outsideResizeIsSaved()
{
    start([](TUser &u) {
        u.userZoomWindowHorizontal = 6000;
        u.userZoomWindowVertical = 6000;
    });
    MainWindow &w = m_app->window();
    QVERIFY(!m_app->settingsChanged());
    w.resize(w.size() + QSize(60, 40)); // as a window manager's keyboard resize or tiling does
    // The resize is noticed after its events are handled, hence the polling.
    QTRY_VERIFY(m_app->settingsChanged());
    exitProgram();
    const TUser saved = savedUser();
    // The window grew, so both zoom values grew past the 6000 the test started with.
    QVERIFY2(saved.userZoomWindowHorizontal > 6000, qPrintable(QString::number(saved.userZoomWindowHorizontal)));
    QVERIFY(saved.userZoomWindowVertical > 6000);
}

void TestTrayInWindow::oversizedWindowIsClampedToItsScreen()
{
    // Settings edited by hand, or written on a larger screen: ten screens wide, five high.
    start([](TUser &u) {
        // Worked: 100000 is ten screens, so one screen is 10000, the value both directions are
        // clamped to and saved as.
        u.userZoomWindowHorizontal = 100000;
        u.userZoomWindowVertical = 50000;
    });
    MainWindow &w = m_app->window();
    const QRect screen = w.screen()->geometry();
    // Both sides are cut to the screen's own geometry.
    QCOMPARE(w.width(), screen.width());
    QCOMPARE(w.height(), screen.height());
    // The clamp counts as a change, so the smaller values are written at exit.
    QVERIFY(m_app->settingsChanged());
    exitProgram();
    const TUser saved = savedUser();
    QCOMPARE(saved.userZoomWindowHorizontal, 10000);
    QCOMPARE(saved.userZoomWindowVertical, 10000);
}

void TestTrayInWindow::internationalizationRunsOnce()
{
    start();
    // After a full start the internationalization step has already run and reported nothing.
    QVERIFY(m_app->tray().internationalized());
    QCOMPARE(m_recorder->texts(), QStringList());
    // A later menu preparation does not run it again: still no messages.
    Q_EMIT m_app->tray().symbolMenu().preparing();
    QCOMPARE(m_recorder->texts(), QStringList());
}

void TestTrayInWindow::firstContextMenuRunsInternationalization_data()
{
    QTest::addColumn<QString>("menu");
    QTest::newRow("category menu") << "pmnCategoriesMenu";
    QTest::newRow("page tab menu") << "pmnPagesMenu";
    QTest::newRow("text field menu") << "pmnRichTextMenu";
}

void TestTrayInWindow::firstContextMenuRunsInternationalization()
{
    QFETCH(QString, menu);
    // Returning before the second start-up step leaves internationalization undone, which is the
    // state each menu must handle.
    start({}, false); // the second start-up step has not run yet
    QVERIFY(!m_app->tray().internationalized());
    QMenu *opened =
        menu == "pmnRichTextMenu" ? m_app->editing().richTextMenu().menu : m_app->window().findChild<QMenu *>(menu);
    QVERIFY(opened);
    // Only the signal is emitted; the menu itself never opens.
    Q_EMIT opened->aboutToShow();
    QVERIFY(m_app->tray().internationalized());
}

void TestTrayInWindow::cornerClickOpensTheAboutBox()
{
    start();
    MainWindow &w = m_app->window();
    QString opened;
    int boxes = 0;
    // Closes whatever modal box is open and records its class name; with none open it does
    // nothing.
    const auto closeBox = [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            ++boxes;
            opened = QString::fromLatin1(box->metaObject()->className());
            box->close();
        }
    };
    // The zero timer fires inside the modal box's own event loop, which lets the click return.
    QTimer::singleShot(0, closeBox);
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(w.width() - 100, 50));
    QCOMPARE(boxes, 1);
    // Only the end of the class name is compared, since it may carry a namespace.
    QVERIFY2(opened.endsWith("TAboutBox"), qPrintable(opened));

    // A press that is released elsewhere is no click.
    QTimer::singleShot(0, closeBox);
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(w.width() - 100, 50));
    // The release in the middle of the window cancels the click.
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(w.width() / 2, w.height() / 2));
    // The queued timer runs here and, finding no box, counts nothing.
    QApplication::processEvents();
    QCOMPARE(boxes, 1);
}

void TestTrayInWindow::waylandKeepsTheStoredPlaceAndSaysWhatItCannot()
{
    // As on Wayland: the window's position reads as the compositor pleases (0, 0 here), and
    // the window cannot stay on top.
    platform::setWindowControlsOverride(platform::WindowControls{false, false, false, false});
    const QPoint stored(140, 90);
    start([&](TUser &u) {
        u.userFormPositionLeft = stored.x();
        u.userFormPositionTop = stored.y();
        u.userWindowStayOnTop = true; // chosen on an X11 desktop with the same notes
    });
    MainWindow &w = m_app->window();
    QVERIFY(!w.findChild<QWidget *>("pnlImageMainMenu")->toolTip().contains("'Stay on Top'"));
    // Moving to (0, 0) imitates a position the compositor made up.
    w.move(0, 0);
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());

    // Minimise (F12 and the hot key take this way) and back, then the exit: the stored place
    // is never overwritten by a position nobody reported. A minimise the compositor may ignore
    // and never confirms hides the window, so that the hot key knows it is away.
    // The hide saves as the minimise does.
    auto *field = w.notebook().getTextFieldIfMissingCreate(1, 1);
    field->setFocus();
    QTest::keyClicks(field, "put away");
    // Typing marks the category as changed, which the minimise has to save.
    QTRY_VERIFY(m_app->session().categoryChanged());
    m_app->tray().minimizeLeafcupboard();
    QTRY_VERIFY(!w.isVisible());
    // The window is hidden rather than minimised.
    QVERIFY(!w.isMinimized());
    QCOMPARE(QPoint(m_app->user().userFormPositionLeft, m_app->user().userFormPositionTop), stored);
    QVERIFY(!m_app->session().categoryChanged());
    // The typed text reached the category file, and the changed flag was cleared.
    QVERIFY(fileops::readAll(dataFolder() + categoryFileName(1)).value_or(QByteArray()).contains("put away"));
    m_app->tray().WMHotkey();
    QTRY_VERIFY(w.isVisible());
    QVERIFY(!w.isMinimized());
    // The hot key on the shown window puts it away again, and the next one brings it back.
    // (The offscreen platform keeps its focus window through the hide and so reports no new
    // activation when the window is shown again: the test activates it itself.)
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QApplication::setActiveWindow(&w);
    QTRY_VERIFY(w.isActiveWindow());
    m_app->tray().WMHotkey();
    QTRY_VERIFY(!w.isVisible());
    m_app->tray().WMHotkey();
    QTRY_VERIFY(w.isVisible());

    // Ctrl+T says why it does nothing, and neither the setting nor the red symbol pretends.
    w.activateWindow();
    QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
    // The hint is recorded once for the one press, and the setting keeps its stored value.
    QCOMPARE(m_recorder->texts().count(stayOnTopUnavailableHint()), 1);
    QVERIFY(m_app->user().userWindowStayOnTop);
    QVERIFY(!w.findChild<QWidget *>("pnlImageMainMenu")->toolTip().contains("'Stay on Top'"));

    // Moved to (0, 0) again just before the exit, the window must still leave the stored place in
    // the saved settings.
    w.move(0, 0);
    exitProgram();
    const TUser saved = savedUser();
    QCOMPARE(QPoint(saved.userFormPositionLeft, saved.userFormPositionTop), stored);
    QVERIFY(saved.userWindowStayOnTop);
}

#if defined(LC_HAVE_PORTAL_HOTKEY)
namespace {

// A portal of the test's own on a private bus, and the program's hot key bound through it.
struct PortalDesktop {
    // A session bus for this test alone; when it does not run, start returns false.
    PrivateSessionBus bus;
    std::optional<QDBusConnection> desktopSide;
    std::optional<QDBusConnection> programSide;
    PortalFake portal;
    // Counts starts across all tests, so connection names never repeat between rounds.
    static inline int round = 0;

    bool start(bool servePortal)
    {
        if (!bus.isRunning())
            return false;
        ++round;
        desktopSide = bus.connect(QString("desktop%1").arg(round));
        programSide = bus.connect(QString("program%1").arg(round));
        // With servePortal false the fake portal is not served on the bus, which is the no-portal
        // row.
        return desktopSide->isConnected() && programSide->isConnected() && (!servePortal || portal.serve(*desktopSide));
    }
};

} // namespace
#endif

void TestTrayInWindow::portalHotkeyTogglesTheWindow()
{
#if defined(LC_HAVE_PORTAL_HOTKEY)
    PortalDesktop desktop;
    QVERIFY2(desktop.start(true), qPrintable(desktop.bus.errorString()));
    // Value 12 asks for F11.
    start([](TUser &u) { u.userHotkey = 12; });
    TrayController &tray = m_app->tray();
    // The portal backend replaces the default one and talks over the program's connection.
    tray.setHotkeyBackend(std::make_unique<platform::GlobalHotkeyPortal>(*desktop.programSide));
    tray.registerHotkey(m_app->user().userHotkey);
    QTRY_COMPARE(tray.hotkey()->boundTrigger(), QString("F11 (desktop)"));
    // The request sent to the portal carries F11 as the preferred trigger.
    QCOMPARE(desktop.portal.bindings.last().shortcuts.first().second.value("preferred_trigger").toString(), "F11");
    // The Hotkey menu shows what the desktop bound.
    QCOMPARE(tray.symbolMenuContext().hotkeyBound, QString("F11 (desktop)"));

    MainWindow &w = m_app->window();
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    // Counts the activations seen by the hot key object, apart from what the window does.
    QSignalSpy pressed(tray.hotkey(), &platform::GlobalHotkey::activated);
    // Each activation from the portal toggles the window: first it is minimised, then shown again.
    desktop.portal.activate(platform::GlobalHotkeyPortal::shortcutId());
    QTRY_COMPARE(pressed.count(), 1);
    QTRY_VERIFY(w.isMinimized());
    desktop.portal.activate(platform::GlobalHotkeyPortal::shortcutId());
    QTRY_VERIFY(!w.isMinimized() && w.isVisible());

    // Another key from the Hotkey menu goes to the desktop too.
    tray.applyConfiguration({ConfigurationChoice::Hotkey, {}, 4});
    QTRY_COMPARE(tray.hotkey()->boundTrigger(), QString("F3 (desktop)"));
    // No message was recorded through the binding and the rebinding.
    QCOMPARE(m_recorder->texts(), QStringList());
    exitProgram();
    // The exit leaves the desktop's session.
    QTRY_COMPARE(desktop.portal.closedSessions.size(), 2);
#else
    QSKIP("built without the portal hot key");
#endif
}

void TestTrayInWindow::refusingDesktopIsToldOnce_data()
{
    QTest::addColumn<bool>("portalRuns");
    QTest::newRow("the user cancels the binding") << true;
    QTest::newRow("no portal") << false;
}

void TestTrayInWindow::refusingDesktopIsToldOnce()
{
#if defined(LC_HAVE_PORTAL_HOTKEY)
    QFETCH(bool, portalRuns);
    PortalDesktop desktop;
    // The portal answers binding requests with response 1, which this row treats as the user
    // cancelling.
    desktop.portal.bindResponse = 1;
    QVERIFY2(desktop.start(portalRuns), qPrintable(desktop.bus.errorString()));
    start([](TUser &u) { u.userHotkey = 12; });
    TrayController &tray = m_app->tray();
    tray.setHotkeyBackend(std::make_unique<platform::GlobalHotkeyPortal>(*desktop.programSide));
    tray.registerHotkey(m_app->user().userHotkey);
    // A running portal that refuses and a missing portal each get their own message.
    const QString message = portalRuns ? platform::hotkeyRefusedMessage() : platform::noGlobalHotkeyMessage();
    QTRY_COMPARE(m_recorder->texts(), QStringList{message});
    // Either message names the toggle command line.
    QVERIFY(message.contains(platform::toggleCommandLine()));
    // The menu keeps saying it; choosing again is not told again in this run.
    QCOMPARE(tray.symbolMenuContext().hotkeyProblem, message);
    tray.applyConfiguration({ConfigurationChoice::Hotkey, {}, 4});
    // The rebinding fails as well, leaving a problem on the hot key.
    QTRY_VERIFY(!tray.hotkey()->problem().isEmpty());
    // A short wait gives a late second message the chance to appear before the count is checked.
    QTest::qWait(100);
    QCOMPARE(m_recorder->texts(), QStringList{message});
    // The choice stays as the user made it, for desktops where it works.
    exitProgram();
    QCOMPARE(savedUser().userHotkey, 4);
#else
    QSKIP("built without the portal hot key");
#endif
}

void TestTrayInWindow::trayShowsTheProgramsPicture()
{
    // The 48-pixel picture from the program's resources is the reference.
    const QImage leaf = QIcon(QStringLiteral(":/icons/leafcupboard-lite-48.png")).pixmap(48).toImage();
    QVERIFY(!leaf.isNull());
    const QIcon tray = trayPicture();
    // The format is converted first because QImage equality also compares formats.
    QCOMPARE(tray.pixmap(48).toImage().convertToFormat(leaf.format()), leaf);
    // Small tray sizes come from the same picture.
    QVERIFY(!tray.pixmap(22).isNull());
}

void TestTrayInWindow::categoryMenuOrder()
{
    start();
    auto *menu = m_app->window().findChild<QMenu *>(QStringLiteral("pmnCategoriesMenu"));
    QVERIFY(menu);
    QStringList texts;
    for (const QAction *item : menu->actions())
        texts.append(item->text());
    // The exact texts, accelerators included, fix both the order and the labels.
    QCOMPARE(texts, (QStringList{"&Rename", "C&opy", "&Paste", "&Delete", "&Color", "Open &folder here", "&Versions…"}));
    // The moved items still act: Copy puts the category on the clipboard.
    QGuiApplication::clipboard()->clear();
    menu->findChild<QAction *>(QStringLiteral("mnuCopyCategory"))->trigger();
    QVERIFY(QGuiApplication::clipboard()->text().contains(u"<LeafcupboardCategoryCopyToClipboard>"));
}

void TestTrayInWindow::configFolderSelectsTheSettingsFile_data()
{
    QTest::addColumn<bool>("settingsFileThere");
    QTest::newRow("settings file present") << true;
    QTest::newRow("settings file gone") << false;
}

void TestTrayInWindow::configFolderSelectsTheSettingsFile()
{
    QFETCH(bool, settingsFileThere);
    QList<std::pair<QString, bool>> opened;
    // The folder opener is replaced, so each request is recorded with its path and whether a file
    // is to be selected.
    m_seams->desktop.openFolder = [&opened](const QString &path, bool select) { opened.append({path, select}); };
    start();
    if (!settingsFileThere)
        QVERIFY(QFile::remove(dataFolder() + "UserLite.xml"));
    m_app->tray().symbolMenu().item(u"mnuOpenConfigFolderHere")->trigger();
    QCOMPARE(opened.size(), 1);
    if (settingsFileThere) {
        // With the file present, the opener gets the file itself, to be selected in its folder.
        QCOMPARE(opened[0].first, dataFolder() + "UserLite.xml");
        QVERIFY(opened[0].second);
    } else {
        // Nothing to select: the folder alone.
        QCOMPARE(QDir(opened[0].first).canonicalPath(), QDir(dataFolder()).canonicalPath());
        QVERIFY(!opened[0].second);
    }
}

QTEST_MAIN(TestTrayInWindow)
#include "tst_trayinwindow.moc"
