/*
 * Keeps a notebook's pages as stacked widgets and finds each page's title line, captions
 * (description lines) and text fields by object name through a registry. A page can wait unbuilt
 * as a stored CategoryPage model or with a stale layout; m_waiting counts such pages, and the name
 * lookups (element, lineElement, textField) first let preparePage build or re-lay the page through
 * the m_preparer callback. Showing a page prepares it, records it in m_recent and may call
 * m_releaser. Releasing a page keeps caret, selection, scroll and focus in m_releasedViews and
 * deletes its elements; restoreViewOfPage puts that state back after the next build. Creating,
 * renaming and reordering elements keep the Tab order and screen-reader names in step with the
 * names.
 */
#include "Notebook.h"

#include "ElementAccessibility.h"
#include "Elements.h"
#include "ShownChildrenAccessibility.h"

#include "base/Messages.h"
#include "pagemodel/ElementNames.h"
#include "pagemodel/ReadingOrder.h"

#include <QApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextCursor>

#include <array>
#include <numeric>

namespace lc::workspace {

using namespace lc::pagemodel;

namespace {

// Builds an empty page whose object name and window title are both the caption for pageNumber;
// pageCaption later reads that title back.
QWidget *makeNotebookPage(int pageNumber)
{
    auto *page = new QWidget;
    page->setObjectName(notebookPageCaption(pageNumber));
    page->setWindowTitle(notebookPageCaption(pageNumber));
    page->setAutoFillBackground(false);
    return page;
}

// Point sizes below 1 are raised to 1, so a stored size of 0 or -3 gives a 1-point font rather
// than a size QFont does not accept.
QFont elementFont(const QString &family, int pointSize, bool bold)
{
    QFont font(family);
    font.setPointSize(qMax(1, pointSize));
    font.setBold(bold);
    return font;
}

} // namespace

Notebook::Notebook(QWidget *parent)
    : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("ntbNotebook"));
    // Screen readers find the shown page only, not the pages behind it.
    exposeOnlyShownChildren(staticMetaObject, QAccessible::LayeredPane);
    // The notebook starts with one page.
    addWidget(makeNotebookPage(1));
    // Stack indices count from 0 and page numbers from 1: index 0 reports page 1.
    connect(this, &QStackedWidget::currentChanged, this, [this](int index) { pageShown(index + 1); });
}

// The page that became current is prepared before anything else touches it, then noted as recently
// shown, and only then may the release callback run. The flag stops a release started from inside
// m_releaser from entering again, and the scope guard clears it even if the callback throws.
void Notebook::pageShown(int pageNumber)
{
    preparePage(pageNumber);
    m_recent.shown(pageNumber);
    // Not while a page is being built or released: its elements are in use further up.
    if (!m_releaser || m_releasing || m_buildingPage)
        return;
    const auto releasing = qScopeGuard([this] { m_releasing = false; });
    m_releasing = true;
    m_releaser();
}

// Asks only elements that already exist, so a page still held as a model or already released
// reports no history and is not built by the question. It checks the title, then for each field
// number the caption and the field's document, and stops at the first undo or redo step found.
bool Notebook::pageHasUndoHistory(int pageNumber) const
{
    if (const LineElement *title = existingLineElement(titleLineName(pageNumber));
        title && (title->isUndoAvailable() || title->isRedoAvailable()))
        return true;
    for (int m = 1; m <= kMaxFields; ++m) {
        const LineElement *line = existingLineElement(descriptionLineName(pageNumber, m));
        const TextFieldElement *field = existingTextField(textFieldName(pageNumber, m));
        if (line && (line->isUndoAvailable() || line->isRedoAvailable()))
            return true;
        if (field && (field->document()->isUndoAvailable() || field->document()->isRedoAvailable()))
            return true;
    }
    return false;
}

