/*
 * Tests the tray symbol menu: its fixed layout of named items, and how each pmnSymbolMenuOnPopup
 * call with a SymbolMenuContext sets which items are visible and enabled, their check marks, key
 * captions and hints. Many tests open the menu twice, first with an opposite context, to prove
 * that an opening rewrites every state instead of only adding to it. Triggered items are checked
 * through the menu's signals; configuration items also emit configurationChosen, which
 * applyConfigurationChoice turns into a new TUser and a set of ConfigurationEffects.
 * symbolMenuState gives the same state without a widget, and formKeyDown from the keyboard table
 * confirms the keys shown in captions.
 */
#include "shell/AppInfo.h"
#include "shell/SymbolMenu.h"
#include "workspace/KeyTable.h"

#include <QActionGroup>
#include <QApplication>
#include <QKeySequence>
#include <QSignalSpy>
#include <QTest>

using namespace lc;
using namespace lc::shell;

namespace {

// The menu's entries as "name|caption", "-" for a separator, a submenu's items in brackets.
QStringList layout(const QMenu *menu)
{
    // Each action adds one entry in menu order, so the comparison also checks the order of items
    // and separators.
    QStringList entries;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator()) {
            entries << QStringLiteral("-");
            continue;
        }
        // A separator has already been written as "-" and skipped, so its object name and empty
        // text never appear; an item with empty text still gives "name|", as mnuHotkeyStatus does.
        entries << action->objectName() + u'|' + action->text();
        // The bracketed submenu entry follows its owning item as a separate list element, and the
        // recursion nests brackets, as with the font list inside Configuration.
        if (action->menu())
            entries << u'[' + layout(action->menu()).join(u", ") + u']';
    }
    return entries;
}

// Collects the names of all checkable, checked actions below the menu, because findChildren
// searches the whole object tree by default; items in submenus count too.
QStringList checkedItems(const SymbolMenu &menu)
{
    QStringList checked;
    for (QAction *action : menu.findChildren<QAction *>()) {
        if (action->isCheckable() && action->isChecked())
            checked << action->objectName();
    }
    // Sorted so the result does not depend on child order; the data rows are written in sorted
    // order to match.
    checked.sort();
    return checked;
}

// From siblingPrograms, the first path is started by the timer items, the second by Calculator and
// the third by Step Up.
platform::SiblingPaths allSiblings()
{
    return {QStringLiteral("/apps/lc/Plugins/Chime-Timer.exe"), QStringLiteral("/usr/bin/xcalc"),
            QStringLiteral("/apps/Agenda/StepUp.exe")};
}

} // namespace

// Registers both types with the meta-type system so QTest data columns can hold them and QFETCH
// can read them back.
Q_DECLARE_METATYPE(lc::TUser)
Q_DECLARE_METATYPE(lc::shell::ConfigurationEffects)

class TestSymbolMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void itemsInOrder();
    void visibility_data();
    void visibility();
    void windowControlsOfThePlatform_data();
    void windowControlsOfThePlatform();
    void hotkeyStatusFromTheDesktop_data();
    void hotkeyStatusFromTheDesktop();
    void checkMarks_data();
    void checkMarks();
    void checkMarkMovesAndClears();
    void keysStandOnTheItemsTheyRun_data();
    void keysStandOnTheItemsTheyRun();
    void configurationItems_data();
    void configurationItems();
    void commands_data();
    void commands();
    void siblingPrograms();
    void openingAsksForTheState();
};

