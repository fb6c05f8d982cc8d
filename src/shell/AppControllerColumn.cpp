// The page and category commands of the controller: tabs, the rename box, clearing, colours
// and dragging a category to another position.
#include "AppController.h"

#include "Artwork.h"
#include "CategoryButton.h"
#include "MainWindow.h"

#include "pagemodel/ElementNames.h"
#include "pagemodel/PageDesignGeometry.h"
#include "storage/FileOperations.h"
#include "base/Messages.h"
#include "base/Trace.h"
#include "workspace/CategoryColumn.h"
#include "workspace/CategoryMove.h"
#include "workspace/CategoryView.h"
#include "workspace/Elements.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/TabStrip.h"

#include <QApplication>
#include <QLineEdit>

namespace lc::shell {

using workspace::LineElement;
using workspace::TextFieldElement;

void AppController::createMenus()
{
    MainWindow *w = m_window.get();

    m_pmnPagesMenu = new QMenu(w);
    m_pmnPagesMenu->setObjectName(QStringLiteral("pmnPagesMenu"));
    // The object name and the visible caption are set separately. The slot is connected with this
    // controller as the receiver, so a member pointer and a lambda both work here.
    const auto addPageItem = [this](const QString &name, const QString &caption, auto slot) {
        QAction *action = m_pmnPagesMenu->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // Rename acts only when the selected tab index lies in 0..numberOfPages-1. With no selected
    // tab (index -1), the item does nothing.
    QAction *rename = addPageItem(QStringLiteral("mnuRenamePage"), QStringLiteral("Re&name"), [this] {
        if (m_window->tabs().tabIndex() >= 0 && m_window->tabs().tabIndex() < m_window->tabs().numberOfPages())
            renamePage();
    });
    QAction *deletePage = addPageItem(QStringLiteral("mnuDeletePage"), QStringLiteral("&Delete Page"),
                                      &AppController::mnuDeletePageClick);
    QAction *insertPage =
        addPageItem(QStringLiteral("mnuInsertPage"), QStringLiteral("&Insert New Page"), &AppController::InsertPage);
    QAction *design = addPageItem(QStringLiteral("mnuPageDesign2"), QStringLiteral("Page &Design"),
                                  &AppController::mnuPageDesignClick);
    // The enabled flags are worked out each time the menu opens, from the page count and whether
    // the designer's maximize mode is on. No state is kept between openings.
    connect(m_pmnPagesMenu, &QMenu::aboutToShow, this, [=, this] {
        const PageMenuState state =
            pageMenuState(m_window->tabs().numberOfPages(), false, m_window->designer().maximizeMode(), false);
        rename->setEnabled(state.rename);
        deletePage->setEnabled(state.deletePage);
        insertPage->setEnabled(state.insertPage);
        design->setEnabled(state.pageDesign);
    });

    m_pmnCategoriesMenu = new QMenu(w);
    m_pmnCategoriesMenu->setObjectName(QStringLiteral("pmnCategoriesMenu"));
    QAction *renameCategoryItem = m_pmnCategoriesMenu->addAction(QStringLiteral("&Rename"));
    renameCategoryItem->setObjectName(QStringLiteral("mnuRenameCategory"));
    connect(renameCategoryItem, &QAction::triggered, this, [this] { renameCategory(currentCategory); });
    QAction *deleteCategory = m_pmnCategoriesMenu->addAction(QStringLiteral("&Delete"));
    deleteCategory->setObjectName(QStringLiteral("mnuDeleteCategory"));
    connect(deleteCategory, &QAction::triggered, this, &AppController::clearCategoryButAsk);
    // All colour items join one QActionGroup, which is exclusive by default, so at most one colour
    // shows as checked.
    QMenu *colors = m_pmnCategoriesMenu->addMenu(QStringLiteral("&Color"));
    colors->setObjectName(QStringLiteral("mnuCategoryColor"));
    m_colorGroup = new QActionGroup(colors);
    const QStringList colorNames{QStringLiteral("Normal"), QStringLiteral("Red"),    QStringLiteral("Green"),
                                 QStringLiteral("Blue"),   QStringLiteral("Yellow"), QStringLiteral("Orange"),
                                 QStringLiteral("Gray"),   QStringLiteral("Purple"), QStringLiteral("Aqua")};
    // There is one item per colour index 0..kColorCount-1, and colorNames is indexed by the same
    // number. Each item's data is its menu tag, which aboutToShow compares with checkedColorTag.
    // The icon is that colour's button face painted at 16x12.
    for (int color = 0; color < categorycolumn::kColorCount; ++color) {
        QAction *item = colors->addAction(u'&' + colorNames[color]);
        item->setObjectName(u"mnuCategoryColor" + colorNames[color]);
        item->setCheckable(true);
        item->setData(categorycolumn::menuTagOfColor(color));
        item->setIcon(QIcon(paintCategoryFace(*categorycolumn::buttonFace(color), QSize(16, 12), 1.0)));
        m_colorGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, color] { mnuCategoryColorClick(color); });
    }
    QAction *openFolder = m_pmnCategoriesMenu->addAction(QStringLiteral("Open &folder here"));
    openFolder->setObjectName(QStringLiteral("mnuOpenFolderHere"));
    connect(openFolder, &QAction::triggered, this, [this] { openFolderInExplorer(getCategoryFileAndPath(), true); });
    // currentCategory is 1-based: category 1 reads columnCategories[0]. Its colour decides which
    // item is checked when the menu opens.
    connect(m_pmnCategoriesMenu, &QMenu::aboutToShow, this, [=, this] {
        const categorycolumn::CategoryMenuState state = categorycolumn::categoryMenuState(
            false, false, m_column.column.columnCategories[std::size_t(currentCategory - 1)].categoryColor);
        renameCategoryItem->setEnabled(state.rename);
        deleteCategory->setEnabled(state.deleteCategory);
        colors->setEnabled(state.color);
        for (QAction *item : m_colorGroup->actions())
            item->setChecked(item->data().toInt() == state.checkedColorTag);
    });

