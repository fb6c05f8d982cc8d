#pragma once

#include "LoadState.h"
#include "PageDesigns.h"
#include "base/Colors.h"

#include <QByteArray>
#include <QList>
#include <QString>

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

// The pages the window shows for document: its own, or the fresh default pages when the file was
// marked empty or holds none (as the category view lays them out).
CategoryDocument shownDocument(CategoryDocument document);

} // namespace lc
