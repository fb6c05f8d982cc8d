#include "SymbolMenu.h"

#include "AppInfo.h"

#include <QActionGroup>

namespace lc::shell {

namespace {

// The shortcut shown beside a caption. The keys themselves belong to the window's keyboard
// table: as menu shortcuts, Esc would exit when it is only meant to close the open menu.
QString withShortcutText(const QString &caption, const QString &keys)
{
    return caption + u'\t' + keys;
}

QString fontItemName(const QString &font)
{
    return u"mnuFont" + QString(font).remove(u' ');
}

} // namespace

SymbolMenuState symbolMenuState(const SymbolMenuContext &context)
{
    SymbolMenuState state;
    const TUser &user = context.user;
    state.restoreVisible = context.minimised;
    state.stayOnTopVisible = !context.minimised;
    state.stayOnTopEnabled = context.controls.stayOnTop;
    if (!context.controls.stayOnTop)
        state.stayOnTopHint = stayOnTopUnavailableHint();
    if (!context.controls.skipTaskbar)
        state.taskbarHint = taskbarButtonHint();
    state.minimizeVisible = !context.minimised && !context.fullPageView && !context.freeform;
    state.timerVisible = !context.siblings.timerPluginPath.isEmpty();
    state.calculatorVisible = !context.siblings.calculatorPath.isEmpty();
    state.stepUpVisible = !context.siblings.stepUpPath.isEmpty();
    state.configurationEnabled = !context.freeform;
    state.wordWrapChecked = user.userWordWrap;
    state.taskbarChecked = user.userShowInstance == TASKBAR;
    state.oneInstanceChecked = user.userStartOneInstance;
    state.symbolChecked = user.userClickedOnSymbol;
    state.escExitsChecked = user.userClosingWithESC;
    if (!context.hotkeyProblem.isEmpty()) {
        state.hotkeyStatus = QStringLiteral("No global hot key on this desktop: bind \"%1\" to a key in its "
                                            "keyboard settings")
                                 .arg(context.toggleCommand);
        state.hotkeyStatusHint = context.hotkeyProblem;
    } else if (!context.hotkeyBound.isEmpty()) {
        state.hotkeyStatus = QStringLiteral("Bound by the desktop: %1").arg(context.hotkeyBound);
        state.hotkeyStatusHint = QStringLiteral("The desktop keeps this key; it can be changed in the desktop's "
                                                "keyboard settings.");
    }
    if (!user.userClosingWithESC) {
        state.minimizeKeys = QStringLiteral("F12, Esc");
        state.exitKeys = QStringLiteral("Alt+F4");
    }
    state.hotkeyChecked = -1;
    if (user.userHotkey == 0)
        state.hotkeyChecked = 0;
    for (const HotkeyItem &item : symbolMenuHotkeyItems()) {
        if (item.value == user.userHotkey)
            state.hotkeyChecked = item.value;
    }
    if (symbolMenuFontNames().contains(user.userFontMain))
        state.fontChecked = user.userFontMain;
    return state;
}

QString stayOnTopUnavailableHint()
{
    return QStringLiteral("Stay on top is not available on this desktop (Wayland): the desktop decides which "
                          "window is in front. Most desktops offer it in the window menu (Alt+Space), as "
                          "\"Keep Above Others\" or \"Always on Top\".");
}

QString taskbarButtonHint()
{
    return QStringLiteral("On this desktop (Wayland) the window keeps its taskbar button while it is shown; "
                          "with the tray symbol, F12 hides the window into the tray.");
}

QStringList symbolMenuFontNames()
{
    return {QStringLiteral("Arial"),  QStringLiteral("Courier New"),     QStringLiteral("Segoe UI"),
            QStringLiteral("Tahoma"), QStringLiteral("Times New Roman"), QStringLiteral("Verdana")};
}

QList<HotkeyItem> symbolMenuHotkeyItems()
{
    QList<HotkeyItem> items{{1, QStringLiteral("ESC")}};
    for (int f = 2; f <= 11; ++f)
        items.append({f + 1, u'F' + QString::number(f)});
    items.append({{14, QStringLiteral("Print")}, {15, QStringLiteral("Scroll")}, {16, QStringLiteral("Pause")}});
    return items;
}

ConfigurationEffects applyConfigurationChoice(UserSettings &settings, const ConfigurationChoice &choice)
{
    TUser &user = settings.user;
    ConfigurationEffects effects;
    switch (choice.kind) {
    case ConfigurationChoice::Font:
        user.userFontMain = choice.font;
        effects.applyFontName = true;
        break;
    case ConfigurationChoice::Hotkey:
        user.userHotkey = std::uint8_t(choice.value);
        effects.reRegisterHotkey = true;
        break;
    case ConfigurationChoice::ClickOnSymbol:
        user.userClickedOnSymbol = TClickedOnSymbol(choice.value);
        break;
    case ConfigurationChoice::EscKey:
        user.userClosingWithESC = choice.value != 0;
        break;
    case ConfigurationChoice::WordWrap:
        user.userWordWrap = !user.userWordWrap;
        effects.performWordWrap = true;
        break;
    case ConfigurationChoice::ShowInTaskbar:
        user.userShowInstance = choice.value != 0 ? TASKBAR : TRAYSYMBOL;
        effects.restart = true;
        break;
    case ConfigurationChoice::OneInstance:
        user.userStartOneInstance = !user.userStartOneInstance;
        effects.newCaption = (user.userStartOneInstance ? kMainWindowCaption : kOrganizerCaption).toString();
        effects.saveUserDataNow = true;
        break;
    }
    settings.userDataChanged = true;
    return effects;
}

SymbolMenu::SymbolMenu(QWidget *parent)
    : QMenu(parent)
{
    setObjectName(QStringLiteral("pmnSymbolMenu"));
    // Hidden items leave their separators behind; the menu folds those away.
    setSeparatorsCollapsible(true);
    // The hints of items the desktop does not allow.
    setToolTipsVisible(true);

    addCommand("mnuStayOnTopTray", withShortcutText(QStringLiteral("Stay On &Top"), QStringLiteral("Alt+T")),
               &SymbolMenu::stayOnTopToggled);
    addSeparator();

    QAction *calculator = addAction(QStringLiteral("Calculator"));
    calculator->setObjectName(QStringLiteral("mnuPluginCalculator"));
    connect(calculator, &QAction::triggered, this,
            [this] { Q_EMIT siblingStartRequested(m_siblings.calculatorPath, {}); });

    auto *kiln = new QMenu(QStringLiteral("Chime-Timer"), this);
    kiln->setObjectName(QStringLiteral("mnuPluginKilnMenu"));
    kiln->menuAction()->setObjectName(QStringLiteral("mnuPluginKiln"));
    for (const int minutes : platform::kKilnMinutes) {
        QAction *item = kiln->addAction(QString::number(minutes));
        item->setObjectName(u"mnuKiln" + QString::number(minutes));
        connect(item, &QAction::triggered, this, [this, minutes] {
            Q_EMIT siblingStartRequested(m_siblings.timerPluginPath, platform::timerArguments(minutes));
        });
    }
    addMenu(kiln);

    QAction *stepUp = addAction(QStringLiteral("Step Up"));
    stepUp->setObjectName(QStringLiteral("mnuPluginStepUp"));
    connect(stepUp, &QAction::triggered, this, [this] { Q_EMIT siblingStartRequested(m_siblings.stepUpPath, {}); });
    addSeparator();

    addCommand("mnuOnlineHelp", withShortcutText(QStringLiteral("&Help"), QStringLiteral("F1")),
               &SymbolMenu::onlineHelpRequested);
    addCommand("mnuAbout", QStringLiteral("&About"), &SymbolMenu::aboutRequested);
    addSeparator();

    auto *configuration = new QMenu(QStringLiteral("Configuration"), this);
    configuration->setObjectName(QStringLiteral("mnuConfigurationMenu"));
    configuration->menuAction()->setObjectName(QStringLiteral("mnuConfiguration"));
    buildConfiguration(configuration);
    addMenu(configuration);
    addSeparator();

    addCommand("mnuRestore", QStringLiteral("&Restore"), &SymbolMenu::restoreRequested);
    addCommand("mnuMinimizeTray", withShortcutText(QStringLiteral("&Minimize"), QStringLiteral("F12")),
               &SymbolMenu::minimizeRequested);
    addCommand("mnuExitTray", withShortcutText(QStringLiteral("E&xit"), QStringLiteral("Esc")),
               &SymbolMenu::exitRequested);

    connect(this, &QMenu::aboutToShow, this, &SymbolMenu::onAboutToShow);
}

QAction *SymbolMenu::addCommand(const char *name, const QString &caption, void (SymbolMenu::*signal)())
{
    QAction *action = addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, signal);
    return action;
}