void Notebook::releaseElementsOfPage(int pageNumber)
{
    // Out-of-range numbers are ignored, which also keeps the m_releasedViews index below within
    // its bounds.
    if (pageNumber < 1 || pageNumber > kMaxPages)
        return;
    // Only registered elements are collected; a page with none, never built or already released,
    // returns here and keeps any view stored before.
    QList<QWidget *> elements;
    if (QWidget *title = m_registry.find<QWidget>(titleLineName(pageNumber)))
        elements.append(title);
    for (int m = 1; m <= kMaxFields; ++m) {
        if (QWidget *line = m_registry.find<QWidget>(descriptionLineName(pageNumber, m)))
            elements.append(line);
        if (QWidget *field = m_registry.find<QWidget>(textFieldName(pageNumber, m)))
            elements.append(field);
    }
    if (elements.isEmpty())
        return;
    PageView view;
    const QWidget *page = notebookPage(pageNumber);
    for (QWidget *element : std::as_const(elements)) {
        ElementView state;
        if (auto *field = qobject_cast<TextFieldElement *>(element)) {
            // A field never shown has its caret at the start and nothing scrolled.
            if (!field->isLoaded())
                continue;
            const QTextCursor cursor = field->textCursor();
            state = {cursor.anchor(), cursor.position(), field->horizontalScrollBar()->value(),
                     field->verticalScrollBar()->value()};
        } else if (auto *line = qobject_cast<LineElement *>(element)) {
            const int position = line->cursorPosition();
            int anchor = position;
            // QLineEdit reports only the caret and the selection bounds, so the anchor is the
            // bound the caret is not on: selection 3..8 with the caret at 3 gives anchor 8.
            if (line->hasSelectedText())
                anchor = position == line->selectionStart() ? line->selectionEnd() : line->selectionStart();
            // Filling a line puts its caret at the end.
            if (anchor == position && position == line->text().size())
                continue;
            state = {anchor, position, 0, 0};
        }
        // An element is stored only when its state differs from all zeros, the state a rebuilt
        // field starts in, so untouched elements cost no entry.
        if (state.anchor != 0 || state.position != 0 || state.horizontal != 0 || state.vertical != 0)
            view.elements.insert(element->objectName(), state);
    }
    // The focus is remembered only if it sits on one of the elements about to be deleted.
    if (page && page->focusWidget() && elements.contains(page->focusWidget()))
        view.focused = page->focusWidget()->objectName();
    // Replaces any view stored before for this page; restoreViewOfPage reads it back once.
    m_releasedViews[std::size_t(pageNumber - 1)] = std::move(view);
    for (QWidget *element : std::as_const(elements)) {
        // Leaves the registry before deletion, so no name lookup can return the deleted widget.
        m_registry.remove(element);
        // Nothing the element says while it goes is an edit.
        disconnect(element, nullptr, this, nullptr);
        // With signals blocked, no receiver hears textChanged or a similar signal from the widget
        // while it is torn down.
        element->blockSignals(true);
        delete element;
    }
}

void Notebook::restoreViewOfPage(int pageNumber)
{
    // Callers pass a page number from 1 to kMaxPages; the slot is indexed without a check. The
    // view is moved out and the slot reset, so it is applied at most once.
    std::optional<PageView> &stored = m_releasedViews[std::size_t(pageNumber - 1)];
    if (!stored)
        return;
    const PageView view = std::move(*stored);
    stored.reset();
    for (auto it = view.elements.cbegin(); it != view.elements.cend(); ++it) {
        const ElementView &state = it.value();
        if (auto *field = m_registry.find<TextFieldElement>(it.key())) {
            field->ensureLoaded();
            // characterCount includes the final paragraph separator, so the last valid position is
            // count - 1. Stored positions are clamped because the rebuilt text may be shorter: a
            // saved position 120 in a document of 51 characters lands at 50.
            const int last = qMax(0, field->document()->characterCount() - 1);
            QTextCursor cursor(field->document());
            cursor.setPosition(qBound(0, state.anchor, last));
            cursor.setPosition(qBound(0, state.position, last), QTextCursor::KeepAnchor);
            field->setTextCursor(cursor);
            // A field on a hidden page is laid out for its size only once it is shown.
            if (field->isVisible()) {
                field->horizontalScrollBar()->setValue(state.horizontal);
                field->verticalScrollBar()->setValue(state.vertical);
            }
        } else if (auto *line = m_registry.find<LineElement>(it.key())) {
            const int length = int(line->text().size());
            // Clamped to the current text length. setSelection takes a start and a signed length,
            // so a caret before its anchor gives a negative length: anchor 8, position 3 selects
            // from 8 with length -5.
            const int anchor = qBound(0, state.anchor, length), position = qBound(0, state.position, length);
            if (anchor == position)
                line->setCursorPosition(position);
            else
                line->setSelection(anchor, position - anchor);
        }
    }
    // Showing a page without elements gave the focus to the page itself; it goes where it was.
    if (!view.focused.isEmpty()) {
        QWidget *focused = m_registry.find<QWidget>(view.focused);
        // The focus moves only while the page itself still holds it, so a focus placed elsewhere
        // since is not taken away.
        if (focused && focused->isVisible() && QApplication::focusWidget() == notebookPage(pageNumber))
            focused->setFocus(Qt::OtherFocusReason);
    }
}

