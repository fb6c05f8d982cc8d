#include "TabMapping.h"

#include "base/Messages.h"
#include "base/Trace.h"

#include <utility>

namespace lc {

namespace {

const QString kNoName = QStringLiteral("-");

void showInvalidPageNumber()
{
    messages::error(QStringLiteral("Error! Invalid Page Number!"));
}

bool lockGranted(const LockRequest &lock)
{
    return !lock || lock();
}

} // namespace

TabMapping::TabMapping()
{
    clearWholeCategory();
}

int TabMapping::tabToPage(int tab) const
{
    if (tab < 0 || tab >= kMaxPages)
        return 0;
    return m_tabToPage[tab];
}

void TabMapping::setCaption(int tab, const QString &caption)
{
    if (tab >= 0 && tab < m_captions.size())
        m_captions[tab] = caption;
}

int TabMapping::notebookToTab(int page) const
{
    int found = 0;
    for (int t = 0; t < kMaxPages; ++t) {
        if (m_tabToPage[t] == page)
            found = t;
    }
    return found;
}

bool TabMapping::selectTab(int tab)
{
    if (tab < 0 || tab >= m_numberOfPages)
        return false;
    m_tabIndex = tab;
    return true;
}

void TabMapping::resetToIdentity()
{
    for (int t = 0; t < kMaxPages; ++t)
        m_tabToPage[t] = t;
}

void TabMapping::clearWholeCategory()
{
    m_tabIndex = 0;
    setNumberOfPagesAndTabs(2);
    clearAllPageNames();
    resetToIdentity();
}

bool TabMapping::loadPages(const QStringList &captions)
{
    if (captions.isEmpty() || captions.size() > kMaxPages) {
        showInvalidPageNumber();
        return false;
    }
    resetToIdentity();
    setNumberOfPagesAndTabs(int(captions.size()));
    m_captions = captions;
    m_tabIndex = 0;
    return true;
}

bool TabMapping::setNumberOfPagesAndTabs(int n)
{
    // A count outside 1..50 would run the mapping past its end; refuse it as a whole.
    if (n < 1 || n > kMaxPages) {
        showInvalidPageNumber();
        return false;
    }
    m_numberOfPages = n;
    if (m_captions.size() < n) {
        while (m_captions.size() < n)
            m_captions.append(QString());
        m_tabIndex = 0;
    }
    while (m_captions.size() > n)
        m_captions.removeLast();
    if (m_tabIndex >= n)
        m_tabIndex = n - 1;
    return true;
}

void TabMapping::clearAllPageNames()
{
    for (int t = 0; t < m_numberOfPages; ++t)
        m_captions[t] = kNoName;
}

bool TabMapping::PageTauschen(int i, int j)
{
    if (i < 0 || j < 0 || i >= m_numberOfPages || j >= m_numberOfPages)
        return false;
    std::swap(m_tabToPage[i], m_tabToPage[j]);
    m_captions.swapItemsAt(i, j);
    return true;
}

// Moves the selected page step by step to targetTab, the selection following it.
void TabMapping::walkSelected(int targetTab)
{
    while (m_tabIndex > targetTab) {
        PageTauschen(m_tabIndex, m_tabIndex - 1);
        --m_tabIndex;
    }
    while (m_tabIndex < targetTab) {
        PageTauschen(m_tabIndex, m_tabIndex + 1);
        ++m_tabIndex;
    }
}

std::optional<int> TabMapping::InsertPage(const LockRequest &lock)
{
    trace::Scope scope(u"InsertPage");
    if (!canInsertPage())
        return std::nullopt;
    if (!lockGranted(lock))
        return std::nullopt;
    const int position = m_tabIndex + 1;
    setNumberOfPagesAndTabs(m_numberOfPages + 1);
    const int last = m_numberOfPages - 1;
    m_tabIndex = last;
    const int page = m_tabToPage[last];
    m_captions[last] = kNoName;
    walkSelected(position);
    return page;
}

std::optional<int> TabMapping::mnuDeletePageClick(const LockRequest &lock,
                                                  const std::function<bool(int page)> &isPageEmpty)
{
    trace::Scope scope(u"mnuDeletePageClick");
    // The last page must stay: without it the strip would be left with no tab at all.
    if (m_tabIndex < 0 || m_tabIndex >= m_numberOfPages || !canDeletePage())
        return std::nullopt;
    if (!lockGranted(lock))
        return std::nullopt;
    const int page = shownPage();
    const bool empty = isPageEmpty && isPageEmpty(page);
    if (!empty
        && !messages::confirmation(
            QStringLiteral("Do you really want to delete the Page '%1'?").arg(caption(m_tabIndex))))
        return std::nullopt;
    const int k = m_tabIndex;
    m_captions[k] = kNoName;
    walkSelected(m_numberOfPages - 1);
    setNumberOfPagesAndTabs(m_numberOfPages - 1);
    m_tabIndex = k == 0 ? 0 : k - 1;
    return page;
}

bool TabMapping::MovePageLeftWithKey(const LockRequest &lock)
{
    if (!(0 < m_tabIndex && m_tabIndex < m_numberOfPages) || !lockGranted(lock))
        return false;
    walkSelected(m_tabIndex - 1);
    return true;
}

bool TabMapping::MovePageRightWithKey(const LockRequest &lock)
{
    if (!(0 <= m_tabIndex && m_tabIndex + 1 < m_numberOfPages) || !lockGranted(lock))
        return false;
    walkSelected(m_tabIndex + 1);
    return true;
}

bool TabMapping::AdvTabSetTabMoved(int from, int to, const LockRequest &lock)
{
    trace::Scope scope(u"AdvTabSetTabMoved");
    if (from < 0 || to < 0 || from >= m_numberOfPages || to >= m_numberOfPages || from == to)
        return false;
    m_tabIndex = to;
    if (!lockGranted(lock)) {
        m_tabIndex = from;
        return false;
    }
    const int d = to > from ? to - from : from - to;
    if (d == 1) {
        PageTauschen(from, to);
    } else if (to > from) {
        for (int i = 0; i <= d - 2; ++i)
            PageTauschen(from + i, from + i + 1);
        PageTauschen(to - 1, to);
    } else {
        for (int i = 0; i <= d - 2; ++i)
            PageTauschen(from - i, from - i - 1);
        PageTauschen(to + 1, to);
    }
    return true;
}

bool TabMapping::ScrollBarChange(int position)
{
    if (position == m_tabIndex + 1 || m_numberOfPages == 1)
        return false;
    return selectTab(position - 1);
}

TabMapping::RenameResult TabMapping::finishPageRename(int renamedTabIndex, const QString &text)
{
    RenameResult result;
    if (renamedTabIndex < 0 || renamedTabIndex >= m_numberOfPages || text == caption(renamedTabIndex))
        return result;
    const QString name = text.isEmpty() ? kNoName : text;
    m_captions[renamedTabIndex] = name;
    result.changed = true;
    result.page = m_tabToPage[renamedTabIndex];
    result.fillTitle = name != kNoName;
    return result;
}

QString TabMapping::invariantError() const
{
    if (m_numberOfPages < 1 || m_numberOfPages > kMaxPages)
        return QStringLiteral("numberOfPages %1 outside 1..50").arg(m_numberOfPages);
    if (m_captions.size() != m_numberOfPages)
        return QStringLiteral("%1 captions for %2 pages").arg(m_captions.size()).arg(m_numberOfPages);
    if (m_tabIndex < 0 || m_tabIndex >= m_numberOfPages)
        return QStringLiteral("tab %1 selected of %2").arg(m_tabIndex).arg(m_numberOfPages);
    std::array<bool, kMaxPages> seen{};
    for (int t = 0; t < kMaxPages; ++t) {
        const int page = m_tabToPage[t];
        if (page < 0 || page >= kMaxPages || seen[page])
            return QStringLiteral("tabToPage is no permutation at tab %1").arg(t);
        seen[page] = true;
    }
    return {};
}

QString TabMapping::viewError(int shownNotebookPage, int scrollBarPosition, int stripTabCount) const
{
    if (shownNotebookPage != shownPage())
        return QStringLiteral("notebook shows page %1, tab %2 wants %3")
            .arg(shownNotebookPage)
            .arg(m_tabIndex)
            .arg(shownPage());
    if (scrollBarPosition != scrollPosition())
        return QStringLiteral("scroll bar at %1, tab %2 selected").arg(scrollBarPosition).arg(m_tabIndex);
    if (stripTabCount != m_numberOfPages)
        return QStringLiteral("strip holds %1 tabs for %2 pages").arg(stripTabCount).arg(m_numberOfPages);
    return {};
}

PageMenuState pageMenuState(int numberOfPages, bool freeformMode, bool fullPageView, bool clipboardHoldsPage)
{
    PageMenuState s;
    const bool free = !freeformMode && !fullPageView;
    s.rename = !freeformMode;
    s.deletePage = free && numberOfPages >= 2;
    s.copyPage = free;
    s.insertPage = free && numberOfPages < kMaxPages;
    s.pageDesign = free;
    s.freeformDesign = free;
    s.pastePage = s.insertPage && clipboardHoldsPage;
    return s;
}

bool pageAreaMenuEnabled(bool freeformMode, bool fullPageView)
{
    return !freeformMode && !fullPageView;
}

QString insertPageHint(bool active)
{
    if (active)
        return QStringLiteral("Insert a new Page [CTRL + E]");
    return QStringLiteral("It is not possible to insert a new Page\r\nThe maximum of %1 Pages has been reached.")
        .arg(kMaxPages);
}

QString deletePageHint(bool active)
{
    if (active)
        return QStringLiteral("Delete the actual Page [CTRL + W]");
    return QStringLiteral("The last Page can not be deleted, because\r\nat least one Page has to remain.");
}

} // namespace lc
