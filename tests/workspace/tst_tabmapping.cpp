/*
 * Tests TabMapping, which keeps the order of captions in the tab strip apart from the notebook
 * pages holding their content. tabToPage maps a tab position to a notebook page, and every
 * operation must move a caption together with its page. The tests load named pages, then drive
 * inserts, deletes, drags, key moves, scroll-bar changes, page counts and renames. They check the
 * captions, the selected tab, the shown page and invariantError. Order-changing operations take a
 * LockRequest callback that can refuse, and messages::Recorder captures and scripts the questions
 * and errors shown to the user.
 */
#include "base/Messages.h"
#include "workspace/TabMapping.h"

#include <QRandomGenerator>
#include <QTest>

using namespace lc;

namespace {

// Page k of a freshly loaded category is named "Pk" and sits on notebook page k; every
// operation must keep a caption together with its notebook page.
QStringList names(int n)
{
    QStringList list;
    for (int k = 0; k < n; ++k)
        list << QStringLiteral("P%1").arg(k);
    return list;
}

// loadPages resets the mapping to the identity, so page k starts on tab k before the selection is
// set.
TabMapping loaded(int n, int selected = 0)
{
    TabMapping m;
    m.loadPages(names(n));
    m.selectTab(selected);
    return m;
}

// Returns an empty string when the mapping is consistent. It runs the class's own invariant check
// first, then, for every tab whose caption starts with P, requires the number after P to equal the
// notebook page behind that tab. Captions such as '-' are skipped. Example: after dragging tab 0
// to 4 of five pages, tab 4 reads P0 and tabToPage(4) must be 0.
QString pagesOutOfStep(const TabMapping &m)
{
    if (const QString e = m.invariantError(); !e.isEmpty())
        return e;
    for (int t = 0; t < m.numberOfPages(); ++t) {
        const QString c = m.caption(t);
        if (c.startsWith(u'P') && c.mid(1).toInt() != m.tabToPage(t))
            return QStringLiteral("tab %1 (%2) shows notebook page %3").arg(t).arg(c).arg(m.tabToPage(t));
    }
    return {};
}

// Supplies the lock callback: it counts each request and answers with grant, so tests can check
// both that a lock was asked for and what a refusal does. The lambda captures this, so the counter
// must outlive every call of the returned function.
struct LockCounter {
    int asked = 0;
    bool grant = true;
    LockRequest fn()
    {
        return [this] {
            ++asked;
            return grant;
        };
    }
};

} // namespace

class TestTabMapping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadIsIdentity();
    void insert_data();
    void insert();
    void insertRefused();
    void insertReusesDeletedPage();
    void remove_data();
    void remove();
    void removeAsksForNonEmptyPage();
    void removeRefused();
    void drag_data();
    void drag();
    void dragRefusedShowsShownPage();
    void keyMoves_data();
    void keyMoves();
    void scrollBar();
    void pageCounts_data();
    void pageCounts();
    void notebookToTab();
    void rename_data();
    void rename();
    void menusAndHints();
    void viewCheck();
    void randomSequences();
};

void TestTabMapping::loadIsIdentity()
{
    TabMapping m = loaded(5, 2);
    // The drag reorders the mapping so the reload below has something to reset.
    m.AdvTabSetTabMoved(0, 4, {});
    QVERIFY(m.tabToPage(0) != 0);
    // Every load and every clear start again from the identity.
    QVERIFY(m.loadPages(names(3)));
    // The identity must hold over the whole kMaxPages range, including positions past the loaded
    // pages.
    for (int t = 0; t < kMaxPages; ++t)
        QCOMPARE(m.tabToPage(t), t);
    QCOMPARE(m.tabIndex(), 0);
    QCOMPARE(m.captions(), names(3));
    m.AdvTabSetTabMoved(0, 2, {});
    // Even after another drag, clearing leaves two pages named '-' and the identity mapping.
    m.clearWholeCategory();
    QCOMPARE(m.numberOfPages(), 2);
    QCOMPARE(m.captions(), QStringList({"-", "-"}));
    for (int t = 0; t < kMaxPages; ++t)
        QCOMPARE(m.tabToPage(t), t);
}