// A page counts at most once in m_waiting whether it waits as a model or as stale, so replacing a
// model, or turning a stale page into an unbuilt one, does not count it twice. The stale mark is
// dropped because the page now waits as a model.
void Notebook::setUnbuiltPage(int pageNumber, const CategoryPage &model)
{
    if (pageNumber < 1 || pageNumber > kMaxPages)
        return;
    const std::size_t i = std::size_t(pageNumber - 1);
    if (!m_unbuilt[i] && !m_layoutStale[i])
        ++m_waiting;
    m_layoutStale[i] = false;
    m_unbuilt[i] = model;
}

// The pointer stays valid only until the model is replaced, taken by preparePage or cleared by
// forgetWaitingPages.
const CategoryPage *Notebook::unbuiltPage(int pageNumber) const
{
    if (pageNumber < 1 || pageNumber > kMaxPages || !m_unbuilt[std::size_t(pageNumber - 1)])
        return nullptr;
    return &*m_unbuilt[std::size_t(pageNumber - 1)];
}

// A page already waiting as a model is not marked, since preparing it calls the preparer anyway;
// each page adds at most one to m_waiting.
void Notebook::markLayoutStale(int pageNumber)
{
    if (pageNumber < 1 || pageNumber > kMaxPages)
        return;
    const std::size_t i = std::size_t(pageNumber - 1);
    if (m_unbuilt[i] || m_layoutStale[i])
        return;
    m_layoutStale[i] = true;
    ++m_waiting;
}

// Clears a stale mark without calling the preparer; an unmarked page is left alone, so m_waiting
// is decremented only for a page it counted.
void Notebook::markLaidOut(int pageNumber)
{
    if (pageNumber < 1 || pageNumber > kMaxPages || !m_layoutStale[std::size_t(pageNumber - 1)])
        return;
    m_layoutStale[std::size_t(pageNumber - 1)] = false;
    --m_waiting;
}

// Drops every waiting model, stale mark and released view, so later lookups build nothing; the
// recent list restarts with the current page alone.
void Notebook::forgetWaitingPages()
{
    for (auto &page : m_unbuilt)
        page.reset();
    m_layoutStale.fill(false);
    m_waiting = 0;
    for (auto &view : m_releasedViews)
        view.reset();
    m_recent.clear();
    m_recent.shown(currentIndex() + 1);
}

void Notebook::preparePage(int pageNumber)
{
    // m_waiting == 0 is the quick exit for the many lookups made while nothing waits.
    if (m_waiting == 0 || pageNumber < 1 || pageNumber > kMaxPages)
        return;
    const std::size_t i = std::size_t(pageNumber - 1);
    if (m_unbuilt[i]) {
        // Taken first: building asks for the page's elements again.
        const CategoryPage model = std::move(*m_unbuilt[i]);
        m_unbuilt[i].reset();
        --m_waiting;
        // Filling the elements from the stored page is no edit: it must not take the lock.
        const auto building = qScopeGuard([this, was = m_buildingPage] { m_buildingPage = was; });
        // The guard restores the earlier value rather than false, so a build started inside
        // another build leaves the outer build's flag set.
        m_buildingPage = true;
        if (m_preparer)
            m_preparer(pageNumber, &model);
        // The saved view is applied only after the elements are filled, since filling moves the
        // carets again.
        restoreViewOfPage(pageNumber);
    } else if (m_layoutStale[i]) {
        // A stale page calls the preparer with a null model; unlike a build it does not set
        // m_buildingPage and restores no view.
        m_layoutStale[i] = false;
        --m_waiting;
        if (m_preparer)
            m_preparer(pageNumber, nullptr);
    }
}

// Works out the page from the element's name and prepares it, so a name lookup does not miss an
// element of a page that is still waiting; const_cast lets the const lookups build.
void Notebook::prepareNamed(const QString &name) const
{
    if (m_waiting > 0)
        const_cast<Notebook *>(this)->preparePage(pagemodel::getPageNumberOfLeafcupboardElement(name));
}

// Unlike lineElement and textField, these two never prepare a page: an element of a page still
// waiting gives null.
LineElement *Notebook::existingLineElement(const QString &name) const
{
    return m_registry.find<LineElement>(name);
}

