#include "PagesController.h"

#include "AppContext.h"
#include "Artwork.h"
#include "CategorySession.h"
#include "MainWindow.h"
#include "RenameBox.h"
#include "RunState.h"

#include "base/Messages.h"
#include "base/Trace.h"
#include "pagemodel/PageDesignGeometry.h"
#include "storage/UserFile.h"
#include "workspace/CategoryView.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/TabStrip.h"

#include <QMenu>

namespace lc::shell {

PagesController::PagesController(AppContext &context, RenameBox &renameBox, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_renameBox(renameBox)
{
    createMenu();
    MainWindow *w = &m_ctx.window;
    connect(w->tabStripWidget(), &AdvTabSet::pageMenuRequested, this,
            [this](int, QPoint pos) { m_pmnPagesMenu->popup(pos); });
    connect(w->tabStripWidget(), &AdvTabSet::renameRequested, this, [this](int tab) {
        if (tab >= 0 && tab < m_ctx.window.tabs().numberOfPages())
            renamePage();
    });
    connect(w->tabStripWidget(), &AdvTabSet::currentChanging, this, [this] { m_renameBox.finishIfOpen(); });
    connect(w->tabStripWidget(), &AdvTabSet::currentChanged, this, [this] {
        // The window has shown the selected page; the rest of selecting a tab.
        m_ctx.window.notebook().clearFocusTracking();
        m_ctx.window.designer().TurnMaximizeModeOff();
        if (!m_ctx.run.startingUp())
            m_ctx.settings.userDataChanged = true;
        m_pagesHaveFocus = true;
    });
    connect(w->tabStripWidget(), &AdvTabSet::mouseReleased, this, [this] { m_pagesHaveFocus = true; });
    connect(w->newTabIcon(), &IconButton::activated, this, [this] {
        m_renameBox.finishIfOpen();
        if (m_ctx.window.tabs().canInsertPage())
            InsertPage();
    });
    connect(w->deleteTabIcon(), &IconButton::activated, this, [this] {
        m_renameBox.finishIfOpen();
        if (m_ctx.window.tabs().numberOfPages() > 1)
            mnuDeletePageClick();
    });
    connect(w, &MainWindow::tabMoveRequested, this, [this](int from, int to) {
        m_ctx.window.tabs().AdvTabSetTabMoved(from, to, [this] { return m_ctx.session.lockActualCategory(); });
        m_ctx.window.showTabState();
    });
}

void PagesController::createMenu()
{
    m_pmnPagesMenu = new QMenu(&m_ctx.window);
    m_pmnPagesMenu->setObjectName(QStringLiteral("pmnPagesMenu"));
    const auto addPageItem = [this](const QString &name, const QString &caption, auto slot) {
        QAction *action = m_pmnPagesMenu->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    QAction *rename = addPageItem(QStringLiteral("mnuRenamePage"), QStringLiteral("Re&name"), [this] {
        const TabMapping &tabs = m_ctx.window.tabs();
        if (tabs.tabIndex() >= 0 && tabs.tabIndex() < tabs.numberOfPages())
            renamePage();
    });
    QAction *deletePage = addPageItem(QStringLiteral("mnuDeletePage"), QStringLiteral("&Delete Page"),
                                      &PagesController::mnuDeletePageClick);
    QAction *insertPage =
        addPageItem(QStringLiteral("mnuInsertPage"), QStringLiteral("&Insert New Page"), &PagesController::InsertPage);
    QAction *design = addPageItem(QStringLiteral("mnuPageDesign2"), QStringLiteral("Page &Design"),
                                  &PagesController::pageDesignRequested);
    connect(m_pmnPagesMenu, &QMenu::aboutToShow, this, [=, this] {
        const PageMenuState state = pageMenuState(m_ctx.window.tabs().numberOfPages(),
                                                  m_ctx.window.freeformModeActive && m_ctx.window.freeformModeActive(),
                                                  m_ctx.window.designer().maximizeMode(), false);
        rename->setEnabled(state.rename);
        deletePage->setEnabled(state.deletePage);
        insertPage->setEnabled(state.insertPage);
        design->setEnabled(state.pageDesign);
    });
}

void PagesController::advTabSetClick()
{
    m_renameBox.finishIfOpen();
    m_ctx.window.notebook().clearFocusTracking();
    m_ctx.window.designer().TurnMaximizeModeOff();
    m_ctx.window.showTabState();
    if (!m_ctx.run.startingUp())
        m_ctx.settings.userDataChanged = true;
    m_pagesHaveFocus = true;
}

void PagesController::clearPage()
{
    trace::Scope scope(u"clearPage");
    try {
        TabMapping &tabs = m_ctx.window.tabs();
        const int page = tabs.shownPage() + 1;
        tabs.setCaption(tabs.tabIndex(), QStringLiteral("-"));
        m_ctx.view.clearPageElements(page);
    } catch (...) {
        messages::showBugReport(u"clearPage");
    }
}

void PagesController::InsertPage()
{
    m_ctx.leaveSpecialModes();
    TabMapping &tabs = m_ctx.window.tabs();
    const std::optional<int> page = tabs.InsertPage([this] { return m_ctx.session.lockActualCategory(); });
    if (page) {
        m_ctx.window.designer().makePageDesign(*page + 1, ONE_FIELD);
        clearPage();
    }
    advTabSetClick();
}

void PagesController::mnuDeletePageClick()
{
    m_ctx.leaveSpecialModes();
    TabMapping &tabs = m_ctx.window.tabs();
    const std::optional<int> page =
        tabs.mnuDeletePageClick([this] { return m_ctx.session.lockActualCategory(); },
                                [this](int notebookPage) { return m_ctx.view.checkIfPageIsEmpty(notebookPage + 1); });
    if (!page)
        return;
    // The mapping walked the page to the end; its controls are cleared for reuse.
    const int selected = tabs.tabIndex();
    if (tabs.selectTab(tabs.notebookToTab(*page)))
        clearPage();
    tabs.selectTab(selected);
    advTabSetClick();
}

void PagesController::MovePageLeftWithKey()
{
    m_ctx.leaveSpecialModes();
    if (m_ctx.window.tabs().MovePageLeftWithKey([this] { return m_ctx.session.lockActualCategory(); }))
        advTabSetClick();
}

void PagesController::MovePageRightWithKey()
{
    m_ctx.leaveSpecialModes();
    if (m_ctx.window.tabs().MovePageRightWithKey([this] { return m_ctx.session.lockActualCategory(); }))
        advTabSetClick();
}

void PagesController::selectTab(int tab)
{
    TabMapping &tabs = m_ctx.window.tabs();
    if (tab < 0 || tab >= tabs.numberOfPages())
        return;
    if (tabs.selectTab(tab))
        advTabSetClick();
}

void PagesController::renamePage()
{
    m_renameBox.renamePage();
}

} // namespace lc::shell
