#pragma once

#include <QList>

// Which built pages keep their elements. A built page of 64 fields costs about 3 MB of widgets,
// text layouts and formats; a page nobody has looked at for a few page changes gives them back
// and is built again from its model when it is next shown or used. The pages shown last stay
// built, so that stepping between neighbouring pages costs nothing and keeps everything;
// a page whose fields hold an undo history stays built a while longer.
namespace lc::workspace {

class RecentPages final
{
public:
    // The shown page and the two shown before it.
    static constexpr int kKeptPages = 3;
    // Pages whose elements hold an undo history, among the pages shown last.
    static constexpr int kKeptEditedPages = 8;
    // Pages released at one change of the shown page: one falls out of the kept ones at a time,
    // and the pages a search or another category left built go a few at a time, not in one
    // long pause.
    static constexpr int kReleasedAtOnce = 2;

    // Page N (notebook page number) was shown.
    void shown(int pageNumber);
    // No page counts as shown (the notebook was cleared for another category).
    void clear() { m_order.clear(); }
    // Whether page N keeps its elements; hasUndoHistory: one of them could undo or redo.
    bool keeps(int pageNumber, bool hasUndoHistory) const;
    // Most recently shown first.
    const QList<int> &order() const { return m_order; }

private:
    QList<int> m_order;
};

} // namespace lc::workspace
