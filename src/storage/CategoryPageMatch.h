#pragma once

#include "CategoryDocument.h"

#include <QList>

#include <cstddef>
#include <vector>

// Which page of one version of a category is which page of another. Pages carry no identity of
// their own, so they are told by their content, compared as the file keeps it.
namespace lc::pagematch {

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

// The key refers to the page: it must outlive the key.
PageKey keyOf(const CategoryPage &page);
// A category without pages is written in the short form, which reads back as the default pages:
// those are its keys.
std::vector<PageKey> keysOf(const CategoryDocument &document);

// Only what the file keeps counts: the text and colours of a hidden caption or title make no
// difference, a hidden title is an empty one, and a freeform place that moved by less than a
// pixel's worth (its way through the window's pixels) is the same place.
bool fieldsEquivalent(const CategoryField &a, const CategoryField &b, bool freeform);
bool titlesEquivalent(const CategoryTitle &a, const CategoryTitle &b);
// Same design and the same number of written fields.
bool sameStructure(const PageKey &a, const PageKey &b);
bool sameFields(const PageKey &a, const PageKey &b);
bool equivalent(const PageKey &a, const PageKey &b);
bool equivalent(const std::vector<PageKey> &a, const std::vector<PageKey> &b);

// How much of two pages is the same, from 0 to 1, counting only the parts that hold something:
// a named caption, a title, fields with text, and then the design. Two pages without any of it
// are alike when their designs are.
double similarity(const PageKey &a, const PageKey &b);

// Which page of one side is which page of base; -1 where a page has no partner.
struct Alignment {
    std::vector<int> sideOfBase;
    std::vector<int> baseOfSide;

    bool baseMatched(int b) const { return sideOfBase[size_t(b)] >= 0; }
    bool sideMatched(int s) const { return baseOfSide[size_t(s)] >= 0; }
    // Whether the pages the side shares with base are still in base's order.
    bool keptOrder() const;
};

class PageMatcher
{
public:
    // Both lists must outlive the matcher.
    PageMatcher(const std::vector<PageKey> &base, const std::vector<PageKey> &side);

    // Whether base page b and side page s are equivalent (remembered).
    bool equal(int b, int s);

    // Equal pages in order first (common start and end, then the longest common sequence),
    // equal pages out of order (moved), then pages that share more than half of their parts.
    // With byPosition, the pages left over between the same two partners are paired in order
    // when their counts agree and each pair shares its design or its name: pages edited in
    // place beyond recognition.
    Alignment align(bool byPosition);

private:
    void matchInOrder(Alignment &al);
    void matchMoved(Alignment &al);
    void matchSimilar(Alignment &al);
    void pairInPlace(Alignment &al);

    const std::vector<PageKey> &m_base;
    const std::vector<PageKey> &m_side;
    int m_nb;
    int m_ns;
    std::vector<signed char> m_equal;
};

} // namespace lc::pagematch
