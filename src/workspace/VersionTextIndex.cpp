#include "workspace/VersionTextIndex.h"

#include "richtext/RichText.h"
#include "richtext/TextMatch.h"
#include "storage/CategoryReader.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <bit>

namespace lc {
namespace {

constexpr char kFormat = 1;
// Bits per distinct trigram, rounded up to a power of two: with two probes a trigram the text
// lacks passes for present one time in 25 to 70, and a search text of a few words has several.
constexpr std::uint64_t kBitsPerTrigram = 8;
constexpr int kMinLog2Bits = 9;  // 64 bytes
constexpr int kMaxLog2Bits = 23; // 1 MiB: a category's texts stay far below the trigrams that fill it

std::uint64_t mix(std::uint64_t x)
{
    // splitmix64's finaliser: the two probes take its low and high halves.
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

std::uint64_t trigramHash(char16_t a, char16_t b, char16_t c)
{
    return mix((std::uint64_t(a) << 32) | (std::uint64_t(b) << 16) | std::uint64_t(c));
}

char16_t folded(QChar c)
{
    return richtext::StreamMatcher::haystackUnit(c.unicode());
}

// Adds the folded trigrams of one text.
void addTrigrams(QStringView text, std::vector<std::uint64_t> &out)
{
    if (text.size() < 3)
        return;
    char16_t a = folded(text[0]);
    char16_t b = folded(text[1]);
    for (qsizetype i = 2; i < text.size(); ++i) {
        const char16_t c = folded(text[i]);
        out.push_back(trigramHash(a, b, c));
        a = b;
        b = c;
    }
}

void dedupe(std::vector<std::uint64_t> &hashes)
{
    std::sort(hashes.begin(), hashes.end());
    hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
}

bool stopped(const std::atomic_bool *stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

} // namespace

QByteArray versionTextIndex(const QByteArray &categoryBytes, const std::atomic_bool *stop)
{
    // The pages a version search reports are those of the shown document (VersionSearch.cpp).
    const CategoryParseResult parsed = parseCategoryFileBuffer(categoryBytes);
    if (parsed.state != RESULT_LOADSAVEOKAY && parsed.document.pages.isEmpty())
        return {};
    const CategoryDocument document = shownDocument(parsed.document);

    std::vector<std::uint64_t> hashes;
    for (const CategoryPage &page : document.pages) {
        addTrigrams(page.caption, hashes);
        addTrigrams(page.title.text, hashes);
        for (const CategoryField &field : page.fields)
            addTrigrams(field.descriptionText, hashes);
        for (const CategoryField &field : page.fields) {
            if (field.contentEmpty || field.rtf.isEmpty())
                continue;
            if (stopped(stop))
                return {};
            // Read as the window reads it: the text field's find looks in these paragraphs.
            QTextDocument text;
            richtext::readRtf(field.rtf, &text);
            for (QTextBlock block = text.begin(); block.isValid(); block = block.next())
                addTrigrams(block.text(), hashes);
        }
        // Repeats are common (the same words on every page); folding them in as we go keeps the
        // list near the number of distinct trigrams.
        if (hashes.size() > (1u << 20))
            dedupe(hashes);
    }
    dedupe(hashes);

    const int log2Bits =
        std::clamp(int(std::bit_width(std::max<std::uint64_t>(hashes.size() * kBitsPerTrigram, 1) - 1)), kMinLog2Bits,
                   kMaxLog2Bits);
    const std::uint64_t mask = (std::uint64_t(1) << log2Bits) - 1;
    QByteArray index(2 + (qsizetype(1) << (log2Bits - 3)), '\0');
    index[0] = kFormat;
    index[1] = char(log2Bits);
    auto *bits = reinterpret_cast<unsigned char *>(index.data() + 2);
    for (const std::uint64_t hash : hashes) {
        for (const std::uint64_t bit : {hash & mask, (hash >> 32) & mask})
            bits[bit >> 3] |= (1u << (bit & 7));
    }
    return index;
}

VersionIndexQuery::VersionIndexQuery(QStringView text)
{
    for (const QChar c : text) {
        // Folded as a pair by the find, beyond what a unit's folding can tell.
        if (c.isSurrogate())
            return;
    }
    addTrigrams(text, m_trigrams);
    dedupe(m_trigrams);
}

bool VersionIndexQuery::mayHold(QByteArrayView index) const
{
    if (m_trigrams.empty() || index.size() < 2 || index[0] != kFormat)
        return true;
    const int log2Bits = int(static_cast<unsigned char>(index[1]));
    if (log2Bits < 3 || log2Bits > 40 || index.size() != 2 + (qsizetype(1) << (log2Bits - 3)))
        return true;
    const std::uint64_t mask = (std::uint64_t(1) << log2Bits) - 1;
    const auto *bits = reinterpret_cast<const unsigned char *>(index.data() + 2);
    for (const std::uint64_t hash : m_trigrams) {
        for (const std::uint64_t bit : {hash & mask, (hash >> 32) & mask})
            if (!(bits[bit >> 3] & (1u << (bit & 7))))
                return false;
    }
    return true;
}

} // namespace lc
