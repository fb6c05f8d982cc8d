#include "VersionsWindow.h"

#include "base/Trace.h"
#include "storage/CategoryReader.h"
#include "workspace/VersionPagePreview.h"
#include "workspace/VersionTextIndex.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lc::shell {

namespace {

constexpr int kCountDelayMs = 150;
constexpr qsizetype kRowsListedPerTurn = 400;

enum Column { ColSaved, ColCategory, ColMachine, ColChanges, ColKind, ColCount };

QString timeText(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd  HH:mm:ss"));
}

QString kindText(VersionKind kind)
{
    switch (kind) {
    case VersionKind::Kept:
        return QStringLiteral("version");
    case VersionKind::ThisProgramConflictCopy:
        return QStringLiteral("conflict copy");
    case VersionKind::SyncEngineConflictCopy:
        return QStringLiteral("sync conflict copy");
    }
    return {};
}

QString pagesText(const QList<ConflictCopyPageHit> &pages)
{
    QStringList out;
    for (const ConflictCopyPageHit &hit : pages)
        out << QStringLiteral("page %1 \"%2\"").arg(hit.page).arg(hit.caption);
    return out.isEmpty() ? QStringLiteral("the category's name") : out.join(QStringLiteral(", "));
}

QPushButton *button(const QString &text, const QString &name, const QString &description, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setAccessibleDescription(description);
    return b;
}

} // namespace

QString changedPagesText(int count)
{
    if (count == 0)
        return QStringLiteral("no change");
    return count == 1 ? QStringLiteral("1 page changed") : QStringLiteral("%1 pages changed").arg(count);
}

QString bytesText(qint64 bytes)
{
    if (bytes >= 1024 * 1024)
        return QStringLiteral("%1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
    return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
}

VersionsWindow::VersionsWindow(VersionStore &store, Hooks hooks, QWidget *parent)
    : QDialog(parent)
    , m_store(store)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("frmVersions"));
    setWindowTitle(QStringLiteral("Versions"));
    buildWidgets();
    m_countTimer.setInterval(0);
    connect(&m_countTimer, &QTimer::timeout, this, &VersionsWindow::countNextRow);
}

VersionsWindow::~VersionsWindow()
{
    stopSearch();
}

