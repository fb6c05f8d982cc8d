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
#include "workspace/Elements.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/SearchPreCheck.h"
#include "workspace/SearchRules.h"
#include "workspace/TabStrip.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QShortcut>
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

bool isElement(const QObject *object)
{
    return qobject_cast<const LineElement *>(object) || qobject_cast<const TextFieldElement *>(object);
}

} // namespace

SearchController::SearchController(AppContext &context, PagesController &pages, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_pages(pages)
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

    const auto key = [&w](const QKeySequence &sequence) {
        auto *shortcut = new QShortcut(sequence, &w);
        shortcut->setContext(Qt::WindowShortcut);
        return shortcut;
    };
    connect(key(QKeySequence(Qt::Key_F3)), &QShortcut::activated, this, &SearchController::startOrContinue);
    connect(key(QKeySequence(Qt::ALT | Qt::Key_F)), &QShortcut::activated, this, &SearchController::startOrContinue);
    connect(key(QKeySequence(Qt::Key_F4)), &QShortcut::activated, this, [this] {
        if (!freeformMode || !freeformMode())
            focusSearchBox(true);
    });
    // Escape during a run and Enter in an element while paused reach the search before the
    // window's own shortcuts and the element's typing.
    qApp->installEventFilter(this);
    edtSearchBoxChange();
}

SearchController::~SearchController()
{
    qApp->removeEventFilter(this);
}

QString SearchController::searchText() const
{
    return m_ctx.window.searchBox()->text();
}

void SearchController::startOrContinue()
{
    if (freeformMode && freeformMode())
        return;
    if (searchText().isEmpty()) {
        focusSearchBox(false);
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
    w.searchBox()->hide();
    progress->show();
    progress->repaint();
    w.quitSearchIcon()->show();
    m_searchState = 1;
    while (m_searchState == 1)
        performSearchInFields();
    // However the walk ended, the window shows the page it had reached.
    showWalkedPage();
    progress->hide();
    w.searchBox()->show();
    w.quitSearchIcon()->hide();
    m_escapeClaimed = false;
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
    if (isShownOnItsPage(element) && selectSearchWord(element, searchText())) {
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
    if (qobject_cast<TextFieldElement *>(element)) {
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
    return firstElementOfShownPage();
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
    QProgressBar *progress = m_ctx.window.searchProgressBar();
    while (!chosen && m_searchState == 1 && !m_stopRequested) {
        position = position >= 20 ? 1 : position + 1;
        if (position == m_searchStartCategory) {
            chosen = true;
            m_ctx.session.setCurrentCategory(position);
            m_ctx.window.arrangeCategoryButtons();
            m_ctx.session.LoadCategory();
            ++m_categoriesLoaded;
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
            break;
        }
        m_progress = m_progress >= 90 ? 100 : m_progress + 5;
        progress->setValue(m_progress);
        progress->repaint();
        if (checkCategoryForSearchWord(position, searchText())) {
            chosen = true;
            m_ctx.session.setCurrentCategory(position);
            m_ctx.window.arrangeCategoryButtons();
            m_ctx.session.LoadCategory();
            ++m_categoriesLoaded;
            selectTabOfWalk(0);
            showWalkedPage();
            m_currentSearchElement = firstElementOfShownPage();
            setSelectionStartZero(m_currentSearchElement);
            if (containsRuleA(m_ctx.session.getCategoryName(), searchText())) {
                trace::search(QStringLiteral("hit category %1").arg(position));
                m_searchState = 2;
                showHitInBox();
            }
            break;
        }
        letEventsThrough();
    }
}

bool SearchController::checkCategoryForSearchWord(int position, const QString &text)
{
    const QString name = m_ctx.column.column.columnCategories[std::size_t(position - 1)].categoryName;
    return lc::checkCategoryForSearchWord(dataFolder() + categoryFileName(position), text, name);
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
            if (m_scannerText != text || !m_scanner) {
                m_scanner = std::make_unique<richtext::RtfTextScanner>(text);
                m_scannerText = text;
            }
            if (m_scanner->scan(field->pendingRtf()) == richtext::RtfScanResult::NoMatch)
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
    if (processPendingEvents)
        processPendingEvents();
    else
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void SearchController::selectTabOfWalk(int tab)
{
    if (m_ctx.window.tabs().selectTab(tab))
        m_walkedPageHidden = true;
}

void SearchController::showWalkedPage()
{
    if (std::exchange(m_walkedPageHidden, false))
        m_pages.advTabSetClick(); // shows the selected tab's page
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

QWidget *SearchController::firstElementOfShownPage()
{
    return m_ctx.window.notebook().getFirstElementOfPage(m_ctx.window.tabs().shownPage() + 1);
}

bool SearchController::handleElementKey(QWidget *element, int key, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(element);
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && m_searchState == 2 && !(modifiers & Qt::ShiftModifier)) {
        StartSearchClick();
        return true;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F3:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
        break;
    default:
        // Typing in an element ends a paused search: the next start begins from there.
        m_searchState = 0;
        break;
    }
    return false;
}

bool SearchController::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::FocusIn
        && type != QEvent::FocusOut && type != QEvent::MouseButtonRelease)
        return false;
    QLineEdit *box = m_ctx.window.searchBox();
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        const int key = keyEvent->key();
        if (key == Qt::Key_Escape && (m_searchState == 1 || m_escapeClaimed)) {
            // A running search takes Escape: it stops the search and nothing else (no exit, no
            // minimising).
            if (type == QEvent::ShortcutOverride) {
                m_escapeClaimed = true;
                event->accept();
            } else {
                m_escapeClaimed = false;
                JvImageQuitSearchClick();
            }
            return true;
        }
        if (type != QEvent::KeyPress)
            return false;
        if (watched == box) {
            if (freeformMode && freeformMode())
                return false;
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
        if (isElement(watched) && static_cast<QWidget *>(watched)->window() == &m_ctx.window)
            return handleElementKey(static_cast<QWidget *>(watched), key, keyEvent->modifiers());
        return false;
    }
    if (watched != box)
        return false;
    if (type == QEvent::FocusIn) {
        m_boxClickSelects = static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason;
    } else if (type == QEvent::FocusOut) {
        m_boxClickSelects = false;
        setBoxColours(box->palette().color(QPalette::Text), kBoxBackground);
    } else if (type == QEvent::MouseButtonRelease && m_boxClickSelects) {
        m_boxClickSelects = false;
        box->selectAll();
    }
    return false;
}

} // namespace lc::shell
