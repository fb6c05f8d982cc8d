#include "ColumnController.h"

#include "AppContext.h"
#include "Artwork.h"
#include "CategoryButton.h"
#include "CategorySession.h"
#include "MainWindow.h"
#include "RenameBox.h"
#include "RunState.h"

#include "base/Messages.h"
#include "pagemodel/LayoutValues.h"
#include "storage/BaseVersions.h"
#include "storage/ColumnFile.h"
#include "storage/DataFolderSetup.h"
#include "storage/FileOperations.h"
#include "storage/GuardedSave.h"
#include "storage/StorageSession.h"
#include "storage/UserFile.h"
#include "storage/WriteLocks.h"
#include "workspace/CategoryColumn.h"
#include "workspace/CategoryMove.h"
#include "workspace/CategoryView.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>

namespace lc::shell {

namespace {

QString columnFilePath()
{
    return dataFolder() + kColumnFileName;
}

} // namespace

ColumnController::ColumnController(AppContext &context, RenameBox &renameBox, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_renameBox(renameBox)
    , m_betweenSteps([] { QCoreApplication::processEvents(); })
{
    createMenu();
    MainWindow *w = &m_ctx.window;
    // A click without the mouse (Space, Enter, a screen reader's action): btnCategoryClick.
    connect(w, &MainWindow::categoryButtonClicked, this, [this](int position) {
        m_ctx.session.CategorySelected(position);
        Q_EMIT columnFocused();
    });
    connect(w, &MainWindow::categoryButtonPressed, this, &ColumnController::btnCategoryMouseDown);
    connect(w, &MainWindow::categoryButtonMoved, this, &ColumnController::btnCategoryMouseMove);
    connect(w, &MainWindow::categoryButtonReleased, this, &ColumnController::btnCategoryMouseUp);
}

void ColumnController::setBetweenStepsHook(std::function<void()> hook)
{
    m_betweenSteps = std::move(hook);
}

void ColumnController::createMenu()
{
    m_pmnCategoriesMenu = new QMenu(&m_ctx.window);
    m_pmnCategoriesMenu->setObjectName(QStringLiteral("pmnCategoriesMenu"));
    QAction *renameCategoryItem = m_pmnCategoriesMenu->addAction(QStringLiteral("&Rename"));
    renameCategoryItem->setObjectName(QStringLiteral("mnuRenameCategory"));
    renameCategoryItem->setShortcut(QKeySequence(Qt::Key_F2));
    renameCategoryItem->setShortcutContext(Qt::WidgetShortcut); // shown only; the keyboard router has F2
    renameCategoryItem->setShortcutVisibleInContextMenu(true);
    connect(renameCategoryItem, &QAction::triggered, this, [this] { renameCategory(m_ctx.session.currentCategory()); });
    QAction *deleteCategory = m_pmnCategoriesMenu->addAction(QStringLiteral("&Delete"));
    deleteCategory->setObjectName(QStringLiteral("mnuDeleteCategory"));
    connect(deleteCategory, &QAction::triggered, this, &ColumnController::clearCategoryButAsk);
    QMenu *colors = m_pmnCategoriesMenu->addMenu(QStringLiteral("&Color"));
    colors->setObjectName(QStringLiteral("mnuCategoryColor"));
    m_colorGroup = new QActionGroup(colors);
    const QStringList colorNames{QStringLiteral("Normal"), QStringLiteral("Red"),    QStringLiteral("Green"),
                                 QStringLiteral("Blue"),   QStringLiteral("Yellow"), QStringLiteral("Orange"),
                                 QStringLiteral("Gray"),   QStringLiteral("Purple"), QStringLiteral("Aqua")};
    QList<QAction *> colorItems;
    for (int color = 0; color < categorycolumn::kColorCount; ++color) {
        QAction *item = colors->addAction(u'&' + colorNames[color]);
        colorItems.append(item);
        item->setObjectName(u"mnuCategoryColor" + colorNames[color]);
        item->setCheckable(true);
        item->setData(categorycolumn::menuTagOfColor(color));
        m_colorGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, color] { mnuCategoryColorClick(color); });
    }
    // The colour samples are painted when the submenu first opens, not while the program starts.
    connect(colors, &QMenu::aboutToShow, this, [colorItems] {
        for (int color = 0; color < colorItems.size(); ++color) {
            if (colorItems[color]->icon().isNull())
                colorItems[color]->setIcon(
                    QIcon(paintCategoryFace(*categorycolumn::buttonFace(color), QSize(16, 12), 1.0)));
        }
    });
    QAction *openFolder = m_pmnCategoriesMenu->addAction(QStringLiteral("Open &folder here"));
    openFolder->setObjectName(QStringLiteral("mnuOpenFolderHere"));
    connect(openFolder, &QAction::triggered, this,
            [this] { openFolderInExplorer(m_ctx.session.getCategoryFileAndPath(), true); });
    connect(m_pmnCategoriesMenu, &QMenu::aboutToShow, this, [=, this] {
        const categorycolumn::CategoryMenuState state = categorycolumn::categoryMenuState(
            false, false,
            m_ctx.column.column.columnCategories[std::size_t(m_ctx.session.currentCategory() - 1)].categoryColor);
        renameCategoryItem->setEnabled(state.rename);
        deleteCategory->setEnabled(state.deleteCategory);
        colors->setEnabled(state.color);
        for (QAction *item : m_colorGroup->actions())
            item->setChecked(item->data().toInt() == state.checkedColorTag);
    });
}

