#include "CategoryScanner.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lc::categoryscan {

namespace {

// The number n > 0 when text is exactly its decimal form (as the anchors are written).
int canonicalNumber(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 4 || text[0] == '0')
        return -1;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The first CR, LF or NUL at or after from, or n.
qsizetype lineOrTextEndFrom(const char *data, qsizetype n, qsizetype from)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const unsigned mask = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, nul))));
        if (mask)
            return i + __builtin_ctz(mask);
    }
#endif
    for (; i < n; ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n' || c == '\0')
            return i;
    }
    return n;
}

#if defined(__SSE2__)
// Skips 64 bytes at a time from i (i >= 1) while they hold no NUL, no '<' and no line end
// other than CR LF; stops at the first block that does, or where fewer than 64 bytes remain.
// Field content is nearly all such blocks, so this loop is most of the reader's time.
qsizetype skipQuietBlocksSse2(const char *data, qsizetype i, qsizetype n)
{
    const __m128i nul = _mm_setzero_si128();
    const __m128i less = _mm_set1_epi8('<');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    auto marks = [&](qsizetype p) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + p));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + p - 1));
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, less)),
                            _mm_xor_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(before, cr)));
    };
    for (; i + 64 <= n; i += 64) {
        const __m128i all =
            _mm_or_si128(_mm_or_si128(marks(i), marks(i + 16)), _mm_or_si128(marks(i + 32), marks(i + 48)));
        if (_mm_movemask_epi8(all) != 0)
            break;
    }
    return i;
}

#if defined(__GNUC__) && defined(__x86_64__)
#define LC_HAVE_AVX2_SCAN 1
// The same with 32 bytes a step, on processors that have it.
__attribute__((target("avx2"))) qsizetype skipQuietBlocksAvx2(const char *data, qsizetype i, qsizetype n)
{
    const __m256i nul = _mm256_setzero_si256();
    const __m256i less = _mm256_set1_epi8('<');
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    auto marks = [&](qsizetype p) __attribute__((target("avx2")))
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(data + p));
        const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(data + p - 1));
        return _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, nul), _mm256_cmpeq_epi8(v, less)),
                               _mm256_xor_si256(_mm256_cmpeq_epi8(v, lf), _mm256_cmpeq_epi8(before, cr)));
    };
    for (; i + 64 <= n; i += 64) {
        const __m256i all = _mm256_or_si256(marks(i), marks(i + 32));
        if (!_mm256_testz_si256(all, all))
            break;
    }
    return i;
}
#endif

qsizetype skipQuietBlocks(const char *data, qsizetype i, qsizetype n)
{
#if defined(LC_HAVE_AVX2_SCAN)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        return skipQuietBlocksAvx2(data, i, n);
#endif
    return skipQuietBlocksSse2(data, i, n);
}
#endif

} // namespace

Classified classifyLine(QByteArrayView line)
{
    if (line.isEmpty())
        return {};
    // The shortest anchor line has 23 characters; every anchor starts with a blank or '<'.
    const char first = line[0];
    if ((first != ' ' && first != '<') || line.size() < 23)
        return {};
    static constexpr QByteArrayView pagePrefix = "        <page id = \"";
    static constexpr QByteArrayView fieldPrefix = "            <field id = \"";
    static constexpr QByteArrayView idEnd = "\" >";
    static constexpr QByteArrayView position = "                <fieldpositon>";
    static constexpr QByteArrayView contentEnd = "                </fieldcontent>";
    static constexpr QByteArrayView rootClose = "</leafcupboardcategory>";
    static constexpr QByteArrayView emptyTrue =
        "<leafcupboardcategoryisempty> = \"true\" </leafcupboardcategoryisempty>";
    const qsizetype size = line.size();
    if (line[size - 3] == '"' && line[size - 2] == ' ' && line[size - 1] == '>') {
        if (startsWithIgnoringCase(line, pagePrefix)) {
            const int n =
                canonicalNumber(line.sliced(pagePrefix.size(), line.size() - pagePrefix.size() - idEnd.size()));
            if (n > 0)
                return {Anchor::Page, n};
        } else if (startsWithIgnoringCase(line, fieldPrefix)) {
            const int n =
                canonicalNumber(line.sliced(fieldPrefix.size(), line.size() - fieldPrefix.size() - idEnd.size()));
            if (n > 0)
                return {Anchor::Field, n};
        }
        return {};
    }
    if (equalsIgnoringCase(line, position))
        return {Anchor::Position, 0};
    if (equalsIgnoringCase(line, contentEnd))
        return {Anchor::ContentEnd, 0};
    if (equalsIgnoringCase(line, rootClose))
        return {Anchor::RootClose, 0};
    if (equalsIgnoringCase(line, emptyTrue))
        return {Anchor::EmptyTrue, 0};
    return {};
}

