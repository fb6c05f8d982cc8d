#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QKeyEvent;

namespace lc::workspace {
class FieldNavigation;
class FreeformEditor;
class FreeformPanel;
} // namespace lc::workspace

namespace lc::shell {

struct AppContext;

// Freeform mode in the window: starting it (F5 and the three "Freeform Design" items) after the
// lock, the panel above the page, the tab strip, the page icons and the window size while it
// runs, and its keys. Outside the mode it also moves the caret between the elements of the
// shown page by where they stand (the movement keys of titles, captions and text fields).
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

    // A menu item that starts the mode when triggered.
    void attachStartItem(QAction *action);

    // How the window's search is told to go idle and asked whether it is (none yet: idle).
    std::function<void()> setSearchIdle;
    std::function<bool()> searchIdle;
    // The emergency exit without saving (an element went missing while renumbering).
    std::function<void()> emergencyExit;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool inMainWindow(QObject *object) const;
    bool isModeKey(const QKeyEvent *event) const;
    void modeEnded();
    void setPageControlsAvailable(bool available);

    AppContext &m_ctx;
    std::unique_ptr<workspace::FreeformEditor> m_editor;
    std::unique_ptr<workspace::FieldNavigation> m_navigation;
    QPointer<workspace::FreeformPanel> m_panel;
};

} // namespace lc::shell