void TestTabMapping::insert_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("reordered");
    // Every selected tab of five pages, plain and reordered, plus edge sizes up to 49 pages, one
    // below the 50-page limit.
    for (int s = 0; s < 5; ++s) {
        QTest::addRow("5 pages, tab %d", s) << 5 << s << false;
        QTest::addRow("5 reordered pages, tab %d", s) << 5 << s << true;
    }
    QTest::newRow("1 page") << 1 << 0 << false;
    QTest::newRow("49 pages, first") << 49 << 0 << false;
    QTest::newRow("49 pages, middle") << 49 << 24 << true;
    QTest::newRow("49 pages, last") << 49 << 48 << false;
}

void TestTabMapping::insert()
{
    QFETCH(int, n);
    QFETCH(int, selected);
    QFETCH(bool, reordered);
    TabMapping m = loaded(n);
    // Moving the first tab to the end and then tab 1 to the front scrambles tabToPage, so the
    // insert must follow the mapping and not just positions; this needs at least three pages.
    if (reordered && n > 2) {
        m.AdvTabSetTabMoved(0, n - 1, {});
        m.AdvTabSetTabMoved(1, 0, {});
    }
    m.selectTab(selected);
    QStringList expected = m.captions();
    expected.insert(selected + 1, QStringLiteral("-"));
    // Read before the insert: the notebook page behind the first position past the used tabs is
    // the one the new page must take.
    const int unused = m.tabToPage(n);

    LockCounter lock;
    const std::optional<int> page = m.InsertPage(lock.fn());
    // The lock is asked exactly once before the insert.
    QCOMPARE(lock.asked, 1);
    QVERIFY(page.has_value());
    // The new page uses the notebook page behind the last position and lands after the selection.
    QCOMPARE(*page, unused);
    QCOMPARE(m.numberOfPages(), n + 1);
    QCOMPARE(m.tabIndex(), selected + 1);
    // The new page becomes the shown page, with caption '-', right after the previously selected
    // tab.
    QCOMPARE(m.shownPage(), *page);
    QCOMPARE(m.captions(), expected);
    QCOMPARE(pagesOutOfStep(m), QString());
}

void TestTabMapping::insertRefused()
{
    LockCounter lock;
    // At 50 pages canInsertPage is false and InsertPage refuses without asking the lock. On a
    // smaller strip, a refused lock leaves captions and selection unchanged.
    TabMapping full = loaded(50, 10);
    QVERIFY(!full.canInsertPage());
    QVERIFY(!full.InsertPage(lock.fn()));
    QCOMPARE(lock.asked, 0);
    QCOMPARE(full.numberOfPages(), 50);

    TabMapping m = loaded(4, 1);
    lock.grant = false;
    QVERIFY(!m.InsertPage(lock.fn()));
    QCOMPARE(lock.asked, 1);
    QCOMPARE(m.captions(), names(4));
    QCOMPARE(m.tabIndex(), 1);
}

void TestTabMapping::insertReusesDeletedPage()
{
    TabMapping m = loaded(4, 1);
    // The callback answering true marks the page as empty, so it is deleted without a question;
    // notebook page 1 is reported as deleted.
    const std::optional<int> deleted = m.mnuDeletePageClick({}, [](int) { return true; });
    QCOMPARE(deleted, std::optional<int>(1));
    m.selectTab(2);
    // With an empty LockRequest the operation goes ahead, as the random run also relies on. With
    // tab 2 (P3) selected, the insert lands at tab 3 and reuses notebook page 1, which the delete
    // left behind the first unused position.
    QCOMPARE(m.InsertPage({}), std::optional<int>(1));
    QCOMPARE(m.captions(), QStringList({"P0", "P2", "P3", "-"}));
    QCOMPARE(m.tabIndex(), 3);
    QCOMPARE(m.invariantError(), QString());
}

void TestTabMapping::remove_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("selectedAfter");
    // After deleting tab s the selection moves to s-1, or stays at 0 when the first tab goes.
    QTest::newRow("first of 5") << 5 << 0 << 0;
    QTest::newRow("middle of 5") << 5 << 2 << 1;
    QTest::newRow("last of 5") << 5 << 4 << 3;
    QTest::newRow("first of 2") << 2 << 0 << 0;
    QTest::newRow("last of 2") << 2 << 1 << 0;
    QTest::newRow("first of 50") << 50 << 0 << 0;
    QTest::newRow("last of 50") << 50 << 49 << 48;
}