void VersionsWindow::buildWidgets()
{
    auto *root = new QVBoxLayout(this);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("lblVersionsHeading"));
    QFont big = m_heading->font();
    big.setBold(true);
    m_heading->setFont(big);
    root->addWidget(m_heading);

    auto *findRow = new QHBoxLayout;
    auto *findLabel = new QLabel(QStringLiteral("Find a lost &text in every version:"), this);
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("edtFindInVersions"));
    m_find->setAccessibleName(QStringLiteral("Find a lost text in every version"));
    m_find->setAccessibleDescription(
        QStringLiteral("Lists the versions of all categories that hold the text, newest first. Enter starts."));
    m_find->setPlaceholderText(QStringLiteral("a word you miss"));
    findLabel->setBuddy(m_find);
    m_findButton = button(QStringLiteral("&Find"), QStringLiteral("btnFindInVersions"),
                          QStringLiteral("Searches every kept version of every category"), this);
    m_allButton = button(QStringLiteral("Show &all versions"), QStringLiteral("btnAllVersions"),
                         QStringLiteral("Lists the versions of the category shown in the main window again"), this);
    findRow->addWidget(findLabel);
    findRow->addWidget(m_find, 1);
    findRow->addWidget(m_findButton);
    findRow->addWidget(m_allButton);
    root->addLayout(findRow);

    auto *split = new QSplitter(Qt::Horizontal, this);
    m_list = new QTreeWidget(split);
    m_list->setObjectName(QStringLiteral("lstVersions"));
    m_list->setAccessibleName(QStringLiteral("Versions"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setColumnCount(ColCount);
    m_list->header()->setStretchLastSection(true);
    split->addWidget(m_list);

    auto *right = new QWidget(split);
    auto *rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabBar(right);
    m_tabs->setObjectName(QStringLiteral("tabVersionPages"));
    m_tabs->setAccessibleName(QStringLiteral("Pages of the version"));
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setDrawBase(false);
    rightBox->addWidget(m_tabs);
    m_preview = new workspace::VersionPagePreview(right);
    m_preview->setObjectName(QStringLiteral("pnlVersionPage"));
    m_preview->setMinimumSize(360, 260);
    rightBox->addWidget(m_preview, 1);
    m_legend = new QLabel(right);
    m_legend->setObjectName(QStringLiteral("lblVersionLegend"));
    m_legend->setWordWrap(true);
    m_legend->setTextFormat(Qt::PlainText);
    m_legend->setFocusPolicy(Qt::TabFocus); // a screen reader reaches the summary with Tab
    m_legend->setAccessibleName(QStringLiteral("What differs from now"));
    rightBox->addWidget(m_legend);
    split->addWidget(right);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    split->setSizes({440, 560});
    root->addWidget(split, 1);

    m_diskUse = new QLabel(this);
    m_diskUse->setObjectName(QStringLiteral("lblVersionsDiskUse"));
    root->addWidget(m_diskUse);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblVersionsStatus"));
    m_status->setWordWrap(true);
    m_status->setFocusPolicy(Qt::TabFocus);
    m_status->setAccessibleName(QStringLiteral("Last restore"));
    root->addWidget(m_status);

    auto *buttons = new QHBoxLayout;
    m_restoreNew = button(QStringLiteral("Restore page as &new page"), QStringLiteral("btnRestorePageAsNew"),
                          QStringLiteral("Inserts the shown page of the version after the current page"), this);
    m_restoreOver = button(QStringLiteral("Restore page &over current"), QStringLiteral("btnRestorePageOver"),
                           QStringLiteral("Replaces the current page with the shown page of the version"), this);
    m_restoreAll = button(QStringLiteral("Restore &whole category"), QStringLiteral("btnRestoreCategory"),
                          QStringLiteral("Replaces the category with this version; the category as it is now is "
                                         "kept as a version first"),
                          this);
    m_undo = button(QStringLiteral("&Undo last restore"), QStringLiteral("btnUndoRestore"),
                    QStringLiteral("Puts the category back as it was before the last restore"), this);
    m_close =
        button(QStringLiteral("Close"), QStringLiteral("btnCloseVersions"), QStringLiteral("Esc closes too"), this);
    buttons->addWidget(m_restoreNew);
    buttons->addWidget(m_restoreOver);
    buttons->addWidget(m_restoreAll);
    buttons->addWidget(m_undo);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    root->addLayout(buttons);

    // Tab order: search, list, pages, the page's fields, the summary, the restores, close.
    setTabOrder(m_find, m_findButton);
    setTabOrder(m_findButton, m_allButton);
    setTabOrder(m_allButton, m_list);
    setTabOrder(m_list, m_tabs);
    setTabOrder(m_tabs, m_preview);
    setTabOrder(m_preview, m_legend);
    setTabOrder(m_legend, m_status);
    setTabOrder(m_status, m_restoreNew);
    setTabOrder(m_restoreNew, m_restoreOver);
    setTabOrder(m_restoreOver, m_restoreAll);
    setTabOrder(m_restoreAll, m_undo);
    setTabOrder(m_undo, m_close);

    connect(m_find, &QLineEdit::returnPressed, this, [this] { findText(m_find->text()); });
    connect(m_findButton, &QPushButton::clicked, this, [this] { findText(m_find->text()); });
    connect(m_allButton, &QPushButton::clicked, this, &VersionsWindow::showVersionsOfCurrentCategory);
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            openRow(m_list->indexOfTopLevelItem(item));
    });
    connect(m_tabs, &QTabBar::currentChanged, this, &VersionsWindow::showChosenPage);
    connect(m_restoreNew, &QPushButton::clicked, this, [this] { restorePage(false); });
    connect(m_restoreOver, &QPushButton::clicked, this, [this] { restorePage(true); });
    connect(m_restoreAll, &QPushButton::clicked, this, &VersionsWindow::restoreCategory);
    connect(m_undo, &QPushButton::clicked, this, &VersionsWindow::undoLastRestore);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    resize(1100, 680);
}

