#pragma once

#include <QObject>
#include <QString>

class QAction;

namespace lc::shell {

struct AppContext;
class ColumnController;
class EditingController;
class PagesController;

// Exchanging whole pages and categories through the system clipboard as text, the paste
// commands that decide between such a text and an ordinary paste, and pasting text without
// its formatting. The texts themselves are built and read in lc::clipboard.
class ClipboardExchange final : public QObject
{
    Q_OBJECT

public:
    ClipboardExchange(AppContext &context, EditingController &editing, ColumnController &column, PagesController &pages,
                      QObject *parent = nullptr);
    ~ClipboardExchange() override;

    // "C&opy" of the category menu: the current category with its header.
    void mnuCopyCategoryClick();
    // "&Copy Page" and Ctrl+Shift+C: the selected page with its header.
    void mnuCopyPageClick();

    static bool isLeafcupboardCategoryInClipboard();
    static bool isLeafcupboardPageInClipboard();

    // "&Paste" of the category menu and of the text menu: a category, an ordinary paste into
    // the element the text menu was opened on, or a page.
    void mnuPasteClick();
    void PasteCategory();
    void PastePage();
    // "&Paste Page".
    void mnuPastePageClick();
    // "Paste (&Text only)" and Ctrl+Shift+V.
    void tbnPasteTextOnlyClick();

    // Ctrl+V in the window: true when a category or a page was in the clipboard (the key is
    // used up); otherwise the element pastes as usual.
    bool pasteKey();

private:
    void addMenuItems();
    // "It is not possible to insert a new Page…" when the category is full.
    bool refuseFullCategory();
    // An unnamed category takes a pasted page's name; the column file is written with it.
    void nameCategoryAfterPagePaste(const QString &pageName);

    AppContext &m_ctx;
    EditingController &m_editing;
    ColumnController &m_column;
    PagesController &m_pages;
};

// The message when pasted category text does not read as a category.
QString damagedCategoryMessage();

} // namespace lc::shell
