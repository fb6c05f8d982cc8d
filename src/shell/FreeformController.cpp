#include "FreeformController.h"

#include "AppContext.h"
#include "CategorySession.h"
#include "MainWindow.h"
#include "RunState.h"

#include "Artwork.h"
#include "base/Trace.h"
#include "workspace/CategoryView.h"
#include "workspace/Elements.h"
#include "workspace/FreeformEditor.h"
#include "workspace/FreeformPanel.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/TabStrip.h"

#include <QAction>
#include <QApplication>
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
        item->setShortcutContext(Qt::WidgetShortcut); // shown only; the keyboard router has F5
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

void FreeformController::modeKey(int key)
{
    m_editor->handleFreeformKey(key);
}

bool FreeformController::eventFilter(QObject *watched, QEvent *event)
{
    // No menus while the fields are being arranged.
    if (event->type() != QEvent::ContextMenu || !freeformMode())
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    return widget && widget->window() == &m_ctx.window;
}

} // namespace lc::shell
