#include "CategoryMerge.h"

#include "CategoryEmptiness.h"
#include "CategoryWriter.h"

#include <QHashFunctions>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace lc {

namespace {

// A freeform field's position goes through pixels on its way into the window and back; a
// difference this small (in 1/10000 of the page, less than a grid step) is that rounding, not a
// move by the user.
constexpr int kFreeformTolerance = 40;

bool nearlyEqual(int a, int b)
{
    return std::abs(a - b) <= kFreeformTolerance;
}

bool rectsEquivalent(const FreeformRect &a, const FreeformRect &b)
{
    return nearlyEqual(a.left, b.left) && nearlyEqual(a.top, b.top) && nearlyEqual(a.width, b.width)
           && nearlyEqual(a.height, b.height);
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

// Only what the file keeps counts: a hidden caption is written without its text and colours.
bool fieldsEquivalent(const CategoryField &a, const CategoryField &b, bool freeform)
{
    if (a.background != b.background || a.descriptionShown != b.descriptionShown || a.contentEmpty != b.contentEmpty)
        return false;
    if (a.descriptionShown
        && (a.descriptionText != b.descriptionText || a.descriptionFontColor != b.descriptionFontColor
            || a.descriptionBackground != b.descriptionBackground))
        return false;
    if (freeform && !rectsEquivalent(a.freeformRect, b.freeformRect))
        return false;
    return a.contentEmpty || sameBytes(a.rtf, b.rtf);
}

// A hidden title reads back as an empty one in the default colours (the window shows every title).
bool titlesEquivalent(const CategoryTitle &a, const CategoryTitle &b)
{
    const CategoryTitle hidden;
    const CategoryTitle &x = a.shown ? a : hidden;
    const CategoryTitle &y = b.shown ? b : hidden;
    return x.text == y.text && x.fontColor == y.fontColor && x.background == y.background;
}

QString titleText(const CategoryTitle &title)
{
    return title.shown ? title.text : QString();
}

bool meaningfulCaption(const QString &caption)
{
    const QString trimmed = trimmedLow(caption);
    return !trimmed.isEmpty() && trimmed != u"-";
}

// A page as the file holds it: which of its fields are written, and a hash of what equivalent
// pages share, so that most unequal pairs are told apart without comparing contents.
struct PageKey {
    const CategoryPage *page = nullptr;
    // Indices into page->fields, in the order the file numbers them.
    QList<int> written;
    bool freeform = false;
    bool empty = false;
    bool namedCaption = false;
    bool hasTitle = false;
    // Per written field: it holds text or a caption.
    std::vector<bool> filled;
    size_t signature = 0;

    const CategoryField &field(int k) const { return page->fields[written[k]]; }
};

PageKey keyOf(const CategoryPage &page)
{
    PageKey key;
    key.page = &page;
    for (const int number : writtenFieldNumbers(page))
        key.written.append(number - 1);
    key.freeform = page.design == FREEFORM;
    key.empty = checkIfPageIsEmpty(page);
    key.namedCaption = meaningfulCaption(page.caption);
    key.hasTitle = !trimmedLow(titleText(page.title)).isEmpty();
    key.filled.reserve(size_t(key.written.size()));
    size_t h = qHashMulti(0, page.caption, titleText(page.title), page.design, key.written.size());
    for (const int i : key.written) {
        const CategoryField &f = page.fields[i];
        key.filled.push_back(!checkIfTextFieldAndDescriptionLineAreEmpty(f));
        h = qHashMulti(h, f.descriptionShown ? f.descriptionText : QString(), f.contentEmpty,
                       f.contentEmpty ? 0 : f.rtf.size(), f.background);
    }
    key.signature = h;
    return key;
}

const QList<CategoryPage> &pagesOf(const CategoryDocument &document)
{
    // A category without pages is written in the short form, which reads back as the default pages.
    static const CategoryDocument fresh = defaultCategoryDocument();
    return document.pages.isEmpty() ? fresh.pages : document.pages;
}

std::vector<PageKey> keysOf(const CategoryDocument &document)
{
    std::vector<PageKey> keys;
    const QList<CategoryPage> &pages = pagesOf(document);
    keys.reserve(size_t(pages.size()));
    for (const CategoryPage &page : pages)
        keys.push_back(keyOf(page));
    return keys;
}

bool sameStructure(const PageKey &a, const PageKey &b)
{
    return a.page->design == b.page->design && a.written.size() == b.written.size();
}

bool sameFields(const PageKey &a, const PageKey &b)
{
    if (!sameStructure(a, b))
        return false;
    for (int k = 0; k < a.written.size(); ++k) {
        if (!fieldsEquivalent(a.field(k), b.field(k), a.freeform))
            return false;
    }
    return true;
}

bool equivalent(const PageKey &a, const PageKey &b)
{
    return a.signature == b.signature && a.page->caption == b.page->caption
           && titlesEquivalent(a.page->title, b.page->title) && sameFields(a, b);
}

bool equivalent(const std::vector<PageKey> &a, const std::vector<PageKey> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!equivalent(a[i], b[i]))
            return false;
    }
    return true;
}

