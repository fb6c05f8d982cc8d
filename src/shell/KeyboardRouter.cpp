#include "KeyboardRouter.h"

#include "AppContext.h"
#include "CategorySession.h"
#include "MainWindow.h"
#include "RenameBox.h"

#include "storage/UserFile.h"

#include <QShortcut>

namespace lc::shell {

KeyboardRouter::KeyboardRouter(AppContext &context, RenameBox &renameBox, Commands commands, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_renameBox(renameBox)
    , m_commands(std::move(commands))
{
    MainWindow *window = &m_ctx.window;
    const auto key = [window](const QKeySequence &sequence) {
        auto *shortcut = new QShortcut(sequence, window);
        shortcut->setContext(Qt::WindowShortcut);
        return shortcut;
    };
    // Ctrl+S saves at once, wherever the focus is in the window.
    connect(key(QKeySequence(Qt::CTRL | Qt::Key_S)), &QShortcut::activated, this,
            [this] { m_ctx.session.saveCommand(); });
    // Escape leaves or minimises, as the settings say; a rename box handles its own Escape.
    connect(key(QKeySequence(Qt::Key_Escape)), &QShortcut::activated, this, [this] {
        if (m_renameBox.isOpen()) {
            Q_EMIT m_ctx.window.renameCancelled();
            m_renameBox.RenameFinished();
            return;
        }
        if (m_ctx.settings.user.userClosingWithESC)
            m_commands.exit();
        else
            m_commands.minimise();
    });
    connect(key(QKeySequence(Qt::Key_F12)), &QShortcut::activated, this, [this] { m_commands.minimise(); });
}

} // namespace lc::shell