TextFieldElement *Notebook::existingTextField(const QString &name) const
{
    return m_registry.find<TextFieldElement>(name);
}

// Checks the title, first caption and first field by name without preparing, so a page waiting as
// a model counts as having no elements.
bool Notebook::hasElementsOnPage(int pageNumber) const
{
    return m_registry.find(titleLineName(pageNumber)) || m_registry.find(textFieldName(pageNumber, 1))
           || m_registry.find(descriptionLineName(pageNumber, 1));
}

// Adds at most one page, numbered count() + 1, and sets the current index back to the page shown
// before. m_pagesCreated takes pageNumber even when no page was added.
void Notebook::createPage(int pageNumber)
{
    if (count() < pageNumber) {
        const int active = currentIndex();
        addWidget(makeNotebookPage(count() + 1));
        setCurrentIndex(active);
    }
    m_pagesCreated = pageNumber;
}

// Grows one page at a time: with 2 pages created, ensurePage(5) adds pages 3, 4 and 5.
void Notebook::ensurePage(int pageNumber)
{
    while (m_pagesCreated < pageNumber)
        createPage(m_pagesCreated + 1);
}

// Null for a number outside 1..count(), as QStackedWidget::widget returns null for an invalid
// index.
QWidget *Notebook::notebookPage(int pageNumber) const
{
    return widget(pageNumber - 1);
}

QString Notebook::pageCaption(int pageNumber) const
{
    const QWidget *page = notebookPage(pageNumber);
    return page ? page->windowTitle() : QString();
}

// Each of these three lookups builds or re-lays a waiting page before searching the registry.
QWidget *Notebook::element(const QString &name) const
{
    prepareNamed(name);
    return m_registry.find<QWidget>(name);
}

LineElement *Notebook::lineElement(const QString &name) const
{
    prepareNamed(name);
    return m_registry.find<LineElement>(name);
}

TextFieldElement *Notebook::textField(const QString &name) const
{
    prepareNamed(name);
    return m_registry.find<TextFieldElement>(name);
}

void Notebook::registerElement(QWidget *element, const QString &name)
{
    // The name is set before the element joins the registry, which finds elements by that name.
    element->setObjectName(name);
    m_registry.add(element);
    watchForScreenReaders(element);
}

void Notebook::watchForScreenReaders(QWidget *element)
{
    // Renumbering (freeform mode) renames elements; a caption's text names its field.
    connect(element, &QObject::objectNameChanged, this, [this, element] { nameForScreenReaders(element); });
    if (auto *line = qobject_cast<LineElement *>(element))
        connect(line, &QLineEdit::textChanged, this, [this, line] { nameForScreenReaders(line); });
    // Named once now for the current name and text; the connections above repeat it on later
    // changes.
    nameForScreenReaders(element);
}

// Names that identify no page element are skipped. The spoken page position is the one stored by
// setPagePosition, or the page number while none is stored (0). A caption names itself and then
// its field, which is spoken with the caption's text; a field looks up its caption's text itself.
void Notebook::nameForScreenReaders(QWidget *element)
{
    const std::optional<ElementIdentity> identity = identifyElement(element->objectName());
    if (!identity)
        return;
    const int stored = m_pagePositions[std::size_t(identity->pageNumber - 1)];
    const int position = stored > 0 ? stored : identity->pageNumber;
    switch (identity->type) {
    case ELEMENT_TITLELINE:
        nameElementForScreenReaders(element, position, QString());
        break;
    case ELEMENT_DESCRIPTIONLINE: {
        nameElementForScreenReaders(element, position, QString());
        const auto *line = qobject_cast<LineElement *>(element);
        nameElementForScreenReaders(existingTextField(textFieldName(identity->pageNumber, identity->fieldNumber)),
                                    position, line ? line->text() : QString());
        break;
    }
    case ELEMENT_TEXTFIELD: {
        const LineElement *line = existingLineElement(descriptionLineName(identity->pageNumber, identity->fieldNumber));
        nameElementForScreenReaders(element, position, line ? line->text() : QString());
        break;
    }
    }
}

