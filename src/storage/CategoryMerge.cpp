#include "CategoryMerge.h"

namespace lc {

CategoryMergeResult mergeCategories(const CategoryDocument &base, const CategoryDocument &mine,
                                    const CategoryDocument &theirs)
{
    CategoryMergeResult result;
    if (mine == base || mine == theirs) {
        result.merged = theirs;
        return result;
    }
    result.merged = mine;
    if (theirs == base)
        return result;
    // Both sides changed: keep this copy's category whole and report every page of theirs that
    // differs from it.
    for (qsizetype i = 0; i < theirs.pages.size(); ++i) {
        if (i >= mine.pages.size() || !(theirs.pages[i] == mine.pages[i]))
            result.conflictPagesTheirs.append(int(i) + 1);
    }
    for (qsizetype i = 0; i < mine.pages.size(); ++i) {
        if (i >= theirs.pages.size() || !(theirs.pages[i] == mine.pages[i]))
            result.conflictPagesMerged.append(int(i) + 1);
    }
    if (result.conflictPagesTheirs.isEmpty() && !result.conflictPagesMerged.isEmpty())
        result.conflictPagesTheirs.append(1);
    return result;
}

} // namespace lc