void VersionsWindow::showVersionsOfCurrentCategory()
{
    trace::Scope scope(u"showVersionsOfCurrentCategory");
    stopSearch();
    const int position = m_hooks.currentPosition();
    m_searchMode = false;
    m_rows.clear();
    for (const CategoryVersion &v : m_store.versions(position))
        m_rows.append({v, {}, {}});
    const QString name = m_hooks.categoryName(position).trimmed();
    m_heading->setText(name.isEmpty() ? QStringLiteral("Versions of category %1").arg(position)
                                      : QStringLiteral("Versions of \"%1\"").arg(name));
    setWindowTitle(m_heading->text());
    fillList();
    trace::note(QStringLiteral("versions of category %1: %2").arg(position).arg(m_rows.size()));
}

namespace {

// Which versions a search reads: a content kept more than once (the same file saved on two
// machines, a category saved back to an earlier state) is searched once, as the names of kept
// versions carry their content's hash.
VersionsWindow::SearchPlan planSearch(QList<CategoryVersion> all)
{
    VersionsWindow::SearchPlan plan;
    plan.all = std::move(all);
    QHash<QPair<int, quint64>, int> seen;
    for (const CategoryVersion &v : std::as_const(plan.all)) {
        std::optional<VersionStore::NameParts> parts;
        if (v.kind == VersionKind::Kept)
            parts = VersionStore::parseVersionFileName(QFileInfo(v.path).fileName());
        if (parts) {
            const auto key = qMakePair(v.position, parts->hash);
            const auto found = seen.constFind(key);
            if (found != seen.constEnd()) {
                plan.contentOf << *found;
                continue;
            }
            seen.insert(key, int(plan.unique.size()));
        }
        plan.contentOf << int(plan.unique.size());
        plan.unique << int(plan.contentOf.size() - 1);
    }
    return plan;
}

} // namespace

void VersionsWindow::findText(const QString &text)
{
    trace::Scope scope(u"findTextInVersions");
    stopSearch();
    if (text.isEmpty()) {
        showVersionsOfCurrentCategory();
        return;
    }
    m_search = {};
    m_searchMode = true;
    m_searchText = text;
    m_rows.clear();
    fillList();
    m_searching = true;
    const int generation = ++m_searchGeneration;
    showSearchProgress(0);

    // Listing and searching run beside the window, which lists the hits newest first as they are
    // known and stays free for keys: over years of versions a search can take a while.
    m_searchStop = std::make_shared<std::atomic_bool>(false);
    m_searchThread = std::thread([this, text, stop = m_searchStop, generation] {
        // Posted events die with the window; the window joins this thread before it goes.
        const auto post = [this](auto call) { QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection); };
        auto plan = std::make_shared<const SearchPlan>(planSearch(m_store.allVersions()));
        if (stop->load())
            return;
        post([this, generation, plan] {
            if (generation == m_searchGeneration)
                m_search.plan = plan;
        });
        // A version whose text index rules the text out is not even decompressed.
        const VersionIndexQuery query(text);
        const VersionStore::IndexFilter mayHold = [&query](QByteArrayView index) { return query.mayHold(index); };
        searchVersions(
            int(plan->unique.size()), [&](int i) { return m_store.read(plan->all[plan->unique[i]], mayHold); }, text,
            stop.get(),
            [&post, this, generation](int decided, QList<VersionTextHit> hits) {
                post([this, generation, decided, hits = std::move(hits)] {
                    takeSearchProgress(generation, decided, hits);
                });
            });
    });
}

