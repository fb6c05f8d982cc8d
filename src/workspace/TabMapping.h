#pragma once

#include "storage/PageDesigns.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace lc {

// Asked before a change of the current category; false refuses the change (lockActualCategory).
using LockRequest = std::function<bool()>;

// The pages of the current category as the tab strip shows them: which notebook page each tab
// position shows (tabToPage), the tab captions, the number of pages and the selected tab.
//
// Pages never move between notebook pages; reordering only swaps entries of tabToPage, so it
// stays a permutation of 0..49 and the controls of unused notebook pages are reused by the next
// insert. The window mirrors this model onto the strip, the notebook and the scroll bar: after
// every operation the notebook shows shownPage(), the scroll bar stands at scrollPosition() and
// the strip holds captions().
class TabMapping
{
public:
    TabMapping();

    int numberOfPages() const { return m_numberOfPages; }
    int tabIndex() const { return m_tabIndex; }
    const std::array<int, kMaxPages> &tabToPage() const { return m_tabToPage; }
    int tabToPage(int tab) const;
    const QStringList &captions() const { return m_captions; }
    QString caption(int tab) const { return m_captions.value(tab); }
    void setCaption(int tab, const QString &caption);

    // The position t whose tabToPage[t] is page (the last such one); 0 when there is none.
    int notebookToTab(int page) const;
    // The notebook page the selected tab shows, and the scroll bar position that goes with it.
    int shownPage() const { return m_tabToPage[m_tabIndex]; }
    int scrollPosition() const { return m_tabIndex + 1; }
    int scrollMaximum() const { return m_numberOfPages; }

    // Selecting from the program; false for a position outside the strip.
    bool selectTab(int tab);

    // A cleared notebook (every load): two pages named "-", tab 0, identity mapping.
    void clearWholeCategory();
    // After a load: tab t holds the t-th page of the file, shown by notebook page t.
    bool loadPages(const QStringList &captions);

    // Adds empty-captioned tabs at the end or drops tabs from the end. Adding selects tab 0, as
    // the strip does; dropping the selected tab selects the new last one. Outside 1..50 it shows
    // "Error! Invalid Page Number!" and changes nothing.
    bool setNumberOfPagesAndTabs(int n);
    void clearAllPageNames();

    // Swaps the pages at two tab positions (mapping and captions); the selection stays.
    bool PageTauschen(int i, int j);

    // Inserts a page right after the selected one and selects it. Returns the notebook page the
    // new page uses, which the caller lays out with ONE_FIELD and clears; nothing when the lock
    // is refused or there are 50 pages already.
    std::optional<int> InsertPage(const LockRequest &lock);

    // Deletes the selected page; the cleared page walks to the end and its tab is dropped.
    // isPageEmpty(notebook page) decides whether to ask "Do you really want to delete the
    // Page '%s'?". Returns the notebook page to clear, or nothing when nothing was deleted.
    std::optional<int> mnuDeletePageClick(const LockRequest &lock, const std::function<bool(int page)> &isPageEmpty);

    bool MovePageLeftWithKey(const LockRequest &lock);
    bool MovePageRightWithKey(const LockRequest &lock);

    // A finished tab drag: the strip has selected to and reports from and to. The dragged page
    // lands at to and the pages between shift by one towards from. When the lock is refused the
    // order stays and the selection goes back to from, the page that is still shown.
    bool AdvTabSetTabMoved(int from, int to, const LockRequest &lock);

    // The scroll bar moved to position (1-based); true when the selection changed.
    bool ScrollBarChange(int position);

    // The page branch of RenameFinished: an empty text becomes "-". Returns the notebook page
    // whose empty title line takes the text (not for "-"), or nothing when the caption did not
    // change or the title stays alone.
    struct RenameResult {
        bool changed = false;
        int page = -1;
        bool fillTitle = false;
    };
    RenameResult finishPageRename(int renamedTabIndex, const QString &text);

    bool canInsertPage() const { return m_numberOfPages < kMaxPages; }
    bool canDeletePage() const { return m_numberOfPages >= 2; }

    // Empty when the model is consistent, else what is wrong.
    QString invariantError() const;
    // Empty when the window shows what the model says, else what differs.
    QString viewError(int shownNotebookPage, int scrollBarPosition, int stripTabCount) const;

    // tabToPage := identity, for a fresh category layout; captions and count stay.
    void resetToIdentity();

private:
    void walkSelected(int targetTab);

    std::array<int, kMaxPages> m_tabToPage{};
    QStringList m_captions;
    int m_numberOfPages = 0;
    int m_tabIndex = 0;
};

// Enabling of the page menu (pmnPagesMenuOnPopup) and of the page area menu.
struct PageMenuState {
    bool rename = false;
    bool deletePage = false;
    bool copyPage = false;
    bool insertPage = false;
    bool pageDesign = false;
    bool freeformDesign = false;
    bool pastePage = false;
};
PageMenuState pageMenuState(int numberOfPages, bool freeformMode, bool fullPageView, bool clipboardHoldsPage);
// pmnNotebookPopup: both items of the page area menu.
bool pageAreaMenuEnabled(bool freeformMode, bool fullPageView);

// Hints of the insert and delete icons.
QString insertPageHint(bool active);
QString deletePageHint(bool active);

} // namespace lc
