#include "VersionsController.h"

#include "AppContext.h"
#include "CategorySession.h"
#include "ColumnController.h"
#include "MainWindow.h"
#include "OtherCopyMerge.h"
#include "PagesController.h"
#include "RunState.h"
#include "VersionsWindow.h"

#include "base/Messages.h"
#include "base/Seams.h"
#include "base/Trace.h"
#include "storage/CategoryFile.h"
#include "storage/CategoryReader.h"
#include "storage/ColumnFile.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/VersionStore.h"
#include "storage/WriteLocks.h"
#include "workspace/CategoryView.h"
#include "workspace/ClipboardText.h"
#include "workspace/TabMapping.h"

#include <QAction>
#include <QScopeGuard>
#include <QMenu>
#include <QTreeWidget>

namespace lc::shell {

VersionsController::VersionsController(AppContext &context, PagesController &pages, ColumnController &column,
                                       VersionStore &store, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_pages(pages)
    , m_column(column)
    , m_store(store)
{
    addMenuItem();
}

VersionsController::~VersionsController()
{
    delete m_window;
}

VersionsWindow *VersionsController::window() const
{
    return m_window;
}

void VersionsController::addMenuItem()
{
    auto *categories = m_ctx.window.findChild<QMenu *>(QStringLiteral("pmnCategoriesMenu"));
    if (!categories)
        return;
    // At the end, after "Open folder here".
    auto *item = new QAction(QStringLiteral("&Versions…"), categories);
    item->setObjectName(QStringLiteral("mnuVersions"));
    item->setShortcut(QKeySequence(Qt::Key_F9));
    item->setShortcutContext(Qt::WidgetShortcut); // shown only; the keyboard router has F9
    item->setShortcutVisibleInContextMenu(true);
    categories->addAction(item);
    // Queued: the menu closes first, then the window opens.
    connect(item, &QAction::triggered, this, &VersionsController::mnuVersionsClick, Qt::QueuedConnection);
}

void VersionsController::mnuVersionsClick()
{
    trace::Scope scope(u"mnuVersionsClick");
    m_ctx.leaveSpecialModes();
    // What the window shows is compared with the versions as the file holds it.
    m_ctx.session.SaveCategory();
    if (!m_window) {
        VersionsWindow::Hooks hooks;
        hooks.categoryName = [this](int position) {
            return m_ctx.column.column.columnCategories[std::size_t(position - 1)].categoryName;
        };
        hooks.currentPosition = [this] { return m_ctx.session.currentCategory(); };
        // The file, which the window's category was just saved to: the window's controls give a
        // field's text back in their own RTF, which would differ from every stored version.
        hooks.documentNow = [](int position) {
            const std::optional<QByteArray> bytes = fileops::readAll(dataFolder() + categoryFileName(position));
            return shownDocument(bytes ? parseCategoryFileBytes(*bytes).document : CategoryDocument());
        };
        hooks.showCategory = [this](int position) {
            m_ctx.session.SaveCategory();
            m_ctx.session.CategorySelected(position);
        };
        hooks.restorePage = [this](const CategoryPage &page, bool over) { return restorePage(page, over); };
        hooks.restoreCategory = [this](const QByteArray &bytes) { return restoreCategory(bytes); };
        hooks.canUndo = [this] { return canUndo(); };
        hooks.undoLastRestore = [this] { return undoLastRestore(); };
        m_window = new VersionsWindow(m_store, std::move(hooks), &m_ctx.window);
        m_window->setWindowModality(Qt::ApplicationModal);
    }
    m_window->showVersionsOfCurrentCategory();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_window->list()->setFocus();
    if (m_window->list()->topLevelItemCount() > 0)
        m_window->openRow(0);
}

bool VersionsController::saveFirst()
{
    m_ctx.leaveSpecialModes();
    return m_ctx.session.SaveCategory();
}

void VersionsController::savingARestore(const std::function<void()> &save)
{
    // What the restore replaces is kept as such, so that the thinning of versions does not take
    // it for one of a burst of saves that the next one sums up.
    m_ctx.storage.savingARestore = true;
    const auto reset = qScopeGuard([this] { m_ctx.storage.savingARestore = false; });
    save();
}

bool VersionsController::restorePage(const CategoryPage &page, bool overCurrent)
{
    trace::Scope scope(u"restorePageFromVersion");
    try {
        CategorySession &session = m_ctx.session;
        TabMapping &tabs = m_ctx.window.tabs();
        if (!saveFirst())
            return false;
        if (!overCurrent && tabs.numberOfPages() >= kMaxPages) {
            messages::error(insertPageHint(false));
            return false;
        }
        if (!session.lockActualCategory())
            return false;
        const std::optional<QByteArray> before = fileops::readAll(session.getCategoryFileAndPath());
        CategoryDocument document = m_ctx.view.collectDocument(true);
        int tab = tabs.tabIndex();
        if (overCurrent && tab >= 0 && tab < document.pages.size()) {
            document.pages[tab] = page;
        } else {
            const std::optional<int> placed = clipboard::placePastedPage(document, tab, page);
            if (!placed) {
                messages::error(insertPageHint(false));
                return false;
            }
            tab = *placed;
        }
        // Shown anew from the changed document, as a pasted page is; the lock already marks the change.
        session.changeWithoutEdit([&] {
            m_ctx.view.ClearWholeCategory();
            m_ctx.view.showDocument(document);
        });
        tabs.selectTab(tab);
        m_pages.advTabSetClick();
        // Written at once: the file it replaces becomes the version an undo goes back to.
        savingARestore([&] { session.SaveCategory(); });
        m_beforeRestore = before;
        m_restoredPosition = session.currentCategory();
        return true;
    } catch (...) {
        messages::showBugReport(u"restorePageFromVersion");
        return false;
    }
}

bool VersionsController::restoreCategory(const QByteArray &bytes)
{
    trace::Scope scope(u"restoreCategoryFromVersion");
    CategorySession &session = m_ctx.session;
    // Read before anything is locked or written: what does not read as a category replaces nothing.
    const CategoryParseResult parsed = parseCategoryFileBytes(bytes);
    if (parsed.state != RESULT_LOADSAVEOKAY) {
        messages::error(QStringLiteral("This version is damaged and cannot be restored.\r\nNothing has been changed."));
        return false;
    }
    if (!saveFirst())
        return false;
    if (!session.lockActualCategory())
        return false;
    const QString path = session.getCategoryFileAndPath();
    const std::optional<QByteArray> before = fileops::readAll(path);

    // The version's name goes back into the column, as a pasted category's does.
    const std::size_t index = std::size_t(session.currentCategory() - 1);
    const std::optional<QString> name = categoryNameInFile(bytes);
    if (name && *name != m_ctx.column.column.columnCategories[index].categoryName && m_ctx.locks.lockColumn()) {
        m_ctx.column.column.columnCategories[index].categoryName = *name;
        m_ctx.column.columnChanged = true;
        m_ctx.locks.UNlockColumnAndSave();
        m_column.refreshColumns();
    }
    bool written = false;
    try {
        const bool otherVersionKept = session.otherCopies().keepOtherVersionBeforeReplace();
        m_ctx.locks.UNlockActualCategory();
        if (otherVersionKept) {
            const CategoryDocument document = parsed.document.markedEmpty ? CategoryDocument() : parsed.document;
            savingARestore([&] {
                const CategorySaveResult saved = saveCategoryFile(
                    path, document, m_ctx.column.column.columnCategories[index].categoryName, m_ctx.storage);
                written = saved.outcome == SaveOutcome::Saved;
            });
        }
        session.hideSaveButton();
    } catch (...) {
        session.hideSaveButton();
    }
    if (!written)
        messages::error(QStringLiteral("The version could not be written into the category file.\r\nThe category "
                                       "is as it was."));
    if (!m_ctx.run.emergencyExit())
        session.LoadCategory();
    if (written) {
        m_beforeRestore = before;
        m_restoredPosition = session.currentCategory();
    }
    return written;
}

bool VersionsController::canUndo() const
{
    return m_beforeRestore.has_value() && m_restoredPosition == m_ctx.session.currentCategory();
}

bool VersionsController::undoLastRestore()
{
    if (!canUndo())
        return false;
    const QByteArray before = *m_beforeRestore;
    return restoreCategory(before);
}

} // namespace lc::shell