void TestTabMapping::remove()
{
    QFETCH(int, n);
    QFETCH(int, selected);
    QFETCH(int, selectedAfter);
    TabMapping m = loaded(n, selected);
    QStringList expected = names(n);
    expected.removeAt(selected);

    messages::Recorder recorder;
    LockCounter lock;
    const std::optional<int> page = m.mnuDeletePageClick(lock.fn(), [](int) { return true; });
    QCOMPARE(lock.asked, 1);
    QVERIFY(recorder.entries().isEmpty()); // an empty page goes without a question
    // The deleted notebook page is returned; in a fresh load it equals the selected tab.
    QCOMPARE(page, std::optional<int>(selected));
    QCOMPARE(m.numberOfPages(), n - 1);
    QCOMPARE(m.captions(), expected);
    QCOMPARE(m.tabIndex(), selectedAfter);
    // The cleared page walked to the first unused position.
    QCOMPARE(m.tabToPage(n - 1), selected);
    QCOMPARE(pagesOutOfStep(m), QString());
}

void TestTabMapping::removeAsksForNonEmptyPage()
{
    TabMapping m = loaded(3, 1);
    messages::Recorder recorder;
    // The first confirmation is answered no and the second yes, so the first delete is cancelled
    // with captions intact and the second removes P1.
    recorder.scriptAnswers({false, true});
    int askedPage = -1;
    // Reports the page as not empty and records which notebook page was asked about.
    const auto notEmpty = [&](int page) {
        askedPage = page;
        return false;
    };
    QVERIFY(!m.mnuDeletePageClick({}, notEmpty));
    QCOMPARE(askedPage, 1);
    QCOMPARE(m.captions(), names(3));
    QVERIFY(m.mnuDeletePageClick({}, notEmpty));
    // Both attempts show the same confirmation, naming the caption of the selected tab.
    QCOMPARE(
        recorder.texts(messages::Recorder::Kind::Confirmation),
        QStringList({"Do you really want to delete the Page 'P1'?", "Do you really want to delete the Page 'P1'?"}));
    QCOMPARE(m.captions(), QStringList({"P0", "P2"}));
}

void TestTabMapping::removeRefused()
{
    LockCounter lock;
    TabMapping single = loaded(1);
    // A single page can never be deleted, and the lock is not even asked. With three pages, a
    // refused lock also stops the delete.
    QVERIFY(!single.canDeletePage());
    QVERIFY(!single.mnuDeletePageClick(lock.fn(), [](int) { return true; }));
    QCOMPARE(lock.asked, 0);
    QCOMPARE(single.numberOfPages(), 1);

    TabMapping m = loaded(3, 2);
    lock.grant = false;
    QVERIFY(!m.mnuDeletePageClick(lock.fn(), [](int) { return true; }));
    QCOMPARE(m.captions(), names(3));
}

void TestTabMapping::drag_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("right by one") << 6 << 2 << 3;
    QTest::newRow("left by one") << 6 << 3 << 2;
    QTest::newRow("1 to 4") << 6 << 1 << 4;
    QTest::newRow("4 to 1") << 6 << 4 << 1;
    QTest::newRow("first to last") << 6 << 0 << 5;
    QTest::newRow("last to first") << 6 << 5 << 0;
    QTest::newRow("two pages") << 2 << 0 << 1;
    QTest::newRow("50: across") << 50 << 0 << 49;
    QTest::newRow("50: back") << 50 << 49 << 0;
    QTest::newRow("50: middle") << 50 << 30 << 7;
}

void TestTabMapping::drag()
{
    QFETCH(int, n);
    QFETCH(int, from);
    QFETCH(int, to);
    TabMapping m = loaded(n, from);
    QStringList expected = names(n);
    // QStringList::move gives the expected order: the item is taken out and reinserted at to,
    // shifting those in between by one.
    expected.move(from, to);

    LockCounter lock;
    QVERIFY(m.AdvTabSetTabMoved(from, to, lock.fn()));
    QCOMPARE(lock.asked, 1);
    QCOMPARE(m.captions(), expected);
    // The selection follows the dragged tab, and the shown notebook page stays the one that was
    // selected.
    QCOMPARE(m.tabIndex(), to);
    QCOMPARE(m.shownPage(), from);
    QCOMPARE(pagesOutOfStep(m), QString());

    // Dragging it back restores the order and the identity.
    QVERIFY(m.AdvTabSetTabMoved(to, from, {}));
    QCOMPARE(m.captions(), names(n));
    // Dragging back restores the identity over the whole range, not just the visible tabs.
    for (int t = 0; t < kMaxPages; ++t)
        QCOMPARE(m.tabToPage(t), t);
}