void TestSymbolMenu::itemsInOrder()
{
    // No opening happens here, so this is the layout exactly as the constructor builds it.
    SymbolMenu menu;
    QCOMPARE(menu.objectName(), QStringLiteral("pmnSymbolMenu"));
    QVERIFY(menu.separatorsCollapsible());
    // These object names are the ones the other tests look up with item(). There are no mnuHotkey2
    // or mnuHotkey13 items. The status item has empty text here and only gets a caption from an
    // opening.
    const QStringList expected{
        "mnuStayOnTopTray|Stay On &Top\tAlt+T",
        "-",
        "mnuPluginCalculator|Calculator",
        "mnuPluginKiln|Chime-Timer",
        "[mnuKiln5|5, mnuKiln8|8, mnuKiln12|12, mnuKiln15|15, mnuKiln20|20, mnuKiln30|30, mnuKiln60|60]",
        "mnuPluginStepUp|Step Up",
        "-",
        "mnuOnlineHelp|&Help\tF1",
        "mnuAbout|&About",
        "-",
        "mnuConfiguration|Configuration",
        "[mnuFontMain|&Font, [mnuFontArial|Arial, mnuFontCourierNew|Courier New, mnuFontSegoeUI|Segoe UI, "
        "mnuFontTahoma|Tahoma, mnuFontTimesNewRoman|Times New Roman, mnuFontVerdana|Verdana], "
        "mnuHotkeySelect|&Hotkey, [mnuHotkeyStatus|, -, mnuHotkey1|ESC, mnuHotkey3|F2, mnuHotkey4|F3, "
        "mnuHotkey5|F4, mnuHotkey6|F5, mnuHotkey7|F6, mnuHotkey8|F7, mnuHotkey9|F8, mnuHotkey10|F9, mnuHotkey11|F10, mnuHotkey12|F11, "
        "mnuHotkey14|Print, mnuHotkey15|Scroll, mnuHotkey16|Pause, -, mnuHotkey0|No Hotkey], "
        "mnuSymbolRadioButtons|Click On &Symbol, [mnuSymbolExit|&Exits Leafcupboard, "
        "mnuSymbolMinimize|&Minimizes Leafcupboard, mnuSymbolMenu|&Opens Menu], "
        "mnuESCKeyRadioButtons|&ESC Key, [mnuESCKeyExit|&Exits Leafcupboard, mnuESCKeyMinimize|&Minimizes "
        "Leafcupboard], mnuConfigurationWordWrap|&Word Wrap, mnuConfigurationShowSymbolInTaskbar|Show Symbol In "
        "&Taskbar, mnuConfigurationAllowOnlyOneInstance|Allow Only One &Instance, mnuOpenConfigFolderHere|O&pen "
        "config file folder]",
        "-",
        "mnuRestore|&Restore",
        "mnuMinimizeTray|&Minimize\tF12",
        "mnuExitTray|E&xit\tEsc",
    };
    QCOMPARE(layout(&menu), expected);

    // Radio groups: one check at most; check items stand alone.
    for (const char *name : {"mnuFontArial", "mnuHotkey0", "mnuSymbolExit", "mnuESCKeyExit"}) {
        // Checking one member per group is enough: the group's Exclusive policy keeps at most one
        // member checked.
        QAction *item = menu.item(QString::fromLatin1(name));
        QVERIFY(item->isCheckable());
        QVERIFY(item->actionGroup());
        QCOMPARE(item->actionGroup()->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
    }
    // These three toggle independently of one another, so none of them may belong to an action
    // group.
    for (const char *name :
         {"mnuConfigurationWordWrap", "mnuConfigurationShowSymbolInTaskbar", "mnuConfigurationAllowOnlyOneInstance"}) {
        QVERIFY(menu.item(QString::fromLatin1(name))->isCheckable());
        QVERIFY(!menu.item(QString::fromLatin1(name))->actionGroup());
    }
    // Stay On Top is a plain command: triggering it emits stayOnTopToggled (see commands) and it
    // carries no mark.
    QVERIFY(!menu.item(u"mnuStayOnTopTray")->isCheckable());
    // The keys are only shown: the window's keyboard table owns them.
    for (QAction *action : menu.findChildren<QAction *>())
        QVERIFY(action->shortcut().isEmpty());
}

// Each row gives the context flags and the exact set of top-level items expected to be hidden.
// Restore shows only when minimised. Minimize hides when minimised, in full page view or in
// freeform. Stay On Top hides when minimised. Configuration is disabled only in the freeform rows.
void TestSymbolMenu::visibility_data()
{
    QTest::addColumn<bool>("minimised");
    QTest::addColumn<bool>("fullPageView");
    QTest::addColumn<bool>("freeform");
    QTest::addColumn<bool>("siblings");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<bool>("configurationEnabled");

    // With no sibling paths in the context, all three program items are hidden.
    const QStringList noSiblings{"mnuPluginCalculator", "mnuPluginKiln", "mnuPluginStepUp"};
    QTest::newRow("normal") << false << false << false << false << (noSiblings + QStringList{"mnuRestore"}) << true;
    QTest::newRow("normal with siblings") << false << false << false << true << QStringList{"mnuRestore"} << true;
    QTest::newRow("minimised") << true << false << false << true << QStringList{"mnuStayOnTopTray", "mnuMinimizeTray"}
                               << true;
    QTest::newRow("full page view") << false << true << false << false
                                    << (noSiblings + QStringList{"mnuRestore", "mnuMinimizeTray"}) << true;
    QTest::newRow("freeform") << false << false << true << true << QStringList{"mnuRestore", "mnuMinimizeTray"}
                              << false;
    QTest::newRow("minimised in freeform")
        << true << false << true << false << (noSiblings + QStringList{"mnuStayOnTopTray", "mnuMinimizeTray"}) << false;
}

void TestSymbolMenu::visibility()
{
    QFETCH(bool, minimised);
    QFETCH(bool, fullPageView);
    QFETCH(bool, freeform);
    QFETCH(bool, siblings);
    QFETCH(QStringList, hidden);
    QFETCH(bool, configurationEnabled);

    SymbolMenu menu;
    SymbolMenuContext context;
    context.minimised = minimised;
    context.fullPageView = fullPageView;
    context.freeform = freeform;
    if (siblings)
        context.siblings = allSiblings();
    // A state shown before must not linger.
    SymbolMenuContext opposite = context;
    // Flipping minimised, freeform and the sibling set changes the hidden set of every row, so an
    // opening that only hid items, or only showed them, would fail the comparison.
    opposite.minimised = !minimised;
    opposite.freeform = !freeform;
    opposite.siblings = siblings ? platform::SiblingPaths{} : allSiblings();
    menu.pmnSymbolMenuOnPopup(opposite);
    menu.pmnSymbolMenuOnPopup(context);

    QStringList actuallyHidden;
    // Only the menu's own actions are inspected, not those inside submenus; separators are skipped
    // because their visibility is not part of the expectation.
    for (QAction *action : menu.actions()) {
        if (!action->isSeparator() && !action->isVisible())
            actuallyHidden << action->objectName();
    }
    hidden.sort();
    actuallyHidden.sort();
    QCOMPARE(actuallyHidden, hidden);
    QCOMPARE(menu.item(u"mnuConfiguration")->isEnabled(), configurationEnabled);
    // The timer item keeps the same caption whether or not sibling paths are set.
    QCOMPARE(menu.item(u"mnuPluginKiln")->text(), QStringLiteral("Chime-Timer"));
}

void TestSymbolMenu::windowControlsOfThePlatform_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("available");
    // Names are those of Qt platform plugins; only the two Wayland names report the controls as
    // unavailable.
    QTest::newRow("X11") << "xcb" << true;
    QTest::newRow("Wayland") << "wayland" << false;
    QTest::newRow("Wayland with EGL") << "wayland-egl" << false;
    QTest::newRow("offscreen tests") << "offscreen" << true;
    QTest::newRow("Windows") << "windows" << true;
}

