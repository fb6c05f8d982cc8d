#pragma once

#include <QByteArrayView>

#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The byte-level pass over a category file: which lines are anchors of the format, and where
// the lines of a buffer start and end. The fast reader indexes a file with it; the writer uses
// the same anchor test to keep field content from breaking the file.
namespace lc::categoryscan {

inline char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Letter case of ASCII ignored; `lower` must be lower case. For Windows-1252 text this is the
// same as comparing the decoded text with case ignored: no character of the code page folds
// to an ASCII letter.
inline bool equalsIgnoringCase(QByteArrayView bytes, QByteArrayView lower)
{
    if (bytes.size() != lower.size())
        return false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (lowerAscii(bytes[i]) != lower[i])
            return false;
    }
    return true;
}

inline bool startsWithIgnoringCase(QByteArrayView bytes, QByteArrayView lower)
{
    return bytes.size() >= lower.size() && equalsIgnoringCase(bytes.first(lower.size()), lower);
}

// Anchor kinds a line can be; each line is at most one of them.
enum class Anchor : unsigned char { None, Page, Field, Position, ContentEnd, RootClose, EmptyTrue };

struct Classified {
    Anchor kind = Anchor::None;
    int number = 0;
};

Classified classifyLine(QByteArrayView line);

// Lines of a byte buffer are split as splitLines does: CR LF, lone CR and lone LF end a line;
// a final line end adds no empty line. The reader never builds a table of all lines: most of
// a category is field content, whose lines only matter where one of them is an anchor.

// The first CR or LF at or after from, or n.
inline qsizetype lineEndFrom(const char *data, qsizetype n, qsizetype from)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const unsigned mask = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
        if (mask)
            return i + __builtin_ctz(mask);
    }
#endif
    for (; i < n; ++i) {
        if (data[i] == '\r' || data[i] == '\n')
            return i;
    }
    return n;
}

// The start of the line after the line end at `end` (n when there is none).
inline qsizetype afterLineEnd(const char *data, qsizetype n, qsizetype end)
{
    if (end >= n)
        return n;
    return (data[end] == '\r' && end + 1 < n && data[end + 1] == '\n') ? end + 2 : end + 1;
}

// The start of the line that holds the byte at `at`.
inline qsizetype lineStartOf(const char *data, qsizetype at)
{
    while (at > 0 && data[at - 1] != '\r' && data[at - 1] != '\n')
        --at;
    return at;
}

// An anchor line and where it starts in the buffer.
struct AnchorAt {
    qsizetype start;
    Classified anchor;
};

// What one pass over a category file's bytes finds.
struct TextScan {
    // The text ends at the first NUL.
    qsizetype size = 0;
    // Every anchor line in order.
    std::vector<AnchorAt> anchors;
    // The first line that is the opening root line (with case ignored), or -1.
    qsizetype rootOpen = -1;
    // Where a line end is not a CR LF pair: a lone LF, or the byte after a lone CR. Usually
    // none; a content without any is handed over as the very bytes.
    std::vector<qsizetype> oddLineEnds;
};

// Looks at every byte once: finds the end of the text, the odd line ends, and the anchors.
void scanText(QByteArrayView bytes, TextScan &scan);

} // namespace lc::categoryscan
