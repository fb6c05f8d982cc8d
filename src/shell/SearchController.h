#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace lc {
class SearchPreCheckAhead;
}
namespace lc::richtext {
class RtfTextScanner;
}

namespace lc::shell {

struct AppContext;
class PagesController;

// Searching the notes: the search box of the window with its start and stop icons, a walk from
// the page on screen through the pages of the category and then through the other categories in
// column order, pausing at every hit; the search box's own keys. Categories that are not on
// screen are tested from their files first (on worker threads, ahead of the walk); only one that
// may hold the text is loaded. The walk runs on the window's thread and lets pending events
// through every few milliseconds, so the stop icon and Escape end it at once.
class SearchController final : public QObject
{
    Q_OBJECT

public:
    SearchController(AppContext &context, PagesController &pages, QObject *parent = nullptr);
    ~SearchController() override;

    // 0 no search (the next start begins a new one), 1 running, 2 paused at a hit.
    int searchState() const { return m_searchState; }

    // The commands the keyboard table calls.
    // F3 and Alt+F: start or continue when the box holds text, else put the focus into the box.
    void startOrContinue();
    // F4 (and F3 with an empty box): focus the box, select its text; colour marks it as the
    // key's doing.
    void focusSearchBox(bool colour);
    // The start icon, Enter in the box, Enter in an element while paused.
    void StartSearchClick();
    // The stop icon and Escape during a run.
    void JvImageQuitSearchClick();

    // The search box's change handler, also called by others to reset the search.
    void edtSearchBoxChange();
    // searchState := 0: the next start begins a new search (a key in an element).
    void resetSearchState();
    // A mouse press in a title or description line: the left button resets the search.
    void ctlDescriptionMouseDown(QWidget *element, Qt::MouseButton button);

    // Whether freeform mode is on (the box's keys then do nothing). Wired by the main controller.
    std::function<bool()> freeformMode;
    // Runs after every element step and after every category tested from its file, in place
    // of letting pending events through when set. For tests.
    std::function<void()> processPendingEvents;

    // The element the search is looking at (the hit's element while paused), or none.
    QWidget *currentSearchElement() const { return m_currentSearchElement; }
    // How many categories the walk has loaded since the controller was made.
    int categoriesLoaded() const { return m_categoriesLoaded; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initNewSearch();
    void continueSearch();
    void performSearchInFields();
    QWidget *getNextFindFieldForSearch(QWidget *element);
    void findAndSelectNextCategory();
    bool selectSearchWord(QWidget *element, const QString &text);
    bool checkCategoryForSearchWord(int position, const QString &text);
    // At the end of a walk: the conflict copies that hold the text, told once the walk is over.
    void searchConflictCopiesAtTheEnd();

    void letEventsThrough();
    // The walk turns pages in the tab model only; the window shows a page when the walk stops on
    // it. Showing a page lays out the text of all its fields, which is what a walk over many
    // pages must not wait for: fields are tested on their stored text until one holds a hit.
    void selectTabOfWalk(int tab);
    void showWalkedPage();
    // The page the walk reached becomes the tab set's current page; the page area may stay hidden.
    void turnToWalkedPage();
    void loadCategoryOfWalk(int position);
    bool isShownOnItsPage(QWidget *element);
    void setSelectionStartZero(QWidget *element);
    QWidget *firstElementOfShownPage();
    // The first element of the page the walk turned to, or pageWithoutHit() for a page that is
    // still a model and cannot hold the text.
    QWidget *firstElementOfWalkedPage();
    // Stands for a whole page in the walk (never an element of a page).
    QWidget *pageWithoutHit();
    richtext::RtfTextScanner &scannerFor(const QString &text);
    void showHitInBox();
    void setBoxColours(const QColor &text, const QColor &background);
    QString searchText() const;

    AppContext &m_ctx;
    PagesController &m_pages;

    int m_searchState = 0;
    bool m_stopRequested = false;
    QPointer<QWidget> m_currentSearchElement;
    int m_findPageCounter = 0;
    int m_searchStartCategory = 1;
    int m_searchStartTab = 0;
    bool m_newPageEntered = false;
    bool m_walkedPageHidden = false;
    bool m_pageAreaHidden = false; // hidden while the walk loads categories
    int m_progress = 0;
    bool m_boxClickSelects = false;
    // When the walk last served the event queue.
    QElapsedTimer m_eventClock;
    static constexpr int kEventIntervalMs = 25;
    int m_categoriesLoaded = 0;
    // What to tell about hits in conflict copies when the walk has ended.
    QString m_conflictCopyHits;
    // The text-field scanner of the running search, prepared once per search text.
    QString m_scannerText;
    std::unique_ptr<richtext::RtfTextScanner> m_scanner;
    // The file checks of the categories the walk will reach.
    std::unique_ptr<SearchPreCheckAhead> m_ahead;
};

} // namespace lc::shell