void TestSymbolMenu::windowControlsOfThePlatform()
{
    QFETCH(QString, platform);
    QFETCH(bool, available);
    const platform::WindowControls controls = platform::windowControlsFor(platform);
    // windowControlsFor gives four flags that are all true or all false for each of these names.
    QCOMPARE(controls, (platform::WindowControls{available, available, available, available}));

    // The menu shows what the platform allows: no stay-on-top to pretend with, and why.
    SymbolMenu menu;
    SymbolMenuContext context;
    context.controls = controls;
    // What was shown for another platform before must not linger.
    SymbolMenuContext other = context;
    // The earlier context takes a platform of the opposite availability, so the enabled state and
    // both tooltips must be rewritten by the second opening.
    other.controls = platform::windowControlsFor(available ? u"wayland" : u"xcb");
    menu.pmnSymbolMenuOnPopup(other);
    menu.pmnSymbolMenuOnPopup(context);
    QAction *stayOnTop = menu.item(u"mnuStayOnTopTray");
    // Stay On Top stays visible even where it cannot work: it is disabled and its tooltip gives
    // the reason. The taskbar item stays enabled and gets an explanatory tooltip instead.
    QVERIFY(stayOnTop->isVisible());
    QCOMPARE(stayOnTop->isEnabled(), available);
    QCOMPARE(stayOnTop->toolTip().contains(u"not available"), !available);
    QAction *taskbar = menu.item(u"mnuConfigurationShowSymbolInTaskbar");
    QVERIFY(taskbar->isEnabled());
    QCOMPARE(taskbar->toolTip().contains(u"keeps its taskbar button"), !available);
}

void TestSymbolMenu::hotkeyStatusFromTheDesktop_data()
{
    QTest::addColumn<QString>("bound");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("hint");
    // An empty binding with no problem gives an empty status, and the item is hidden. A desktop
    // binding is named in the status. A problem text becomes the hint, while the status says to
    // bind the toggle command.
    QTest::newRow("grabbed by the program") << "" << "" << "" << "";
    QTest::newRow("bound by the desktop") << "Ctrl+Alt+N" << ""
                                          << "Bound by the desktop: Ctrl+Alt+N"
                                          << "The desktop keeps this key; it can be changed in the desktop's "
                                             "keyboard settings.";
    QTest::newRow("none can work")
        << "" << "No hot key here, because."
        << "No global hot key on this desktop: bind \"leafcupboard-lite --toggle\" to a key in its keyboard settings"
        << "No hot key here, because.";
}