    // The tab index is not used; the menu pops up at the point the strip reports.
    connect(w->tabStripWidget(), &AdvTabSet::pageMenuRequested, this,
            [this](int, QPoint pos) { m_pmnPagesMenu->popup(pos); });
    connect(w->tabStripWidget(), &AdvTabSet::renameRequested, this, [this](int tab) {
        if (tab >= 0 && tab < m_window->tabs().numberOfPages())
            renamePage();
    });
    // An open rename is finished before the selection moves. A category rename compares against
    // the caption of the tab that was selected while the edit was open.
    connect(w->tabStripWidget(), &AdvTabSet::currentChanging, this, [this] {
        if (m_window->renameEdit()->isVisible())
            RenameFinished();
    });
    // The selected tab is part of the stored user data (it is saved as the last selected page), so
    // a change outside start-up marks that data as changed.
    connect(w->tabStripWidget(), &AdvTabSet::currentChanged, this, [this] {
        // The window has shown the selected page; the rest of selecting a tab.
        m_window->notebook().clearFocusTracking();
        m_window->designer().TurnMaximizeModeOff();
        if (!startingUp)
            m_settings.userDataChanged = true;
        pagesHaveFocus = true;
    });
    connect(w->tabStripWidget(), &AdvTabSet::mouseReleased, this, [this] { pagesHaveFocus = true; });
    // The new-tab icon inserts only when the mapping allows another page. The delete icon needs
    // more than one page, so the last page is never removed through it.
    connect(w->newTabIcon(), &IconButton::activated, this, [this] {
        if (m_window->renameEdit()->isVisible())
            RenameFinished();
        if (m_window->tabs().canInsertPage())
            InsertPage();
    });
    connect(w->deleteTabIcon(), &IconButton::activated, this, [this] {
        if (m_window->renameEdit()->isVisible())
            RenameFinished();
        if (m_window->tabs().numberOfPages() > 1)
            mnuDeletePageClick();
    });
    connect(w, &MainWindow::renameFinished, this, &AppController::RenameFinished);
    // m_renameTag tells which kind of rename is open: 10 for a category, 20 for a page. With tag
    // 0, Escape restores nothing.
    connect(w, &MainWindow::renameCancelled, this, [this] {
        // Escape: the old text goes back, so finishing sees no change.
        if (m_renameTag == 10)
            m_window->renameEdit()->setText(m_window->categoryButton(m_renamedButton)->text());
        else if (m_renameTag == 20)
            m_window->renameEdit()->setText(m_window->tabs().caption(m_renamedTabIndex));
    });
    connect(w, &MainWindow::categoryButtonPressed, this, &AppController::btnCategoryMouseDown);
    connect(w, &MainWindow::categoryButtonMoved, this, &AppController::btnCategoryMouseMove);
    connect(w, &MainWindow::categoryButtonReleased, this, &AppController::btnCategoryMouseUp);
}

