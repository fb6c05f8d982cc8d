#pragma once

#include "CategoryDocument.h"

#include <QList>
#include <QString>

namespace lc {

// One page whose two sides could not both be taken, with what the message about it needs.
struct CategoryMergeConflict {
    enum Kind {
        // Both sides changed the page differently: this copy's version stays, the other side's
        // belongs in the conflict copy. Parts changed on one side only are merged all the same.
        BothChanged,
        // The other side deleted a page that this copy changed: the page stays.
        DeletedThereChangedHere,
        // This copy deleted a page that the other side changed: the other side's version stays.
        DeletedHereChangedThere,
        // A page the other side added finds no room under the page limit; only the conflict
        // copy holds it.
        NoRoomForPage,
        // The file holds another category now (moved on another machine): none of its pages
        // were taken.
        OtherCategory,
    };
    Kind kind = BothChanged;
    // Tab position (from 1) in theirs; 0 when theirs has no such page.
    int theirsPage = 0;
    // Tab position (from 1) in merged; 0 when merged does not hold the page.
    int mergedPage = 0;
    // What both sides changed differently (BothChanged only).
    bool caption = false;
    bool title = false;
    // The design or the number of fields.
    bool structure = false;
    // Field numbers (from 1, counting the shown fields as the file numbers them).
    QList<int> fields;

    bool operator==(const CategoryMergeConflict &) const = default;
};

// The three-way merge of a category that changed on disk while this copy held edits of its own:
// base is the version this copy last read or wrote, mine what the window holds now, theirs what
// the file holds now. What changed on one side only is taken from that side; where both sides
// changed the same field (or the same page's structure), this copy's version stays and the other
// side's page is reported, so that it can be kept in a conflict copy. Nothing is dropped.
//
// Pages carry no identity of their own: they are matched by content (equal pages first, then
// pages sharing most of their caption, title and fields), so a page added, deleted or moved on
// one side does not disturb the others. Pages and fields are compared as the file holds them:
// fields that are not written, the text of a hidden title or caption, and a freeform position
// that moved by less than a pixel's worth make no difference.
struct CategoryMergeResult {
    CategoryDocument merged;
    // Tab positions (1-based, in theirs) of the pages whose changes could not be merged.
    QList<int> conflictPagesTheirs;
    // Tab positions (1-based, in merged) of the pages that carry this copy's side of a conflict.
    QList<int> conflictPagesMerged;
    // Every conflict, in the order of merged (then those that merged does not hold).
    QList<CategoryMergeConflict> conflicts;
    // theirs was taken for another category (see looksLikeSameCategory). When this copy holds
    // changes, merged is mine and every page of theirs a conflict; otherwise merged is theirs.
    bool otherCategory = false;
    bool hasConflicts() const { return !conflictPagesTheirs.isEmpty() || !conflicts.isEmpty(); }
};

CategoryMergeResult mergeCategories(const CategoryDocument &base, const CategoryDocument &mine,
                                    const CategoryDocument &theirs);

// Whether theirs is still the category that base was, rather than another category that a move
// on another machine put in its file. True unless base has pages with text and hardly any of them
// (less than a quarter) is found in theirs, equal or mostly equal. Names (from the category
// files or the column), when both are known and differ, ask for most of base's pages instead.
bool looksLikeSameCategory(const CategoryDocument &base, const CategoryDocument &theirs,
                           const QString &baseName = QString(), const QString &theirsName = QString());

// Whether two pages or categories would be written the same (up to the freeform tolerance above).
bool equivalentPages(const CategoryPage &a, const CategoryPage &b);
bool equivalentCategories(const CategoryDocument &a, const CategoryDocument &b);

} // namespace lc