void TestTabMapping::dragRefusedShowsShownPage()
{
    TabMapping m = loaded(5, 1);
    // A refused lock leaves the captions, the selection and the shown page as they were.
    LockCounter lock{0, false};
    QVERIFY(!m.AdvTabSetTabMoved(1, 4, lock.fn()));
    QCOMPARE(lock.asked, 1);
    QCOMPARE(m.captions(), names(5));
    QCOMPARE(m.tabIndex(), 1);
    QCOMPARE(m.shownPage(), 1);

    // Positions outside the strip and a drop on the same place change nothing and lock nothing.
    QVERIFY(!m.AdvTabSetTabMoved(1, 1, lock.fn()));
    QVERIFY(!m.AdvTabSetTabMoved(1, 5, lock.fn()));
    QVERIFY(!m.AdvTabSetTabMoved(-1, 2, lock.fn()));
    // asked is still 1 from the refused drag, showing that the three calls returned before any
    // lock request.
    QCOMPARE(lock.asked, 1);
}

void TestTabMapping::keyMoves_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("moves");
    // Left from the first tab, right from the last tab and any move of a single page are
    // impossible and leave the strip unchanged.
    QTest::newRow("left from first") << 4 << 0 << true << false;
    QTest::newRow("left from middle") << 4 << 2 << true << true;
    QTest::newRow("left from last") << 4 << 3 << true << true;
    QTest::newRow("right from last") << 4 << 3 << false << false;
    QTest::newRow("right from first") << 4 << 0 << false << true;
    QTest::newRow("one page left") << 1 << 0 << true << false;
    QTest::newRow("one page right") << 1 << 0 << false << false;
}

void TestTabMapping::keyMoves()
{
    QFETCH(int, n);
    QFETCH(int, selected);
    QFETCH(bool, left);
    QFETCH(bool, moves);
    TabMapping m = loaded(n, selected);
    LockCounter lock;
    const bool moved = left ? m.MovePageLeftWithKey(lock.fn()) : m.MovePageRightWithKey(lock.fn());
    QCOMPARE(moved, moves);
    // The lock (which may reload and ask) is only asked for a possible move.
    QCOMPARE(lock.asked, moves ? 1 : 0);
    QStringList expected = names(n);
    // For an impossible move the target equals selected, so move is a no-op.
    const int target = moves ? selected + (left ? -1 : 1) : selected;
    expected.move(selected, target);
    QCOMPARE(m.captions(), expected);
    QCOMPARE(m.tabIndex(), target);
    // The selection follows the moved page, whose notebook page in a fresh load equals the old tab
    // index.
    QCOMPARE(m.shownPage(), selected);
    QCOMPARE(pagesOutOfStep(m), QString());

    // A refused lock on a fresh strip leaves the captions untouched, even for moves that would be
    // possible.
    lock.grant = false;
    TabMapping refused = loaded(n, selected);
    QVERIFY(!(left ? refused.MovePageLeftWithKey(lock.fn()) : refused.MovePageRightWithKey(lock.fn())));
    QCOMPARE(refused.captions(), names(n));
}

void TestTabMapping::scrollBar()
{
    TabMapping m = loaded(4, 1);
    // Scroll positions count from 1 and tabs from 0, so position 2 is the selected tab 1 and
    // returns false, while position 4 selects tab 3. Position 9 lies past four pages and is
    // refused, and a single page has a maximum of 1.
    QVERIFY(!m.ScrollBarChange(2)); // already there
    QVERIFY(m.ScrollBarChange(4));
    QCOMPARE(m.tabIndex(), 3);
    QCOMPARE(m.scrollPosition(), 4);
    QVERIFY(!m.ScrollBarChange(9));
    QCOMPARE(m.tabIndex(), 3);

    TabMapping one = loaded(1);
    QVERIFY(!one.ScrollBarChange(1));
    QCOMPARE(one.scrollMaximum(), 1);
}

