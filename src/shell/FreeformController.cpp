#include "FreeformController.h"

#include "AppContext.h"
#include "CategorySession.h"
#include "MainWindow.h"
#include "RunState.h"

#include "Artwork.h"
#include "base/Trace.h"
#include "workspace/CategoryView.h"
#include "workspace/Elements.h"
#include "workspace/FieldNavigation.h"
#include "workspace/FreeformEditor.h"
#include "workspace/FreeformPanel.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/TabStrip.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>

namespace lc::shell {

using namespace lc::workspace;

FreeformController::FreeformController(AppContext &context, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
{
    MainWindow &window = m_ctx.window;
    m_editor = std::make_unique<FreeformEditor>(window.notebook(), window.pageLayouts(), window.tabs(),
                                                window.designer(), m_ctx.view);
    m_navigation = std::make_unique<FieldNavigation>(window.notebook(), window.tabs(), window.designer());
    m_panel = new FreeformPanel(&window);
    m_panel->hide();
    m_editor->setPanel(m_panel);
    window.freeformModeActive = [this] { return freeformMode(); };

    connect(m_editor.get(), &FreeformEditor::modeEnded, this, &FreeformController::modeEnded);
    connect(m_editor.get(), &FreeformEditor::shapePressed, this, [this] {
        if (setSearchIdle)
            setSearchIdle();
    });
    // The renumbering is still on the stack: the program ends once it has returned.
    connect(
        m_editor.get(), &FreeformEditor::fatalElementMissing, this,
        [this] {
            m_panel->hide();
            m_ctx.window.unlockWindowSize();
            if (emergencyExit)
                emergencyExit();
        },
        Qt::QueuedConnection);

    // The page area menu and the page tab menu.
    if (auto *area = window.findChild<QAction *>(QStringLiteral("mnuFreeformDesign")))
        attachStartItem(area);
    if (auto *pagesMenu = window.findChild<QMenu *>(QStringLiteral("pmnPagesMenu"))) {
        auto *item = new QAction(QStringLiteral("&Freeform Design"), pagesMenu);
        item->setObjectName(QStringLiteral("mnuFreeformDesignNotebook"));
        item->setShortcut(QKeySequence(Qt::Key_F5));
        item->setShortcutContext(Qt::WidgetShortcut); // shown only; F5 is handled below
        item->setShortcutVisibleInContextMenu(true);
        QAction *after = pagesMenu->findChild<QAction *>(QStringLiteral("mnuPageDesign2"));
        const QList<QAction *> actions = pagesMenu->actions();
        const qsizetype at = actions.indexOf(after);
        if (at >= 0 && at + 1 < actions.size())
            pagesMenu->insertAction(actions.at(at + 1), item);
        else
            pagesMenu->addAction(item);
        connect(item, &QAction::triggered, this, &FreeformController::mnuFreeformModeStartClick);
        connect(pagesMenu, &QMenu::aboutToShow, this,
                [this, item] { item->setEnabled(!freeformMode() && !m_ctx.window.designer().maximizeMode()); });
    }
    qApp->installEventFilter(this);
}

FreeformController::~FreeformController()
{
    qApp->removeEventFilter(this);
}

workspace::FreeformPanel *FreeformController::panel() const
{
    return m_panel;
}

bool FreeformController::freeformMode() const
{
    return m_editor->freeformMode();
}

void FreeformController::attachStartItem(QAction *action)
{
    if (!action)
        return;
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, &FreeformController::mnuFreeformModeStartClick);
}

void FreeformController::mnuFreeformModeStartClick()
{
    if (!freeformMode())
        DisplayFreeformPanel();
}

void FreeformController::f5Pressed()
{
    if (freeformMode())
        accept();
    else
        DisplayFreeformPanel();
}

void FreeformController::DisplayFreeformPanel()
{
    trace::Scope scope(u"DisplayFreeformPanel");
    if (freeformMode() || m_ctx.run.startingUp())
        return;
    MainWindow &window = m_ctx.window;
    // Ends a rename and the full page view first.
    if (m_ctx.leaveSpecialModes)
        m_ctx.leaveSpecialModes();
    else
        window.designer().TurnMaximizeModeOff();
    if (!m_ctx.session.lockActualCategory())
        return;
    window.lockWindowSize();
    if (setSearchIdle)
        setSearchIdle();
    m_panel->placeControls(window.layoutValues());
    m_panel->show();
    m_panel->raise();
    setPageControlsAvailable(false);
    m_editor->start();
    if (!freeformMode()) {
        // No page to work on: nothing started.
        m_panel->hide();
        setPageControlsAvailable(true);
        window.unlockWindowSize();
        return;
    }
    m_panel->setFocus();
}

void FreeformController::accept()
{
    m_editor->xpbFreeformOkayClick();
}

void FreeformController::cancel()
{
    m_editor->xpbFreeformCancelClick();
}

void FreeformController::leaveSpecialModes()
{
    if (freeformMode())
        cancel();
}

void FreeformController::modeEnded()
{
    MainWindow &window = m_ctx.window;
    m_panel->hide();
    setPageControlsAvailable(true);
    window.unlockWindowSize();
    // The layout changed either way (a deleted field stays cleared): the lock marks the
    // category changed, so it is saved.
    if (!m_ctx.run.emergencyExit() && !m_ctx.session.categoryChanged())
        m_ctx.session.lockActualCategory();
    if (TextFieldElement *first = window.notebook().getFirstTextFieldOfPage(window.tabs().shownPage() + 1))
        first->setFocus();
}

void FreeformController::setPageControlsAvailable(bool available)
{
    MainWindow &window = m_ctx.window;
    // No page can be selected, inserted or deleted while the mode works on the shown one.
    window.tabStripWidget()->setEnabled(available);
    window.scrollBar()->setEnabled(available);
    if (available) {
        window.showTabState();
    } else {
        window.newTabIcon()->setActive(false);
        window.deleteTabIcon()->setActive(false);
    }
}

bool FreeformController::inMainWindow(QObject *object) const
{
    auto *widget = qobject_cast<QWidget *>(object);
    return widget && widget->window() == &m_ctx.window;
}

bool FreeformController::isModeKey(const QKeyEvent *event) const
{
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_F5:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Insert:
    case Qt::Key_Home:
    case Qt::Key_End:
        return freeformMode();
    default:
        return false;
    }
}

