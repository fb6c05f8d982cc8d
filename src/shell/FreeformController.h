#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;

namespace lc::workspace {
class FreeformEditor;
class FreeformPanel;
} // namespace lc::workspace

namespace lc::shell {

struct AppContext;

// Freeform mode in the window: starting it (F5 and the three "Freeform Design" items) after the
// lock, the panel above the page, the tab strip, the page icons and the window size while it
// runs, and the commands its keys run (the keyboard router decides which).
class FreeformController final : public QObject
{
    Q_OBJECT

public:
    explicit FreeformController(AppContext &context, QObject *parent = nullptr);
    ~FreeformController() override;

    bool freeformMode() const;
    workspace::FreeformEditor &editor() { return *m_editor; }
    workspace::FreeformPanel *panel() const;

    // The menu items and F5 outside the mode: starts it (nothing when it is on).
    void mnuFreeformModeStartClick();
    // F5: Ok when the mode is on, otherwise start it.
    void f5Pressed();
    // Starts the mode: ends the full page view, takes the lock, then panel, shapes and the rest.
    void DisplayFreeformPanel();
    void accept();
    void cancel();
    // Cancels the mode if it is on (part of leaving the special modes).
    void leaveSpecialModes();

    // A key of the mode (Enter, Delete, Backspace, Insert, Home, End) on the selected field,
    // where the panel offers that command.
    void modeKey(int key);

    // A menu item that starts the mode when triggered.
    void attachStartItem(QAction *action);

    // How the window's search is told to go idle.
    std::function<void()> setSearchIdle;
    // The emergency exit without saving (an element went missing while renumbering).
    std::function<void()> emergencyExit;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void modeEnded();
    void setPageControlsAvailable(bool available);

    AppContext &m_ctx;
    std::unique_ptr<workspace::FreeformEditor> m_editor;
    QPointer<workspace::FreeformPanel> m_panel;
};

} // namespace lc::shell