void TestTabMapping::pageCounts_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("valid");
    // Valid counts run from 1 to 50. Others are rejected with an error message and leave the three
    // loaded pages untouched.
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1") << 1 << true;
    QTest::newRow("50") << 50 << true;
    QTest::newRow("51") << 51 << false;
    QTest::newRow("-1") << -1 << false;
}

void TestTabMapping::pageCounts()
{
    QFETCH(int, n);
    QFETCH(bool, valid);
    TabMapping m = loaded(3, 2);
    messages::Recorder recorder;
    QCOMPARE(m.setNumberOfPagesAndTabs(n), valid);
    if (valid) {
        QCOMPARE(m.numberOfPages(), n);
        QCOMPARE(m.captions().size(), n);
        // New tabs arrive empty and the strip selects tab 0; dropped tabs take the selection along.
        QCOMPARE(m.tabIndex(), n > 3 ? 0 : qMin(2, n - 1));
        // Insert stays allowed below 50 pages, and delete from two pages on.
        QCOMPARE(m.canInsertPage(), n < 50);
        QCOMPARE(m.canDeletePage(), n >= 2);
        QVERIFY(recorder.entries().isEmpty());
    } else {
        QCOMPARE(recorder.texts(messages::Recorder::Kind::Error), QStringList({"Error! Invalid Page Number!"}));
        QCOMPARE(m.numberOfPages(), 3);
        QCOMPARE(m.captions(), names(3));
    }
    QCOMPARE(m.invariantError(), QString());
}

void TestTabMapping::notebookToTab()
{
    TabMapping m = loaded(5);
    m.AdvTabSetTabMoved(1, 4, {});
    // After dragging tab 1 to 4, page 1 shows on tab 4 and page 2 moves left to tab 1. Pages past
    // the loaded five keep identity positions (49 on 49), while a page number past the range, such
    // as 77, gives 0.
    QCOMPARE(m.notebookToTab(1), 4);
    QCOMPARE(m.notebookToTab(2), 1);
    QCOMPARE(m.notebookToTab(49), 49);
    QCOMPARE(m.notebookToTab(77), 0);
}

void TestTabMapping::rename_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("fillTitle");
    // changed is false only when the text equals the old caption exactly, since case and spaces
    // count. An empty text becomes '-'. fillTitle is set for a real new name but not for '-' or an
    // unchanged name.
    QTest::newRow("new name") << "Ideas" << true << "Ideas" << true;
    QTest::newRow("empty becomes -") << "" << true << "-" << false;
    QTest::newRow("same text") << "P2" << false << "P2" << false;
    QTest::newRow("case differs") << "p2" << true << "p2" << true;
    QTest::newRow("spaces kept") << " P2 " << true << " P2 " << true;
}

void TestTabMapping::rename()
{
    QFETCH(QString, text);
    QFETCH(bool, changed);
    QFETCH(QString, caption);
    QFETCH(bool, fillTitle);
    TabMapping m = loaded(4);
    // Dragging tab 2 to the front puts P2, on notebook page 2, at tab 0, so a changed rename must
    // report page 2 rather than the tab index.
    m.AdvTabSetTabMoved(2, 0, {});
    const TabMapping::RenameResult r = m.finishPageRename(0, text);
    QCOMPARE(r.changed, changed);
    QCOMPARE(m.caption(0), caption);
    QCOMPARE(r.fillTitle, fillTitle);
    if (changed)
        QCOMPARE(r.page, 2);
}

