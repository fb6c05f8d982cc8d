#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace lc {
class VersionStore;
struct CategoryPage;
} // namespace lc

namespace lc::shell {

struct AppContext;
class ColumnController;
class PagesController;
class VersionsWindow;

// "Versions…" of the category menu and F9: the versions window, and the restores it asks for.
// A restore goes the way a pasted page or category goes (the category's lock, the safe write of
// every save) and is itself undoable: the category file as it was just before the restore is
// kept (as a version by the save, and here for "Undo last restore").
class VersionsController final : public QObject
{
    Q_OBJECT

public:
    VersionsController(AppContext &context, PagesController &pages, ColumnController &column, VersionStore &store,
                       QObject *parent = nullptr);
    ~VersionsController() override;

    // Opens the window on the versions of the category shown.
    void mnuVersionsClick();
    VersionsWindow *window() const;

    // The page of a version after the current page, or over it. True when done.
    bool restorePage(const CategoryPage &page, bool overCurrent);
    // The whole category from a version's bytes (its name in the column too).
    bool restoreCategory(const QByteArray &bytes);
    bool canUndo() const;
    bool undoLastRestore();

private:
    // Runs save as the save of a restore (StorageSession::savingARestore).
    void savingARestore(const std::function<void()> &save);
    void addMenuItem();
    // Writes the unsaved edits, so that what a restore replaces is on disk and becomes a version.
    bool saveFirst();

    AppContext &m_ctx;
    PagesController &m_pages;
    ColumnController &m_column;
    VersionStore &m_store;
    QPointer<VersionsWindow> m_window;
    // The category file as it was before the last restore, and its position.
    std::optional<QByteArray> m_beforeRestore;
    int m_restoredPosition = 0;
};

} // namespace lc::shell