// An unchanged position does nothing; otherwise the page's existing elements are named again with
// the new position.
void Notebook::setPagePosition(int pageNumber, int position)
{
    if (pageNumber < 1 || pageNumber > kMaxPages)
        return;
    int &stored = m_pagePositions[std::size_t(pageNumber - 1)];
    if (stored == position)
        return;
    stored = position;
    // Only elements that exist: a page not built yet is named as it is built.
    if (QWidget *title = m_registry.find<QWidget>(titleLineName(pageNumber)))
        nameForScreenReaders(title);
    for (int m = 1; m <= kMaxFields; ++m) {
        QWidget *line = existingLineElement(descriptionLineName(pageNumber, m));
        QWidget *field = existingTextField(textFieldName(pageNumber, m));
        if (line)
            nameForScreenReaders(line); // and its field
        else if (field)
            nameForScreenReaders(field);
        else
            break; // fields are numbered without gaps
    }
}

void Notebook::renameElement(QWidget *element, const QString &newName)
{
    // The registry follows the object name.
    element->setObjectName(newName);
}

// Edits report elementChanged only outside a build, so filling from a stored model is not taken as
// an edit. Entering a line clears the last entered text field, and entering a field clears the
// last entered line, so at most one of the two is set.
void Notebook::wireLine(LineElement *line)
{
    connect(line, &QLineEdit::textChanged, this, [this, line] {
        if (!m_buildingPage)
            Q_EMIT elementChanged(line);
    });
    connect(line, &LineElement::doubleClicked, this, &Notebook::elementDoubleClicked);
    connect(line, &LineElement::mousePressed, this, &Notebook::lineMousePressed);
    connect(line, &LineElement::entered, this, [this, line] {
        lastEnteredLine = line;
        lastEnteredTextField = nullptr;
    });
    connect(line, &QWidget::customContextMenuRequested, this,
            [this, line](const QPoint &pos) { Q_EMIT elementContextMenuRequested(line, line->mapToGlobal(pos)); });
}

// The title is created hidden with the style's bold title font and bounds; an exception on the way
// is shown as a bug report instead of leaving the method.
void Notebook::createTitleLineJvEdit(int pageNumber)
{
    try {
        ensurePage(pageNumber);
        auto *line = new LineElement(notebookPage(pageNumber));
        line->hide();
        line->setFont(elementFont(m_style.fontName, m_style.titleFontSize, true));
        line->setGeometry(m_style.titleBounds);
        registerElement(line, titleLineName(pageNumber));
        wireLine(line);
        applyTabOrderOfPage(pageNumber);
    } catch (...) {
        messages::showBugReport(u"createTitleLineJvEdit");
    }
}

void Notebook::createDescriptionLineJvEdit(int pageNumber, int fieldNumber)
{
    try {
        ensurePage(pageNumber);
        auto *line = new LineElement(notebookPage(pageNumber));
        line->hide();
        line->setFont(elementFont(m_style.fontName, m_style.descriptionFontSize, false));
        // A 1×1 placeholder geometry; showDescriptionLineOfField later places the caption above
        // its field.
        line->setGeometry(10, 10, 1, 1);
        registerElement(line, descriptionLineName(pageNumber, fieldNumber));
        wireLine(line);
        // Its place in the Tab order: after the caption of the field before it, or the title.
        QWidget *before = nullptr;
        // Looks back for the nearest existing caption: creating caption 4 while only 1 and 2 exist
        // puts it right after 2 in the Tab order.
        for (int m = fieldNumber - 1; m >= 1 && !before; --m)
            before = m_registry.find<QWidget>(descriptionLineName(pageNumber, m));
        if (!before)
            before = m_registry.find<QWidget>(titleLineName(pageNumber));
        if (before)
            QWidget::setTabOrder(before, line);
        else
            applyTabOrderOfPage(pageNumber);
    } catch (...) {
        messages::showBugReport(u"createDescriptionLineJvEdit");
    }
}

void Notebook::createTextFieldRichEdit(int pageNumber, int fieldNumber)
{
    try {
        ensurePage(pageNumber);
        auto *field = new TextFieldElement(notebookPage(pageNumber));
        field->hide();
        field->setGeometry(10, 10, 1, 1);
        QFont font(m_style.fontName);
        font.setPointSize(qMax(1, m_style.textFieldFontSize));
        field->setBaseFont(font);
        field->setWordWrap(m_style.wordWrap);
        field->setZoomPercent(m_style.zoomPercent);
        field->setFocusPolicy(Qt::ClickFocus); // not a tab stop
        registerElement(field, textFieldName(pageNumber, fieldNumber));
        connect(field, &QTextEdit::textChanged, this, [this, field] {
            if (!m_buildingPage)
                Q_EMIT elementChanged(field);
        });
        connect(field, &TextFieldElement::doubleClicked, this, &Notebook::elementDoubleClicked);
        connect(field, &TextFieldElement::entered, this, [this, field] {
            lastEnteredTextField = field;
            lastEnteredLine = nullptr;
        });
        connect(field, &QWidget::customContextMenuRequested, this, [this, field](const QPoint &pos) {
            Q_EMIT elementContextMenuRequested(field, field->mapToGlobal(pos));
        });
        connect(field, &TextFieldElement::linkClicked, this, &Notebook::linkClicked);
        // Emitted after registration and wiring, so receivers can already find the field by its
        // name.
        Q_EMIT textFieldCreated(field);
    } catch (...) {
        messages::showBugReport(u"createTextFieldRichEdit");
    }
}