void TestTabMapping::menusAndHints()
{
    // With the second flag set (freeform), rename, freeform design and paste are off. With the
    // third (view), only rename of the checked items stays on, and a false last flag turns paste
    // off. At 50 pages insert and paste are off; at one page delete is off.
    const PageMenuState normal = pageMenuState(5, false, false, true);
    QVERIFY(normal.rename && normal.deletePage && normal.copyPage && normal.insertPage && normal.pastePage);
    QVERIFY(!pageMenuState(1, false, false, true).deletePage);
    const PageMenuState full = pageMenuState(50, false, false, true);
    QVERIFY(!full.insertPage && !full.pastePage && full.deletePage);
    const PageMenuState view = pageMenuState(5, false, true, true);
    QVERIFY(view.rename && !view.deletePage && !view.copyPage && !view.insertPage && !view.pageDesign);
    const PageMenuState freeform = pageMenuState(5, true, false, true);
    QVERIFY(!freeform.rename && !freeform.freeformDesign && !freeform.pastePage);
    QVERIFY(!pageMenuState(5, false, false, false).pastePage);
    // The page-area menu is enabled only when both flags are false.
    QVERIFY(!pageAreaMenuEnabled(true, false) && !pageAreaMenuEnabled(false, true)
            && pageAreaMenuEnabled(false, false));

    // The hints use CR LF line breaks and name the CTRL shortcuts and the 50-page limit.
    QCOMPARE(insertPageHint(true), "Insert a new Page [CTRL + E]");
    QCOMPARE(insertPageHint(false),
             "It is not possible to insert a new Page\r\nThe maximum of 50 Pages has been reached.");
    QCOMPARE(deletePageHint(true), "Delete the actual Page [CTRL + W]");
    QCOMPARE(deletePageHint(false), "The last Page can not be deleted, because\r\nat least one Page has to remain.");
}

void TestTabMapping::viewCheck()
{
    TabMapping m = loaded(5, 1);
    m.AdvTabSetTabMoved(1, 3, {});
    // Only this combination of arguments gives no error; each call below changes one argument and
    // must report an error.
    QCOMPARE(m.viewError(1, 4, 5), QString());
    QVERIFY(!m.viewError(3, 4, 5).isEmpty());
    QVERIFY(!m.viewError(1, 2, 5).isEmpty());
    QVERIFY(!m.viewError(1, 4, 4).isEmpty());
}

void TestTabMapping::randomSequences()
{
    // Long random runs of every operation against a plain list of page names: the captions must
    // follow the list and every caption must stay with its notebook page.
    QRandomGenerator random(20240309);
    for (int run = 0; run < 50; ++run) {
        // Each run starts with 1 to kMaxPages pages and a random selection.
        const int n = 1 + int(random.bounded(kMaxPages));
        TabMapping m = loaded(n, int(random.bounded(n)));
        QStringList expected = names(n);
        for (int step = 0; step < 400; ++step) {
            const int count = m.numberOfPages();
            const int selected = m.tabIndex();
            switch (random.bounded(6)) {
            case 0:
                // An inserted page is renamed P plus its notebook page number, so pagesOutOfStep
                // can check it like a loaded page. A failed insert is allowed only when the strip
                // is full.
                if (const std::optional<int> page = m.InsertPage({})) {
                    expected.insert(selected + 1, QStringLiteral("P%1").arg(*page));
                    m.finishPageRename(m.tabIndex(), expected[selected + 1]);
                } else {
                    QCOMPARE(count, kMaxPages);
                }
                break;
            case 1:
                // Deleting may fail only when a single page is left.
                if (m.mnuDeletePageClick({}, [](int) { return true; }))
                    expected.removeAt(selected);
                else
                    QCOMPARE(count, 1);
                break;
            case 2: {
                const int from = int(random.bounded(count));
                const int to = int(random.bounded(count));
                // The source tab is selected first. A drop on the same place returns false and
                // leaves the expected list as it is.
                m.selectTab(from);
                if (m.AdvTabSetTabMoved(from, to, {}))
                    expected.move(from, to);
                break;
            }
            case 3:
                // The expected entry moves one step only when the mapping reports a move.
                if (m.MovePageLeftWithKey({}))
                    expected.move(selected, selected - 1);
                break;
            case 4:
                if (m.MovePageRightWithKey({}))
                    expected.move(selected, selected + 1);
                break;
            default:
                // The scroll position is random within 1 to count; it may change the selection but
                // never the order, so the expected list is untouched.
                m.ScrollBarChange(1 + int(random.bounded(count)));
                break;
            }
            // After each step, both the caption order and each caption's pairing with its notebook
            // page are checked.
            QCOMPARE(m.captions(), expected);
            QCOMPARE(pagesOutOfStep(m), QString());
        }
    }
}

// QTEST_GUILESS_MAIN runs the tests with a QCoreApplication, so no widgets are created.
QTEST_GUILESS_MAIN(TestTabMapping)
#include "tst_tabmapping.moc"
