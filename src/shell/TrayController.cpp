#include "TrayController.h"

#include "AppContext.h"
#include "CategorySession.h"
#include "MainWindow.h"
#include "RenameBox.h"
#include "RunState.h"

#include "platform/GlobalHotkey.h"
#include "storage/UserFile.h"
#include "workspace/PageDesigner.h"

namespace lc::shell {

TrayController::TrayController(AppContext &context, RenameBox &renameBox, std::function<void()> saveUserData,
                               QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_renameBox(renameBox)
    , m_saveUserData(std::move(saveUserData))
{
    MainWindow &window = m_ctx.window;
    m_hotkey = platform::createGlobalHotkey(&window);
    connect(m_hotkey.get(), &platform::GlobalHotkey::activated, this, [this] {
        // The hot key brings the window up, or puts it away when it is in front.
        MainWindow &w = m_ctx.window;
        if (w.isVisible() && !w.isMinimized() && w.isActiveWindow())
            minimizeLeafcupboard();
        else
            raiseWindow();
    });
    connect(&window, &MainWindow::minimizeRequested, this, &TrayController::minimizeLeafcupboard);
    connect(&window, &MainWindow::maximizeRequested, this, [this] {
        m_ctx.settings.userDataChanged = true;
        if (m_ctx.window.isMaximized())
            m_ctx.window.showNormal();
        else
            m_ctx.window.showMaximized();
    });
}

TrayController::~TrayController() = default;

void TrayController::registerHotkey(int value)
{
    if (m_hotkey)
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
    m_ctx.settings.user.userFormPositionLeft = window.x();
    m_ctx.settings.user.userFormPositionTop = window.y();
    m_ctx.settings.userDataChanged = true;
    if (m_saveUserData)
        m_saveUserData();
    if (!window.designer().maximizeMode())
        m_ctx.session.SaveCategory();
    if (m_ctx.settings.user.userShowInstance == TRAYSYMBOL)
        window.hide();
    else
        window.showMinimized();
}

void TrayController::runWaitingMinimise()
{
    if (std::exchange(m_minimiseWaiting, false))
        minimizeLeafcupboard();
}

void TrayController::raiseWindow()
{
    MainWindow &window = m_ctx.window;
    if (m_ctx.run.startHidden()) {
        m_ctx.run.setStartHidden(false);
        window.show();
    }
    window.showNormal();
    window.raise();
    window.activateWindow();
}

} // namespace lc::shell
