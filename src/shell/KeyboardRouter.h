#pragma once

#include <QObject>

#include <functional>

namespace lc::shell {

struct AppContext;
class RenameBox;

// The keys of the main window and what each one runs, wherever the focus is in the window:
// Ctrl+S saves, Escape leaves the rename box or ends or minimises the program (as the settings
// say), F12 minimises. It will own the whole keyboard table (page and category moves with the
// keys, the function keys, freeform and search keys), so that a key is found in one place.
class KeyboardRouter final : public QObject
{
    Q_OBJECT

public:
    struct Commands {
        std::function<void()> exit;
        std::function<void()> minimise;
    };

    KeyboardRouter(AppContext &context, RenameBox &renameBox, Commands commands, QObject *parent = nullptr);

private:
    AppContext &m_ctx;
    RenameBox &m_renameBox;
    Commands m_commands;
};

} // namespace lc::shell