void VersionsWindow::takeSearchProgress(int generation, int decided, const QList<VersionTextHit> &hits)
{
    if (generation != m_searchGeneration || !m_searching || !m_search.plan)
        return;
    const SearchPlan &plan = *m_search.plan;
    for (const VersionTextHit &hit : hits)
        m_search.hitOfContent.insert(hit.index, {hit.pages, pagesText(hit.pages)});
    // Every entry before the first content not yet searched is decided (a repeated content points
    // back to an earlier, newer entry).
    const qsizetype limit = decided < plan.unique.size() ? plan.unique[decided] : plan.all.size();
    for (; m_search.nextEntry < limit; ++m_search.nextEntry) {
        const auto hit = m_search.hitOfContent.constFind(plan.contentOf[m_search.nextEntry]);
        if (hit != m_search.hitOfContent.constEnd())
            m_rows.append({plan.all[m_search.nextEntry], hit->pages, hit->text});
    }
    m_search.decided = decided;
    listFoundRows();
}

void VersionsWindow::listFoundRows()
{
    m_search.listScheduled = false;
    if (!m_searching || !m_search.plan)
        return;

    // Thousands of hits at once are listed a slice a turn, so keys wait for no more than one.
    const qsizetype firstNew = m_list->topLevelItemCount();
    const qsizetype upTo = std::min(m_rows.size(), firstNew + kRowsListedPerTurn);
    const bool finished = m_search.decided >= m_search.plan->unique.size() && upTo == m_rows.size();
    if (finished)
        m_searching = false;
    // The columns are fitted to the first hits and again at the end, not at every slice.
    appendItems(firstNew, upTo, firstNew == 0 || finished);
    showSearchProgress(m_search.decided);
    if (upTo < m_rows.size() && !m_search.listScheduled) {
        m_search.listScheduled = true;
        QTimer::singleShot(0, this, [this, generation = m_searchGeneration] {
            if (generation == m_searchGeneration)
                listFoundRows();
        });
    }
    // The newest hit is shown at once, at its page, unless the user has already chosen another;
    // the keyboard stays in the search box.
    if (firstNew == 0 && upTo > 0 && m_openRow < 0)
        openRow(0);
    if (finished && m_rows.isEmpty())
        m_legend->setText(QStringLiteral("No version holds the text."));
    // Last, so that whoever waits for the end of the search finds the newest hit shown.
    if (finished)
        trace::note(QStringLiteral("versions holding \"%1\": %2").arg(m_searchText).arg(m_rows.size()));
}

void VersionsWindow::showSearchProgress(int decided)
{
    const qsizetype total = m_search.plan ? m_search.plan->unique.size() : 0;
    if (m_searching) {
        m_heading->setText(total == 0 ? QStringLiteral("Searching every version for \"%1\"…").arg(m_searchText)
                                      : QStringLiteral("Searching every version for \"%1\": %2 of %3 searched, "
                                                       "%4 found so far…")
                                            .arg(m_searchText)
                                            .arg(decided)
                                            .arg(total)
                                            .arg(m_rows.size()));
        if (m_rows.isEmpty())
            m_legend->setText(QStringLiteral("Searching…"));
    } else {
        m_heading->setText(m_rows.isEmpty() ? QStringLiteral("No version holds \"%1\"").arg(m_searchText)
                                            : QStringLiteral("%1 of %2 versions hold \"%3\", newest first")
                                                  .arg(m_rows.size())
                                                  .arg(m_search.plan ? m_search.plan->all.size() : 0)
                                                  .arg(m_searchText));
    }
    m_heading->setAccessibleName(m_heading->text());
}

void VersionsWindow::stopSearch()
{
    if (m_searchStop)
        m_searchStop->store(true);
    if (m_searchThread.joinable())
        m_searchThread.join();
    m_searchStop.reset();
    if (m_searching) {
        m_searching = false;
        ++m_searchGeneration;
        if (m_searchMode)
            m_heading->setText(QStringLiteral("Search for \"%1\" stopped: %2 versions found before it stopped")
                                   .arg(m_searchText)
                                   .arg(m_rows.size()));
    }
}

