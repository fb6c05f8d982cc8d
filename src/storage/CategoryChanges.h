#pragma once

#include "CategoryDocument.h"

#include <QList>

// What changed between two versions of a category, page by page and within a page, as the file
// keeps it (what the file does not keep makes no difference). Pages carry no identity, so they
// are paired by their content (CategoryPageMatch.h).
namespace lc::changes {

// What differs between two versions of one page.
struct PageDifferences {
    bool caption = false; // the tab's name
    bool title = false;
    bool design = false;
    // Field numbers (1-based) whose text, caption, colours, place or use differ.
    QList<int> fields;

    bool any() const { return caption || title || design || !fields.isEmpty(); }
    bool operator==(const PageDifferences &) const = default;
};

PageDifferences comparePages(const CategoryPage &older, const CategoryPage &newer);

enum class PageChange {
    Same,
    Changed, // on both sides, not the same
    OnlyInOlder, // gone from the newer version (deleted since)
    OnlyInNewer, // not in the older version (added since)
};

struct PageComparison {
    PageChange change = PageChange::Same;
    int olderPage = -1; // index into the older document's pages; -1 for OnlyInNewer
    int newerPage = -1; // index into the newer document's pages; -1 for OnlyInOlder
    PageDifferences differences; // for Changed

    bool operator==(const PageComparison &) const = default;
};

// Every page of both versions once: the older version's pages in its order, each page only in
// the newer version placed after the older page its predecessor in the newer version is paired
// with. A category without pages counts as the fresh default pages.
QList<PageComparison> compareCategories(const CategoryDocument &older, const CategoryDocument &newer);

// How many pages changed, came or went.
int changedPageCount(const QList<PageComparison> &comparison);

} // namespace lc::changes