void SymbolMenu::buildConfiguration(QMenu *configuration)
{
    configuration->setToolTipsVisible(true);
    auto radioGroup = [this](QMenu *menu, const char *menuName) {
        menu->setObjectName(QString::fromLatin1(menuName) + u"Menu");
        menu->menuAction()->setObjectName(QString::fromLatin1(menuName));
        auto *group = new QActionGroup(this);
        // Exclusive for the user; a setting without an item may still leave all unchecked.
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
        return group;
    };
    auto radioItem = [](QMenu *menu, QActionGroup *group, const QString &name, const QString &caption) {
        QAction *item = menu->addAction(caption);
        item->setObjectName(name);
        item->setCheckable(true);
        group->addAction(item);
        return item;
    };
    auto choose = [this](const ConfigurationChoice &choice) { Q_EMIT configurationChosen(choice); };

    QMenu *fonts = configuration->addMenu(QStringLiteral("&Font"));
    m_fonts = radioGroup(fonts, "mnuFontMain");
    for (const QString &font : symbolMenuFontNames()) {
        QAction *item = radioItem(fonts, m_fonts, fontItemName(font), font);
        connect(item, &QAction::triggered, this, [this, font, choose] {
            Q_EMIT fontChosen(font);
            choose({ConfigurationChoice::Font, font, 0});
        });
    }

    QMenu *hotkeys = configuration->addMenu(QStringLiteral("&Hotkey"));
    m_hotkeys = radioGroup(hotkeys, "mnuHotkeySelect");
    hotkeys->setToolTipsVisible(true);
    // What the desktop made of the chosen key, where the desktop binds it or cannot.
    QAction *status = hotkeys->addAction(QString());
    status->setObjectName(QStringLiteral("mnuHotkeyStatus"));
    status->setEnabled(false);
    status->setVisible(false);
    QAction *afterStatus = hotkeys->addSeparator();
    afterStatus->setObjectName(QStringLiteral("mnuHotkeyStatusSeparator"));
    afterStatus->setVisible(false);
    QList<HotkeyItem> hotkeyItems = symbolMenuHotkeyItems();
    hotkeyItems.append({0, QStringLiteral("No Hotkey")});
    for (const HotkeyItem &hotkey : hotkeyItems) {
        if (hotkey.value == 0)
            hotkeys->addSeparator();
        QAction *item = radioItem(hotkeys, m_hotkeys, u"mnuHotkey" + QString::number(hotkey.value), hotkey.caption);
        item->setData(hotkey.value);
        const int value = hotkey.value;
        connect(item, &QAction::triggered, this, [this, value, choose] {
            Q_EMIT hotkeyChosen(value);
            choose({ConfigurationChoice::Hotkey, {}, value});
        });
    }

    QMenu *symbol = configuration->addMenu(QStringLiteral("Click On &Symbol"));
    m_symbol = radioGroup(symbol, "mnuSymbolRadioButtons");
    const struct {
        const char *name;
        QString caption;
        TClickedOnSymbol value;
    } symbolItems[] = {{"mnuSymbolExit", QStringLiteral("&Exits Leafcupboard"), SYMBOLEXIT},
                       {"mnuSymbolMinimize", QStringLiteral("&Minimizes Leafcupboard"), SYMBOLMINIMIZE},
                       {"mnuSymbolMenu", QStringLiteral("&Opens Menu"), SYMBOLMENU}};
    for (const auto &entry : symbolItems) {
        QAction *item = radioItem(symbol, m_symbol, QString::fromLatin1(entry.name), entry.caption);
        item->setData(int(entry.value));
        const TClickedOnSymbol value = entry.value;
        connect(item, &QAction::triggered, this, [this, value, choose] {
            Q_EMIT clickOnSymbolChosen(value);
            choose({ConfigurationChoice::ClickOnSymbol, {}, int(value)});
        });
    }

    QMenu *esc = configuration->addMenu(QStringLiteral("&ESC Key"));
    m_esc = radioGroup(esc, "mnuESCKeyRadioButtons");
    for (const bool exits : {true, false}) {
        QAction *item =
            radioItem(esc, m_esc, exits ? QStringLiteral("mnuESCKeyExit") : QStringLiteral("mnuESCKeyMinimize"),
                      exits ? QStringLiteral("&Exits Leafcupboard") : QStringLiteral("&Minimizes Leafcupboard"));
        item->setData(exits);
        connect(item, &QAction::triggered, this, [this, exits, choose] {
            Q_EMIT escKeyChosen(exits);
            choose({ConfigurationChoice::EscKey, {}, exits ? 1 : 0});
        });
    }

    QAction *wordWrap = configuration->addAction(QStringLiteral("&Word Wrap"));
    wordWrap->setObjectName(QStringLiteral("mnuConfigurationWordWrap"));
    wordWrap->setCheckable(true);
    connect(wordWrap, &QAction::triggered, this, [this, choose] {
        Q_EMIT wordWrapToggled();
        choose({ConfigurationChoice::WordWrap, {}, 0});
    });

    QAction *taskbar = configuration->addAction(QStringLiteral("Show Symbol In &Taskbar"));
    taskbar->setObjectName(QStringLiteral("mnuConfigurationShowSymbolInTaskbar"));
    taskbar->setCheckable(true);
    connect(taskbar, &QAction::triggered, this, [this, choose](bool checked) {
        Q_EMIT showInTaskbarToggled(checked);
        choose({ConfigurationChoice::ShowInTaskbar, {}, checked ? 1 : 0});
    });

    QAction *oneInstance = configuration->addAction(QStringLiteral("Allow Only One &Instance"));
    oneInstance->setObjectName(QStringLiteral("mnuConfigurationAllowOnlyOneInstance"));
    oneInstance->setCheckable(true);
    connect(oneInstance, &QAction::triggered, this, [this, choose] {
        Q_EMIT oneInstanceToggled();
        choose({ConfigurationChoice::OneInstance, {}, 0});
    });

    QAction *folder = configuration->addAction(QStringLiteral("O&pen config file folder"));
    folder->setObjectName(QStringLiteral("mnuOpenConfigFolderHere"));
    connect(folder, &QAction::triggered, this, &SymbolMenu::openConfigFolderRequested);
}

