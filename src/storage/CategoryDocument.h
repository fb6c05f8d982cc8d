#pragma once

#include "base/Colors.h"
#include "LoadState.h"
#include "PageDesigns.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace lc {

// A category as its file holds it, free of any control: pages in tab order, each with its
// title line and its fields. The window layer fills one from its controls to save, and builds
// its controls from one after loading.

// Position and size of a field on a FREEFORM page, in 1/10000 of the page's width and height.
struct FreeformRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const FreeformRect &) const = default;
};

struct CategoryField {
    // The text field is shown; only shown fields are written.
    bool inUse = true;
    bool descriptionShown = true;
    QString descriptionText;
    TColor descriptionFontColor = colors::clBlack;
    TColor descriptionBackground = colors::clWhite;
    TColor background = colors::clWhite;
    FreeformRect freeformRect;
    // Whether the text field counts as empty (no visible text, no embedded object). That is the
    // rich-text layer's judgement: whoever fills the document says so. The reader sets it from
    // the file: a field without stored content is empty.
    bool contentEmpty = true;
    // The field's content as RTF bytes, exactly as stored between the content anchors (every
    // line ended by CR LF). Only written when contentEmpty is false.
    QByteArray rtf;

    bool operator==(const CategoryField &) const = default;
};

struct CategoryTitle {
    bool shown = true;
    QString text;
    TColor fontColor = colors::clBlack;
    TColor background = colors::clWhite;
    bool operator==(const CategoryTitle &) const = default;
};

struct CategoryPage {
    // The tab caption; "-" is the caption of a page without a name.
    QString caption = QStringLiteral("-");
    CategoryTitle title;
    int design = DESIGN_UNDEFINED;
    // Field number n is fields[n - 1]. A field that is not in use keeps its texts (a design with
    // more fields shows it again) but is not written.
    QList<CategoryField> fields;

    bool operator==(const CategoryPage &) const = default;
};

struct CategoryDocument {
    // In tab order; at most kMaxPages.
    QList<CategoryPage> pages;
    // The file was marked empty: the window layer lays out its fresh default pages.
    bool markedEmpty = false;

    bool operator==(const CategoryDocument &) const = default;
};

// The default layout of a fresh category: two pages, four square fields on the first and one
// field on the second, all empty, captions "-".
CategoryDocument defaultCategoryDocument();

struct CategoryParseResult {
    TInternalLoadSaveState state = RESULT_LOADSAVEOKAY;
    CategoryDocument document;
};

// Reads the lines that follow the category file's root line (as the loader returns them).
// Any input gives a state and a document: RESULT_ERRORPARSE when no page was found,
// RESULT_ERRORINDEX when a page is missing or a needed anchor is gone; the pages read until
// then remain.
CategoryParseResult parseCategoryLines(const QStringList &lines);

// The same for a whole file's bytes, as the loader would see them (without its retries):
// RESULT_ERROREMPTY for fewer than 3 lines, RESULT_ERRORINDEX when the root lines are
// missing. Works on the bytes directly, so large files load quickly.
CategoryParseResult parseCategoryFileBytes(QByteArrayView bytes);
// The same, taking the buffer over: the fields' contents share its memory instead of being
// copied (the buffer lives as long as any of them).
CategoryParseResult parseCategoryFileBuffer(QByteArray bytes);

// --- Writing -----------------------------------------------------------------------------

// The five-line file of an empty category, and the eleven-line file of a created category.
QByteArray shortFormCategoryBytes();
QByteArray createdEmptyCategoryBytes();

// Appends the block of one page (tabPosition counts from 1). The block ends with
// "        </Page>" and CR LF; the category file steps back over that LF, the clipboard copy
// keeps it.
void writeCategoryPage(QByteArray &out, const CategoryPage &page, int tabPosition);

// The whole file: the short form when checkIfWholeCategoryIsEmpty holds (or there is no page
// at all), the full form otherwise. categoryName comes from the column table.
QByteArray serializeCategory(const CategoryDocument &document, const QString &categoryName);

// As serializeCategory, with every group of lines built in its own failure scope: a group
// that fails is left out, the next ones are still built, and the result is false.
bool serializeCategoryGroups(const CategoryDocument &document, const QString &categoryName, QByteArray &out);

// The field numbers (from 1) that writeCategoryPage writes for a page, in order: the fields
// in use, visiting field 1 always and no field above the design's field count.
QList<int> writtenFieldNumbers(const CategoryPage &page);

// A single-line value as it is written: CR, LF and NUL each become a blank.
QString singleLineValue(const QString &text);

// Appends field content so that it cannot break the file: NUL bytes are dropped, a line that
// equals one of the format's anchor lines gets a line break after its first '<' (line breaks
// carry no meaning in RTF), and the content ends with a line break.
void appendFieldContent(QByteArray &out, QByteArrayView rtf);

// True for a line that any reader of the format looks for by whole-line comparison.
bool isCategoryAnchorLine(QByteArrayView line);

// --- Emptiness ---------------------------------------------------------------------------

// Whether a field's text is empty; unset means the field's contentEmpty flag.
using FieldContentEmpty = std::function<bool(const CategoryField &field)>;

// Text with all characters of code 32 or below removed from both ends.
QString trimmedLow(const QString &text);

bool checkIfTextFieldIsEmpty(const CategoryField &field, const FieldContentEmpty &isEmpty = {});
bool checkIfTextFieldAndDescriptionLineAreEmpty(const CategoryField &field, const FieldContentEmpty &isEmpty = {});
// Fields first .. last (from 1) that exist, shown or not.
bool checkIfFieldsEmptyOnPageBeginningWith(const CategoryPage &page, int first, int last,
                                           const FieldContentEmpty &isEmpty = {});
bool checkIfPageIsEmpty(const CategoryPage &page, const FieldContentEmpty &isEmpty = {});
// A named category is never empty.
bool checkIfWholeCategoryIsEmpty(const CategoryDocument &document, const QString &categoryName,
                                 const FieldContentEmpty &isEmpty = {});
// When at most maxFilled shown fields hold text or a caption: hides and clears the empty shown
// fields, lets renumber put the rest in order, and returns true. Otherwise changes nothing and
// returns false.
bool checkIfEnoughEmptyFieldsAndDeleteThem(CategoryPage &page, int maxFilled,
                                           const std::function<void(CategoryPage &)> &renumber,
                                           const FieldContentEmpty &isEmpty = {});

} // namespace lc
