/*
 * Moves whole categories and single pages between copies of the program through the clipboard as
 * text, and serves the paste commands for ordinary text. Copying saves the category first, then
 * puts on the clipboard either text built from the category file's bytes with its name and colour,
 * or text built from the collected current page. Pasting first recognises the clipboard text:
 * category text wins over page text, and anything else goes to the focused editor's own paste. A
 * category paste reads the text completely before anything is locked, then locks, overwrites the
 * column entry and the file, and loads the category anew. A page paste locks only the category,
 * places the page in the collected document and shows that document again without it counting as
 * an edit.
 */
#include "ClipboardExchange.h"

#include "AppContext.h"
#include "CategorySession.h"
#include "ColumnController.h"
#include "EditingController.h"
#include "MainWindow.h"
#include "OtherCopyMerge.h"
#include "PagesController.h"
#include "RunState.h"

#include "base/Messages.h"
#include "base/Trace.h"
#include "storage/CategoryFile.h"
#include "storage/ColumnFile.h"
#include "storage/FileOperations.h"
#include "storage/FileOps.h"
#include "storage/UserFile.h"
#include "storage/WriteLocks.h"
#include "workspace/CategoryColumn.h"
#include "workspace/CategoryView.h"
#include "workspace/ClipboardText.h"
#include "workspace/Elements.h"
#include "workspace/Notebook.h"
#include "workspace/PageDesigner.h"
#include "workspace/RichTextMenu.h"
#include "workspace/TabMapping.h"
#include "workspace/TextFormatting.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTextEdit>

