#pragma once

#include "workspace/KeyTable.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QKeyEvent;

namespace lc::workspace {
class FieldNavigation;
}

namespace lc::shell {

struct AppContext;
class ClipboardExchange;
class ColumnController;
class EditingController;
class FreeformController;
class PagesController;
class RenameBox;
class SearchController;
class TrayController;

// Every key of the main window, in one place. The window looks at each key before the focused
// control does: a shortcut of the focused element's menu first, then the window-wide rows
// (`FormKeyDown`), then the rows of the focused title line, description line or text field
// (`ctlOnKeyDown`, with the movement between elements), then the character stage. What a key
// means is decided by workspace::keys (window-free); the commands are run through the
// controllers that own them. A key that a stage uses up, or whose character is swallowed,
// never reaches the control.
class KeyboardRouter final : public QObject
{
    Q_OBJECT

public:
    // The controllers whose commands the keys run.
    struct Controllers {
        RenameBox &renameBox;
        ColumnController &column;
        PagesController &pages;
        EditingController &editing;
        TrayController &tray;
        SearchController &search;
        FreeformController &freeform;
        ClipboardExchange &clipboard;
    };

    KeyboardRouter(AppContext &context, Controllers controllers, std::function<void()> exit, QObject *parent = nullptr);
    ~KeyboardRouter() override;

    // What the last key press did (tests look at it).
    struct Outcome {
        bool menuShortcut = false; // a shortcut of the focused element's menu ran
        workspace::keys::FormDecision form;
        workspace::keys::ElementDecision element;
        bool elementStage = false; // the key reached the element's rows
        bool reachedControl = false;
    };
    const Outcome &lastOutcome() const { return m_last; }

    // What F9 opens (the versions window), set by its controller.
    void setShowVersions(std::function<void()> show) { m_showVersions = std::move(show); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs the key through the stages; true when the control must not see it.
    bool route(QWidget *receiver, QKeyEvent *event);
    workspace::keys::FormState formState(const workspace::keys::KeyPress &key) const;
    void runForm(const workspace::keys::FormDecision &decision, int key);
    void runElement(QWidget *element, const workspace::keys::ElementDecision &decision);
    QWidget *elementOf(QWidget *widget) const;

    AppContext &m_ctx;
    Controllers m_c;
    std::function<void()> m_exit;
    std::function<void()> m_showVersions;
    std::unique_ptr<workspace::FieldNavigation> m_navigation;
    workspace::keys::CharacterFlags m_flags;
    Outcome m_last;
    // The key press being passed up from a control to its parents (each of them is shown the
    // same event; only the first one counts).
    const QEvent *m_pressInFlight = nullptr;
    QKeyCombination m_pressKey;
    QPointer<QWidget> m_pressReceiver;
};

} // namespace lc::shell