void TestSymbolMenu::hotkeyStatusFromTheDesktop()
{
    QFETCH(QString, bound);
    QFETCH(QString, problem);
    QFETCH(QString, status);
    QFETCH(QString, hint);
    SymbolMenuContext context;
    context.hotkeyBound = bound;
    context.hotkeyProblem = problem;
    context.toggleCommand = "leafcupboard-lite --toggle";
    // symbolMenuState works out the texts without a widget; the menu below must then show the same
    // ones.
    const SymbolMenuState state = symbolMenuState(context);
    QCOMPARE(state.hotkeyStatus, status);
    QCOMPARE(state.hotkeyStatusHint, hint);

    SymbolMenu menu;
    SymbolMenuContext other;
    other.hotkeyBound = "F5 (desktop)";
    // This earlier opening makes the status item visible with text, so the first row proves it is
    // hidden again.
    menu.pmnSymbolMenuOnPopup(other);
    menu.pmnSymbolMenuOnPopup(context);
    QAction *item = menu.item(u"mnuHotkeyStatus");
    QCOMPARE(item->isVisible(), !status.isEmpty());
    // The status item only shows information: in every case it is neither enabled nor checkable.
    QVERIFY(!item->isEnabled());
    QVERIFY(!item->isCheckable());
    if (!status.isEmpty()) {
        QCOMPARE(item->text(), status);
        QCOMPARE(item->toolTip(), hint);
    }
}

void TestSymbolMenu::checkMarks_data()
{
    QTest::addColumn<TUser>("user");
    QTest::addColumn<QStringList>("checked");

    // A default TUser checks Times New Roman, hotkey 12, symbol opens the menu, Esc minimises, and
    // all three toggles.
    const TUser defaults;
    QTest::newRow("defaults") << defaults
                              << QStringList{"mnuConfigurationAllowOnlyOneInstance",
                                             "mnuConfigurationShowSymbolInTaskbar",
                                             "mnuConfigurationWordWrap",
                                             "mnuESCKeyMinimize",
                                             "mnuFontTimesNewRoman",
                                             "mnuHotkey12",
                                             "mnuSymbolMenu"};
    TUser other;
    other.userWordWrap = false;
    other.userShowInstance = TRAYSYMBOL;
    other.userStartOneInstance = false;
    other.userClosingWithESC = true;
    other.userClickedOnSymbol = SYMBOLEXIT;
    other.userHotkey = 0;
    other.userFontMain = QStringLiteral("Courier New");
    QTest::newRow("everything else") << other
                                     << QStringList{"mnuESCKeyExit", "mnuFontCourierNew", "mnuHotkey0",
                                                    "mnuSymbolExit"};
    TUser noItems;
    noItems.userHotkey = 60; // Win+F3
    // A font or hotkey with no item leaves its whole group unchecked; there is no fallback mark.
    noItems.userFontMain = QStringLiteral("Courier");
    noItems.userClickedOnSymbol = SYMBOLMINIMIZE;
    QTest::newRow("values without an item")
        << noItems
        << QStringList{"mnuConfigurationAllowOnlyOneInstance", "mnuConfigurationShowSymbolInTaskbar",
                       "mnuConfigurationWordWrap", "mnuESCKeyMinimize", "mnuSymbolMinimize"};
    // Hotkey values next to the items: 1, 14 and 16 have items and get checked, while 2, 13 and 17
    // have none. For example, 13 yields only the six default names, with no mnuHotkey entry.
    for (const int value : {1, 2, 13, 14, 16, 17}) {
        TUser hotkey;
        hotkey.userHotkey = std::uint8_t(value);
        QStringList checked{"mnuConfigurationAllowOnlyOneInstance",
                            "mnuConfigurationShowSymbolInTaskbar",
                            "mnuConfigurationWordWrap",
                            "mnuESCKeyMinimize",
                            "mnuFontTimesNewRoman",
                            "mnuSymbolMenu"};
        if (value == 1 || value == 14 || value == 16)
            checked << u"mnuHotkey" + QString::number(value);
        // Sorted to match checkedItems, which sorts its own result.
        checked.sort();
        QTest::addRow("hotkey %d", value) << hotkey << checked;
    }
}

void TestSymbolMenu::checkMarks()
{
    QFETCH(TUser, user);
    QFETCH(QStringList, checked);
    SymbolMenu menu;
    SymbolMenuContext context;
    context.user = user;
    // A single opening on a new menu; the row's TUser alone decides the marks.
    menu.pmnSymbolMenuOnPopup(context);
    QCOMPARE(checkedItems(menu), checked);
}