QAction *SymbolMenu::item(QStringView objectName) const
{
    return findChild<QAction *>(objectName.toString());
}

void SymbolMenu::onAboutToShow()
{
    Q_EMIT preparing();
    if (m_provider)
        pmnSymbolMenuOnPopup(m_provider());
}

void SymbolMenu::pmnSymbolMenuOnPopup(const SymbolMenuContext &context)
{
    m_siblings = context.siblings;
    const SymbolMenuState state = symbolMenuState(context);

    item(u"mnuRestore")->setVisible(state.restoreVisible);
    QAction *stayOnTop = item(u"mnuStayOnTopTray");
    stayOnTop->setVisible(state.stayOnTopVisible);
    stayOnTop->setEnabled(state.stayOnTopEnabled);
    stayOnTop->setToolTip(state.stayOnTopHint);
    stayOnTop->setStatusTip(state.stayOnTopHint);
    item(u"mnuMinimizeTray")->setVisible(state.minimizeVisible);
    item(u"mnuMinimizeTray")->setText(withShortcutText(QStringLiteral("&Minimize"), state.minimizeKeys));
    item(u"mnuExitTray")->setText(withShortcutText(QStringLiteral("E&xit"), state.exitKeys));

    QAction *kiln = item(u"mnuPluginKiln");
    kiln->setVisible(state.timerVisible);
    kiln->setText(QStringLiteral("Chime-Timer"));
    item(u"mnuPluginCalculator")->setVisible(state.calculatorVisible);
    item(u"mnuPluginStepUp")->setVisible(state.stepUpVisible);

    item(u"mnuConfiguration")->setEnabled(state.configurationEnabled);

    item(u"mnuConfigurationWordWrap")->setChecked(state.wordWrapChecked);
    QAction *taskbar = item(u"mnuConfigurationShowSymbolInTaskbar");
    taskbar->setChecked(state.taskbarChecked);
    taskbar->setToolTip(state.taskbarHint);
    taskbar->setStatusTip(state.taskbarHint);
    item(u"mnuConfigurationAllowOnlyOneInstance")->setChecked(state.oneInstanceChecked);

    auto checkOnly = [](QActionGroup *group, const std::function<bool(QAction *)> &isIt) {
        for (QAction *action : group->actions())
            action->setChecked(isIt(action));
    };
    checkOnly(m_fonts, [&](QAction *a) { return !state.fontChecked.isEmpty() && a->text() == state.fontChecked; });
    checkOnly(m_hotkeys, [&](QAction *a) { return a->data().toInt() == state.hotkeyChecked; });
    QAction *hotkeyStatus = item(u"mnuHotkeyStatus");
    hotkeyStatus->setText(state.hotkeyStatus);
    hotkeyStatus->setToolTip(state.hotkeyStatusHint);
    hotkeyStatus->setVisible(!state.hotkeyStatus.isEmpty());
    item(u"mnuHotkeyStatusSeparator")->setVisible(!state.hotkeyStatus.isEmpty());
    checkOnly(m_symbol, [&](QAction *a) { return a->data().toInt() == int(state.symbolChecked); });
    checkOnly(m_esc, [&](QAction *a) { return a->data().toBool() == state.escExitsChecked; });
}

} // namespace lc::shell