bool FreeformController::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::ContextMenu)
        return false;
    if (!inMainWindow(watched))
        return false;
    if (type == QEvent::ContextMenu)
        return freeformMode(); // no menus while the fields are being arranged

    auto *key = static_cast<QKeyEvent *>(event);
    const bool mode = freeformMode();
    if (type == QEvent::ShortcutOverride) {
        // The mode's keys (and F5) come here as key presses, before any window shortcut (the
        // Escape that would minimise or exit).
        const bool renaming = m_ctx.window.renameEdit()->isVisible();
        if ((mode && !renaming && isModeKey(key)) || (!m_ctx.run.startingUp() && key->key() == Qt::Key_F5)) {
            key->accept();
            return true;
        }
        return false;
    }

    if (key->key() == Qt::Key_F5 && !(key->modifiers() & ~Qt::KeypadModifier)) {
        if (m_ctx.run.startingUp())
            return false;
        f5Pressed();
        return true;
    }
    if (mode) {
        // A rename opened meanwhile (a category button) keeps its own Enter and Escape.
        if (!isModeKey(key) || m_ctx.window.renameEdit()->isVisible())
            return false;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            accept();
            return true;
        case Qt::Key_Escape:
            cancel();
            return true;
        default:
            return m_editor->handleFreeformKey(key->key());
        }
    }

    // Moving between the elements of the shown page.
    if (!qobject_cast<TextFieldElement *>(watched) && !qobject_cast<LineElement *>(watched))
        return false;
    auto *element = static_cast<QWidget *>(watched);
    if (!m_ctx.window.notebook().isAncestorOf(element))
        return false;
    return m_navigation->handleMovementKey(element, key, !searchIdle || searchIdle());
}

} // namespace lc::shell