namespace lc::shell {

namespace {

// Prefers the raw text/plain bytes, decoded by decodeClipboardBytes, and falls back to Qt's own
// decoding when that format is missing or empty.
QString clipboardText()
{
    QClipboard *board = QGuiApplication::clipboard();
    // Without a clipboard the text is empty, which every caller here treats as nothing
    // recognisable to paste.
    if (!board)
        return {};
    // The bytes themselves where the clipboard hands them out: text from a program that writes
    // Windows-1252 is not valid UTF-8, and decoding it as UTF-8 would lose its accented letters.
    const QMimeData *mime = board->mimeData();
    if (mime && mime->hasFormat(QStringLiteral("text/plain"))) {
        const QByteArray bytes = mime->data(QStringLiteral("text/plain"));
        if (!bytes.isEmpty())
            return clipboard::decodeClipboardBytes(bytes);
    }
    return board->text();
}

void putOnClipboard(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

// Appends the support address to the message, so callers end their text with the request to
// report.
QString withSupportAddress(QStringView text)
{
    return text + messages::kSupportEmail;
}

} // namespace

// The same wording for category text that is recognised as such but fails to read.
QString damagedCategoryMessage()
{
    return QStringLiteral("The Category in the clipboard is damaged and cannot be inserted.\r\nNothing has been "
                          "changed.");
}

ClipboardExchange::ClipboardExchange(AppContext &context, EditingController &editing, ColumnController &column,
                                     PagesController &pages, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_editing(editing)
    , m_column(column)
    , m_pages(pages)
{
    addMenuItems();
    workspace::RichTextMenu &menu = m_editing.richTextMenu();
    connect(menu.mnuPaste, &QAction::triggered, this, &ClipboardExchange::mnuPasteClick);
    connect(menu.mnuPastePlainText, &QAction::triggered, this, &ClipboardExchange::tbnPasteTextOnlyClick);
    // Both queries read the clipboard afresh each time they are asked, so they follow changes made
    // by other programs meanwhile.
    m_editing.setClipboardQueries([] { return !clipboardText().isEmpty(); },
                                  [] { return clipboard::isPlainPasteText(clipboardText()); });
}

ClipboardExchange::~ClipboardExchange() = default;

void ClipboardExchange::addMenuItems()
{
    MainWindow &window = m_ctx.window;
    // A window without a menu of this object name gets no Copy or Paste item in it; the pages menu
    // below follows the same rule.
    if (auto *categories = window.findChild<QMenu *>(QStringLiteral("pmnCategoriesMenu"))) {
        // Copy and Paste stand right after Rename.
        const QList<QAction *> items = categories->actions();
        const qsizetype rename = items.indexOf(categories->findChild<QAction *>(QStringLiteral("mnuRenameCategory")));
        // Example: actions [New, Rename, Delete] give rename = 1 and before = Delete, so the order
        // becomes New, Rename, Copy, Paste, Delete. When Rename is missing or last, before is null
        // and insertAction appends at the end.
        QAction *before = rename >= 0 && rename + 1 < items.size() ? items[rename + 1] : nullptr;
        auto *copy = new QAction(QStringLiteral("C&opy"), categories);
        copy->setObjectName(QStringLiteral("mnuCopyCategory"));
        categories->insertAction(before, copy);
        connect(copy, &QAction::triggered, this, &ClipboardExchange::mnuCopyCategoryClick);
        auto *paste = new QAction(QStringLiteral("&Paste"), categories);
        paste->setObjectName(QStringLiteral("mnuPaste2"));
        categories->insertAction(before, paste);
        connect(paste, &QAction::triggered, this, &ClipboardExchange::mnuPasteClick);
        // The states are worked out each time the menu opens, since the clipboard and the current
        // category can change in between. Categories are numbered from 1 and the column's vector
        // from 0, hence the minus one.
        connect(categories, &QMenu::aboutToShow, this, [this, copy, paste] {
            const bool exchangeText = isLeafcupboardCategoryInClipboard() || isLeafcupboardPageInClipboard();
            const categorycolumn::CategoryMenuState state = categorycolumn::categoryMenuState(
                false, exchangeText,
                m_ctx.column.column.columnCategories[std::size_t(m_ctx.session.currentCategory() - 1)].categoryColor);
            copy->setEnabled(state.copy);
            paste->setEnabled(state.paste);
        });
    }
    if (auto *pagesMenu = window.findChild<QMenu *>(QStringLiteral("pmnPagesMenu"))) {
        QAction *copy = pagesMenu->addAction(QStringLiteral("&Copy Page"));
        copy->setObjectName(QStringLiteral("mnuCopyPage"));
        copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
        copy->setShortcutContext(Qt::WidgetShortcut); // shown only; the keyboard router has the key
        copy->setShortcutVisibleInContextMenu(true);
        connect(copy, &QAction::triggered, this, &ClipboardExchange::mnuCopyPageClick);
        QAction *paste = pagesMenu->addAction(QStringLiteral("&Paste Page"));
        paste->setObjectName(QStringLiteral("mnuPastePage"));
        connect(paste, &QAction::triggered, this, &ClipboardExchange::mnuPastePageClick);
        // Recomputed on every opening from the page count, the designer's maximize mode and the
        // clipboard.
        connect(pagesMenu, &QMenu::aboutToShow, this, [this, copy, paste] {
            const PageMenuState state =
                pageMenuState(m_ctx.window.tabs().numberOfPages(), false, m_ctx.window.designer().maximizeMode(),
                              isLeafcupboardPageInClipboard());
            copy->setEnabled(state.copyPage);
            paste->setEnabled(state.pastePage);
        });
    }
}

// --- Copying ---------------------------------------------------------------------------------

void ClipboardExchange::mnuCopyCategoryClick()
{
    trace::Scope scope(u"mnuCopyCategoryClick");
    try {
        CategorySession &session = m_ctx.session;
        // The save comes first so that the file read below holds the edits on screen. Its result
        // is not checked: after a failed save, the file as last written is what gets copied.
        session.SaveCategory();
        const TCategory &entry = m_ctx.column.column.columnCategories[std::size_t(session.currentCategory() - 1)];
        const std::optional<QByteArray> bytes = fileops::readAll(session.getCategoryFileAndPath());
        // When the file cannot be read, a bug report is shown and the clipboard keeps its old
        // content.
        if (!bytes) {
            messages::showBugReport(u"mnuCopyCategoryClick");
            return;
        }
        // The clipboard text carries the column entry's name and colour together with the file's
        // bytes as read.
        putOnClipboard(clipboard::copyCategoryText(entry.categoryName, entry.categoryColor, *bytes));
    } catch (...) {
        messages::showBugReport(u"mnuCopyCategoryClick");
    }
}

void ClipboardExchange::mnuCopyPageClick()
{
    trace::Scope scope(u"mnuCopyPageClick");
    try {
        // Saved first, as for a category copy, before the shown page is collected from the view.
        m_ctx.session.SaveCategory();
        const TabMapping &tabs = m_ctx.window.tabs();
        const CategoryPage page = m_ctx.view.collectPage(tabs.shownPage() + 1, true);
        putOnClipboard(clipboard::copyPageText(page, tabs.tabIndex() + 1));
    } catch (...) {
        messages::showBugReport(u"mnuCopyPageClick");
    }
}

// --- Recognition -------------------------------------------------------------------------------

bool ClipboardExchange::isLeafcupboardCategoryInClipboard()
{
    return clipboard::isCategoryText(clipboardText());
}

bool ClipboardExchange::isLeafcupboardPageInClipboard()
{
    return clipboard::isPageText(clipboardText());
}

// --- Pasting -----------------------------------------------------------------------------------

bool ClipboardExchange::refuseFullCategory()
{
    // Once kMaxPages is reached, the insert-page hint is shown and true tells the caller to stop
    // before anything is locked.
    if (m_ctx.window.tabs().numberOfPages() < kMaxPages)
        return false;
    messages::error(insertPageHint(false));
    return true;
}

void ClipboardExchange::mnuPasteClick()
{
    if (isLeafcupboardCategoryInClipboard()) {
        m_ctx.leaveSpecialModes();
        PasteCategory();
        return;
    }
    if (!isLeafcupboardPageInClipboard()) {
        // When the element under the menu is neither a QTextEdit nor a QLineEdit, the paste does
        // nothing.
        QWidget *element = m_editing.menuElement();
        if (auto *text = qobject_cast<QTextEdit *>(element))
            text->paste();
        else if (auto *line = qobject_cast<QLineEdit *>(element))
            line->paste();
        return;
    }
    if (refuseFullCategory())
        return;
    m_ctx.leaveSpecialModes();
    PastePage();
}

// Answers whether the key was handled. It is false only when the clipboard holds neither category
// nor page text, so the widget's own paste can run; a page refused for a full category still
// counts as handled.
bool ClipboardExchange::pasteKey()
{
    if (isLeafcupboardCategoryInClipboard()) {
        m_ctx.leaveSpecialModes();
        PasteCategory();
        return true;
    }
    if (!isLeafcupboardPageInClipboard())
        return false;
    if (!refuseFullCategory()) {
        m_ctx.leaveSpecialModes();
        PastePage();
    }
    return true;
}

void ClipboardExchange::mnuPastePageClick()
{
    // Goes straight to PastePage, which checks the page count and the clipboard text itself;
    // unlike the general paste, it leaves no special mode first.
    PastePage();
}

void ClipboardExchange::PasteCategory()
{
    trace::Scope scope(u"PasteCategory");
    const QString text = clipboardText();
    // Checked again here, because the clipboard may have changed since the caller recognised it.
    if (!clipboard::isCategoryText(text)) {
        messages::error(
            withSupportAddress(u"Error! The clipboard does not contain a Leafcupboard Category! Please report us "
                               u"this bug: "));
        return;
    }
    // The text is read as a category before anything is locked or written: what does not read
    // as one never replaces the category.
    const clipboard::PastedCategory pasted = clipboard::readPastedCategory(text);
    if (pasted.status != clipboard::PasteStatus::Ok) {
        messages::error(damagedCategoryMessage());
        return;
    }
    CategorySession &session = m_ctx.session;
    WriteLocks &locks = m_ctx.locks;
    // Takes both locks, category and column; a refusal (for example during a move) ends the paste
    // with nothing changed.
    if (!session.lockBoth())
        return;
    const QString current = session.getCategoryName();
    // Only a category with content asks for confirmation. Declining releases the column lock
    // without writing the column.
    if (!m_ctx.view.checkIfWholeCategoryIsEmpty(current)
        && !messages::confirmation(QStringLiteral("Do you want to insert the Category from the clipboard?\r\n"
                                                  "Attention! The Category \"%1\"\r\nwith all pages will be "
                                                  "overwritten!")
                                       .arg(current))) {
        locks.UNlockColumnKeineÄnderung();
        return;
    }
    // The entry takes the pasted name and colour; columnChanged makes UNlockColumnAndSave write
    // the column file, and refreshColumns redraws the columns.
    TCategory &entry = m_ctx.column.column.columnCategories[std::size_t(session.currentCategory() - 1)];
    entry.categoryName = pasted.name;
    entry.categoryColor = pasted.color;
    m_ctx.column.columnChanged = true;
    locks.UNlockColumnAndSave();
    m_column.refreshColumns();

    try {
        // Another copy's version that arrived meanwhile is kept aside, not replaced unseen.
        const bool otherVersionKept = session.otherCopies().keepOtherVersionBeforeReplace();
        locks.UNlockActualCategory();
        if (otherVersionKept) {
            // The same safe write as every save: the file holds the old or the new category whole.
            const CategorySaveResult saved =
                saveCategoryFile(session.getCategoryFileAndPath(), pasted.document, pasted.name, m_ctx.storage);
            // Any outcome other than Saved is turned into an exception, so the error message below
            // is shown; the Save button is hidden on both paths.
            if (saved.outcome != SaveOutcome::Saved)
                throw std::runtime_error("category file not written");
        }
        session.hideSaveButton();
    } catch (...) {
        messages::error(u"Error in PasteCategory: Cannot create new category file. This is - likely - an "
                        u"undiscovered bug!\r\nPlease report the bug to the Leafcupboard team at:\r\n"
                        + messages::kSupportEmail + u"    Thank you!");
        session.hideSaveButton();
    }
    // During an emergency exit nothing is loaded. Otherwise the category is loaded again from its
    // file, showing whatever that file now holds.
    if (!m_ctx.run.emergencyExit())
        session.LoadCategory();
}

// Renames the current category after the pasted page, but only when categoryNameAfterPagePaste
// offers a name; an empty result keeps the name as it is.
void ClipboardExchange::nameCategoryAfterPagePaste(const QString &pageName)
{
    const std::size_t index = std::size_t(m_ctx.session.currentCategory() - 1);
    auto nameFor = [&] {
        return clipboard::categoryNameAfterPagePaste(m_ctx.column.column.columnCategories[index].categoryName,
                                                     pageName);
    };
    if (!nameFor())
        return;
    // The name is written to the column file at once, under the column's lock like any rename:
    // a name kept only in memory was lost at the next start. Locking may first read the column
    // that another copy changed, so the rule is asked again.
    if (!m_ctx.locks.lockColumn())
        return;
    if (const std::optional<QString> name = nameFor()) {
        m_ctx.column.column.columnCategories[index].categoryName = *name;
        m_ctx.locks.UNlockColumnAndSave();
    } else {
        m_ctx.locks.UNlockColumnKeineÄnderung();
    }
    // Reached whenever the column lock was taken, whether or not the name changed.
    m_column.refreshColumns();
}

void ClipboardExchange::PastePage()
{
    trace::Scope scope(u"PastePage");
    try {
        CategorySession &session = m_ctx.session;
        // A full category is refused before anything is locked, and so is a page that cannot
        // be read or that the user does not want to insert without its missing parts.
        if (refuseFullCategory())
            return;
        const QString text = clipboardText();
        if (!clipboard::isPageText(text)) {
            messages::error(
                withSupportAddress(u"Error! The clipboard does not contain a Leafcupboard Page! Please report us "
                                   u"this bug: "));
            return;
        }
        const clipboard::PastedPage pasted = clipboard::readPastedPage(text);
        if (pasted.status != clipboard::PasteStatus::Ok) {
            messages::error(withSupportAddress(u"Paste Error: Page not found! Please report us this bug: "));
            return;
        }
        // notTaken lists the parts the page could not carry; with any listed, the user decides
        // whether the paste goes on.
        if (!pasted.notTaken.isEmpty() && !messages::confirmation(clipboard::incompletePageQuestion(pasted.notTaken)))
            return;
        // The lock is taken only after every refusal above, so a paste refused earlier leaves no
        // lock behind.
        if (!session.lockActualCategory())
            return;
        // The category may be renamed before the page is placed.
        nameCategoryAfterPagePaste(pasted.name);
        TabMapping &tabs = m_ctx.window.tabs();
        CategoryDocument document = m_ctx.view.collectDocument(true);
        // The page is inserted into the collected document relative to the current tab, and the
        // tab to select is returned. No tab means there was no room, and the same hint as for a
        // full category is shown.
        const std::optional<int> tab = clipboard::placePastedPage(document, tabs.tabIndex(), pasted.page);
        if (!tab) {
            messages::error(insertPageHint(false));
            return;
        }
        // The category is shown anew from the changed document, as after loading it; that is
        // the program's doing, the lock taken above already marks the category as changed.
        session.changeWithoutEdit([&] {
            m_ctx.view.ClearWholeCategory();
            m_ctx.view.showDocument(document);
        });
        // The pasted page's tab is selected only once the new tabs exist; advTabSetClick then
        // handles the change as a tab click would.
        tabs.selectTab(*tab);
        m_pages.advTabSetClick();
    } catch (...) {
        messages::showBugReport(u"PastePage");
    }
}

void ClipboardExchange::tbnPasteTextOnlyClick()
{
    trace::Scope scope(u"tbnPasteTextOnlyClick");
    // The category lock is asked for before the target field is even looked up; a refusal ends the
    // paste.
    if (!m_ctx.session.lockActualCategory())
        return;
    workspace::Notebook &notebook = m_ctx.window.notebook();
    workspace::TextFieldElement *field = notebook.lastEnteredTextField;
    // With no text field entered, a visible line element pastes for itself; a hidden line, or none
    // at all, means nothing happens.
    if (!field) {
        workspace::LineElement *line = notebook.lastEnteredLine;
        if (line && line->isVisible())
            line->paste(); // a line takes plain text anyway
        return;
    }
    if (!field->isVisible())
        return;
    try {
        QString text = clipboardText();
        // CRLF is replaced before lone CR, otherwise "\r\n" would become two line breaks. Example:
        // "a\r\nb\rc" becomes "a\nb\nc", and its size of 5 is the number of characters checked
        // against the field's limit.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
        // When the whole text would not fit in the field, nothing at all is pasted.
        if (!field->acceptsMoreCharacters(text.size()))
            return;
        const workspace::StandardFormat standard{m_ctx.settings.user.userFontMain,
                                                 m_ctx.window.fontSizes().textFieldFontSize};
        // normalizeText is given the standard format built from the user's main font and the
        // window's text-field font size; the callback it receives always answers true.
        workspace::normalizeText(field, standard, [] { return true; });
        field->insertPlainText(text);
    } catch (...) {
        messages::showBugReport(u"tbnPasteTextOnlyClick");
    }
}

} // namespace lc::shell