void TestSymbolMenu::checkMarkMovesAndClears()
{
    SymbolMenu menu;
    SymbolMenuContext context;
    context.user.userHotkey = 5;
    // Three openings on one menu: the mark moves from hotkey 5 to 0, and then a value with no item
    // clears the group.
    menu.pmnSymbolMenuOnPopup(context);
    QVERIFY(menu.item(u"mnuHotkey5")->isChecked());
    context.user.userHotkey = 0;
    menu.pmnSymbolMenuOnPopup(context);
    QVERIFY(!menu.item(u"mnuHotkey5")->isChecked());
    QVERIFY(menu.item(u"mnuHotkey0")->isChecked());
    // A stored value without an item leaves no stale check behind.
    context.user.userHotkey = 60;
    context.user.userFontMain = QStringLiteral("Courier");
    menu.pmnSymbolMenuOnPopup(context);
    QVERIFY(!menu.item(u"mnuHotkey0")->isChecked());
    QVERIFY(!menu.item(u"mnuFontTimesNewRoman")->isChecked());
    // symbolMenuState reports -1 for a hotkey with no item, which the menu shows as no mark at
    // all.
    QCOMPARE(symbolMenuState(context).hotkeyChecked, -1);
}

void TestSymbolMenu::keysStandOnTheItemsTheyRun_data()
{
    QTest::addColumn<bool>("escExits");
    QTest::addColumn<QString>("minimize");
    QTest::addColumn<QString>("exit");
    // When Esc minimises, Minimize lists F12 and Esc and Exit shows Alt+F4. When Esc exits, Esc
    // moves to Exit.
    QTest::newRow("Esc minimises") << false << "&Minimize\tF12, Esc" << "E&xit\tAlt+F4";
    QTest::newRow("Esc exits") << true << "&Minimize\tF12" << "E&xit\tEsc";
}

// Each key beside Minimize and Exit runs that item in the keyboard table, whichever way the
// ESC Key setting points; switching the setting moves Esc at the next opening.
void TestSymbolMenu::keysStandOnTheItemsTheyRun()
{
    QFETCH(bool, escExits);
    QFETCH(QString, minimize);
    QFETCH(QString, exit);
    SymbolMenu menu;
    SymbolMenuContext context;
    // Opening first with the opposite setting proves that the captions are rewritten at each
    // opening, not set only once.
    context.user.userClosingWithESC = !escExits;
    menu.pmnSymbolMenuOnPopup(context);
    context.user.userClosingWithESC = escExits;
    menu.pmnSymbolMenuOnPopup(context);
    QCOMPARE(menu.item(u"mnuMinimizeTray")->text(), minimize);
    QCOMPARE(menu.item(u"mnuExitTray")->text(), exit);

    workspace::keys::FormState state;
    // The same setting goes into the keyboard table's state, so the captions and the key handling
    // are compared under one configuration.
    state.userClosingWithESC = escExits;
    const auto commandOf = [&state](const QString &keyText) {
        // Each key text is parsed by QKeySequence, so "Alt+F4" gives the key F4 with the Alt
        // modifier, and is passed to formKeyDown as a key code and modifiers.
        const QKeyCombination combination = QKeySequence(keyText)[0];
        return workspace::keys::formKeyDown({int(combination.key()), combination.keyboardModifiers()}, state).command;
    };
    // The keys follow the tab and are separated by ", ". For example, "&Minimize\tF12, Esc" yields
    // F12 and Esc, and each must give Minimise.
    for (const QString &key : minimize.section(u'\t', 1).split(QStringLiteral(", ")))
        QCOMPARE(commandOf(key), workspace::keys::FormCommand::Minimise);
    for (const QString &key : exit.section(u'\t', 1).split(QStringLiteral(", ")))
        QCOMPARE(commandOf(key), workspace::keys::FormCommand::Exit);
}

