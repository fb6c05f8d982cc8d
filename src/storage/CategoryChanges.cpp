#include "CategoryChanges.h"

#include "CategoryPageMatch.h"

#include <algorithm>

namespace lc::changes {

namespace {

const QList<CategoryPage> &pagesOf(const CategoryDocument &document)
{
    static const CategoryDocument fresh = defaultCategoryDocument();
    return document.pages.isEmpty() ? fresh.pages : document.pages;
}

} // namespace

PageDifferences comparePages(const CategoryPage &older, const CategoryPage &newer)
{
    PageDifferences d;
    d.caption = older.caption != newer.caption;
    d.title = !pagematch::titlesEquivalent(older.title, newer.title);
    d.design = older.design != newer.design;
    const bool freeform = older.design == FREEFORM && newer.design == FREEFORM;
    const qsizetype count = std::max(older.fields.size(), newer.fields.size());
    for (qsizetype i = 0; i < count; ++i) {
        // A field that is not in use is not written: it is the same as one that is not there.
        const CategoryField *a = i < older.fields.size() && older.fields[i].inUse ? &older.fields[i] : nullptr;
        const CategoryField *b = i < newer.fields.size() && newer.fields[i].inUse ? &newer.fields[i] : nullptr;
        if (!a && !b)
            continue;
        if (!a || !b || !pagematch::fieldsEquivalent(*a, *b, freeform))
            d.fields.append(int(i + 1));
    }
    return d;
}

QList<PageComparison> compareCategories(const CategoryDocument &older, const CategoryDocument &newer)
{
    const QList<CategoryPage> &olderPages = pagesOf(older);
    const QList<CategoryPage> &newerPages = pagesOf(newer);
    std::vector<pagematch::PageKey> olderKeys;
    std::vector<pagematch::PageKey> newerKeys;
    olderKeys.reserve(size_t(olderPages.size()));
    newerKeys.reserve(size_t(newerPages.size()));
    for (const CategoryPage &page : olderPages)
        olderKeys.push_back(pagematch::keyOf(page));
    for (const CategoryPage &page : newerPages)
        newerKeys.push_back(pagematch::keyOf(page));
    pagematch::PageMatcher matcher(olderKeys, newerKeys);
    pagematch::Alignment al = matcher.align(true);
    // A page that kept its name and its design but changed too much to be recognised by content
    // is still that page to the user.
    for (int b = 0; b < int(olderPages.size()); ++b) {
        if (al.baseMatched(b))
            continue;
        const QString caption = olderPages[b].caption.trimmed();
        if (caption.isEmpty() || caption == u"-")
            continue;
        for (int s = 0; s < int(newerPages.size()); ++s) {
            if (!al.sideMatched(s) && newerPages[s].caption.trimmed() == caption
                && newerPages[s].design == olderPages[b].design) {
                al.sideOfBase[size_t(b)] = s;
                al.baseOfSide[size_t(s)] = b;
                break;
            }
        }
    }

    QList<PageComparison> result;
    // Pages only in the newer version that come before any paired page.
    auto appendNewerRun = [&](int from) {
        for (int s = from; s < int(newerPages.size()) && !al.sideMatched(s); ++s)
            result.append({PageChange::OnlyInNewer, -1, s, {}});
    };
    appendNewerRun(0);
    for (int b = 0; b < int(olderPages.size()); ++b) {
        if (!al.baseMatched(b)) {
            result.append({PageChange::OnlyInOlder, b, -1, {}});
            continue;
        }
        const int s = al.sideOfBase[size_t(b)];
        PageComparison c{PageChange::Same, b, s, {}};
        if (!matcher.equal(b, s)) {
            c.differences = comparePages(olderPages[b], newerPages[s]);
            // Equal as the file keeps them although a part differs where nothing is kept.
            c.change = c.differences.any() ? PageChange::Changed : PageChange::Same;
        }
        result.append(c);
        appendNewerRun(s + 1);
    }
    return result;
}

int changedPageCount(const QList<PageComparison> &comparison)
{
    return int(std::count_if(comparison.begin(), comparison.end(),
                             [](const PageComparison &c) { return c.change != PageChange::Same; }));
}

} // namespace lc::changes