// Common finish after a tab change: any rename is closed and focus tracking is dropped. Maximize
// mode is left, the tab state is redrawn, user data is marked changed (except during start-up),
// and the pages get the focus flag.
void AppController::advTabSetClick()
{
    if (m_window->renameEdit()->isVisible())
        RenameFinished();
    m_window->notebook().clearFocusTracking();
    m_window->designer().TurnMaximizeModeOff();
    m_window->showTabState();
    if (!startingUp)
        m_settings.userDataChanged = true;
    pagesHaveFocus = true;
}

// Works on the shown page, numbered from 1 (shownPage()+1). Its caption becomes "-" and its
// elements are emptied. An exception ends in a bug report instead of propagating.
void AppController::clearPage()
{
    trace::Scope scope(u"clearPage");
    try {
        TabMapping &tabs = m_window->tabs();
        const int page = tabs.shownPage() + 1;
        tabs.setCaption(tabs.tabIndex(), QStringLiteral("-"));
        m_view->clearPageElements(page);
    } catch (...) {
        messages::showBugReport(u"clearPage");
    }
}

// The mapping asks for the category lock through the callback and returns no page when the lock or
// the insert is refused. On success, the new page gets a one-field design at page+1 and is
// cleared. advTabSetClick runs in both cases.
void AppController::InsertPage()
{
    TabMapping &tabs = m_window->tabs();
    const std::optional<int> page = tabs.InsertPage([this] { return m_locks->lockActualCategory(); });
    if (page) {
        m_window->designer().makePageDesign(*page + 1, ONE_FIELD);
        clearPage();
    }
    advTabSetClick();
}

// The mapping takes the category lock and asks whether a page is empty. It passes 0-based notebook
// pages, which are shifted to 1-based: notebook page 2 is tested as page 3. No returned page means
// nothing was deleted.
void AppController::mnuDeletePageClick()
{
    TabMapping &tabs = m_window->tabs();
    const std::optional<int> page =
        tabs.mnuDeletePageClick([this] { return m_locks->lockActualCategory(); },
                                [this](int notebookPage) { return m_view->checkIfPageIsEmpty(notebookPage + 1); });
    if (!page)
        return;
    // The mapping walked the page to the end; its controls are cleared for reuse.
    const int selected = tabs.tabIndex();
    // clearPage only acts on the shown page, so the freed page's tab is selected first and cleared
    // only if that selection worked. The user's earlier tab is then selected again.
    if (tabs.selectTab(tabs.notebookToTab(*page)))
        clearPage();
    tabs.selectTab(selected);
    advTabSetClick();
}

// Moves go through the mapping under the category lock; the tab finish runs only when a move
// actually happened.
void AppController::MovePageLeftWithKey()
{
    if (m_window->tabs().MovePageLeftWithKey([this] { return m_locks->lockActualCategory(); }))
        advTabSetClick();
}

// Same as the left move, in the other direction.
void AppController::MovePageRightWithKey()
{
    if (m_window->tabs().MovePageRightWithKey([this] { return m_locks->lockActualCategory(); }))
        advTabSetClick();
}

// One edit serves both category and page renames, so an open rename is finished first. Without the
// category lock, nothing opens.
void AppController::renamePage()
{
    if (m_window->renameEdit()->isVisible())
        RenameFinished();
    if (!m_locks->lockActualCategory())
        return;
    QLineEdit *edit = m_window->renameEdit();
    m_renameTag = 20;
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, QColor(240, 237, 246));
    edit->setPalette(palette);
    AdvTabSet *strip = m_window->tabStripWidget();
    const int tab = m_window->tabs().tabIndex();
    edit->setGeometry(strip->renameEditGeometry(tab));
    edit->setText(m_window->tabs().caption(tab));
    edit->setFont(strip->font());
    edit->show();
    edit->raise();
    edit->setFocus();
    edit->selectAll();
    // The tab is remembered so that the finish renames this tab even if the selection has changed
    // by then.
    m_renamedTabIndex = tab;
}