// Prepares the page first, so an element that the stored model would supply is built from it
// rather than created empty; only a still missing element is created. When creation fails the
// error is shown and null is returned.
LineElement *Notebook::getTitleLineOfPageIfMissingCreate(int pageNumber)
{
    preparePage(pageNumber);
    const QString name = titleLineName(pageNumber);
    if (!m_registry.find(name))
        createTitleLineJvEdit(pageNumber);
    LineElement *line = lineElement(name);
    if (!line)
        messages::error(u"Fatal Error! Could not create Title for Page " + QString::number(pageNumber));
    return line;
}

LineElement *Notebook::getDescriptionLineIfMissingCreate(int pageNumber, int fieldNumber)
{
    preparePage(pageNumber);
    const QString name = descriptionLineName(pageNumber, fieldNumber);
    if (!m_registry.find(name))
        createDescriptionLineJvEdit(pageNumber, fieldNumber);
    LineElement *line = lineElement(name);
    if (!line)
        messages::error(u"Fatal Error! Could not create Description for Page " + QString::number(pageNumber)
                        + u", Descriptionnr: " + QString::number(fieldNumber));
    return line;
}

TextFieldElement *Notebook::getTextFieldIfMissingCreate(int pageNumber, int fieldNumber)
{
    preparePage(pageNumber);
    const QString name = textFieldName(pageNumber, fieldNumber);
    if (!m_registry.find(name))
        createTextFieldRichEdit(pageNumber, fieldNumber);
    TextFieldElement *field = textField(name);
    if (!field)
        messages::error(u"Fatal Error! Could not create Field for Page " + QString::number(pageNumber) + u", Feldnr: "
                        + QString::number(fieldNumber));
    return field;
}

// Converts the field's name to its caption's name; if no such element exists, the page and field
// number are read from the field's name and the caption is created. Returns null when those
// numbers are not both positive, or when the lookup leads back to the field itself.
LineElement *Notebook::getDescriptionByTextFieldIfMissingCreate(QWidget *textField)
{
    if (!textField)
        return nullptr;
    QWidget *found = element(descriptionNameOfTextFieldName(textField->objectName()));
    if (!found) {
        const int page = getPageNumberOfLeafcupboardElement(textField);
        const int number = getNumberOfLeafcupboardElement(textField);
        if (page < 1 || number < 1)
            return nullptr;
        found = getDescriptionLineIfMissingCreate(page, number);
    }
    if (found == textField)
        return nullptr;
    return qobject_cast<LineElement *>(found);
}

// The mirror of the method above: from a caption or title to its field, created when missing, null
// under the same conditions.
TextFieldElement *Notebook::getTextFieldByDescriptionOrTitleIfMissingCreate(QWidget *line)
{
    if (!line)
        return nullptr;
    QWidget *found = element(textFieldNameOfLineName(line->objectName()));
    if (!found) {
        const int page = getPageNumberOfLeafcupboardElement(line);
        const int number = getNumberOfLeafcupboardElement(line);
        if (page < 1 || number < 1)
            return nullptr;
        found = getTextFieldIfMissingCreate(page, number);
    }
    if (found == line)
        return nullptr;
    return qobject_cast<TextFieldElement *>(found);
}

int Notebook::getPageNumberOfLeafcupboardElement(const QWidget *element)
{
    return element ? pagemodel::getPageNumberOfLeafcupboardElement(element->objectName()) : -1;
}

int Notebook::getNumberOfLeafcupboardElement(const QWidget *element)
{
    if (!element)
        return -1;
    // The second argument tells the name parser whether the widget is a text field.
    return pagemodel::getNumberOfLeafcupboardElement(element->objectName(),
                                                     qobject_cast<const TextFieldElement *>(element) != nullptr);
}