void ColumnController::loadColumn1()
{
    ColumnTable &table = m_ctx.column;
    if (table.columnChanged)
        messages::error(QStringLiteral("Error in loadColumn1: Column is changed and load called!"));
    // The file is read once: its bytes give both the column and the version this copy saw, so
    // the column is never written over a version it did not read. Only a file that is missing,
    // locked or damaged goes the long way (waits, questions, repair); the version then stays
    // unknown and the column is written as before, without that check.
    QByteArray bytes;
    DiskVersion version;
    TColumn fresh;
    table.columnVersion = {};
    const bool readWhole = readFileVersion(columnFilePath(), &bytes, &version) && version.exists;
    if (readWhole)
        fresh = parseColumnFileBytes(bytes);
    if (readWhole && fresh.columnInternalLoadSaveState == RESULT_LOADSAVEOKAY) {
        table.columnVersion = version;
        m_ctx.session.bases().remember(kColumnFileName.toString(), bytes, version, BaseVersions::Keep::Later);
    } else {
        fresh = {};
        loadColumnData(fresh, 1, columnFilePath(), kColumnFileName.toString(), table, dataFolder(), m_ctx.storage);
    }
    table.column = fresh;
    table.columnChanged = false;
    table.columnTimestamp = getFileTimestamp(columnFilePath());
}

void ColumnController::saveColumn1()
{
    lc::saveColumn1(m_ctx.column, dataFolder(), m_ctx.storage);
}

void ColumnController::refreshColumns()
{
    for (int i = 1; i <= 20; ++i) {
        CategoryButton *button = m_ctx.window.categoryButton(i);
        const TCategory &entry = m_ctx.column.column.columnCategories[std::size_t(i - 1)];
        button->setCategoryName(entry.categoryName);
        if (const std::optional<int> face = categorycolumn::buttonFace(entry.categoryColor))
            button->setFace(*face);
    }
}

void ColumnController::renameCategory(int position)
{
    m_renameBox.renameCategory(position);
}

void ColumnController::clearCategoryButAsk()
{
    CategorySession &session = m_ctx.session;
    if (!session.lockBoth())
        return;
    if (!m_ctx.view.checkIfWholeCategoryIsEmpty(session.getCategoryName())
        && !messages::confirmation(categorycolumn::clearCategoryQuestion(session.getCategoryName()))) {
        m_ctx.locks.UNlockColumnKeineÄnderung();
        return;
    }
    session.changeWithoutEdit([this, &session] {
        m_ctx.view.ClearWholeCategory();
        TCategory &entry = m_ctx.column.column.columnCategories[std::size_t(session.currentCategory() - 1)];
        entry.categoryName.clear();
        entry.categoryColor = CATEGORYNORMAL;
        m_ctx.view.makeCategoryDesignTWO_PAGES_SQUARES_BIG();
        m_ctx.window.showTabState();
    });
    m_ctx.locks.UNlockColumnAndSave();
    refreshColumns();
}

void ColumnController::mnuCategoryColorClick(int color)
{
    if (!m_ctx.session.lockBoth())
        return;
    m_ctx.column.column.columnCategories[std::size_t(m_ctx.session.currentCategory() - 1)].categoryColor =
        TCategoryColor(color);
    m_ctx.locks.UNlockColumnAndSave();
    refreshColumns();
}