// Looks at every byte once: finds the end of the text, the odd line ends, and the anchors.
// Every anchor has only blanks before its first '<', so only lines with such a '<' are
// examined; field content rarely holds one, and its lines cost no more than the pass itself.
void scanText(QByteArrayView bytes, TextScan &scan)
{
    const char *data = bytes.data();
    qsizetype n = bytes.size();
    scan.anchors.clear();
    scan.oddLineEnds.clear();
    scan.rootOpen = -1;
    static constexpr QByteArrayView rootOpen = "<leafcupboardcategory>";
    // The '<' at lt: notes its line when only blanks stand before it; returns where to go on.
    auto atLess = [&](qsizetype lt) {
        qsizetype start = lt;
        while (start > 0 && data[start - 1] == ' ')
            --start;
        if (start > 0 && data[start - 1] != '\r' && data[start - 1] != '\n')
            return lt + 1;
        for (;;) {
            const qsizetype end = lineOrTextEndFrom(data, n, lt);
            const QByteArrayView line(data + start, end - start);
            const Classified k = classifyLine(line);
            if (k.kind != Anchor::None)
                scan.anchors.push_back({start, k});
            else if (scan.rootOpen < 0 && line.size() == rootOpen.size() && equalsIgnoringCase(line, rootOpen))
                scan.rootOpen = start;
            // The tagged lines come in runs: when the next line, after CR LF, is one too, take
            // it at once (CR LF and blanks hold nothing else to note).
            if (end + 1 >= n || data[end] != '\r' || data[end + 1] != '\n')
                return end; // the rest of the line holds no line end and no NUL
            start = end + 2;
            lt = start;
            while (lt < n && data[lt] == ' ')
                ++lt;
            if (lt >= n || data[lt] != '<')
                return end;
        }
    };
    // One byte the slow way; returns where to go on, or -1 at the NUL that ends the text.
    auto atByte = [&](qsizetype i) -> qsizetype {
        const char c = data[i];
        if (c == '\0')
            return -1;
        if ((c == '\n') != (i > 0 && data[i - 1] == '\r'))
            scan.oddLineEnds.push_back(i);
        return c == '<' ? atLess(i) : i + 1;
    };
    qsizetype i = 0;
    if (n > 0) {
        i = atByte(0);
        if (i < 0)
            n = 0;
    }
#if defined(__SSE2__)
    const __m128i nul = _mm_setzero_si128();
    const __m128i less = _mm_set1_epi8('<');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    // The bytes of interest among 16 at p (p >= 1): NUL, '<', and line ends that are not CR LF.
    auto marks = [&](qsizetype p) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + p));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + p - 1));
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, less)),
                            _mm_xor_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(before, cr)));
    };
    while (i >= 1 && i + 64 <= n) {
        i = skipQuietBlocks(data, i, n);
        if (i + 64 > n)
            break;
        // Something in these 64 bytes: take the marked bytes in order.
        const qsizetype blockEnd = i + 64;
        qsizetype next = blockEnd;
        for (qsizetype b = i; b < blockEnd && next == blockEnd; b += 16) {
            unsigned mask = unsigned(_mm_movemask_epi8(marks(b)));
            while (mask) {
                const qsizetype at = b + __builtin_ctz(mask);
                mask &= mask - 1;
                const qsizetype after = atByte(at);
                if (after < 0) {
                    n = at;
                    next = -1;
                    break;
                }
                if (after > at + 1) {
                    next = after; // a line was examined: go on after it
                    break;
                }
            }
        }
        i = next;
    }
#endif
    while (i >= 0 && i < n) {
        const qsizetype after = atByte(i);
        if (after < 0)
            n = i;
        i = after;
    }
    // A lone CR at the very end.
    if (n > 0 && data[n - 1] == '\r')
        scan.oddLineEnds.push_back(n);
    scan.size = n;
}

} // namespace lc::categoryscan