int Notebook::getTypeOfLeafcupboardElement(const QWidget *element)
{
    if (!element)
        return -1;
    return pagemodel::getTypeOfLeafcupboardElement(element->objectName(),
                                                   qobject_cast<const TextFieldElement *>(element) != nullptr);
}

// The caption takes the field's left edge and width and sits descriptionLineOffset pixels above
// its top: a field at (20, 100), 300 wide, with offset 18 and height 16 gets its caption at (20,
// 82), 300×16.
void Notebook::showDescriptionLineOfField(QWidget *textField, int descriptionLineOffset, int descriptionLineHeight)
{
    LineElement *line = getDescriptionByTextFieldIfMissingCreate(textField);
    if (!line)
        return;
    const QRect f = textField->geometry();
    line->setGeometry(f.left(), f.top() - descriptionLineOffset, f.width(), descriptionLineHeight);
    line->show();
}

void Notebook::hideDescriptionLineOfField(QWidget *textField)
{
    if (LineElement *line = getDescriptionByTextFieldIfMissingCreate(textField))
        line->hide();
}

// Hides each existing field from firstField on together with its caption and marks both as unused
// in layout; missing numbers are skipped and an out-of-range firstField does nothing.
void Notebook::makeAllFollowingPageElementsInvisible(int pageNumber, int firstField, PageLayout &layout)
{
    if (firstField < 1 || firstField > kMaxFields)
        return;
    try {
        for (int i = firstField; i <= kMaxFields; ++i) {
            TextFieldElement *field = textField(textFieldName(pageNumber, i));
            if (!field)
                continue;
            field->hide();
            hideDescriptionLineOfField(field);
            layout.field(i).descriptionShown = false;
            layout.field(i).fieldInUse = false;
        }
    } catch (...) {
        messages::showBugReport(u"makeAllFollowingPageElementsInvisible");
    }
}

// The caption's text is copied only when it is not blank and the title is set to be shown but
// blank, so a title with text is never overwritten.
void Notebook::copyDescriptionLineToTitleLineInSpecialCases(int pageNumber, QWidget *textField)
{
    try {
        LineElement *description = getDescriptionByTextFieldIfMissingCreate(textField);
        if (!description || description->text().trimmed().isEmpty())
            return;
        LineElement *title = getTitleLineOfPageIfMissingCreate(pageNumber);
        if (title && title->isVisibleTo(title->parentWidget()) && title->text().trimmed().isEmpty())
            title->setText(description->text());
    } catch (...) {
        messages::showBugReport(u"copyDescriptionLineToTitleLineInSpecialCases");
    }
}

// isVisibleTo(parent) asks whether the element is set to be shown on its page, which holds even
// while the page itself is hidden.
QWidget *Notebook::getFirstElementOfPage(int pageNumber)
{
    LineElement *title = lineElement(titleLineName(pageNumber));
    if (title && title->isVisibleTo(title->parentWidget()))
        return title;
    return getFirstFieldElementOfPage(pageNumber);
}

// Falls back to the first field when the first caption is not set to be shown; both are created if
// missing.
QWidget *Notebook::getFirstFieldElementOfPage(int pageNumber)
{
    LineElement *description = getDescriptionLineIfMissingCreate(pageNumber, 1);
    if (description && description->isVisibleTo(description->parentWidget()))
        return description;
    return getTextFieldIfMissingCreate(pageNumber, 1);
}

TextFieldElement *Notebook::getFirstTextFieldOfPage(int pageNumber)
{
    return getTextFieldIfMissingCreate(pageNumber, 1);
}

// Counts fields numbered from 1 up to the first gap: fields 1, 2 and 4 count as 2.
int Notebook::existingTextFieldCount(int pageNumber) const
{
    if (m_waiting > 0)
        const_cast<Notebook *>(this)->preparePage(pageNumber);
    int n = 0;
    while (n < kMaxFields && m_registry.find(textFieldName(pageNumber, n + 1)))
        ++n;
    return n;
}

// Scans up to the first missing number; hidden fields before it do not stop the scan but are not
// returned.
TextFieldElement *Notebook::getLastVisibleTextFieldOfPage(int pageNumber)
{
    TextFieldElement *last = nullptr;
    for (int i = 1; i <= kMaxFields; ++i) {
        TextFieldElement *field = textField(textFieldName(pageNumber, i));
        if (!field)
            break;
        if (field->isVisibleTo(field->parentWidget()))
            last = field;
    }
    return last;
}

