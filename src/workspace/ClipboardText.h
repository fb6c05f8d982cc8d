#pragma once

#include "storage/CategoryDocument.h"
#include "storage/ColumnFile.h"
#include "storage/LoadState.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace lc::clipboard {

// A page or a whole category travels through the system clipboard as plain text: a short
// header that says what it is, then the category file's own lines. The texts here are built
// and read without any clipboard or control, so the window layer only moves text.

// The opening tag lines that recognition looks for (anywhere, letter case ignored).
inline constexpr QStringView kCategoryOpenTag = u"<LeafcupboardCategoryCopyToClipboard>";
inline constexpr QStringView kPageOpenTag = u"<LeafcupboardPageCopyToClipboard>";

// The clipboard text of a category: six header lines (name, colour word), then every line of
// the category's file. Lines end with CR LF, the last one too; a lone CR in the file (the end
// of each page block) becomes CR LF as well.
QString copyCategoryText(const QString &categoryName, int categoryColor, QByteArrayView categoryFileBytes);

// The clipboard text of one page: five header lines (the tab caption as the page's name),
// then the page block as the category writer writes it, with tabPosition (from 1) as its id.
QString copyPageText(const CategoryPage &page, int tabPosition);

// Plain text from the clipboard's bytes: UTF-8 when they are valid UTF-8 (a byte-order mark
// dropped), else Windows-1252, which older programs put there ("Gr\xfc\xdfe \x80" is "Grüße €").
QString decodeClipboardBytes(QByteArrayView bytes);

// Whether a line of text equals the opening tag, letter case ignored.
bool isCategoryText(QStringView text);
bool isPageText(QStringView text);
// "Paste (Text only)" takes clipboard text that is neither a page nor a category.
bool isPlainPasteText(QStringView text);

enum class PasteStatus {
    Ok,
    // The text holds no opening tag of the kind asked for.
    NotInClipboard,
    // A page text without its page structure ("Paste Error: Page not found!").
    PageNotFound,
    // A page text whose structure breaks off (a FREEFORM field without its position block),
    // or a category text that the category reader takes for a damaged file.
    Damaged,
};

struct PastedPage {
    PasteStatus status = PasteStatus::NotInClipboard;
    // The name from the header ("xxx" when its line is missing); it becomes the tab caption.
    QString name;
    // Ready to be written: the caption is the name, the fields are those the design shows
    // (all of them in use), values as a file stores them.
    CategoryPage page;
    // What of the text could not be taken (a page cut off, a field's text cut off, fields the
    // design does not show, fields without a readable number), one entry each; empty when the
    // page was taken whole. Fields are taken in the order the text holds them.
    QStringList notTaken;
};

// Reads a pasted page. Text outside Windows-1252 becomes character references (one-line values
// read them back as the characters), NUL characters are dropped,
// CR LF, lone CR and lone LF all end lines. Lines before the header are ignored, so a header
// that does not start the text still works.
PastedPage readPastedPage(const QString &text);

// The question when a pasted page could not be taken whole: it names what is missing and asks
// whether to insert the rest.
QString incompletePageQuestion(const QStringList &notTaken);

struct PastedCategory {
    PasteStatus status = PasteStatus::NotInClipboard;
    QString name;
    // Exact, case-sensitive colour word; anything else is the normal colour.
    TCategoryColor color = CATEGORYNORMAL;
    // The new category file: the lines after the header, CR LF, Windows-1252, without NUL.
    // Only filled when status is Ok: these very bytes read as a category.
    QByteArray fileBytes;
    // How the category reader reads fileBytes, and what it reads.
    TInternalLoadSaveState readState = RESULT_LOADSAVEOKAY;
    CategoryDocument document;
};

// Reads a pasted category and checks it with the category reader before anything is written:
// text the reader takes for a damaged file gives Damaged (readState says why).
PastedCategory readPastedCategory(const QString &text);

// --- Placing a pasted page -------------------------------------------------------------------

// Whether a paste onto this page overwrites it in place: an empty page that is not FREEFORM.
// Otherwise a new page is inserted after it.
bool pasteOverwritesPage(const CategoryPage &selected);

// Puts a pasted page into a category at the selected tab (0-based) by that rule; the page
// keeps its caption. Returns the tab that holds it now, or nothing when the category already
// holds the most pages it can (and nothing was changed).
std::optional<int> placePastedPage(CategoryDocument &document, int selectedTab, const CategoryPage &page);

// The name an unnamed category takes from a pasted page: the page's name unless it is empty
// or "-"; nothing when the category keeps its name.
std::optional<QString> categoryNameAfterPagePaste(const QString &categoryName, const QString &pageName);

} // namespace lc::clipboard