// Both locks are needed because the name goes into the column and can also reach the selected
// tab's caption and the page's title line. The edit is inset into the button: a button at (10,20)
// sized 100x30 gives an edit at (13,24) sized 94x23.
void AppController::renameCategory(int position)
{
    if (m_window->renameEdit()->isVisible())
        RenameFinished();
    if (!m_locks->lockBoth())
        return;
    CategoryButton *button = m_window->categoryButton(position);
    QLineEdit *edit = m_window->renameEdit();
    m_renameTag = 10;
    const categorycolumn::Rgb rgb = categorycolumn::renameBackground(
        m_column.column.columnCategories[std::size_t(position - 1)].categoryColor, button->text().isEmpty());
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, QColor(rgb.red, rgb.green, rgb.blue));
    edit->setPalette(palette);
    const QRect b = button->geometry();
    edit->setGeometry(b.left() + 3, b.top() + 4, b.width() - 6, b.height() - 7);
    edit->setText(button->text());
    edit->setFont(button->font());
    edit->show();
    edit->raise();
    edit->setFocus();
    edit->selectAll();
    m_renamedButton = position;
}

// The tag is read and reset to 0 before anything else. A later call, such as the one from
// currentChanging after the edit is hidden, then finds tag 0 and changes nothing.
void AppController::RenameFinished()
{
    QLineEdit *edit = m_window->renameEdit();
    const QString text = edit->text();
    const int tag = std::exchange(m_renameTag, 0);
    edit->hide();
    TabMapping &tabs = m_window->tabs();
    workspace::Notebook &notebook = m_window->notebook();
    // finishCategoryRename compares the new text with the button text and the selected tab's
    // caption. On a change, the column entry, the button, possibly the tab caption, and a title
    // line that takes the name are all updated. Both paths release the locks taken by
    // renameCategory: with a save when something changed, without one otherwise.
    if (tag == 10) {
        CategoryButton *button = m_window->categoryButton(m_renamedButton);
        const categorycolumn::CategoryRename rename =
            categorycolumn::finishCategoryRename(text, button->text(), tabs.caption(tabs.tabIndex()));
        if (rename.changed) {
            m_column.column.columnCategories[std::size_t(m_renamedButton - 1)].categoryName = text;
            button->setText(text);
            if (rename.nameSelectedTab)
                tabs.setCaption(tabs.tabIndex(), text);
            m_window->showTabState();
            LineElement *title = notebook.getTitleLineOfPageIfMissingCreate(tabs.shownPage() + 1);
            if (title && categorycolumn::titleTakesName(title->text()))
                title->setText(text);
            m_locks->UNlockColumnAndSave();
        } else {
            m_locks->UNlockColumnKeineÄnderung();
        }
    } else if (tag == 20) {
        // The remembered tab is renamed. rename.page is 0-based, and the page's title line is
        // filled only when it is blank after trimming.
        const TabMapping::RenameResult rename = tabs.finishPageRename(m_renamedTabIndex, text);
        if (rename.changed) {
            m_window->showTabState();
            if (rename.fillTitle) {
                LineElement *title = notebook.getTitleLineOfPageIfMissingCreate(rename.page + 1);
                if (title && title->text().trimmed().isEmpty())
                    title->setText(text);
            }
        }
    }
}

// The question is asked only when the category holds something. Declining releases the locks
// without writing.
void AppController::clearCategoryButAsk()
{
    if (!m_locks->lockBoth())
        return;
    if (!m_view->checkIfWholeCategoryIsEmpty(getCategoryName())
        && !messages::confirmation(categorycolumn::clearCategoryQuestion(getCategoryName()))) {
        m_locks->UNlockColumnKeineÄnderung();
        return;
    }
    // The view changes made while this flag is set are not counted as user edits; it is cleared
    // before the column is saved.
    loadingCategory = true; // the clearing is not a user edit
    m_view->ClearWholeCategory();
    TCategory &entry = m_column.column.columnCategories[std::size_t(currentCategory - 1)];
    entry.categoryName.clear();
    entry.categoryColor = CATEGORYNORMAL;
    m_view->makeCategoryDesignTWO_PAGES_SQUARES_BIG();
    m_window->showTabState();
    loadingCategory = false;
    m_locks->UNlockColumnAndSave();
    refreshColumns();
}

// The colour index is the same number the menu loop used, stored as a TCategoryColor. The column
// is saved and redrawn.
void AppController::mnuCategoryColorClick(int color)
{
    if (!m_locks->lockBoth())
        return;
    m_column.column.columnCategories[std::size_t(currentCategory - 1)].categoryColor = TCategoryColor(color);
    m_locks->UNlockColumnAndSave();
    refreshColumns();
}