void TestSymbolMenu::configurationItems_data()
{
    // Each row names an item, the TUser before and after triggering it, and the effects
    // applyConfigurationChoice must report.
    QTest::addColumn<QString>("item");
    QTest::addColumn<TUser>("before");
    QTest::addColumn<TUser>("after");
    QTest::addColumn<ConfigurationEffects>("effects");

    const TUser defaults;
    // Copies the defaults and applies one change, so each row differs from the defaults only in
    // the field under test.
    auto with = [&](const std::function<void(TUser &)> &change) {
        TUser user = defaults;
        change(user);
        return user;
    };
    ConfigurationEffects font;
    font.applyFontName = true;
    QTest::newRow("font verdana") << "mnuFontVerdana" << defaults
                                  << with([](TUser &u) { u.userFontMain = QStringLiteral("Verdana"); }) << font;
    QTest::newRow("font segoe") << "mnuFontSegoeUI" << defaults
                                << with([](TUser &u) { u.userFontMain = QStringLiteral("Segoe UI"); }) << font;
    ConfigurationEffects hotkey;
    hotkey.reRegisterHotkey = true;
    QTest::newRow("hotkey esc") << "mnuHotkey1" << defaults << with([](TUser &u) { u.userHotkey = 1; }) << hotkey;
    QTest::newRow("hotkey pause") << "mnuHotkey16" << defaults << with([](TUser &u) { u.userHotkey = 16; }) << hotkey;
    QTest::newRow("no hotkey") << "mnuHotkey0" << defaults << with([](TUser &u) { u.userHotkey = 0; }) << hotkey;
    // Click-on-symbol and Esc choices only change the stored setting and report empty effects.
    QTest::newRow("symbol exits") << "mnuSymbolExit" << defaults
                                  << with([](TUser &u) { u.userClickedOnSymbol = SYMBOLEXIT; })
                                  << ConfigurationEffects{};
    QTest::newRow("symbol minimises") << "mnuSymbolMinimize" << defaults
                                      << with([](TUser &u) { u.userClickedOnSymbol = SYMBOLMINIMIZE; })
                                      << ConfigurationEffects{};
    const TUser exits = with([](TUser &u) { u.userClosingWithESC = true; });
    QTest::newRow("symbol opens menu") << "mnuSymbolMenu" << with([](TUser &u) { u.userClickedOnSymbol = SYMBOLEXIT; })
                                       << defaults << ConfigurationEffects{};
    QTest::newRow("esc exits") << "mnuESCKeyExit" << defaults << exits << ConfigurationEffects{};
    QTest::newRow("esc minimises") << "mnuESCKeyMinimize" << exits << defaults << ConfigurationEffects{};
    ConfigurationEffects wrap;
    wrap.performWordWrap = true;
    // Word wrap toggles, so the same item turns it off from the defaults and back on from off;
    // both directions ask for performWordWrap.
    QTest::newRow("word wrap off") << "mnuConfigurationWordWrap" << defaults
                                   << with([](TUser &u) { u.userWordWrap = false; }) << wrap;
    QTest::newRow("word wrap on") << "mnuConfigurationWordWrap" << with([](TUser &u) { u.userWordWrap = false; })
                                  << defaults << wrap;
    ConfigurationEffects restart;
    // Moving between tray and taskbar asks for a restart in both directions.
    restart.restart = true;
    const TUser tray = with([](TUser &u) { u.userShowInstance = TRAYSYMBOL; });
    QTest::newRow("to the tray") << "mnuConfigurationShowSymbolInTaskbar" << defaults << tray << restart;
    QTest::newRow("to the taskbar") << "mnuConfigurationShowSymbolInTaskbar" << tray << defaults << restart;
    ConfigurationEffects severalCopies;
    severalCopies.newCaption = QStringLiteral("Leafcupboard Organizer");
    // Changing the one-instance setting asks for the user data to be saved at once and sets a
    // caption that depends on the new value.
    severalCopies.saveUserDataNow = true;
    const TUser several = with([](TUser &u) { u.userStartOneInstance = false; });
    QTest::newRow("several copies") << "mnuConfigurationAllowOnlyOneInstance" << defaults << several << severalCopies;
    ConfigurationEffects oneCopy = severalCopies;
    oneCopy.newCaption = QStringLiteral("Leafcupboard 1.4 Lite (64bit)");
    QTest::newRow("one copy") << "mnuConfigurationAllowOnlyOneInstance" << several << defaults << oneCopy;
}

