#pragma once

#include "storage/CategoryChanges.h"
#include "storage/CategoryDocument.h"
#include "storage/VersionStore.h"
#include "workspace/VersionSearch.h"

#include <QDialog>
#include <QHash>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class QHideEvent;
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
    // Starts the search of every version of every category for text; the hits replace the list
    // as they are found, newest first. A new search, "Show all versions" or hiding the window
    // stops the one running.
    void findText(const QString &text);
    // Waits until the running search has listed all its hits (tests, benchmarks).
    void waitForSearch();
    bool searching() const { return m_searching; }
    // Opens the version in list row at page (0-based; -1: the page the row names or the first).
    void openRow(int row, int page = -1);
    // Waits until every row's count of changed pages is known (tests, benchmarks).
    void finishCounts();

    // Which versions a search reads (worked out beside the window).
    struct SearchPlan {
        QList<CategoryVersion> all; // every version, newest first
        QList<int> unique;          // the entries of all whose content is searched
        QList<int> contentOf;       // entry of all → index into unique of its content
    };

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
        QString foundOn;                  // what the list says of them
    };

    void hideEvent(QHideEvent *event) override;

    void buildWidgets();
    void fillList();
    void appendItems(qsizetype fromRow, qsizetype toRow, bool fitColumns);
    void listFoundRows();
    void takeSearchProgress(int generation, int decided, const QList<VersionTextHit> &hits);
    void showSearchProgress(int decided);
    void stopSearch();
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

    // The running search, on its own thread.
    struct Search {
        std::shared_ptr<const SearchPlan> plan; // known once the versions are listed
        struct Hit {
            QList<ConflictCopyPageHit> pages;
            QString text;
        };
        QHash<int, Hit> hitOfContent; // by index into plan->unique
        qsizetype nextEntry = 0;      // the first entry of plan->all not yet decided
        int decided = 0;              // contents searched, from the newest on
        bool listScheduled = false;
    };
    Search m_search;
    bool m_searching = false;
    int m_searchGeneration = 0;
    std::shared_ptr<std::atomic_bool> m_searchStop;
    std::thread m_searchThread;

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
