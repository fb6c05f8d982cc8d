#include "RecentPages.h"

namespace lc::workspace {

void RecentPages::shown(int pageNumber)
{
    m_order.removeOne(pageNumber);
    m_order.prepend(pageNumber);
    while (m_order.size() > kKeptEditedPages)
        m_order.removeLast();
}

bool RecentPages::keeps(int pageNumber, bool hasUndoHistory) const
{
    const qsizetype rank = m_order.indexOf(pageNumber);
    if (rank < 0)
        return false;
    return rank < kKeptPages || (hasUndoHistory && rank < kKeptEditedPages);
}

} // namespace lc::workspace
