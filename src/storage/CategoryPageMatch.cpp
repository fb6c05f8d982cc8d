#include "CategoryPageMatch.h"

#include "CategoryEmptiness.h"
#include "CategoryWriter.h"

#include <QHashFunctions>

#include <algorithm>
#include <cstdlib>

namespace lc::pagematch {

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

QString titleText(const CategoryTitle &title)
{
    return title.shown ? title.text : QString();
}

bool meaningfulCaption(const QString &caption)
{
    const QString trimmed = trimmedLow(caption);
    return !trimmed.isEmpty() && trimmed != u"-";
}

const QList<CategoryPage> &pagesOf(const CategoryDocument &document)
{
    // A category without pages is written in the short form, which reads back as the default pages.
    static const CategoryDocument fresh = defaultCategoryDocument();
    return document.pages.isEmpty() ? fresh.pages : document.pages;
}

void link(Alignment &al, int b, int s)
{
    al.sideOfBase[size_t(b)] = s;
    al.baseOfSide[size_t(s)] = b;
}

} // namespace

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

bool titlesEquivalent(const CategoryTitle &a, const CategoryTitle &b)
{
    const CategoryTitle hidden;
    const CategoryTitle &x = a.shown ? a : hidden;
    const CategoryTitle &y = b.shown ? b : hidden;
    return x.text == y.text && x.fontColor == y.fontColor && x.background == y.background;
}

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

bool Alignment::keptOrder() const
{
    int last = -1;
    for (const int b : baseOfSide) {
        if (b < 0)
            continue;
        if (b < last)
            return false;
        last = b;
    }
    return true;
}

PageMatcher::PageMatcher(const std::vector<PageKey> &base, const std::vector<PageKey> &side)
    : m_base(base)
    , m_side(side)
    , m_nb(int(base.size()))
    , m_ns(int(side.size()))
    , m_equal(size_t(m_nb) * size_t(m_ns), -1)
{}

bool PageMatcher::equal(int b, int s)
{
    signed char &known = m_equal[size_t(b) * size_t(m_ns) + size_t(s)];
    if (known < 0)
        known = equivalent(m_base[size_t(b)], m_side[size_t(s)]) ? 1 : 0;
    return known == 1;
}

Alignment PageMatcher::align(bool byPosition)
{
    Alignment al;
    al.sideOfBase.assign(size_t(m_nb), -1);
    al.baseOfSide.assign(size_t(m_ns), -1);
    matchInOrder(al);
    matchMoved(al);
    matchSimilar(al);
    if (byPosition)
        pairInPlace(al);
    return al;
}

void PageMatcher::matchInOrder(Alignment &al)
{
    int lo = 0;
    while (lo < m_nb && lo < m_ns && equal(lo, lo)) {
        link(al, lo, lo);
        ++lo;
    }
    int hb = m_nb;
    int hs = m_ns;
    while (hb > lo && hs > lo && equal(hb - 1, hs - 1)) {
        --hb;
        --hs;
        link(al, hb, hs);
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
                link(al, lo + i, lo + j);
                ++i;
                ++j;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
    }
}

void PageMatcher::matchMoved(Alignment &al)
{
    for (int b = 0; b < m_nb; ++b) {
        if (al.baseMatched(b))
            continue;
        for (int s = 0; s < m_ns; ++s) {
            if (!al.sideMatched(s) && equal(b, s)) {
                link(al, b, s);
                break;
            }
        }
    }
}

void PageMatcher::matchSimilar(Alignment &al)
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
            link(al, c.b, c.s);
    }
}

void PageMatcher::pairInPlace(Alignment &al)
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
            link(al, first + k, free[size_t(k)]);
    }
}

} // namespace lc::pagematch