void TestSymbolMenu::configurationItems()
{
    QFETCH(QString, item);
    QFETCH(TUser, before);
    QFETCH(TUser, after);
    QFETCH(ConfigurationEffects, effects);

    SymbolMenu menu;
    SymbolMenuContext context;
    context.user = before;
    // The menu shows the before state at the moment its item is triggered, as it would in use.
    menu.pmnSymbolMenuOnPopup(context);

    UserSettings settings;
    settings.user = before;
    ConfigurationEffects seen;
    int choices = 0;
    // The signal must fire exactly once per trigger. applyConfigurationChoice updates
    // settings.user, sets userDataChanged and returns the effects.
    connect(&menu, &SymbolMenu::configurationChosen, this, [&](const ConfigurationChoice &choice) {
        ++choices;
        seen = applyConfigurationChoice(settings, choice);
    });
    menu.item(item)->trigger();

    QCOMPARE(choices, 1);
    QCOMPARE(settings.user, after);
    QVERIFY(settings.userDataChanged);
    QCOMPARE(seen, effects);
    // The change reaches the settings file as written and read back.
    QCOMPARE(parseUserFileBytes(serializeUser(settings.user)), after);

    // The menu shows the new state on its next opening.
    context.user = settings.user;
    menu.pmnSymbolMenuOnPopup(context);
    // A chosen radio item must be checked afterwards. The three toggles must show a mark matching
    // the new stored value, so turning word wrap off shows it unchecked.
    bool shownChecked = true; // a radio item just chosen
    if (item == u"mnuConfigurationWordWrap")
        shownChecked = after.userWordWrap;
    else if (item == u"mnuConfigurationShowSymbolInTaskbar")
        shownChecked = after.userShowInstance == TASKBAR;
    else if (item == u"mnuConfigurationAllowOnlyOneInstance")
        shownChecked = after.userStartOneInstance;
    QCOMPARE(menu.item(item)->isChecked(), shownChecked);
}

void TestSymbolMenu::commands_data()
{
    QTest::addColumn<QString>("item");
    // Holds SIGNAL() strings, which start with the code "2"; commands builds the same form from
    // each method to find the row's signal.
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("stay on top") << "mnuStayOnTopTray" << QByteArray(SIGNAL(stayOnTopToggled()));
    QTest::newRow("help") << "mnuOnlineHelp" << QByteArray(SIGNAL(onlineHelpRequested()));
    QTest::newRow("about") << "mnuAbout" << QByteArray(SIGNAL(aboutRequested()));
    QTest::newRow("restore") << "mnuRestore" << QByteArray(SIGNAL(restoreRequested()));
    QTest::newRow("minimise") << "mnuMinimizeTray" << QByteArray(SIGNAL(minimizeRequested()));
    QTest::newRow("exit") << "mnuExitTray" << QByteArray(SIGNAL(exitRequested()));
    QTest::newRow("font") << "mnuFontArial" << QByteArray(SIGNAL(fontChosen(QString)));
    QTest::newRow("hotkey") << "mnuHotkey7" << QByteArray(SIGNAL(hotkeyChosen(int)));
    QTest::newRow("symbol") << "mnuSymbolMinimize" << QByteArray(SIGNAL(clickOnSymbolChosen(lc::TClickedOnSymbol)));
    QTest::newRow("esc") << "mnuESCKeyExit" << QByteArray(SIGNAL(escKeyChosen(bool)));
    QTest::newRow("word wrap") << "mnuConfigurationWordWrap" << QByteArray(SIGNAL(wordWrapToggled()));
    QTest::newRow("taskbar") << "mnuConfigurationShowSymbolInTaskbar" << QByteArray(SIGNAL(showInTaskbarToggled(bool)));
    QTest::newRow("one instance") << "mnuConfigurationAllowOnlyOneInstance" << QByteArray(SIGNAL(oneInstanceToggled()));
    QTest::newRow("config folder") << "mnuOpenConfigFolderHere" << QByteArray(SIGNAL(openConfigFolderRequested()));
}

void TestSymbolMenu::commands()
{
    QFETCH(QString, item);
    QFETCH(QByteArray, signal);
    SymbolMenu menu;
    // An empty context is enough, because only the signals of the triggered item are checked.
    menu.pmnSymbolMenuOnPopup({});
    // Every signal of the menu, to see that the item sends exactly its own.
    QList<QSignalSpy *> spies;
    QSignalSpy *own = nullptr;
    const QMetaObject *meta = menu.metaObject();
    // Starting at methodOffset skips the methods inherited from QMenu and its bases, so only the
    // signals SymbolMenu itself declares are spied.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // preparing comes from opening, and configurationChosen is also sent by the configuration
        // items (see configurationItems), so both are left out of the one-signal check.
        if (method.methodType() != QMetaMethod::Signal || method.name() == "preparing"
            || method.name() == "configurationChosen")
            continue;
        // Adding "2" gives the string form SIGNAL() produces, which QSignalSpy accepts and which
        // compares equal to the row's signal.
        const QByteArray signature = QByteArray("2") + method.methodSignature();
        auto *spy = new QSignalSpy(&menu, signature.constData());
        spies << spy;
        if (signature == signal)
            own = spy;
    }
    // A row naming a signal the menu does not declare fails here instead of passing with no spy.
    QVERIFY(own);
    menu.item(item)->trigger();
    // Exactly one emission of the item's own signal, and none of any other.
    for (QSignalSpy *spy : spies)
        QCOMPARE(spy->count(), spy == own ? 1 : 0);
    // The argument comes from the item: its font name, hotkey number, symbol choice, or true for
    // Esc exits.
    if (item == u"mnuFontArial")
        QCOMPARE(own->at(0).at(0).toString(), QStringLiteral("Arial"));
    if (item == u"mnuHotkey7")
        QCOMPARE(own->at(0).at(0).toInt(), 7);
    if (item == u"mnuSymbolMinimize")
        QCOMPARE(own->at(0).at(0).value<TClickedOnSymbol>(), SYMBOLMINIMIZE);
    if (item == u"mnuESCKeyExit")
        QCOMPARE(own->at(0).at(0).toBool(), true);
    qDeleteAll(spies);
}

