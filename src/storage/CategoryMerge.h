#pragma once

#include "CategoryDocument.h"

#include <QList>

namespace lc {

// The three-way merge of a category that changed on disk while this copy held edits of its own:
// base is the version this copy last read or wrote, mine what the window holds now, theirs what
// the file holds now. What changed on one side only is taken from that side; where both sides
// changed the same field (or the same page's structure), this copy's version stays and the other
// side's page is reported, so that it can be kept in a conflict copy. Nothing is dropped.
struct CategoryMergeResult {
    CategoryDocument merged;
    // Tab positions (1-based, in theirs) of the pages whose changes could not be merged.
    QList<int> conflictPagesTheirs;
    // Tab positions (1-based, in merged) of the pages that carry this copy's side of a conflict.
    QList<int> conflictPagesMerged;
    bool hasConflicts() const { return !conflictPagesTheirs.isEmpty(); }
};

CategoryMergeResult mergeCategories(const CategoryDocument &base, const CategoryDocument &mine,
                                    const CategoryDocument &theirs);

} // namespace lc
