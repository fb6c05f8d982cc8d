#include "CategoryMerge.h"

#include "CategoryEmptiness.h"
#include "CategoryPageMatch.h"

#include <algorithm>
#include <vector>

namespace lc {

using namespace pagematch;

namespace {

bool sameCategory(const std::vector<PageKey> &base, const std::vector<PageKey> &theirs, bool namesDiffer)
{
    PageMatcher matcher(base, theirs);
    const Alignment al = matcher.align(false);
    int withText = 0;
    int found = 0;
    for (int b = 0; b < int(base.size()); ++b) {
        if (base[size_t(b)].empty)
            continue;
        ++withText;
        if (al.baseMatched(b))
            ++found;
    }
    if (withText == 0)
        return true;
    if (namesDiffer)
        return found * 2 > withText;
    return found > 0 && found * 4 >= withText;
}

struct PageOutcome {
    CategoryPage page;
    CategoryMergeConflict conflict;
    bool conflicting = false;
};

// A page that both sides kept. Built on this copy's page even where only the other side changed
// it, so that what only the window holds (the texts of fields not in use) stays.
PageOutcome mergePage(const PageKey &base, const PageKey &mine, const PageKey &theirs, bool theirsIsBase,
                      bool mineIsTheirs)
{
    PageOutcome out;
    if (mineIsTheirs || theirsIsBase) {
        out.page = *mine.page;
        return out;
    }
    CategoryPage &page = out.page;
    page = *mine.page;
    CategoryMergeConflict &c = out.conflict;

    const QString &bc = base.page->caption;
    const QString &mc = mine.page->caption;
    const QString &tc = theirs.page->caption;
    if (mc == bc)
        page.caption = tc;
    else if (tc != bc && tc != mc)
        c.caption = true;

    const CategoryTitle &bt = base.page->title;
    const CategoryTitle &mt = mine.page->title;
    const CategoryTitle &tt = theirs.page->title;
    if (titlesEquivalent(mt, bt))
        page.title = tt;
    else if (!titlesEquivalent(tt, bt) && !titlesEquivalent(tt, mt))
        c.title = true;

    const bool mineKeptStructure = sameStructure(mine, base);
    const bool theirsKeptStructure = sameStructure(theirs, base);
    if (mineKeptStructure && theirsKeptStructure) {
        for (int k = 0; k < mine.written.size(); ++k) {
            const CategoryField &bf = base.field(k);
            const CategoryField &mf = mine.field(k);
            const CategoryField &tf = theirs.field(k);
            if (fieldsEquivalent(mf, bf, mine.freeform))
                page.fields[mine.written[k]] = tf;
            else if (!fieldsEquivalent(tf, bf, mine.freeform) && !fieldsEquivalent(tf, mf, mine.freeform))
                c.fields.append(k + 1);
        }
    } else if (mineKeptStructure) {
        // The other side changed the design or the field set: its fields come along, unless
        // this copy changed a field, which could no longer be told where it belongs.
        if (sameFields(mine, base)) {
            page.design = theirs.page->design;
            page.fields = theirs.page->fields;
        } else {
            c.structure = true;
        }
    } else if (theirsKeptStructure) {
        if (!sameFields(theirs, base))
            c.structure = true;
    } else if (sameStructure(mine, theirs)) {
        // Both made the same change of structure; without a common base a field is either the
        // same on both sides or in conflict.
        for (int k = 0; k < mine.written.size(); ++k) {
            if (!fieldsEquivalent(mine.field(k), theirs.field(k), mine.freeform))
                c.fields.append(k + 1);
        }
    } else {
        c.structure = true;
    }
    out.conflicting = c.caption || c.title || c.structure || !c.fields.isEmpty();
    return out;
}

void finish(CategoryMergeResult &result)
{
    for (const CategoryMergeConflict &c : std::as_const(result.conflicts)) {
        if (c.theirsPage > 0)
            result.conflictPagesTheirs.append(c.theirsPage);
        if (c.mergedPage > 0)
            result.conflictPagesMerged.append(c.mergedPage);
    }
    std::sort(result.conflictPagesTheirs.begin(), result.conflictPagesTheirs.end());
    result.conflictPagesTheirs.erase(std::unique(result.conflictPagesTheirs.begin(), result.conflictPagesTheirs.end()),
                                     result.conflictPagesTheirs.end());
    std::sort(result.conflictPagesMerged.begin(), result.conflictPagesMerged.end());
}

// One page of the result: a page of base with its partners, or a page one side (or both alike) added.
struct Unit {
    int mine = -1;
    int theirs = -1;
    bool dropped = false;
    bool placed = false;
    bool conflicting = false;
    CategoryMergeConflict conflict;
    CategoryPage page;
};

CategoryMergeResult mergePages(const std::vector<PageKey> &base, const std::vector<PageKey> &mine,
                               const std::vector<PageKey> &theirs)
{
    PageMatcher mineMatcher(base, mine);
    PageMatcher theirsMatcher(base, theirs);
    const Alignment am = mineMatcher.align(true);
    const Alignment at = theirsMatcher.align(true);
    const int nb = int(base.size());
    const int nm = int(mine.size());
    const int nt = int(theirs.size());

    std::vector<Unit> units;
    units.reserve(size_t(nb + nm + nt));
    std::vector<int> unitOfMine(size_t(nm), -1);
    std::vector<int> unitOfTheirs(size_t(nt), -1);

    for (int b = 0; b < nb; ++b) {
        Unit u;
        u.mine = am.sideOfBase[size_t(b)];
        u.theirs = at.sideOfBase[size_t(b)];
        if (u.mine >= 0 && u.theirs >= 0) {
            const PageKey &m = mine[size_t(u.mine)];
            const PageKey &t = theirs[size_t(u.theirs)];
            PageOutcome outcome = mergePage(base[size_t(b)], m, t, theirsMatcher.equal(b, u.theirs), equivalent(m, t));
            u.page = std::move(outcome.page);
            u.conflicting = outcome.conflicting;
            u.conflict = outcome.conflict;
            u.conflict.theirsPage = u.theirs + 1;
        } else if (u.mine >= 0) {
            // Deleted there: gone, unless this copy changed it.
            u.dropped = mineMatcher.equal(b, u.mine);
            u.page = *mine[size_t(u.mine)].page;
            u.conflicting = !u.dropped;
            u.conflict.kind = CategoryMergeConflict::DeletedThereChangedHere;
        } else if (u.theirs >= 0) {
            u.dropped = theirsMatcher.equal(b, u.theirs);
            u.page = *theirs[size_t(u.theirs)].page;
            u.conflicting = !u.dropped;
            u.conflict.kind = CategoryMergeConflict::DeletedHereChangedThere;
            u.conflict.theirsPage = u.theirs + 1;
        } else {
            u.dropped = true;
        }
        if (u.mine >= 0)
            unitOfMine[size_t(u.mine)] = int(units.size());
        if (u.theirs >= 0)
            unitOfTheirs[size_t(u.theirs)] = int(units.size());
        units.push_back(std::move(u));
    }
    for (int m = 0; m < nm; ++m) {
        if (am.sideMatched(m))
            continue;
        Unit u;
        u.mine = m;
        u.page = *mine[size_t(m)].page;
        // The same page added on both sides is added once.
        for (int t = 0; t < nt; ++t) {
            if (!at.sideMatched(t) && unitOfTheirs[size_t(t)] < 0 && equivalent(mine[size_t(m)], theirs[size_t(t)])) {
                u.theirs = t;
                unitOfTheirs[size_t(t)] = int(units.size());
                break;
            }
        }
        unitOfMine[size_t(m)] = int(units.size());
        units.push_back(std::move(u));
    }
    for (int t = 0; t < nt; ++t) {
        if (unitOfTheirs[size_t(t)] >= 0)
            continue;
        Unit u;
        u.theirs = t;
        u.page = *theirs[size_t(t)].page;
        unitOfTheirs[size_t(t)] = int(units.size());
        units.push_back(std::move(u));
    }

    // The order is this copy's, unless only the other side moved pages. The other side's pages
    // that are not placed yet go after the page that precedes them there, behind the pages of
    // the first side that stand in the same place.
    const bool theirsOrder = am.keptOrder() && !at.keptOrder();
    const std::vector<int> &first = theirsOrder ? unitOfTheirs : unitOfMine;
    const std::vector<int> &second = theirsOrder ? unitOfMine : unitOfTheirs;
    auto onlyOnFirstSide = [&](const Unit &u) { return theirsOrder ? u.mine < 0 : u.theirs < 0; };
    std::vector<int> order;
    for (const int id : first) {
        Unit &u = units[size_t(id)];
        if (!u.dropped && !u.placed) {
            order.push_back(id);
            u.placed = true;
        }
    }
    size_t pos = 0;
    for (const int id : second) {
        Unit &u = units[size_t(id)];
        if (u.dropped)
            continue;
        if (u.placed) {
            pos = size_t(std::find(order.begin(), order.end(), id) - order.begin()) + 1;
            continue;
        }
        while (pos < order.size() && onlyOnFirstSide(units[size_t(order[pos])]))
            ++pos;
        order.insert(order.begin() + qsizetype(pos), id);
        u.placed = true;
        ++pos;
    }

    // Over the page limit, pages only the other side has give way (last first); the conflict
    // copy keeps them.
    std::vector<int> noRoom;
    while (order.size() > size_t(kMaxPages)) {
        auto it = std::find_if(order.rbegin(), order.rend(), [&](int id) { return units[size_t(id)].mine < 0; });
        if (it == order.rend())
            break;
        const int id = *it;
        order.erase(std::next(it).base());
        Unit &u = units[size_t(id)];
        u.conflicting = true;
        u.conflict = CategoryMergeConflict();
        u.conflict.kind = CategoryMergeConflict::NoRoomForPage;
        u.conflict.theirsPage = u.theirs + 1;
        noRoom.push_back(id);
    }
    std::sort(noRoom.begin(), noRoom.end(),
              [&](int x, int y) { return units[size_t(x)].theirs < units[size_t(y)].theirs; });

    CategoryMergeResult result;
    result.merged.pages.reserve(qsizetype(order.size()));
    for (const int id : order) {
        Unit &u = units[size_t(id)];
        result.merged.pages.append(std::move(u.page));
        if (u.conflicting) {
            u.conflict.mergedPage = int(result.merged.pages.size());
            result.conflicts.append(u.conflict);
        }
    }
    for (const int id : noRoom)
        result.conflicts.append(units[size_t(id)].conflict);
    finish(result);
    return result;
}

bool namesDiffer(const QString &a, const QString &b)
{
    const QString x = trimmedLow(a);
    const QString y = trimmedLow(b);
    return !x.isEmpty() && !y.isEmpty() && x != y;
}

} // namespace

bool equivalentPages(const CategoryPage &a, const CategoryPage &b)
{
    return equivalent(keyOf(a), keyOf(b));
}

bool equivalentCategories(const CategoryDocument &a, const CategoryDocument &b)
{
    return equivalent(keysOf(a), keysOf(b));
}

bool looksLikeSameCategory(const CategoryDocument &base, const CategoryDocument &theirs, const QString &baseName,
                           const QString &theirsName)
{
    return sameCategory(keysOf(base), keysOf(theirs), namesDiffer(baseName, theirsName));
}

CategoryMergeResult mergeCategories(const CategoryDocument &base, const CategoryDocument &mine,
                                    const CategoryDocument &theirs)
{
    const std::vector<PageKey> baseKeys = keysOf(base);
    const std::vector<PageKey> mineKeys = keysOf(mine);
    const std::vector<PageKey> theirsKeys = keysOf(theirs);
    CategoryMergeResult result;
    if (equivalent(theirsKeys, baseKeys) || equivalent(mineKeys, theirsKeys)) {
        result.merged = mine;
        return result;
    }
    const bool otherCategory = !sameCategory(baseKeys, theirsKeys, false);
    if (equivalent(mineKeys, baseKeys)) {
        // Nothing here to keep: the file is what the window should show, whichever category it holds.
        result.merged = theirs;
        result.otherCategory = otherCategory;
        return result;
    }
    if (otherCategory) {
        // Mixing two categories would scatter both; this copy's stays whole, the file's goes to
        // the conflict copy.
        result.merged = mine;
        result.otherCategory = true;
        for (int t = 1; t <= int(theirsKeys.size()); ++t) {
            CategoryMergeConflict c;
            c.kind = CategoryMergeConflict::OtherCategory;
            c.theirsPage = t;
            result.conflicts.append(c);
        }
        finish(result);
        return result;
    }
    result = mergePages(baseKeys, mineKeys, theirsKeys);
    return result;
}

} // namespace lc