void ColumnController::btnCategoryMouseDown(int position, QMouseEvent *event)
{
    if (m_ctx.run.movingCategories())
        return;
    m_ctx.locks.testColumnsTimestampAndReloadIfChanged();
    CategoryButton *button = m_ctx.window.categoryButton(position);
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (m_renameBox.isOpen())
            m_renameBox.RenameFinished();
        else
            renameCategory(position);
        return;
    }
    if (event->button() == Qt::RightButton) {
        m_renameBox.finishIfOpen();
        m_ctx.session.CategorySelected(position);
        Q_EMIT columnFocused();
        m_pmnCategoriesMenu->popup(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_renameBox.finishIfOpen();
    m_mouseDragMode = 9;
    button->raise();
    m_lastMousePoint = event->globalPosition().toPoint();
    if (position != m_ctx.session.currentCategory())
        m_ctx.session.CategorySelected(position);
    Q_EMIT columnFocused();
    m_dragStartTop = button->y();
    for (int k = 1; k <= 20; ++k) {
        const QRect r = m_ctx.window.categoryButton(k)->geometry();
        m_buttonCentres[std::size_t(k - 1)] = categorymove::buttonCentre(r.top(), r.height());
    }
}

void ColumnController::btnCategoryMouseMove(int position, QMouseEvent *event)
{
    if (m_ctx.run.movingCategories() || m_mouseDragMode == 0)
        return;
    const QPoint p = event->globalPosition().toPoint();
    const QPoint delta = p - m_lastMousePoint;
    m_lastMousePoint = p;
    CategoryButton *button = m_ctx.window.categoryButton(position);
    const pagemodel::LayoutValues &v = m_ctx.window.layoutValues();
    const int frameLeft = v.border + v.notebookWidth;
    const int frameWidth = v.clientWidth - frameLeft;
    button->setGeometry(
        categorycolumn::draggedButtonRect(button->geometry(), delta, frameLeft, frameWidth, v.clientHeight));
}

void ColumnController::btnCategoryMouseUp(int position, QMouseEvent *)
{
    if (m_ctx.run.movingCategories() || m_mouseDragMode == 0)
        return;
    m_mouseDragMode = 0;
    CategoryButton *button = m_ctx.window.categoryButton(position);
    const pagemodel::LayoutValues &v = m_ctx.window.layoutValues();
    const QRect r = button->geometry();
    if (!categorymove::isCategoryDrop(r.left(), r.top(), r.width(), r.height(), v.columnLeft, m_dragStartTop)) {
        m_ctx.window.arrangeCategoryButtons();
        return;
    }
    const categorymove::DropPlan plan =
        categorymove::planCategoryDrop(position, categorymove::buttonCentre(r.top(), r.height()), m_buttonCentres);
    moveCategory(plan.steps, plan.direction);
}

int ColumnController::moveCategory(int steps, int direction)
{
    if (steps <= 0)
        return runMove({});
    return runMove([steps, direction](const categorymove::MoveContext &context) {
        return categorymove::moveCategorySteps(steps, direction, context);
    });
}

int ColumnController::moveCategoryWithKey(int direction)
{
    return runMove([direction](const categorymove::MoveContext &context) {
        return categorymove::moveCategoryWithKey(direction, context);
    });
}

int ColumnController::runMove(const std::function<int(const categorymove::MoveContext &)> &move)
{
    if (m_ctx.run.movingCategories())
        return 0;
    m_ctx.leaveSpecialModes();
    m_ctx.run.setMovingCategories(true);
    setHourglassCursor(true);
    int made = 0;
    if (move) {
        CategorySession &session = m_ctx.session;
        session.beginMove();
        categorymove::MoveContext context;
        context.currentCategory = [&session] { return session.currentCategory(); };
        context.setCurrentCategory = [&session](int n) { session.setCurrentCategory(n); };
        context.lockColumn = [this] { return m_ctx.locks.lockColumn(); };
        context.lockActualCategory = [this] { return m_ctx.locks.lockActualCategory(); };
        context.saveCategory = [&session] { session.saveDuringMove(); };
        context.unlockColumnAndSave = [this] { m_ctx.locks.UNlockColumnAndSave(); };
        context.refreshColumns = [this] { refreshColumns(); };
        context.processEvents = [this] {
            if (m_betweenSteps)
                m_betweenSteps();
        };
        context.swap.swapColumnEntries = [this](int a, int b) {
            return categorymove::swapColumnEntries(m_ctx.column.column.columnCategories, a, b);
        };
        context.swap.filesUnchanged = [&session](int a, int b) { return session.filesUnchangedForSwap(a, b); };
        context.swap.filesSwapped = [&session](int a, int b) { session.filesSwapped(a, b); };
        made = move(context);
        m_ctx.settings.userDataChanged = true;
        if (session.takeMoveRefusal() && !m_ctx.run.emergencyExit()) {
            // Another copy changed a file of the move: show what is on disk now.
            if (!m_ctx.column.columnChanged) {
                loadColumn1();
                refreshColumns();
            }
            if (!session.categoryChanged())
                session.ReloadAndRestoreCategory();
        }
    }
    m_ctx.window.arrangeCategoryButtons();
    m_ctx.window.update();
    setHourglassCursor(false);
    m_ctx.run.setMovingCategories(false);
    Q_EMIT moveFinished();
    return made;
}

} // namespace lc::shell