void TestSymbolMenu::siblingPrograms()
{
    SymbolMenu menu;
    SymbolMenuContext context;
    context.siblings = allSiblings();
    menu.pmnSymbolMenuOnPopup(context);
    // Each request carries a program path and an argument list.
    QSignalSpy starts(&menu, &SymbolMenu::siblingStartRequested);

    // Minute items start the first path with "-t" plus the minutes, so mnuKiln12 gives "-t12".
    // Calculator and Step Up start their own paths with no arguments.
    menu.item(u"mnuKiln12")->trigger();
    menu.item(u"mnuKiln60")->trigger();
    menu.item(u"mnuPluginCalculator")->trigger();
    menu.item(u"mnuPluginStepUp")->trigger();
    QCOMPARE(starts.count(), 4);
    QCOMPARE(starts.at(0).at(0).toString(), QStringLiteral("/apps/lc/Plugins/Chime-Timer.exe"));
    QCOMPARE(starts.at(0).at(1).toStringList(), QStringList{"-t12"});
    QCOMPARE(starts.at(1).at(1).toStringList(), QStringList{"-t60"});
    QCOMPARE(starts.at(2).at(0).toString(), QStringLiteral("/usr/bin/xcalc"));
    QCOMPARE(starts.at(2).at(1).toStringList(), QStringList{});
    QCOMPARE(starts.at(3).at(0).toString(), QStringLiteral("/apps/Agenda/StepUp.exe"));

    // The paths are those of the last opening; the minutes submenu stays without a timer.
    menu.pmnSymbolMenuOnPopup({});
    // With no paths the timer item is hidden but keeps its seven minute items, and siblingPaths
    // holds the empty set from the last opening.
    QVERIFY(!menu.item(u"mnuPluginKiln")->isVisible());
    QCOMPARE(menu.item(u"mnuPluginKiln")->menu()->actions().size(), 7);
    QCOMPARE(menu.siblingPaths(), platform::SiblingPaths{});
}

void TestSymbolMenu::openingAsksForTheState()
{
    SymbolMenu menu;
    QStringList steps;
    connect(&menu, &SymbolMenu::preparing, this, [&] { steps << QStringLiteral("preparing"); });
    // popup() first emits preparing, then calls this provider, and applies the context it returns.
    menu.setContextProvider([&] {
        steps << QStringLiteral("provider");
        SymbolMenuContext context;
        context.minimised = true;
        context.siblings.stepUpPath = QStringLiteral("/apps/lc/StepUp");
        return context;
    });
    menu.popup(QPoint(10, 10));
    QTRY_VERIFY(menu.isVisible());
    // Setting LC_SYMBOLMENU_SHOT to a file path saves a picture of the open menu there.
    if (qEnvironmentVariableIsSet("LC_SYMBOLMENU_SHOT"))
        menu.grab().save(qEnvironmentVariable("LC_SYMBOLMENU_SHOT"));
    menu.hide();
    QCOMPARE(steps, (QStringList{"preparing", "provider"}));
    // The minimised context shows Restore and hides Stay On Top, and a Step Up path alone is
    // enough to show that item.
    QVERIFY(menu.item(u"mnuRestore")->isVisible());
    QVERIFY(!menu.item(u"mnuStayOnTopTray")->isVisible());
    QVERIFY(menu.item(u"mnuPluginStepUp")->isVisible());
    QCOMPARE(menu.siblingPaths().stepUpPath, QStringLiteral("/apps/lc/StepUp"));
}

// QTEST_MAIN creates the application and runs each private slot, with each _data slot feeding rows
// to its test. The moc include is needed because the Q_OBJECT class is declared in this source
// file.
QTEST_MAIN(TestSymbolMenu)
#include "tst_symbolmenu.moc"
