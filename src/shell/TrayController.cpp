#include "TrayController.h"

#include "AboutBox.h"
#include "AppContext.h"
#include "AppInfo.h"
#include "Artwork.h"
#include "CategorySession.h"
#include "Localisation.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "RenameBox.h"
#include "RunState.h"
#include "TrayAvailability.h"
#include "WindowAccessibility.h"

#include "base/Messages.h"
#include "base/Seams.h"
#include "base/Trace.h"
#include "pagemodel/ElementNames.h"
#include "platform/GlobalHotkey.h"
#include "platform/SiblingPrograms.h"
#include "platform/WindowHints.h"
#include "storage/FileOperations.h"
#include "storage/PageDesigns.h"
#include "storage/UserFile.h"
#include "storage/WriteLocks.h"
#include "workspace/Elements.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

namespace lc::shell {

QIcon trayPicture()
{
    QIcon icon;
    for (const QString &file :
         {QStringLiteral(":/icons/leafcupboard-lite-48.png"), QStringLiteral(":/icons/leafcupboard-lite-256.png")}) {
        if (QFile::exists(file))
            icon.addFile(file);
    }
    if (!icon.isNull())
        return icon;
    for (const int size : {16, 22, 24, 32, 48}) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        paintIcon(painter, Icon::Menu, QRectF(0, 0, size, size), true, false);
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

TrayController::TrayController(AppContext &context, RenameBox &renameBox, Commands commands, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_renameBox(renameBox)
    , m_commands(std::move(commands))
    , m_trayFallback(std::make_unique<TrayFallback>())
{
    MainWindow &window = m_ctx.window;
    setHotkeyBackend(platform::createGlobalHotkey(&window));
    connect(&window, &MainWindow::minimizeRequested, this, &TrayController::minimizeLeafcupboard);
    connect(&window, &MainWindow::maximizeRequested, this, &TrayController::MaximizeMinimizeWindow);
    connect(&window, &MainWindow::menuSymbolPressed, this, &TrayController::imgMenuMouseDown);
    connect(&window, &MainWindow::symbolMenuRequested, this, &TrayController::openSymbolMenu);
    connect(&window, &MainWindow::cornerRightPressed, this, &TrayController::mnuStayOnTopClick);
    connect(&window, &MainWindow::cornerClicked, this, &TrayController::showAbout);
    window.installEventFilter(this);

    m_menu = new SymbolMenu(&window);
    wireMenu();
}

TrayController::~TrayController()
{
    delete m_trayIcon;
}

void TrayController::wireMenu()
{
    m_menu->setContextProvider([this] { return symbolMenuContext(); });
    connect(m_menu, &SymbolMenu::preparing, this, &TrayController::Internationalization);
    connect(m_menu, &SymbolMenu::stayOnTopToggled, this, &TrayController::mnuStayOnTopClick);
    connect(m_menu, &SymbolMenu::onlineHelpRequested, this, &TrayController::openOnlineHelp);
    connect(m_menu, &SymbolMenu::aboutRequested, this, &TrayController::showAbout);
    connect(m_menu, &SymbolMenu::restoreRequested, this, &TrayController::mnuRestoreClick);
    connect(m_menu, &SymbolMenu::minimizeRequested, this, &TrayController::minimizeLeafcupboard);
    connect(m_menu, &SymbolMenu::exitRequested, this, [this] {
        if (m_commands.exit)
            m_commands.exit();
    });
    connect(m_menu, &SymbolMenu::configurationChosen, this, &TrayController::applyConfiguration);
    connect(m_menu, &SymbolMenu::openConfigFolderRequested, this, [] {
        // The data folder, with the settings file selected (just the folder when it is missing).
        openFolderInExplorer(dataFolder() + QStringLiteral("UserLite.xml"), true);
    });
    connect(m_menu, &SymbolMenu::siblingStartRequested, this,
            [this](const QString &program, const QStringList &arguments) {
                platform::startSiblingProgram(program, arguments, m_startProgram);
            });
}

SymbolMenuContext TrayController::symbolMenuContext() const
{
    SymbolMenuContext context;
    context.minimised = windowMinimised();
    context.fullPageView = m_ctx.window.designer().maximizeMode();
    context.freeform = m_freeformActive && m_freeformActive();
    context.user = m_ctx.settings.user;
    // The sibling programs lie next to the program, wherever the notes are kept.
    context.siblings = platform::findSiblingPrograms(QCoreApplication::applicationDirPath() + u'/');
    context.controls = platform::windowControls();
    if (m_hotkey) {
        context.hotkeyBound = m_hotkey->boundTrigger();
        context.hotkeyProblem = m_hotkey->problem();
    }
    context.toggleCommand = platform::toggleCommandLine();
    return context;
}

bool TrayController::windowMinimised() const
{
    const MainWindow &window = m_ctx.window;
    return window.isMinimized() || !window.isVisible();
}

void TrayController::setHotkeyBackend(std::unique_ptr<platform::GlobalHotkey> hotkey)
{
    m_hotkey = std::move(hotkey);
    if (!m_hotkey)
        return;
    connect(m_hotkey.get(), &platform::GlobalHotkey::activated, this, &TrayController::WMHotkey);
    connect(m_hotkey.get(), &platform::GlobalHotkey::activationTokenReceived, this,
            [](const QByteArray &token) { platform::useActivationToken(token); });
    connect(m_hotkey.get(), &platform::GlobalHotkey::statusChanged, this, &TrayController::tellHotkeyProblem);
}

void TrayController::tellHotkeyProblem()
{
    // Said once per run, in plain words with the command to bind instead, and only while a
    // key is chosen; the Hotkey menu keeps saying it.
    if (m_hotkeyProblemTold || !m_hotkey || m_hotkey->problem().isEmpty() || m_ctx.settings.user.userHotkey == 0)
        return;
    if (m_ctx.run.startingUp()) {
        // Not in the middle of the start: once the window is up.
        if (!std::exchange(m_hotkeyProblemWaiting, true))
            QTimer::singleShot(500, this, [this] {
                m_hotkeyProblemWaiting = false;
                tellHotkeyProblem();
            });
        return;
    }
    m_hotkeyProblemTold = true;
    messages::information(m_hotkey->problem());
}

int TrayController::registeredHotkey() const
{
    return m_hotkey ? m_hotkey->registeredValue() : 0;
}

void TrayController::registerHotkey(int value)
{
    if (!m_hotkey)
        return;
    // A key another program owns simply does not work; a desktop that lets no program have
    // one is told once (tellHotkeyProblem).
    if (value == 0)
        m_hotkey->unregisterHotkey();
    else
        m_hotkey->registerHotkey(value);
}

void TrayController::unregisterHotkey()
{
    if (m_hotkey)
        m_hotkey->unregisterHotkey();
}

void TrayController::minimizeLeafcupboard()
{
    if (m_ctx.run.movingCategories()) {
        m_minimiseWaiting = true;
        return;
    }
    MainWindow &window = m_ctx.window;
    m_renameBox.finishIfOpen();
    // Where the platform reports no position (Wayland), the stored one stays as it is.
    if (platform::windowControls().positionKnown) {
        m_ctx.settings.user.userFormPositionLeft = window.x();
        m_ctx.settings.user.userFormPositionTop = window.y();
    }
    m_ctx.settings.userDataChanged = true;
    if (m_commands.saveUserData)
        m_commands.saveUserData();
    const bool freeform = m_freeformActive && m_freeformActive();
    if (!window.designer().maximizeMode() && !freeform)
        m_ctx.session.SaveCategory();
    // Where a minimise may be ignored and is never reported (Wayland), the window is hidden
    // instead: the hot key, --toggle and --show then know it is away and bring it back.
    if (effectiveShowInstance(m_ctx.settings.user.userShowInstance, m_trayIcon && m_trayIcon->isVisible()) == TRAYSYMBOL
        || !platform::windowControls().minimiseKnown)
        window.hide();
    else
        window.showMinimized();
}

void TrayController::runWaitingMinimise()
{
    if (std::exchange(m_minimiseWaiting, false))
        minimizeLeafcupboard();
}

void TrayController::raiseWindow(const QByteArray &activationToken)
{
    trace::Scope scope(u"raiseWindow");
    platform::useActivationToken(activationToken);
    MainWindow &window = m_ctx.window;
    if (m_ctx.run.startHidden()) {
        m_ctx.run.setStartHidden(false);
        window.showBeforeItsText();
    }
    const bool wasHidden = !window.isVisible();
    window.showNormal();
    window.raise();
    window.activateWindow();
    if (wasHidden)
        afterRestore(); // a hidden window reports no change of state
}

void TrayController::toggleWindow(const QByteArray &activationToken)
{
    platform::useActivationToken(activationToken);
    WMHotkey();
}

void TrayController::restoreToStoredPosition()
{
    MainWindow &window = m_ctx.window;
    const bool wasHidden = !window.isVisible();
    if (window.isMinimized() || window.isMaximized() || wasHidden)
        window.showNormal();
    window.move(m_ctx.settings.user.userFormPositionLeft, m_ctx.settings.user.userFormPositionTop);
    if (wasHidden)
        afterRestore(); // a hidden window reports no change of state
}

void TrayController::afterRestore()
{
    // Another copy may have saved the category or the column while this window was away.
    if (m_ctx.run.startingUp() || m_ctx.run.emergencyExit())
        return;
    m_ctx.locks.testCategoryTimestampAndReloadIfChanged();
    m_ctx.locks.testColumnsTimestampAndReloadIfChanged();
}

void TrayController::focusFirstTextField()
{
    try {
        MainWindow &window = m_ctx.window;
        const int page = window.tabs().shownPage() + 1;
        if (QWidget *field = window.notebook().textField(pagemodel::textFieldName(page, 1)))
            field->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        // A page without fields keeps the focus where it is.
    }
}

void TrayController::showHiddenStart()
{
    MainWindow &window = m_ctx.window;
    window.showBeforeItsText();
    m_ctx.run.setStartHidden(false);
    focusFirstTextField();
}

void TrayController::LCTrayIconClick()
{
    MainWindow &window = m_ctx.window;
    if (m_ctx.run.startHidden())
        showHiddenStart();
    restoreToStoredPosition();
    window.raise();
    window.activateWindow();
}

void TrayController::mnuRestoreClick()
{
    if (m_ctx.run.startHidden())
        showHiddenStart();
    restoreToStoredPosition();
}

void TrayController::MaximizeMinimizeWindow()
{
    MainWindow &window = m_ctx.window;
    m_ctx.settings.userDataChanged = true;
    if (window.isMaximized() || window.isMinimized() || window.isFullScreen())
        window.showNormal();
    else
        window.showMaximized();
}

void TrayController::WMHotkey()
{
    trace::Scope scope(u"WMHotkey");
    MainWindow &window = m_ctx.window;
    if (m_ctx.run.startHidden()) {
        showHiddenStart();
        window.raise();
        window.activateWindow();
        return;
    }
    if (window.isVisible() && !window.isMinimized() && window.isActiveWindow()) {
        trace::note(u"hot key: put away");
        minimizeLeafcupboard();
        return;
    }
    trace::note(u"hot key: brought up");
    restoreToStoredPosition();
    m_ctx.settings.userDataChanged = true;
    window.raise();
    window.activateWindow();
}

void TrayController::mnuStayOnTopClick()
{
    TUser &user = m_ctx.settings.user;
    if (!platform::windowControls().stayOnTop) {
        // Said instead of a red symbol over a window that others still cover; the setting
        // stays for the desktops where it works.
        messages::information(stayOnTopUnavailableHint());
        return;
    }
    user.userWindowStayOnTop = !user.userWindowStayOnTop;
    setTopmost(&m_ctx.window, user.userWindowStayOnTop);
    m_ctx.window.setStayOnTopShown(user.userWindowStayOnTop);
    m_ctx.settings.userDataChanged = true;
}

void TrayController::openOnlineHelp()
{
    openOnlineManual(m_openAddress);
}

void TrayController::showAbout()
{
    showAboutBox(kVersionText.toString(), m_ctx.settings.user.userWindowStayOnTop, &m_ctx.window, m_openAddress);
}

void TrayController::imgMenuMouseDown(const QPoint &globalPos)
{
    switch (m_ctx.settings.user.userClickedOnSymbol) {
    case SYMBOLEXIT:
        if (m_commands.exit)
            m_commands.exit();
        break;
    case SYMBOLMINIMIZE:
        minimizeLeafcupboard();
        break;
    case SYMBOLMENU:
        openSymbolMenu(globalPos);
        break;
    }
}

void TrayController::openSymbolMenu(const QPoint &globalPos)
{
    m_menu->popup(globalPos);
}

void TrayController::ShowInTrayOrBar()
{
    for (int attempt = 1; attempt <= 2; ++attempt) {
        try {
            const TShowInstance mode = m_trayFallback->choose(m_ctx.settings.user.userShowInstance);
            if (mode == TRAYSYMBOL && !m_trayIcon) {
                m_trayIcon = new QSystemTrayIcon(trayPicture());
                m_trayIcon->setObjectName(QStringLiteral("LCTrayIcon"));
                m_trayIcon->setToolTip(kMainWindowCaption.toString());
                m_trayIcon->setContextMenu(m_menu);
                connect(m_trayIcon, &QSystemTrayIcon::activated, this,
                        [this](QSystemTrayIcon::ActivationReason reason) {
                            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                                LCTrayIconClick();
                        });
            }
            if (m_trayIcon)
                m_trayIcon->setVisible(mode == TRAYSYMBOL);
            if (QWindow *handle = m_ctx.window.windowHandle(); handle && m_ctx.window.isVisible())
                platform::setSkipTaskbar(handle, mode == TRAYSYMBOL);
            return;
        } catch (...) {
            if (attempt == 2)
                messages::showBugReport(u"ShowInTrayOrBar");
        }
    }
}

void TrayController::Internationalization()
{
    if (std::exchange(m_internationalized, true))
        return;
    for (const QString &message : internationalizationMessages())
        messages::error(message);
    // The interface texts of this build are the window's own; the disabled new-page hint
    // already names the page maximum.
}

void TrayController::applyWordWrap()
{
    MainWindow &window = m_ctx.window;
    FontSettings fonts = window.fontSettings();
    fonts.wordWrap = m_ctx.settings.user.userWordWrap;
    window.setFontSettings(fonts);
    workspace::ElementStyle style = window.notebook().elementStyle();
    style.wordWrap = fonts.wordWrap;
    window.notebook().setElementStyle(style);
    for (int page = 1; page <= kMaxPages; ++page) {
        for (int field = 1; field <= kMaxFields; ++field) {
            workspace::TextFieldElement *text =
                window.notebook().existingTextField(pagemodel::textFieldName(page, field));
            if (!text)
                break;
            text->setWordWrap(fonts.wordWrap);
        }
    }
}

void TrayController::applyConfiguration(const ConfigurationChoice &choice)
{
    const ConfigurationEffects effects = applyConfigurationChoice(m_ctx.settings, choice);
    MainWindow &window = m_ctx.window;
    describeWindowIconsForSettings(window, m_ctx.settings.user);
    if (effects.reRegisterHotkey) {
        unregisterHotkey();
        registerHotkey(m_ctx.settings.user.userHotkey);
    }
    if (effects.applyFontName) {
        FontSettings fonts = window.fontSettings();
        fonts.mainFont = m_ctx.settings.user.userFontMain;
        window.setFontSettings(fonts);
        window.ApplyOnlyFontName();
    }
    if (effects.performWordWrap)
        applyWordWrap();
    if (!effects.newCaption.isEmpty())
        window.setWindowTitle(effects.newCaption);
    if (effects.saveUserDataNow && m_commands.saveUserData)
        m_commands.saveUserData();
    if (effects.restart && m_commands.restart) {
        // The menu closes first; the new copy takes the window style of the new mode.
        QTimer::singleShot(0, this, [this] { m_commands.restart(); });
    }
}

bool TrayController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_ctx.window) {
        switch (event->type()) {
        case QEvent::WindowStateChange: {
            const bool minimised = m_ctx.window.isMinimized();
            if (minimised && !m_wasMinimised) {
                // Every minimisation saves, however it came about, and the place to come back to
                // is where the window stood (the taskbar or the window manager may have done it).
                if (!m_ctx.run.startingUp() && platform::windowControls().positionKnown) {
                    m_ctx.settings.user.userFormPositionLeft = m_ctx.window.x();
                    m_ctx.settings.user.userFormPositionTop = m_ctx.window.y();
                }
                const bool freeform = m_freeformActive && m_freeformActive();
                if (!m_ctx.run.startingUp() && !m_ctx.run.emergencyExit() && !m_ctx.window.designer().maximizeMode()
                    && !freeform)
                    m_ctx.session.SaveCategory();
            } else if (!minimised && m_wasMinimised) {
                afterRestore();
            }
            m_wasMinimised = minimised;
            break;
        }
        case QEvent::WindowActivate:
            if (m_ctx.run.startHidden())
                showHiddenStart();
            break;
        case QEvent::Show:
            // Accessibility: the icons describe what the settings make of them.
            describeWindowIconsForSettings(m_ctx.window, m_ctx.settings.user);
            if (m_trayIcon && m_trayIcon->isVisible()) {
                QTimer::singleShot(0, this, [this] {
                    if (QWindow *handle = m_ctx.window.windowHandle())
                        platform::setSkipTaskbar(handle, true);
                });
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lc::shell
