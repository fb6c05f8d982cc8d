#pragma once

#include "SymbolMenu.h"

#include <QIcon>
#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>

class QSystemTrayIcon;

namespace lc::platform {
class GlobalHotkey;
}

namespace lc::shell {

// The tray symbol: the program's leaf picture, as the window and the desktop show it (the
// executable carries it); the menu symbol where it is missing.
QIcon trayPicture();

struct AppContext;
class RenameBox;
class TrayFallback;

// Where the window is: minimised to the task bar or hidden to the tray symbol, shown again,
// maximised, kept on top; the global hot key that brings it up or puts it away; the tray symbol
// and the symbol menu (shared by the menu symbol and the tray symbol) with the configuration
// items, the about box, the online help and the sibling programs. A minimise asked for while a
// category is being moved waits for the end of the move.
class TrayController final : public QObject
{
    Q_OBJECT

public:
    // What the tray asks of the program as a whole.
    struct Commands {
        std::function<void()> saveUserData;
        std::function<void()> exit;    // ExitLeafcupboard
        std::function<void()> restart; // Restart: a new copy in the chosen mode
    };

    TrayController(AppContext &context, RenameBox &renameBox, Commands commands, QObject *parent = nullptr);
    ~TrayController() override;

    void minimizeLeafcupboard();
    // Shows the window in its normal state and brings it to the front (a second copy asked),
    // with that start's activation token where the desktop asks for one.
    void raiseWindow(const QByteArray &activationToken = {});
    // leafcupboard-lite --toggle: what the hot key does.
    void toggleWindow(const QByteArray &activationToken = {});
    void registerHotkey(int value);
    // Tests: the hot key of another backend (a portal on a private bus).
    void setHotkeyBackend(std::unique_ptr<platform::GlobalHotkey> hotkey);
    platform::GlobalHotkey *hotkey() const { return m_hotkey.get(); }
    void unregisterHotkey();
    // The move has ended: a minimise that waited for it runs now.
    void runWaitingMinimise();
    // The exit runs instead of whatever waited.
    void dropWaitingMinimise() { m_minimiseWaiting = false; }

    // Commands a key table or a menu calls.
    void MaximizeMinimizeWindow();
    void LCTrayIconClick();
    void mnuRestoreClick();
    void mnuStayOnTopClick();
    // The hot key arrived (the three-way reaction).
    void WMHotkey();
    void openOnlineHelp();
    void showAbout();
    // The menu symbol was pressed with a button other than the right one.
    void imgMenuMouseDown(const QPoint &globalPos);
    void openSymbolMenu(const QPoint &globalPos);
    // The tray symbol is shown exactly in the tray mode (and where a tray exists).
    void ShowInTrayOrBar();
    // Runs once: the language checks and the hint naming the page maximum.
    void Internationalization();
    void applyConfiguration(const ConfigurationChoice &choice);

    // Whether freeform mode is on (the freeform capability answers).
    void setFreeformQuery(std::function<bool()> query) { m_freeformActive = std::move(query); }
    // Tests: where addresses go instead of the desktop, and how sibling programs start.
    void setAddressOpener(std::function<bool(const QString &)> opener) { m_openAddress = std::move(opener); }
    void setProgramStarter(std::function<bool(const QString &, const QStringList &)> starter)
    {
        m_startProgram = std::move(starter);
    }

    // Tests: the restart recorded instead of a new process.
    void setRestartCommand(std::function<void()> restart) { m_commands.restart = std::move(restart); }

    SymbolMenu &symbolMenu() { return *m_menu; }
    QSystemTrayIcon *trayIcon() const { return m_trayIcon; }
    SymbolMenuContext symbolMenuContext() const;
    bool internationalized() const { return m_internationalized; }
    int registeredHotkey() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void wireMenu();
    // The stored position, the normal state, and the category and column reloaded when another
    // copy changed them.
    void restoreToStoredPosition();
    void afterRestore();
    void focusFirstTextField();
    void showHiddenStart();
    void applyWordWrap();
    bool windowMinimised() const;
    void tellHotkeyProblem();

    AppContext &m_ctx;
    RenameBox &m_renameBox;
    Commands m_commands;
    std::unique_ptr<platform::GlobalHotkey> m_hotkey;
    std::unique_ptr<TrayFallback> m_trayFallback;
    SymbolMenu *m_menu = nullptr; // owned by the window
    QSystemTrayIcon *m_trayIcon = nullptr;
    std::function<bool()> m_freeformActive;
    std::function<bool(const QString &)> m_openAddress;
    std::function<bool(const QString &, const QStringList &)> m_startProgram;
    bool m_minimiseWaiting = false;
    bool m_internationalized = false;
    bool m_wasMinimised = false;
    bool m_hotkeyProblemTold = false;
    bool m_hotkeyProblemWaiting = false;
};

} // namespace lc::shell