// How much of two pages is the same, from 0 to 1, counting only the parts that hold something:
// a named caption, a title, fields with text. Two pages without any of it are alike when their
// designs are.
double similarity(const PageKey &a, const PageKey &b)
{
    int parts = 0;
    int same = 0;
    auto count = [&](bool meaningful, bool equal) {
        if (meaningful) {
            ++parts;
            if (equal)
                ++same;
        }
    };
    count(a.namedCaption || b.namedCaption, a.page->caption == b.page->caption);
    count(a.hasTitle || b.hasTitle, titlesEquivalent(a.page->title, b.page->title));
    const int fields = int(std::max(a.written.size(), b.written.size()));
    for (int k = 0; k < fields; ++k) {
        const bool inA = k < a.written.size();
        const bool inB = k < b.written.size();
        const bool meaningful = (inA && a.filled[size_t(k)]) || (inB && b.filled[size_t(k)]);
        count(meaningful,
              meaningful && inA && inB && fieldsEquivalent(a.field(k), b.field(k), a.freeform && b.freeform));
    }
    const bool sameDesign = a.page->design == b.page->design;
    if (parts == 0)
        return sameDesign ? 1.0 : 0.0;
    count(true, sameDesign);
    return double(same) / parts;
}

// Which page of one side is which page of base; -1 where a page has no partner.
struct Alignment {
    std::vector<int> sideOfBase;
    std::vector<int> baseOfSide;

    bool baseMatched(int b) const { return sideOfBase[size_t(b)] >= 0; }
    bool sideMatched(int s) const { return baseOfSide[size_t(s)] >= 0; }
};

class PageMatcher
{
public:
    PageMatcher(const std::vector<PageKey> &base, const std::vector<PageKey> &side)
        : m_base(base)
        , m_side(side)
        , m_nb(int(base.size()))
        , m_ns(int(side.size()))
        , m_equal(size_t(m_nb) * size_t(m_ns), -1)
    {}

    bool equal(int b, int s)
    {
        signed char &known = m_equal[size_t(b) * size_t(m_ns) + size_t(s)];
        if (known < 0)
            known = equivalent(m_base[size_t(b)], m_side[size_t(s)]) ? 1 : 0;
        return known == 1;
    }

