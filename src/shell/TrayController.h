#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace lc::platform {
class GlobalHotkey;
}

namespace lc::shell {

struct AppContext;
class RenameBox;

// Where the window is: minimised to the task bar or hidden to the tray symbol, shown again,
// maximised, kept on top; the global hot key that brings it up or puts it away. It will also
// own the tray symbol with its menu and the symbol menu of the window. A minimise asked for
// while a category is being moved waits for the end of the move.
class TrayController final : public QObject
{
    Q_OBJECT

public:
    TrayController(AppContext &context, RenameBox &renameBox, std::function<void()> saveUserData,
                   QObject *parent = nullptr);
    ~TrayController() override;

    void minimizeLeafcupboard();
    // Shows the window in its normal state and brings it to the front (a second copy asked).
    void raiseWindow();
    void registerHotkey(int value);
    void unregisterHotkey();
    // The move has ended: a minimise that waited for it runs now.
    void runWaitingMinimise();
    // The exit runs instead of whatever waited.
    void dropWaitingMinimise() { m_minimiseWaiting = false; }

private:
    AppContext &m_ctx;
    RenameBox &m_renameBox;
    std::function<void()> m_saveUserData;
    std::unique_ptr<platform::GlobalHotkey> m_hotkey;
    bool m_minimiseWaiting = false;
};

} // namespace lc::shell
