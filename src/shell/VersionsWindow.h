#pragma once

#include "storage/CategoryChanges.h"
#include "storage/CategoryDocument.h"
#include "storage/VersionStore.h"
#include "workspace/VersionSearch.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTreeWidget;

namespace lc::workspace {
class VersionPagePreview;
}

namespace lc::shell {

// The versions window: the kept versions of a category (and its conflict copies) with when, where
// and how much changed; one version's pages shown read-only with what differs from now framed;
// restoring a page or the whole category; and the search for a lost text in every version of
// every category. The window only shows and asks; what a restore does is its controller's.
class VersionsWindow final : public QDialog
{
    Q_OBJECT

public:
    struct Hooks {
        std::function<QString(int position)> categoryName;
        // The category shown in the main window.
        std::function<int()> currentPosition;
        // A category as it is now: the shown one with its unsaved edits, another from its file.
        std::function<CategoryDocument(int position)> documentNow;
        // The main window shows the category at position (a search hit elsewhere).
        std::function<void(int position)> showCategory;
        // Restores page of a version: after the current page, or over it. True when done.
        std::function<bool(const CategoryPage &page, bool overCurrent)> restorePage;
        // Restores the whole category from the version's bytes.
        std::function<bool(const QByteArray &bytes)> restoreCategory;
        std::function<bool()> canUndo;
        std::function<bool()> undoLastRestore;
    };

    VersionsWindow(VersionStore &store, Hooks hooks, QWidget *parent = nullptr);
    ~VersionsWindow() override;

    // Lists the versions of the main window's category (again: after a restore).
    void showVersionsOfCurrentCategory();
    // Searches every version of every category for text; the hits replace the list.
    void findText(const QString &text);
    // Opens the version in list row at page (0-based; -1: the page the row names or the first).
    void openRow(int row, int page = -1);
    // Waits until every row's count of changed pages is known (tests, benchmarks).
    void finishCounts();

    // For tests and the benchmark.
    QTreeWidget *list() const { return m_list; }
    QTabBar *pageTabs() const { return m_tabs; }
    workspace::VersionPagePreview *preview() const { return m_preview; }
    QLabel *legend() const { return m_legend; }
    QLabel *status() const { return m_status; }
    QLineEdit *findBox() const { return m_find; }
    bool searchShown() const { return m_searchMode; }
    const QList<changes::PageComparison> &shownComparison() const { return m_comparison; }

private:
    struct Row {
        CategoryVersion version;
        QList<ConflictCopyPageHit> pages; // search hits
    };

    void buildWidgets();
    void fillList();
    void countNextRow();
    void showChosenPage();
    void updateButtons();
    void restorePage(bool overCurrent);
    void restoreCategory();
    void undoLastRestore();
    void afterRestore(const QString &message);
    std::optional<CategoryDocument> readDocument(const CategoryVersion &version) const;

    VersionStore &m_store;
    Hooks m_hooks;
    QList<Row> m_rows;
    bool m_searchMode = false;
    QString m_searchText;

    // The shown version.
    int m_openRow = -1;
    CategoryDocument m_version;
    QByteArray m_versionBytes;
    QList<changes::PageComparison> m_comparison;
    QList<int> m_tabEntries; // tab → index into m_comparison

    // The counts of changed pages, worked out a row at a time after the window is up.
    QTimer m_countTimer;
    int m_countRow = 0;
    std::optional<CategoryDocument> m_countNewer;

    QLabel *m_heading = nullptr;
    QLineEdit *m_find = nullptr;
    QPushButton *m_findButton = nullptr;
    QPushButton *m_allButton = nullptr;
    QTreeWidget *m_list = nullptr;
    QLabel *m_diskUse = nullptr;
    QTabBar *m_tabs = nullptr;
    workspace::VersionPagePreview *m_preview = nullptr;
    QLabel *m_legend = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_restoreNew = nullptr;
    QPushButton *m_restoreOver = nullptr;
    QPushButton *m_restoreAll = nullptr;
    QPushButton *m_undo = nullptr;
    QPushButton *m_close = nullptr;
};

// "3 pages changed", "1 page changed", "no change".
QString changedPagesText(int count);
// "12.3 MB", "640 KB".
QString bytesText(qint64 bytes);

} // namespace lc::shell