void VersionsWindow::waitForSearch()
{
    while (m_searching)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void VersionsWindow::hideEvent(QHideEvent *event)
{
    stopSearch();
    QDialog::hideEvent(event);
}

void VersionsWindow::fillList()
{
    m_countTimer.stop();
    m_countRow = 0;
    m_countNewer.reset();
    m_openRow = -1;
    {
        const QSignalBlocker block(m_list);
        m_list->clear();
    }
    m_list->setHeaderLabels({QStringLiteral("Saved"), QStringLiteral("Category"), QStringLiteral("Machine"),
                             m_searchMode ? QStringLiteral("Found on") : QStringLiteral("Changes"),
                             QStringLiteral("Kind")});
    m_list->setColumnHidden(ColCategory, !m_searchMode);
    appendItems(0, m_rows.size(), true);
    m_diskUse->setText(QStringLiteral("Versions kept on disk: %1 of %2 allowed (older versions are thinned out "
                                      "beyond that)")
                           .arg(bytesText(m_store.usedBytes()), bytesText(m_store.budgetBytes())));
    m_diskUse->setAccessibleName(m_diskUse->text());
    m_tabs->blockSignals(true);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    m_tabs->blockSignals(false);
    m_preview->clearPage();
    m_comparison.clear();
    m_tabEntries.clear();
    if (m_rows.isEmpty())
        m_legend->setText(m_searchMode ? QStringLiteral("No version holds the text.")
                                       : QStringLiteral("No version of this category is kept yet: one is kept each "
                                                        "time a save replaces the category."));
    else
        m_legend->setText(QStringLiteral("Choose a version to see its pages."));
    updateButtons();
    // The counts wait until the window has been painted: opening never waits for them.
    if (!m_searchMode && m_rows.size() > 0)
        QTimer::singleShot(kCountDelayMs, this, [this, rows = m_rows.size()] {
            if (!m_searchMode && m_rows.size() == rows && m_countRow == 0)
                m_countTimer.start();
        });
}

void VersionsWindow::appendItems(qsizetype fromRow, qsizetype toRow, bool fitColumns)
{
    if (fromRow >= toRow)
        return;
    const QSignalBlocker block(m_list);
    QList<QTreeWidgetItem *> items;
    for (qsizetype i = fromRow; i < toRow; ++i) {
        const Row &row = m_rows[i];
        auto *item = new QTreeWidgetItem;
        item->setText(ColSaved, timeText(row.version.time));
        item->setText(ColCategory, QStringLiteral("%1: %2")
                                       .arg(row.version.position)
                                       .arg(m_hooks.categoryName(row.version.position).trimmed()));
        item->setText(ColMachine,
                      row.version.machine.isEmpty() ? QStringLiteral("unknown machine") : row.version.machine);
        item->setText(ColChanges, m_searchMode ? row.foundOn : QStringLiteral("…"));
        if (m_searchMode)
            item->setToolTip(ColChanges, row.foundOn);
        item->setText(ColKind, row.version.beforeRestore ? QStringLiteral("version before a restore")
                                                         : kindText(row.version.kind));
        if (row.version.kind != VersionKind::Kept) {
            // A conflict copy stands out in the list: bold, in the change colour.
            QFont bold = item->font(ColKind);
            bold.setBold(true);
            for (int c = 0; c < ColCount; ++c) {
                item->setFont(c, bold);
                item->setForeground(c, workspace::VersionPagePreview::changeColor().darker(130));
            }
        }
        items.append(item);
    }
    m_list->addTopLevelItems(items);
    if (!fitColumns)
        return;
    for (int c = 0; c < ColChanges; ++c)
        m_list->resizeColumnToContents(c);
    // The pages a hit names can run long: the column keeps a sensible width, the cell elides, and
    // its tool tip and the legend of the opened version give the whole text. Measuring long texts
    // of thousands of rows would also hold up the window.
    const QString widest = m_searchMode ? QStringLiteral("page 10 \"A caption\", page 12 \"Another caption\"")
                                        : QStringLiteral("10 pages changed");
    m_list->setColumnWidth(ColChanges, m_list->fontMetrics().horizontalAdvance(widest) + 12);
}

void VersionsWindow::countNextRow()
{
    const int row = m_countRow;
    if (m_searchMode || row >= m_rows.size()) {
        m_countTimer.stop();
        return;
    }
    QTreeWidgetItem *item = m_list->topLevelItem(row);
    if (row + 1 >= m_rows.size()) {
        item->setText(ColChanges, QStringLiteral("oldest kept"));
        m_countTimer.stop();
        m_countRow = row + 1;
        m_list->resizeColumnToContents(ColChanges);
        return;
    }
    if (!m_countNewer)
        m_countNewer = readDocument(m_rows[row].version);
    std::optional<CategoryDocument> older = readDocument(m_rows[row + 1].version);
    if (m_countNewer && older)
        item->setText(ColChanges,
                      changedPagesText(changes::changedPageCount(changes::compareCategories(*older, *m_countNewer))));
    else
        item->setText(ColChanges, QStringLiteral("damaged"));
    m_countNewer = std::move(older);
    m_countRow = row + 1;
}

void VersionsWindow::finishCounts()
{
    if (m_searchMode)
        return;
    while (m_countRow < m_rows.size())
        countNextRow();
    m_countTimer.stop();
}

std::optional<CategoryDocument> VersionsWindow::readDocument(const CategoryVersion &version) const
{
    std::optional<QByteArray> bytes = m_store.read(version);
    if (!bytes)
        return std::nullopt;
    CategoryParseResult parsed = parseCategoryFileBuffer(std::move(*bytes));
    if (parsed.state != RESULT_LOADSAVEOKAY && parsed.document.pages.isEmpty())
        return std::nullopt;
    return shownDocument(std::move(parsed.document));
}

void VersionsWindow::openRow(int row, int page)
{
    if (row < 0 || row >= m_rows.size())
        return;
    if (m_list->currentItem() != m_list->topLevelItem(row)) {
        const QSignalBlocker block(m_list);
        m_list->setCurrentItem(m_list->topLevelItem(row));
    }
    m_openRow = row;
    const Row &r = m_rows[row];
    std::optional<QByteArray> bytes = m_store.read(r.version);
    m_versionBytes = bytes.value_or(QByteArray());
    CategoryParseResult parsed = parseCategoryFileBytes(m_versionBytes);
    m_version = shownDocument(parsed.document);
    const CategoryDocument now = m_hooks.documentNow(r.version.position);
    m_comparison = changes::compareCategories(m_version, now);

    const QSignalBlocker block(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    m_tabEntries.clear();
    QStringList added;
    int changedPages = 0;
    int firstChanged = -1;
    int wanted = -1;
    const int wantedPage = page >= 0 ? page : (!r.pages.isEmpty() ? r.pages.first().page - 1 : -1);
    for (int i = 0; i < m_comparison.size(); ++i) {
        const changes::PageComparison &c = m_comparison[i];
        if (c.change == changes::PageChange::OnlyInNewer) {
            added << u'"' + now.pages.value(c.newerPage).caption + u'"';
            ++changedPages;
            continue;
        }
        QString text = m_version.pages[c.olderPage].caption;
        QColor colour;
        if (c.change == changes::PageChange::Changed) {
            text += QStringLiteral(" — changed");
            colour = workspace::VersionPagePreview::changeColor();
        } else if (c.change == changes::PageChange::OnlyInOlder) {
            text += QStringLiteral(" — gone since");
            colour = QColor(200, 30, 30);
        }
        const int tab = m_tabs->addTab(text);
        if (colour.isValid()) {
            m_tabs->setTabTextColor(tab, colour);
            ++changedPages;
            if (firstChanged < 0)
                firstChanged = tab;
        }
        m_tabs->setTabToolTip(tab, QStringLiteral("Page %1 of the version").arg(c.olderPage + 1));
        if (c.olderPage == wantedPage)
            wanted = tab;
        m_tabEntries.append(i);
    }
    QString legend = changedPages == 0
                         ? QStringLiteral("This version is the same as the category now.")
                         : QStringLiteral("Against the category now: %1. Orange frames mark the parts of a page that "
                                          "differ (a page gone since is framed whole); tabs say \"changed\" or "
                                          "\"gone since\".")
                               .arg(changedPagesText(changedPages));
    if (!added.isEmpty())
        legend += QStringLiteral(" Added since this version: %1.").arg(added.join(QStringLiteral(", ")));
    if (m_searchMode && !r.pages.isEmpty())
        legend += QStringLiteral(" \"%1\" is on %2.").arg(m_searchText, pagesText(r.pages));
    m_legend->setText(legend);
    m_legend->setAccessibleDescription(legend);
    const int tab = wanted >= 0 ? wanted : (firstChanged >= 0 ? firstChanged : 0);
    m_tabs->setCurrentIndex(tab);
    showChosenPage();
    trace::note(QStringLiteral("version shown: %1, page %2").arg(timeText(r.version.time)).arg(tab + 1));
}

void VersionsWindow::showChosenPage()
{
    const int tab = m_tabs->currentIndex();
    if (tab < 0 || tab >= m_tabEntries.size()) {
        m_preview->clearPage();
        updateButtons();
        return;
    }
    const changes::PageComparison &c = m_comparison[m_tabEntries[tab]];
    m_preview->showPage(m_version.pages[c.olderPage], c.differences, c.change == changes::PageChange::OnlyInOlder);
    updateButtons();
}

void VersionsWindow::updateButtons()
{
    const bool pageShown =
        m_openRow >= 0 && m_tabs->currentIndex() >= 0 && m_tabs->currentIndex() < m_tabEntries.size();
    m_restoreNew->setEnabled(pageShown);
    m_restoreOver->setEnabled(pageShown);
    m_restoreAll->setEnabled(m_openRow >= 0 && !m_versionBytes.isEmpty());
    m_undo->setEnabled(m_hooks.canUndo && m_hooks.canUndo());
    m_allButton->setEnabled(m_searchMode);
}

void VersionsWindow::restorePage(bool overCurrent)
{
    const int tab = m_tabs->currentIndex();
    if (m_openRow < 0 || tab < 0 || tab >= m_tabEntries.size())
        return;
    const CategoryPage page = m_version.pages[m_comparison[m_tabEntries[tab]].olderPage];
    const int position = m_rows[m_openRow].version.position;
    if (position != m_hooks.currentPosition())
        m_hooks.showCategory(position);
    if (position != m_hooks.currentPosition() || !m_hooks.restorePage(page, overCurrent))
        return;
    afterRestore(
        overCurrent
            ? QStringLiteral("The page \"%1\" of the version now stands over the current page.").arg(page.caption)
            : QStringLiteral("The page \"%1\" of the version was inserted after the current page.").arg(page.caption));
}

void VersionsWindow::restoreCategory()
{
    if (m_openRow < 0 || m_versionBytes.isEmpty())
        return;
    const CategoryVersion version = m_rows[m_openRow].version;
    if (version.position != m_hooks.currentPosition())
        m_hooks.showCategory(version.position);
    if (version.position != m_hooks.currentPosition() || !m_hooks.restoreCategory(m_versionBytes))
        return;
    afterRestore(QStringLiteral("The category now holds the version of %1; what it held before is kept as a version.")
                     .arg(timeText(version.time)));
}

void VersionsWindow::undoLastRestore()
{
    if (!m_hooks.undoLastRestore || !m_hooks.undoLastRestore())
        return;
    afterRestore(QStringLiteral("The last restore was undone: the category is as it was before it."));
}

void VersionsWindow::afterRestore(const QString &message)
{
    const QString openPath = m_openRow >= 0 ? m_rows[m_openRow].version.path : QString();
    const int tab = m_tabs->currentIndex();
    m_store.waitForWrites(2000);
    if (m_searchMode)
        findText(m_searchText);
    else
        showVersionsOfCurrentCategory();
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].version.path == openPath) {
            openRow(i);
            if (tab >= 0 && tab < m_tabs->count())
                m_tabs->setCurrentIndex(tab);
            break;
        }
    }
    m_status->setText(message + QStringLiteral(" \"Undo last restore\" takes it back."));
    trace::note(m_status->text());
    m_status->setAccessibleDescription(m_status->text());
    updateButtons();
}

} // namespace lc::shell