    // Equal pages in order first (common start and end, then the longest common sequence),
    // equal pages out of order (moved), then pages that share most of their parts. With
    // byPosition, the pages left over between the same two partners are paired in order when
    // their counts agree and each pair shares its design or its name: pages edited in place
    // beyond recognition.
    Alignment align(bool byPosition)
    {
        Alignment al;
        al.sideOfBase.assign(size_t(m_nb), -1);
        al.baseOfSide.assign(size_t(m_ns), -1);
        auto link = [&al](int b, int s) {
            al.sideOfBase[size_t(b)] = s;
            al.baseOfSide[size_t(s)] = b;
        };

        int lo = 0;
        while (lo < m_nb && lo < m_ns && equal(lo, lo)) {
            link(lo, lo);
            ++lo;
        }
        int hb = m_nb;
        int hs = m_ns;
        while (hb > lo && hs > lo && equal(hb - 1, hs - 1)) {
            --hb;
            --hs;
            link(hb, hs);
        }
        const int rb = hb - lo;
        const int rs = hs - lo;
        if (rb > 0 && rs > 0) {
            std::vector<int> lcs(size_t(rb + 1) * size_t(rs + 1), 0);
            auto at = [&](int i, int j) -> int & { return lcs[size_t(i) * size_t(rs + 1) + size_t(j)]; };
            for (int i = rb - 1; i >= 0; --i) {
                for (int j = rs - 1; j >= 0; --j)
                    at(i, j) = equal(lo + i, lo + j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
            }
            int i = 0;
            int j = 0;
            while (i < rb && j < rs) {
                if (equal(lo + i, lo + j)) {
                    link(lo + i, lo + j);
                    ++i;
                    ++j;
                } else if (at(i + 1, j) >= at(i, j + 1)) {
                    ++i;
                } else {
                    ++j;
                }
            }
        }

        for (int b = 0; b < m_nb; ++b) {
            if (al.baseMatched(b))
                continue;
            for (int s = 0; s < m_ns; ++s) {
                if (!al.sideMatched(s) && equal(b, s)) {
                    link(b, s);
                    break;
                }
            }
        }

        matchSimilar(al, link);
        if (byPosition)
            pairInPlace(al, link);
        return al;
    }

private:
    template<class Link> void matchSimilar(Alignment &al, const Link &link)
    {
        struct Candidate {
            int b;
            int s;
            double score;
            bool inGap;
            int distance;
        };
        std::vector<Candidate> candidates;
        for (int b = 0; b < m_nb; ++b) {
            if (al.baseMatched(b))
                continue;
            // The place between the partners of b's matched neighbours is where b would be.
            int low = -1;
            for (int p = b - 1; p >= 0 && low < 0; --p)
                low = al.sideOfBase[size_t(p)];
            int high = m_ns;
            for (int n = b + 1; n < m_nb; ++n) {
                if (al.baseMatched(n)) {
                    high = al.sideOfBase[size_t(n)];
                    break;
                }
            }
            for (int s = 0; s < m_ns; ++s) {
                if (al.sideMatched(s))
                    continue;
                const double score = similarity(m_base[size_t(b)], m_side[size_t(s)]);
                if (score > 0.5)
                    candidates.push_back({b, s, score, low < s && s < high, std::abs(b - s)});
            }
        }
        std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &x, const Candidate &y) {
            if (x.score != y.score)
                return x.score > y.score;
            if (x.inGap != y.inGap)
                return x.inGap;
            return x.distance < y.distance;
        });
        for (const Candidate &c : candidates) {
            if (!al.baseMatched(c.b) && !al.sideMatched(c.s))
                link(c.b, c.s);
        }
    }

    template<class Link> void pairInPlace(Alignment &al, const Link &link)
    {
        int b = 0;
        while (b < m_nb) {
            if (al.baseMatched(b)) {
                ++b;
                continue;
            }
            const int first = b;
            while (b < m_nb && !al.baseMatched(b))
                ++b;
            const int low = first > 0 ? al.sideOfBase[size_t(first - 1)] : -1;
            const int high = b < m_nb ? al.sideOfBase[size_t(b)] : m_ns;
            if (low >= high)
                continue;
            std::vector<int> free;
            for (int s = low + 1; s < high; ++s) {
                if (!al.sideMatched(s))
                    free.push_back(s);
            }
            if (int(free.size()) != b - first)
                continue;
            bool agree = true;
            for (int k = 0; k < b - first; ++k) {
                const CategoryPage &x = *m_base[size_t(first + k)].page;
                const CategoryPage &y = *m_side[size_t(free[size_t(k)])].page;
                agree = agree && (x.design == y.design || (meaningfulCaption(x.caption) && x.caption == y.caption));
            }
            if (!agree)
                continue;
            for (int k = 0; k < b - first; ++k)
                link(first + k, free[size_t(k)]);
        }
    }

    const std::vector<PageKey> &m_base;
    const std::vector<PageKey> &m_side;
    int m_nb;
    int m_ns;
    std::vector<signed char> m_equal;
};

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

// Whether the pages a side shares with base are still in base's order.
bool keptOrder(const Alignment &al)
{
    int last = -1;
    for (const int b : al.baseOfSide) {
        if (b < 0)
            continue;
        if (b < last)
            return false;
        last = b;
    }
    return true;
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
    const bool theirsOrder = keptOrder(am) && !keptOrder(at);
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
    if (equivalent(mineKeys, baseKeys)) {
        result.merged = theirs;
        return result;
    }
    if (!sameCategory(baseKeys, theirsKeys, false)) {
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