// Presses are ignored while a move runs. The column's timestamp is checked first, so the buttons
// reflect a column changed by another copy before any command acts.
void AppController::btnCategoryMouseDown(int position, QMouseEvent *event)
{
    if (movingCategories)
        return;
    m_locks->testColumnsTimestampAndReloadIfChanged();
    CategoryButton *button = m_window->categoryButton(position);
    // A double-click toggles the rename: it finishes an open one or starts one on this button.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (m_window->renameEdit()->isVisible())
            RenameFinished();
        else
            renameCategory(position);
        return;
    }
    if (event->button() == Qt::RightButton) {
        if (m_window->renameEdit()->isVisible())
            RenameFinished();
        CategorySelected(position);
        pagesHaveFocus = false;
        m_pmnCategoriesMenu->popup(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (m_window->renameEdit()->isVisible())
        RenameFinished();
    // Any nonzero m_mouseDragMode lets the move and release handlers act; the release sets it back
    // to 0.
    m_mouseDragMode = 9;
    button->raise();
    m_lastMousePoint = event->globalPosition().toPoint();
    if (position != currentCategory)
        CategorySelected(position);
    pagesHaveFocus = false;
    m_dragStartTop = button->y();
    // The centres of all 20 buttons (positions 1..20) are recorded at the press, before any button
    // moves, so the drop can be planned against the original layout.
    for (int k = 1; k <= 20; ++k) {
        const QRect r = m_window->categoryButton(k)->geometry();
        m_buttonCentres[std::size_t(k - 1)] = categorymove::buttonCentre(r.top(), r.height());
    }
}

// The button follows the mouse by the difference between the last two global points: (100,200)
// then (103,210) moves it by (3,10). draggedButtonRect keeps it between the notebook's right edge
// and the client width and height.
void AppController::btnCategoryMouseMove(int position, QMouseEvent *event)
{
    if (movingCategories || m_mouseDragMode == 0)
        return;
    const QPoint p = event->globalPosition().toPoint();
    const QPoint delta = p - m_lastMousePoint;
    m_lastMousePoint = p;
    CategoryButton *button = m_window->categoryButton(position);
    const pagemodel::LayoutValues &v = m_window->layoutValues();
    const int frameLeft = v.border + v.notebookWidth;
    const int frameWidth = v.clientWidth - frameLeft;
    button->setGeometry(
        categorycolumn::draggedButtonRect(button->geometry(), delta, frameLeft, frameWidth, v.clientHeight));
}

void AppController::btnCategoryMouseUp(int position, QMouseEvent *)
{
    if (movingCategories || m_mouseDragMode == 0)
        return;
    // The flag is set first so that presses and moves arriving during the processEvents calls of
    // the move are ignored.
    movingCategories = true;
    m_mouseDragMode = 0;
    CategoryButton *button = m_window->categoryButton(position);
    const pagemodel::LayoutValues &v = m_window->layoutValues();
    const QRect r = button->geometry();
    // A release that isn't a drop puts every button back in its place, and nothing is written.
    if (!categorymove::isCategoryDrop(r.left(), r.top(), r.width(), r.height(), v.columnLeft, m_dragStartTop)) {
        m_window->arrangeCategoryButtons();
        movingCategories = false;
        return;
    }
    // The dropped button's centre is placed among the recorded centres to give a number of steps
    // and a direction; zero steps only rearranges the buttons.
    const categorymove::DropPlan plan =
        categorymove::planCategoryDrop(position, categorymove::buttonCentre(r.top(), r.height()), m_buttonCentres);
    setHourglassCursor(true);
    if (plan.steps > 0) {
        // The move code reaches controller state only through these callbacks. setCurrentCategory
        // updates both the controller's number and the window's.
        categorymove::MoveContext context;
        context.currentCategory = [this] { return currentCategory; };
        context.setCurrentCategory = [this](int n) {
            currentCategory = n;
            m_window->setCurrentCategory(n);
        };
        context.lockColumn = [this] { return m_locks->lockColumn(); };
        context.lockActualCategory = [this] { return m_locks->lockActualCategory(); };
        context.saveCategory = [this] { SaveCategory(); };
        context.unlockColumnAndSave = [this] { m_locks->UNlockColumnAndSave(); };
        context.refreshColumns = [this] { refreshColumns(); };
        context.processEvents = [] { QCoreApplication::processEvents(); };
        context.swap.swapColumnEntries = [this](int a, int b) {
            return categorymove::swapColumnEntries(m_column.column.columnCategories, a, b);
        };
        categorymove::moveCategorySteps(plan.steps, plan.direction, context);
        // The user data is marked changed after a move that took at least one step.
        m_settings.userDataChanged = true;
    }
    m_window->arrangeCategoryButtons();
    m_window->update();
    setHourglassCursor(false);
    movingCategories = false;
}

} // namespace lc::shell
