#include "SearchController.h"

#include "AppContext.h"
#include "Artwork.h"
#include "CategorySession.h"
#include "MainWindow.h"
#include "PagesController.h"

#include "base/Messages.h"
#include "base/Trace.h"
#include "pagemodel/ElementNames.h"
#include "richtext/RtfTextScan.h"
#include "richtext/TextMatch.h"
#include "storage/ColumnFile.h"
#include "storage/FileOperations.h"
#include "storage/WriteLocks.h"
#include "workspace/ConflictCopySearch.h"
#include "workspace/Elements.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/SearchPreCheck.h"
#include "workspace/SearchPreCheckAhead.h"
#include "workspace/SearchRules.h"
#include "workspace/TabStrip.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QTextCursor>

#include <utility>

namespace lc::shell {

using workspace::LineElement;
using workspace::Notebook;
using workspace::TextFieldElement;

namespace {

const QColor kBoxText(0, 0, 0);
const QColor kBoxBackground(255, 255, 255);
const QColor kHitText(0, 128, 0);
const QColor kEndText(255, 0, 0);
const QColor kFocusBackground(166, 202, 240);

// How many characters of a line after the last hit are looked at.
constexpr qsizetype kLineLookAhead = 255;

} // namespace

SearchController::SearchController(AppContext &context, PagesController &pages, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_pages(pages)
    , m_ahead(std::make_unique<SearchPreCheckAhead>())
{
    MainWindow &w = m_ctx.window;
    QLineEdit *box = w.searchBox();
    box->installEventFilter(this);
    connect(box, &QLineEdit::textChanged, this, [this] { edtSearchBoxChange(); });
    w.startSearchIcon()->setToolTip(QStringLiteral("Start search [F3]"));
    w.quitSearchIcon()->setToolTip(QStringLiteral("Stop the running search (ESC)"));
    connect(w.startSearchIcon(), &IconButton::activated, this, [this] {
        if (!m_ctx.window.searchBox()->text().isEmpty())
            StartSearchClick();
    });
    connect(w.quitSearchIcon(), &IconButton::activated, this, &SearchController::JvImageQuitSearchClick);
    connect(w.tabStripWidget(), &AdvTabSet::mouseReleased, this, [this] {
        if (m_ctx.window.searchBox()->isVisible())
            edtSearchBoxChange();
    });
    connect(&w.notebook(), &Notebook::lineMousePressed, this,
            [this](QWidget *element, QMouseEvent *event) { ctlDescriptionMouseDown(element, event->button()); });
    connect(&m_ctx.session, &CategorySession::categorySelecting, this, &SearchController::edtSearchBoxChange);

    edtSearchBoxChange();
}

SearchController::~SearchController() = default;

QString SearchController::searchText() const
{
    return m_ctx.window.searchBox()->text();
}

void SearchController::startOrContinue()
{
    if (freeformMode && freeformMode())
        return;
    if (searchText().isEmpty()) {
        focusSearchBox(true);
        return;
    }
    if (m_searchState != 1)
        StartSearchClick();
}

void SearchController::focusSearchBox(bool colour)
{
    if (m_searchState == 1 || !m_ctx.window.isVisible())
        return;
    QLineEdit *box = m_ctx.window.searchBox();
    box->setFocus(Qt::ShortcutFocusReason);
    box->selectAll();
    m_boxClickSelects = false;
    if (colour)
        setBoxColours(box->palette().color(QPalette::Text), kFocusBackground);
}

void SearchController::StartSearchClick()
{
    trace::Scope scope(u"StartSearchClick");
    m_ctx.locks.testColumnsTimestampAndReloadIfChanged();
    switch (m_searchState) {
    case 0:
        initNewSearch();
        continueSearch();
        break;
    case 2:
        continueSearch();
        break;
    default:
        break;
    }
}

void SearchController::JvImageQuitSearchClick()
{
    trace::search(u"stop");
    m_stopRequested = true;
    m_searchState = 0;
}

void SearchController::edtSearchBoxChange()
{
    setBoxColours(kBoxText, kBoxBackground);
    m_searchState = 0;
    m_ctx.window.startSearchIcon()->setActive(!searchText().isEmpty());
}

void SearchController::resetSearchState()
{
    m_searchState = 0;
}

void SearchController::ctlDescriptionMouseDown(QWidget *, Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        m_searchState = 0;
}

void SearchController::setBoxColours(const QColor &text, const QColor &background)
{
    QLineEdit *box = m_ctx.window.searchBox();
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, background);
    box->setPalette(palette);
}

void SearchController::showHitInBox()
{
    setBoxColours(kHitText, m_ctx.window.searchBox()->palette().color(QPalette::Base));
}

void SearchController::initNewSearch()
{
    trace::Scope scope(u"initNewSearch");
    try {
        m_ctx.leaveSpecialModes();
        m_ctx.session.SaveCategory();
        if (searchText().isEmpty())
            m_ctx.window.searchBox()->setText(QStringLiteral(" "));
        m_stopRequested = false;
        m_walkedPageHidden = false;
        TabMapping &tabs = m_ctx.window.tabs();
        m_currentSearchElement = firstElementOfShownPage();
        setSelectionStartZero(m_currentSearchElement);
        m_findPageCounter = 0;
        m_searchStartCategory = m_ctx.session.currentCategory();
        m_searchStartTab = tabs.tabIndex();

        m_progress = 0;
        m_ctx.window.searchProgressBar()->setValue(0);
        Notebook &notebook = m_ctx.window.notebook();
        for (int t = 0; t < tabs.numberOfPages(); ++t) {
            const int page = tabs.tabToPage(t) + 1;
            for (int m = 1; m <= kMaxFields; ++m) {
                // Fields not made yet start at zero when the walk reaches them.
                TextFieldElement *field = notebook.existingTextField(pagemodel::textFieldName(page, m));
                if (!field)
                    break;
                setSelectionStartZero(field);
            }
        }
    } catch (...) {
        messages::showBugReport(u"initNewSearch");
    }
}

void SearchController::continueSearch()
{
    MainWindow &w = m_ctx.window;
    const QHash<QString, QRect> bounds = pagemodel::placeWindowControls(w.layoutValues());
    QProgressBar *progress = w.searchProgressBar();
    progress->setGeometry(bounds.value(QStringLiteral("edtSearchBox")));
    w.quitSearchIcon()->setGeometry(bounds.value(QStringLiteral("JvPanelQuitSearch")));
    // The caption is the search text as it is; a percent sign in it is no placeholder.
    progress->setFormat(QString(searchText()).replace(u'%', QStringLiteral("%%")));
    progress->setValue(m_progress);
    const bool typedInBox = QApplication::focusWidget() == w.searchBox();
    w.searchBox()->hide();
    progress->show();
    w.quitSearchIcon()->show();
    m_searchState = 1;
    m_eventClock.start();
    // While the walk tests the category on screen, the files of the categories after it (up to
    // the start category) are checked on worker threads. The answers are dropped when this run
    // ends, so nothing the user does while the search is paused can make one stale.
    QStringList ahead;
    for (int p = m_ctx.session.currentCategory() % 20 + 1; p != m_searchStartCategory && ahead.size() < 19;
         p = p % 20 + 1)
        ahead.append(dataFolder() + categoryFileName(p));
    m_ahead->start(searchText(), ahead);
    while (m_searchState == 1)
        performSearchInFields();
    m_ahead->cancel();
    // However the walk ended, the window shows the page it had reached.
    showWalkedPage();
    progress->hide();
    w.searchBox()->show();
    w.quitSearchIcon()->hide();
    if (!m_conflictCopyHits.isEmpty())
        messages::information(std::exchange(m_conflictCopyHits, QString()));
    // The box gave the keyboard away while it was hidden. Unless a hit in a field or line took
    // it, it comes back, so that F3 or Enter goes on from there.
    const QWidget *focus = QApplication::focusWidget();
    if (typedInBox && (!focus || !w.notebook().isAncestorOf(focus)))
        w.searchBox()->setFocus(Qt::OtherFocusReason);
    trace::search(QStringLiteral("paused %1 category %2 tab %3")
                      .arg(m_searchState)
                      .arg(m_ctx.session.currentCategory())
                      .arg(w.tabs().tabIndex()));
}

void SearchController::performSearchInFields()
{
    QWidget *element = m_currentSearchElement;
    if (!element) {
        m_searchState = 0;
        return;
    }
    if (element != pageWithoutHit() && isShownOnItsPage(element) && selectSearchWord(element, searchText())) {
        m_searchState = 2;
        showHitInBox();
        return;
    }
    m_searchState = 1;
    m_currentSearchElement = getNextFindFieldForSearch(element);
    setSelectionStartZero(m_currentSearchElement);
    // Stopped, or reset meanwhile (another category chosen, the box edited): nothing more to test.
    if (m_searchState != 1)
        return;
    if (m_findPageCounter > m_ctx.window.tabs().numberOfPages() - 1) {
        m_findPageCounter = 0;
        findAndSelectNextCategory();
        m_newPageEntered = true;
    }
    if (m_newPageEntered && m_searchState != 2) {
        const TabMapping &tabs = m_ctx.window.tabs();
        if (containsRuleA(tabs.caption(tabs.tabIndex()), searchText())) {
            showWalkedPage();
            trace::search(
                QStringLiteral("hit page %1 tab %2").arg(m_ctx.session.currentCategory()).arg(tabs.tabIndex()));
            m_searchState = 2;
            showHitInBox();
        }
        m_newPageEntered = false;
    }
}

QWidget *SearchController::getNextFindFieldForSearch(QWidget *element)
{
    Notebook &notebook = m_ctx.window.notebook();
    QWidget *next = nullptr;
    const int page = Notebook::getPageNumberOfLeafcupboardElement(element);
    if (element == pageWithoutHit()) {
        // nothing on this page: on to the next one
    } else if (qobject_cast<TextFieldElement *>(element)) {
        next = notebook.getNextElementOfPage(element);
    } else if (element->objectName() == pagemodel::titleLineName(page)) {
        next = notebook.getFirstFieldElementOfPage(page);
    } else {
        next = notebook.textField(pagemodel::textFieldName(page, Notebook::getNumberOfLeafcupboardElement(element)));
    }
    letEventsThrough();
    // A stop, or anything that ended the run meanwhile (another category chosen, an edit of the
    // box), leaves the page as it is.
    if (m_stopRequested || m_searchState != 1 || next)
        return next;

    TabMapping &tabs = m_ctx.window.tabs();
    try {
        selectTabOfWalk(tabs.tabIndex() > tabs.numberOfPages() - 2 ? 0 : tabs.tabIndex() + 1);
    } catch (...) {
        messages::showBugReportWithHead(u"TabIndex Exception in getNextFindFieldForSearch: ");
    }
    ++m_findPageCounter;
    m_newPageEntered = true;
    return firstElementOfWalkedPage();
}

void SearchController::findAndSelectNextCategory()
{
    trace::Scope scope(u"findAndSelectNextCategory");
    // Edits made while the search was paused are written before another category is loaded.
    m_ctx.session.SaveCategory();
    // The position being tested; the category on screen changes only when one is loaded, so a
    // stop while categories are skipped leaves the shown category current.
    int position = m_ctx.session.currentCategory();
    bool chosen = false;
    while (!chosen && m_searchState == 1 && !m_stopRequested) {
        position = position >= 20 ? 1 : position + 1;
        if (position == m_searchStartCategory) {
            chosen = true;
            loadCategoryOfWalk(position);
            TabMapping &tabs = m_ctx.window.tabs();
            try {
                selectTabOfWalk(m_searchStartTab < tabs.numberOfPages() ? m_searchStartTab : 0);
                showWalkedPage();
            } catch (...) {
                messages::showBugReportWithHead(u"TabIndex Exception in findAndSelectNextCategory: ");
            }
            m_currentSearchElement = firstElementOfShownPage();
            setSelectionStartZero(m_currentSearchElement);
            QApplication::beep();
            trace::search(QStringLiteral("end %1 tab %2").arg(position).arg(tabs.tabIndex()));
            setBoxColours(kEndText, kBoxBackground);
            m_searchState = 0;
            searchConflictCopiesAtTheEnd();
            break;
        }
        // Shown when the walk next lets events through: the bar repaints the window on every new
        // value, which costs more than a check.
        m_progress = m_progress >= 90 ? 100 : m_progress + 5;
        if (checkCategoryForSearchWord(position, searchText())) {
            chosen = true;
            loadCategoryOfWalk(position);
            selectTabOfWalk(0);
            turnToWalkedPage();
            m_currentSearchElement = firstElementOfWalkedPage();
            setSelectionStartZero(m_currentSearchElement);
            if (containsRuleA(m_ctx.session.getCategoryName(), searchText())) {
                showWalkedPage();
                trace::search(QStringLiteral("hit category %1").arg(position));
                m_searchState = 2;
                showHitInBox();
            }
            break;
        }
        letEventsThrough();
    }
}

void SearchController::searchConflictCopiesAtTheEnd()
{
    // Conflict copies of categories hold notes too. They are not categories the walk could
    // show, so the hits are told when the walk has ended.
    const QString folder = dataFolder();
    const QList<ConflictCopySearchHit> hits = searchConflictCopies(folder, searchText());
    if (hits.isEmpty())
        return;
    trace::search(QStringLiteral("hit in %1 conflict copies").arg(hits.size()));
    m_conflictCopyHits = conflictCopySearchMessage(folder, searchText(), hits, [this](int position) {
        return m_ctx.column.column.columnCategories[std::size_t(position - 1)].categoryName;
    });
}

bool SearchController::checkCategoryForSearchWord(int position, const QString &text)
{
    const QString name = m_ctx.column.column.columnCategories[std::size_t(position - 1)].categoryName;
    return containsRuleA(name, text) || m_ahead->mayHold(dataFolder() + categoryFileName(position), text);
}

bool SearchController::selectSearchWord(QWidget *element, const QString &text)
{
    if (text.isEmpty())
        return false;
    qsizetype found = -1;
    if (auto *field = qobject_cast<TextFieldElement *>(element)) {
        if (!field->isLoaded()) {
            // A field nobody has looked at yet is tested on its stored bytes; only a possible
            // hit makes it lay its text out.
            if (scannerFor(text).scan(field->pendingRtf()) == richtext::RtfScanResult::NoMatch)
                return false;
            field->ensureLoaded();
        }
        const QTextCursor cursor = field->textCursor();
        const int from = cursor.hasSelection() ? cursor.selectionEnd() : 0;
        found = richtext::findInDocument(*field->document(), text, from);
        if (found < 0)
            return false;
        showWalkedPage();
        QTextCursor select(field->document());
        select.setPosition(int(found));
        select.setPosition(int(found + text.size()), QTextCursor::KeepAnchor);
        field->setFocus(Qt::OtherFocusReason);
        field->setTextCursor(select);
        field->ensureCursorVisible();
    } else if (auto *line = qobject_cast<LineElement *>(element)) {
        const qsizetype from = line->hasSelectedText() ? line->selectionStart() + line->selectionLength() : 0;
        const QString all = line->text();
        const QStringView looked =
            from > 0 ? QStringView(all).left(qMin(all.size(), from + kLineLookAhead)) : QStringView(all);
        found = indexOfRuleA(looked, text, from);
        if (found < 0)
            return false;
        showWalkedPage();
        line->setFocus(Qt::OtherFocusReason);
        line->setSelection(int(found), int(text.size()));
    } else {
        return false;
    }
    trace::search(QStringLiteral("hit %1 tab %2 %3 %4 %5")
                      .arg(m_ctx.session.currentCategory())
                      .arg(m_ctx.window.tabs().tabIndex())
                      .arg(element->objectName())
                      .arg(found)
                      .arg(text.size()));
    return true;
}

void SearchController::letEventsThrough()
{
    if (processPendingEvents) {
        processPendingEvents();
        return;
    }
    // Serving the event queue costs more than a step of the walk: on a short clock the stop
    // icon, Escape and the progress bar still act at once, and the walk runs at full speed.
    if (m_eventClock.isValid() && !m_eventClock.hasExpired(kEventIntervalMs))
        return;
    m_ctx.window.searchProgressBar()->setValue(m_progress);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_eventClock.start();
}

void SearchController::selectTabOfWalk(int tab)
{
    if (m_ctx.window.tabs().selectTab(tab))
        m_walkedPageHidden = true;
}

void SearchController::turnToWalkedPage()
{
    if (std::exchange(m_walkedPageHidden, false))
        m_pages.advTabSetClick(); // shows the selected tab's page
}

void SearchController::showWalkedPage()
{
    turnToWalkedPage();
    if (std::exchange(m_pageAreaHidden, false))
        m_ctx.window.notebook().show();
}

void SearchController::loadCategoryOfWalk(int position)
{
    // Hidden, the page area lays out no fields while the category loads: the walk shows only
    // the page where it stops, and its fields are read then.
    if (!std::exchange(m_pageAreaHidden, true))
        m_ctx.window.notebook().hide();
    m_ctx.session.setCurrentCategory(position);
    m_ctx.window.arrangeCategoryButtons();
    m_ctx.session.LoadCategory();
    ++m_categoriesLoaded;
}

bool SearchController::isShownOnItsPage(QWidget *element)
{
    const QWidget *page = m_ctx.window.notebook().notebookPage(Notebook::getPageNumberOfLeafcupboardElement(element));
    return page && element->isVisibleTo(page);
}

void SearchController::setSelectionStartZero(QWidget *element)
{
    if (auto *field = qobject_cast<TextFieldElement *>(element)) {
        // A field not laid out yet has no selection to clear.
        if (!field->isLoaded())
            return;
        QTextCursor cursor = field->textCursor();
        cursor.setPosition(0);
        field->setTextCursor(cursor);
    } else if (auto *line = qobject_cast<LineElement *>(element)) {
        line->setCursorPosition(0);
        line->deselect();
    }
}

QWidget *SearchController::pageWithoutHit()
{
    return &m_ctx.window.notebook();
}

QWidget *SearchController::firstElementOfWalkedPage()
{
    // A page whose widgets were never built is tested on its model: only a page that may hold the
    // text is built and walked element by element. One that cannot is passed as a whole.
    const int page = m_ctx.window.tabs().shownPage() + 1;
    if (const CategoryPage *model = m_ctx.window.notebook().unbuiltPage(page)) {
        if (!categoryPageMayHold(*model, searchText(), scannerFor(searchText())))
            return pageWithoutHit();
    }
    return firstElementOfShownPage();
}

richtext::RtfTextScanner &SearchController::scannerFor(const QString &text)
{
    if (m_scannerText != text || !m_scanner) {
        m_scanner = std::make_unique<richtext::RtfTextScanner>(text);
        m_scannerText = text;
    }
    return *m_scanner;
}

QWidget *SearchController::firstElementOfShownPage()
{
    return m_ctx.window.notebook().getFirstElementOfPage(m_ctx.window.tabs().shownPage() + 1);
}

bool SearchController::eventFilter(QObject *watched, QEvent *event)
{
    QLineEdit *box = m_ctx.window.searchBox();
    if (watched != box)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        // The box's own keys, for what the window's keys left (edtSearchBoxKeyDown).
        if (freeformMode && freeformMode())
            return false;
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        const int key = keyEvent->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!box->text().isEmpty() && m_searchState != 1)
                StartSearchClick();
            return true;
        }
        if (key == Qt::Key_Down && keyEvent->modifiers() == Qt::NoModifier) {
            if (QWidget *first = firstElementOfShownPage())
                first->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return false;
    }
    case QEvent::FocusIn:
        m_boxClickSelects = static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason;
        return false;
    case QEvent::FocusOut:
        m_boxClickSelects = false;
        setBoxColours(box->palette().color(QPalette::Text), kBoxBackground);
        return false;
    case QEvent::MouseButtonRelease:
        if (m_boxClickSelects) {
            m_boxClickSelects = false;
            box->selectAll();
        }
        return false;
    default:
        return false;
    }
}

} // namespace lc::shell