// After a field or caption comes the next number's caption if shown, else that number's field if
// shown; null after the last shown field, when neither is shown, or for an element whose name
// yields no numbers.
QWidget *Notebook::getNextElementOfPage(QWidget *element)
{
    const int page = getPageNumberOfLeafcupboardElement(element);
    const int number = getNumberOfLeafcupboardElement(element);
    if (page < 1 || number < 1)
        return nullptr;
    if (element == getLastVisibleTextFieldOfPage(page))
        return nullptr;
    if (LineElement *line = lineElement(descriptionLineName(page, number + 1));
        line && line->isVisibleTo(line->parentWidget()))
        return line;
    if (TextFieldElement *field = textField(textFieldName(page, number + 1));
        field && field->isVisibleTo(field->parentWidget()))
        return field;
    return nullptr;
}

// Both captions are created before the renames are worked out, so each exists when applyRenames
// runs.
void Notebook::switchFieldsAndDescriptionLines(int pageNumber, int a, int b)
{
    getDescriptionLineIfMissingCreate(pageNumber, a);
    getDescriptionLineIfMissingCreate(pageNumber, b);
    m_registry.applyRenames(switchFieldsAndDescriptionLinesRenames(pageNumber, a, b));
    applyTabOrderOfPage(pageNumber);
}

void Notebook::applyTabOrderOfPage(int pageNumber)
{
    // Only what exists: looking an element up by name would build a page kept as its model.
    QWidget *previous = m_registry.find<QWidget>(titleLineName(pageNumber));
    for (int m = 1; m <= kMaxFields; ++m) {
        QWidget *line = m_registry.find<QWidget>(descriptionLineName(pageNumber, m));
        if (!line)
            continue;
        // Captions chain after the title, or after the first existing caption when there is no
        // title; gaps in numbering are skipped, and fields take no part as they are no tab stops.
        if (previous)
            QWidget::setTabOrder(previous, line);
        previous = line;
    }
}

// Presence, visibility and geometry of every slot go to the reading-order routine, which answers
// with pairwise swaps. A swap naming a missing field ends with an error and false before anything
// is renamed.
bool Notebook::bringAllTextFieldsInTheRightSequence(int pageNumber)
{
    QList<TextFieldSlot> slots;
    for (int i = 1; i <= kMaxFields; ++i) {
        TextFieldElement *field = textField(textFieldName(pageNumber, i));
        if (!field) {
            slots.append({false, false, {}});
            continue;
        }
        slots.append({true, field->isVisibleTo(field->parentWidget()), field->geometry()});
    }
    const ReadingOrderResult order = pagemodel::bringAllTextFieldsInTheRightSequence(slots);
    // The swaps only exchange names, and reversing 64 fields takes about 2000 of them: give
    // every moved field and caption its final name at once (through a temporary one).
    std::array<int, kMaxFields + 1> owner{}; // owner[k]: the field whose controls end up as k
    // owner starts as the identity, and replaying the swaps on it gives, for each final number k,
    // the number whose elements end there: swaps (1,2) then (2,3) give owner[1] = 2, owner[2] = 3,
    // owner[3] = 1.
    std::iota(owner.begin(), owner.end(), 0);
    for (const FieldSwap &swap : order.swaps) {
        if (!textField(textFieldName(pageNumber, swap.a)) || !textField(textFieldName(pageNumber, swap.b))) {
            messages::error(kElementMissingMessage.toString());
            return false;
        }
        std::swap(owner[std::size_t(swap.a)], owner[std::size_t(swap.b)]);
    }
    QList<std::pair<QWidget *, QString>> renames;
    for (int k = 1; k <= kMaxFields; ++k) {
        const int from = owner[std::size_t(k)];
        if (from == k)
            continue;
        renames.append({textField(textFieldName(pageNumber, from)), textFieldName(pageNumber, k)});
        // The caption is created when missing, so it always moves with its field.
        renames.append({getDescriptionLineIfMissingCreate(pageNumber, from), descriptionLineName(pageNumber, k)});
    }
    // In two passes: first every moved element gets a temporary name, so no final name is still
    // held by an element not yet renamed.
    for (const auto &[element, name] : renames)
        renameElement(element, element->objectName() + u"renamed");
    for (const auto &[element, name] : renames)
        renameElement(element, name);
    if (!renames.isEmpty())
        applyTabOrderOfPage(pageNumber);
    return true;
}

// Forgets both the last entered field and the last entered line.
void Notebook::clearFocusTracking()
{
    lastEnteredTextField = nullptr;
    lastEnteredLine = nullptr;
}

} // namespace lc::workspace
