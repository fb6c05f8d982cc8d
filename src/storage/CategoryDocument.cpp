#include "CategoryDocument.h"

#include "TaggedLine.h"
#include "base/Cp1252.h"
#include "base/NumberText.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lc {

namespace {

// --- The format's fixed lines ------------------------------------------------------------

constexpr char kCrLf[] = "\r\n";

constexpr char kHeader1[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
constexpr char kHeader2[] = "<!-- Leafcupboard Category 1.0 - Do not change! -->";
constexpr char kRootOpen[] = "<LeafcupboardCategory>";
constexpr char kRootClose[] = "</LeafcupboardCategory>";
constexpr char kEmptyTrue[] = "<LeafcupboardCategoryIsEmpty> = \"TRUE\" </LeafcupboardCategoryIsEmpty>";
constexpr char kEmptyFalse[] = "<LeafcupboardCategoryIsEmpty> = \"FALSE\" </LeafcupboardCategoryIsEmpty>";

constexpr char kConfigOpen[] = "    <CategoryConfiguration>";
constexpr char kInfoOpen[] = "        <CategoryInformation>";
constexpr char kNameStart[] = "            <categoryName>               = \"";
constexpr char kNameEnd[] = "\" </categoryName>";
constexpr char kVersion[] = "            <categoryVersion>            = \"1.4 Lite (64bit)\" </categoryVersion>";
constexpr char kImportance[] = "            <categoryImportance>         = \"AVERAGE\" </categoryImportance>";
constexpr char kPassword[] = "            <categoryPasswordProtection> = \"FALSE\" </categoryPasswordProtection>";
constexpr char kInfoClose[] = "        </CategoryInformation>";
constexpr char kConfigClose[] = "    </CategoryConfiguration>";
constexpr char kContentOpen[] = "    <CategoryContent>";
constexpr char kContentClose[] = "    </CategoryContent>";

constexpr char kPageStart[] = "        <Page id = \"";
constexpr char kIdEnd[] = "\" >";
constexpr char kPageConfigOpen[] = "            <PageConfiguration>";
constexpr char kPageNameStart[] = "                <PageName>                              = \"";
constexpr char kPageNameEnd[] = "\" </PageName>";
constexpr char kTitleVisible[] =
    "                <PageDescriptionLineVisible>            = \"TRUE\" </PageDescriptionLineVisible>";
constexpr char kTitleTextStart[] = "                <PageDescriptionLineText>               = \"";
constexpr char kTitleTextEnd[] = "\" </PageDescriptionLineText>";
constexpr char kTitleFontStart[] = "                <PageDescriptionLineFontColor>          = \"";
constexpr char kTitleFontEnd[] = "\" </PageDescriptionLineFontColor>";
constexpr char kTitleBackStart[] = "                <PageDescriptionLineBackgroundColor>    = \"";
constexpr char kTitleBackEnd[] = "\" </PageDescriptionLineBackgroundColor>";
constexpr char kTitleHidden[] =
    "                           <PageDescriptionLineVisible> = \"FALSE\" </PageDescriptionLineVisible>";
constexpr char kDesignStart[] = "                <PageDesign>                            = \"";
constexpr char kDesignEnd[] = "\" </PageDesign>";
constexpr char kFloating[] = "                <PageFloating>                          = \"FALSE\" </PageFloating>";
constexpr char kPageConfigClose[] = "            </PageConfiguration>";
constexpr char kPageClose[] = "        </Page>";

constexpr char kFieldStart[] = "            <Field id = \"";
constexpr char kFieldConfigOpen[] = "                <FieldConfiguration>";
constexpr char kFieldType[] =
    "                    <FieldFieldType>                     = \"RICHEDIT\" </FieldFieldType>";
constexpr char kDescVisible[] =
    "                    <FieldDecriptionLineVisible>         = \"TRUE\" </FieldDecriptionLineVisible>";
constexpr char kDescTextStart[] = "                    <FieldDecriptionLine>                = \"";
constexpr char kDescTextEnd[] = "\" </FieldDecriptionLine>";
constexpr char kDescFontStart[] = "                    <FieldDecriptionLineFontColor>       = \"";
constexpr char kDescFontEnd[] = "\" </FieldDecriptionLineFontColor>";
constexpr char kDescBackStart[] = "                    <FieldDecriptionLineBackgroundColor> = \"";
constexpr char kDescBackEnd[] = "\" </FieldDecriptionLineBackgroundColor>";
constexpr char kDescHidden[] =
    "                    <FieldDecriptionLineVisible>         = \"FALSE\" </FieldDecriptionLineVisible>";
constexpr char kFieldFont[] =
    "                    <FieldFontColor>                     = \"ClBlack\" </FieldFontColor>";
constexpr char kFieldBackStart[] = "                    <FieldBackgroundColor>               = \"";
constexpr char kFieldBackEnd[] = "\" </FieldBackgroundColor>";
constexpr char kFieldImportance[] =
    "                    <FieldImportance>                    = \"AVERAGE\" </FieldImportance>";
constexpr char kFieldWordWrap[] =
    "                    <FieldWordWrap>                      = \"AUTOMATIC\" </FieldWordWrap>";
constexpr char kFieldConfigClose[] = "                </FieldConfiguration>";
constexpr char kPositionOpen[] = "                <FieldPositon>";
constexpr char kLeftStart[] = "                    <Left>   = \"";
constexpr char kLeftEnd[] = "\" </Left>";
constexpr char kTopStart[] = "                    <Top>    = \"";
constexpr char kTopEnd[] = "\" </Top>";
constexpr char kWidthStart[] = "                    <Width>  = \"";
constexpr char kWidthEnd[] = "\" </Width>";
constexpr char kHeightStart[] = "                    <Height> = \"";
constexpr char kHeightEnd[] = "\" </Height>";
constexpr char kPositionClose[] = "                </FieldPositon>";
constexpr char kIsEmptyTrue[] = "                <FieldIsEmpty> = \"TRUE\" </FieldIsEmpty>";
constexpr char kIsEmptyFalse[] = "                <FieldIsEmpty> = \"FALSE\" </FieldIsEmpty>";
constexpr char kContentStart[] = "                <FieldContent>";
constexpr char kContentEnd[] = "                </FieldContent>";
constexpr char kFieldClose[] = "            </Field>";

// The fallback texts for colours that cannot be written; note the capital C.
constexpr char kFallbackFont[] = "ClBlack";
constexpr char kFallbackBack[] = "ClWhite";

QString ascii(const char *text)
{
    return QString::fromLatin1(text);
}

// --- Byte helpers ------------------------------------------------------------------------

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Letter case of ASCII ignored; `lower` must be lower case. For Windows-1252 text this is the
// same as comparing the decoded text with case ignored: no character of the code page folds
// to an ASCII letter.
bool equalsIgnoringCase(QByteArrayView bytes, QByteArrayView lower)
{
    if (bytes.size() != lower.size())
        return false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (lowerAscii(bytes[i]) != lower[i])
            return false;
    }
    return true;
}

bool startsWithIgnoringCase(QByteArrayView bytes, QByteArrayView lower)
{
    return bytes.size() >= lower.size() && equalsIgnoringCase(bytes.first(lower.size()), lower);
}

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

// Anchor kinds a line can be; each line is at most one of them.
enum class Anchor : unsigned char { None, Page, Field, Position, ContentEnd, RootClose, EmptyTrue };

struct Classified {
    Anchor kind = Anchor::None;
    int number = 0;
};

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

// Lines of a byte buffer are split as splitLines does: CR LF, lone CR and lone LF end a line;
// a final line end adds no empty line. The reader never builds a table of all lines: most of
// a category is field content, whose lines only matter where one of them is an anchor.

// The first CR or LF at or after from, or n.
qsizetype lineEndFrom(const char *data, qsizetype n, qsizetype from)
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
qsizetype afterLineEnd(const char *data, qsizetype n, qsizetype end)
{
    if (end >= n)
        return n;
    return (data[end] == '\r' && end + 1 < n && data[end + 1] == '\n') ? end + 2 : end + 1;
}

// The start of the line that holds the byte at `at`.
qsizetype lineStartOf(const char *data, qsizetype at)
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

// --- The two line sources the reader works on ----------------------------------------------

struct ParseAbort {
};

// The lines as the loader returns them; lookups scan the list as the format defines.
class StringSource
{
public:
    using Line = int;

    explicit StringSource(const QStringList &lines)
        : m_lines(lines)
    {}

    int at(int base, int k) const { return base + k; }

    bool hasEmptyMarker() const { return findWholeLine(m_lines, ascii(kEmptyTrue)) >= 0; }
    int findEnd() const { return findWholeLine(m_lines, ascii(kRootClose)); }
    int findPage(int n) const
    {
        return findWholeLine(m_lines, QString(ascii(kPageStart) + QString::number(n) + ascii(kIdEnd)));
    }
    int findField(int n) const
    {
        return findWholeLine(m_lines, QString(ascii(kFieldStart) + QString::number(n) + ascii(kIdEnd)));
    }
    int findPosition() const { return findWholeLine(m_lines, ascii(kPositionOpen)); }
    int findContentEnd() const { return findWholeLine(m_lines, ascii(kContentEnd)); }

    void overwrite(int i)
    {
        if (i < 0 || i >= m_lines.size())
            throw ParseAbort{};
        m_lines[i] = QStringLiteral("XXX");
    }
    // A line that is not there reads as an empty line: every reader gives its default.
    QString string(int i, const QString &defaultValue) const { return getXMLStringValue(line(i), defaultValue); }
    bool boolean(int i, bool defaultValue) const { return getXMLBooleanValue(line(i), defaultValue); }
    int integer(int i, int defaultValue, int minimum, int maximum) const
    {
        return getXMLIntegerValue(line(i), defaultValue, minimum, maximum);
    }
    TColor color(int i, TColor fallback) const
    {
        // The line's default text names the fallback, so a null text gives the same.
        return stringToColorOr(getXMLStringValue(line(i), QString()), fallback);
    }

    QByteArray content(int from, int to) const
    {
        QString text;
        for (int i = qMax(0, from); i < to && i < m_lines.size(); ++i) {
            text += m_lines[i];
            text += u"\r\n";
        }
        return cp1252::encode(text);
    }

private:
    QStringView line(int i) const { return (i >= 0 && i < m_lines.size()) ? QStringView(m_lines[i]) : QStringView(); }

    QStringList m_lines;
};

// Windows-1252 bytes, with the anchors indexed once, so that the reader's lookups cost nothing
// however large the file is. A line is named by the offset of its first byte; the lines of
// field content are never split, only handed over whole. It gives the same answers as
// StringSource.
class ByteSource
{
public:
    using Line = qsizetype;

    // The lines from begin on; the loader has dropped those up to the root line.
    // With an owner (the unshared buffer that bytes lies in), field contents share its memory
    // instead of being copied.
    ByteSource(QByteArrayView bytes, const TextScan &scan, qsizetype begin, QByteArray *owner = nullptr)
        : m_owner(owner)
        , m_bytes(bytes)
        , m_oddLineEnds(scan.oddLineEnds)
        , m_overwritten(size_t(bytes.size() / 64 + 1), 0)
    {
        m_pages.assign(kMaxPages + 2, -1);
        m_fields.resize(kMaxFields + 2);
        for (const AnchorAt &a : scan.anchors) {
            if (a.start < begin)
                continue;
            const qsizetype i = a.start;
            const Classified &c = a.anchor;
            switch (c.kind) {
            case Anchor::None:
                break;
            case Anchor::Page:
                if (c.number < int(m_pages.size()) && m_pages[size_t(c.number)] < 0)
                    m_pages[size_t(c.number)] = i;
                break;
            case Anchor::Field:
                if (c.number < int(m_fields.size()))
                    m_fields[size_t(c.number)].lines.push_back(i);
                break;
            case Anchor::Position:
                m_positions.lines.push_back(i);
                break;
            case Anchor::ContentEnd:
                m_contentEnds.lines.push_back(i);
                break;
            case Anchor::RootClose:
                if (m_end < 0)
                    m_end = i;
                break;
            case Anchor::EmptyTrue:
                m_emptyMarker = true;
                break;
            }
        }
    }

    bool hasEmptyMarker() const { return m_emptyMarker; }
    Line findEnd() const { return m_end; }
    Line findPage(int n) const { return n < int(m_pages.size()) ? m_pages[size_t(n)] : -1; }
    Line findField(int n) { return n < int(m_fields.size()) ? front(m_fields[size_t(n)]) : -1; }
    Line findPosition() { return front(m_positions); }
    Line findContentEnd() { return front(m_contentEnds); }

    // The line k lines after line base; the end of the text when there are fewer lines. The
    // reader reads the lines after an anchor one by one, so the walk goes on from the last one.
    Line at(Line base, int k)
    {
        const qsizetype n = m_bytes.size();
        if (base < 0 || base >= n)
            return base < 0 ? -1 : n;
        int done = 0;
        qsizetype pos = base;
        if (base == m_walkBase && k >= m_walkSteps) {
            done = m_walkSteps;
            pos = m_walkPos;
        }
        for (; done < k && pos < n; ++done)
            pos = afterLineEnd(m_bytes.data(), n, lineEnd(pos));
        m_walkBase = base;
        m_walkSteps = done;
        m_walkPos = pos;
        return pos;
    }

    void overwrite(Line i)
    {
        if (i < 0 || i >= m_bytes.size())
            throw ParseAbort{};
        m_overwritten[size_t(i / 64)] |= quint64(1) << (i % 64);
    }

    // The value readers of the tagged-line format, on the bytes: the markers are ASCII, and
    // Windows-1252 decodes byte by byte, so cutting before decoding gives the same text. A line
    // that is not there or was overwritten holds no marker: every reader gives its default.
    QString string(Line i, const QString &defaultValue) const
    {
        bool found = false;
        const QByteArrayView value = cut(i, true, &found);
        if (!found)
            return value.data() ? QString() : defaultValue;
        return cp1252::decode(value);
    }
    // The colour of line i's value, or fallback; decoded on the stack, as colours are short.
    TColor color(Line i, TColor fallback) const
    {
        bool found = false;
        const QByteArrayView value = cut(i, true, &found);
        if (!found)
            return fallback; // no text, or the line's default, which names the fallback itself
        if (value.size() > 64)
            return stringToColorOr(cp1252::decode(value), fallback);
        char16_t text[64];
        for (qsizetype k = 0; k < value.size(); ++k)
            text[k] = cp1252::charFor(static_cast<unsigned char>(value[k]));
        return stringToColorOr(QStringView(text, value.size()), fallback);
    }
    bool boolean(Line i, bool defaultValue) const
    {
        bool found = false;
        const QByteArrayView value = cut(i, true, &found);
        static constexpr QByteArrayView yes = "TRUE";
        static constexpr QByteArrayView no = "FALSE";
        if (found && value == yes)
            return true;
        if (found && value == no)
            return false;
        return defaultValue;
    }
    int integer(Line i, int defaultValue, int minimum, int maximum) const
    {
        bool found = false;
        const QByteArrayView value = cut(i, false, &found);
        int number = 0;
        if (!found || !parseInteger(cp1252::decode(value), &number))
            return defaultValue;
        return qBound(minimum, number, maximum);
    }

    // The lines from .. to (excluding to), each ended by CR LF.
    QByteArray content(Line from, Line to)
    {
        from = qMax<qsizetype>(0, from);
        to = qMin(to, m_bytes.size());
        if (from >= to)
            return {};
        // Usually every line of the range ends with CR LF, and the content is the very bytes.
        if (!anyOverwritten(from, to) && !anyOddLineEnd(from, to)) {
            if (m_owner && isOverwritten(to))
                return sharedSlice(from, to);
            return m_bytes.sliced(from, to - from).toByteArray();
        }
        QByteArray out;
        for (qsizetype i = from; i < to; i = at(i, 1)) {
            out += isOverwritten(i) ? QByteArrayView("XXX") : view(i);
            out += kCrLf;
        }
        return out;
    }

private:
    struct Queue {
        std::vector<qsizetype> lines;
        size_t next = 0;
    };

    bool isOverwritten(qsizetype i) const { return (m_overwritten[size_t(i / 64)] >> (i % 64)) & 1; }

    // Whether a line end in from .. to (line starts) is not a CR LF pair.
    bool anyOddLineEnd(qsizetype from, qsizetype to) const
    {
        const auto it = std::lower_bound(m_oddLineEnds.begin(), m_oddLineEnds.end(), from);
        return it != m_oddLineEnds.end() && *it <= to;
    }

    bool anyOverwritten(qsizetype from, qsizetype to) const
    {
        // Word by word; the bits outside the range are masked off at both ends.
        const size_t first = size_t(from / 64);
        const size_t last = size_t((to - 1) / 64);
        for (size_t w = first; w <= last; ++w) {
            quint64 bits = m_overwritten[w];
            if (w == first)
                bits &= ~quint64(0) << (from % 64);
            if (w == last && (to % 64) != 0)
                bits &= ~quint64(0) >> (64 - to % 64);
            if (bits)
                return true;
        }
        return false;
    }

    // The first line of the queue not yet overwritten.
    qsizetype front(Queue &q)
    {
        while (q.next < q.lines.size() && isOverwritten(q.lines[q.next]))
            ++q.next;
        return q.next < q.lines.size() ? q.lines[q.next] : -1;
    }

    // The end of the line that starts at i. The reader reads a line just after the walk
    // reached it, so the last answer is kept.
    qsizetype lineEnd(qsizetype i) const
    {
        if (i != m_endOfLineAt) {
            m_endOfLineAt = i;
            m_endOfLine = lineEndFrom(m_bytes.data(), m_bytes.size(), i);
        }
        return m_endOfLine;
    }

    QByteArrayView view(qsizetype i) const { return m_bytes.sliced(i, lineEnd(i) - i); }

    // The value of line i: the text after the first `= "` up to the last `" <` (*found), or
    // nothing. Without the start marker the result is a null view, except for the integer
    // reader, which then scans from the line's third character.
    QByteArrayView cut(qsizetype i, bool needStart, bool *found) const
    {
        *found = false;
        if (i < 0 || i >= m_bytes.size() || isOverwritten(i))
            return {};
        const QByteArrayView text = view(i);
        // The first `= "` of the line.
        qsizetype start = -1;
        const char *data = text.data();
        for (qsizetype p = 0; p + 2 < text.size();) {
            const void *eq = std::memchr(data + p, '=', size_t(text.size() - 2 - p));
            if (!eq)
                break;
            p = static_cast<const char *>(eq) - data;
            if (data[p + 1] == ' ' && data[p + 2] == '"') {
                start = p;
                break;
            }
            ++p;
        }
        QByteArrayView rest;
        if (start >= 0)
            rest = text.sliced(start + 3);
        else if (needStart)
            return {};
        else
            rest = text.sliced(qMin<qsizetype>(2, text.size()));
        qsizetype end = rest.size() - 3;
        while (end >= 0 && !(rest[end] == '"' && rest[end + 1] == ' ' && rest[end + 2] == '<'))
            --end;
        if (end < 0)
            return QByteArrayView("", 0); // a start marker without an end: empty text
        *found = true;
        return rest.first(end);
    }

    // The bytes begin .. end of the owner as an array of their own that shares the owner's memory.
    // The byte at end is the first of the content's closing line, which the reader has
    // overwritten and never looks at again (every later content that reaches it contains an
    // overwritten line and is copied; line ends are all that is searched for): it becomes the
    // NUL every array ends with.
    QByteArray sharedSlice(qsizetype begin, qsizetype end)
    {
        QByteArray::DataPointer &owner = m_owner->data_ptr();
        char *base = owner.data() + (m_bytes.data() - m_owner->constData());
        QByteArray::DataPointer slice(owner.d_ptr(), base + begin, end - begin);
        slice.ref();
        base[end] = '\0';
        return QByteArray(std::move(slice));
    }

    QByteArray *m_owner = nullptr;
    QByteArrayView m_bytes;
    const std::vector<qsizetype> &m_oddLineEnds;
    // One bit for each byte: set at the start of an overwritten line.
    std::vector<quint64> m_overwritten;
    std::vector<qsizetype> m_pages;
    std::vector<Queue> m_fields;
    Queue m_positions;
    Queue m_contentEnds;
    qsizetype m_end = -1;
    bool m_emptyMarker = false;
    qsizetype m_walkBase = -1;
    int m_walkSteps = 0;
    qsizetype m_walkPos = 0;
    mutable qsizetype m_endOfLineAt = -1;
    mutable qsizetype m_endOfLine = 0;
};

template<class Source> QString stringAt(const Source &src, typename Source::Line i, const QString &defaultValue)
{
    return src.string(i, defaultValue);
}

template<class Source> bool boolAt(const Source &src, typename Source::Line i, bool defaultValue)
{
    return src.boolean(i, defaultValue);
}

template<class Source>
TColor colorAt(const Source &src, typename Source::Line i, const char *defaultText, TColor fallback)
{
    // The default texts "ClBlack" and "ClWhite" name the fallback colours themselves.
    Q_UNUSED(defaultText)
    return src.color(i, fallback);
}

template<class Source> CategoryParseResult parseWith(Source &src)
{
    using Line = typename Source::Line;
    CategoryParseResult result;
    if (src.hasEmptyMarker()) {
        result.document = defaultCategoryDocument();
        result.document.markedEmpty = true;
        return result;
    }
    QList<CategoryPage> &pages = result.document.pages;
    const Line endLine = src.findEnd();
    Line next = src.findPage(1);
    int found = 0;
    int j = 0;
    bool last = false;
    try {
        while (!last) {
            ++j;
            if (j >= kMaxPages)
                last = true;
            while (pages.size() < j)
                pages.append(CategoryPage{});
            const Line start = next;
            next = src.findPage(j + 1);
            Line pageEnd = next;
            if (next < 0) {
                pageEnd = endLine;
                last = true;
            }
            if (start < 0) {
                result.state = RESULT_ERRORINDEX;
                continue;
            }
            ++found;
            CategoryPage &page = pages[j - 1];
            page.caption = stringAt(src, src.at(start, 2), QStringLiteral("-"));

            int shift = 0;
            if (boolAt(src, src.at(start, 3), true)) {
                shift = 3;
                page.title.shown = true;
                page.title.text = stringAt(src, src.at(start, 4), QString());
                page.title.fontColor = colorAt(src, src.at(start, 5), kFallbackFont, colors::clBlack);
                page.title.background = colorAt(src, src.at(start, 6), kFallbackBack, colors::clWhite);
            } else {
                page.title.shown = false;
            }
            const int design =
                getPageDesignBYString(stringAt(src, src.at(start, shift + 4), QStringLiteral("DESIGN_UNDEFINED")));
            page.design = design;

            int i = 1;
            Line f = src.findField(1);
            while (f >= 0 && f < pageEnd && i <= kMaxFields) {
                src.overwrite(f);
                if (page.fields.size() < i) {
                    page.fields.reserve(qMax<qsizetype>(i, 9));
                    page.fields.resize(i);
                }
                CategoryField &field = page.fields[i - 1];
                int fshift = 0;
                if (boolAt(src, src.at(f, 3), true)) {
                    fshift = 3;
                    field.descriptionShown = true;
                    field.descriptionText = stringAt(src, src.at(f, 4), QString());
                    field.descriptionFontColor = colorAt(src, src.at(f, 5), kFallbackFont, colors::clBlack);
                    field.descriptionBackground = colorAt(src, src.at(f, 6), kFallbackBack, colors::clWhite);
                } else {
                    field.descriptionShown = false;
                    field.descriptionText.clear();
                }
                field.inUse = true;
                field.background = colorAt(src, src.at(f, fshift + 5), kFallbackBack, colors::clWhite);

                Line c = src.at(f, fshift + 9);
                if (design == FREEFORM) {
                    const Line q = src.findPosition();
                    src.overwrite(q);
                    field.freeformRect.left = src.integer(src.at(q, 1), 0, 0, 10000);
                    field.freeformRect.top = src.integer(src.at(q, 2), 0, 0, 10000);
                    field.freeformRect.width = src.integer(src.at(q, 3), 0, 0, 10000);
                    field.freeformRect.height = src.integer(src.at(q, 4), 0, 0, 10000);
                    c = src.at(q, 6);
                }
                if (!boolAt(src, c, true)) {
                    c = src.at(c, 2);
                    const Line e = src.findContentEnd();
                    if (e >= 0) {
                        src.overwrite(e);
                        field.rtf = src.content(c, e);
                        field.contentEmpty = false;
                    }
                }
                ++i;
                f = src.findField(i);
            }
        }
    } catch (const ParseAbort &) {
        result.state = RESULT_ERRORINDEX;
        return result;
    }
    if (found == 0)
        result.state = RESULT_ERRORPARSE;
    else
        pages.resize(found);
    return result;
}

// Finds line ends (CR or LF) from left to right in linear time: each memchr result is kept
// until the scan passes it, so a text without one of the two characters is searched once.
class LineEndFinder
{
public:
    LineEndFinder(const char *data, qsizetype size)
        : m_data(data)
        , m_size(size)
    {}

    // The position of the first CR or LF at or after from, or size.
    qsizetype next(qsizetype from)
    {
        if (m_cr < from)
            m_cr = find('\r', from);
        if (m_lf < from)
            m_lf = find('\n', from);
        return qMin(m_cr, m_lf);
    }

private:
    qsizetype find(char c, qsizetype from) const
    {
        if (from >= m_size)
            return m_size;
        const void *hit = std::memchr(m_data + from, c, size_t(m_size - from));
        return hit ? static_cast<const char *>(hit) - m_data : m_size;
    }

    const char *m_data;
    qsizetype m_size;
    qsizetype m_cr = -1;
    qsizetype m_lf = -1;
};

// --- Writing helpers ---------------------------------------------------------------------

void line(QByteArray &out, const char *text)
{
    out += text;
    out += kCrLf;
}

void valueLine(QByteArray &out, const char *start, const QString &value, const char *end)
{
    out += start;
    out += cp1252::encode(singleLineValue(value));
    out += end;
    out += kCrLf;
}

void numberLine(QByteArray &out, const char *start, int value, const char *end)
{
    out += start;
    out += QByteArray::number(value);
    out += end;
    out += kCrLf;
}

void colorLine(QByteArray &out, const char *start, TColor color, const char *end, const char *fallback)
{
    out += start;
    const std::optional<QString> text = colorToString(color);
    if (text)
        out += text->toLatin1();
    else
        out += fallback;
    out += end;
    out += kCrLf;
}

void writeField(QByteArray &out, const CategoryField &field, int n, bool freeform)
{
    numberLine(out, kFieldStart, n, kIdEnd);
    line(out, kFieldConfigOpen);
    line(out, kFieldType);
    if (field.descriptionShown) {
        line(out, kDescVisible);
        valueLine(out, kDescTextStart, field.descriptionText, kDescTextEnd);
        colorLine(out, kDescFontStart, field.descriptionFontColor, kDescFontEnd, kFallbackFont);
        colorLine(out, kDescBackStart, field.descriptionBackground, kDescBackEnd, kFallbackBack);
    } else {
        line(out, kDescHidden);
    }
    line(out, kFieldFont);
    colorLine(out, kFieldBackStart, field.background, kFieldBackEnd, kFallbackBack);
    line(out, kFieldImportance);
    line(out, kFieldWordWrap);
    line(out, kFieldConfigClose);
    if (freeform) {
        line(out, kPositionOpen);
        numberLine(out, kLeftStart, field.freeformRect.left, kLeftEnd);
        numberLine(out, kTopStart, field.freeformRect.top, kTopEnd);
        numberLine(out, kWidthStart, field.freeformRect.width, kWidthEnd);
        numberLine(out, kHeightStart, field.freeformRect.height, kHeightEnd);
        line(out, kPositionClose);
    }
    if (field.contentEmpty) {
        line(out, kIsEmptyTrue);
    } else {
        line(out, kIsEmptyFalse);
        line(out, kContentStart);
        // The control's stream ends with a NUL that the old writer stepped back over; the
        // content here is kept without it, so the bytes are the same.
        appendFieldContent(out, field.rtf);
        line(out, kContentEnd);
    }
    line(out, kFieldClose);
}

void writeHead(QByteArray &out)
{
    line(out, kHeader1);
    line(out, kHeader2);
    line(out, kRootOpen);
    line(out, kEmptyFalse);
}

void writeConfiguration(QByteArray &out, const QString &categoryName)
{
    out += kCrLf;
    line(out, kConfigOpen);
    line(out, kInfoOpen);
    valueLine(out, kNameStart, categoryName, kNameEnd);
    line(out, kVersion);
    line(out, kImportance);
    line(out, kPassword);
    line(out, kInfoClose);
    line(out, kConfigClose);
    out += kCrLf;
}

void writeTail(QByteArray &out)
{
    out += kCrLf;
    line(out, kRootClose);
}

// The old writer stepped back one byte after each page block; that byte is the LF of the
// page's closing line, which therefore ends with a lone CR.
void stepBack(QByteArray &out)
{
    if (!out.isEmpty())
        out.chop(1);
}

bool contentFieldEmpty(const CategoryField &field, const FieldContentEmpty &isEmpty)
{
    return isEmpty ? isEmpty(field) : field.contentEmpty;
}

} // namespace

// --- Public ----------------------------------------------------------------------------

CategoryDocument defaultCategoryDocument()
{
    CategoryDocument doc;
    for (const int design : {int(FOUR_FIELDS_SQUARES), int(ONE_FIELD)}) {
        CategoryPage page;
        page.design = design;
        for (int i = 1; i <= getFieldNumberByPageDesign(design); ++i) {
            CategoryField field;
            field.descriptionShown = fieldHasCaption(design, i);
            page.fields.append(field);
        }
        doc.pages.append(page);
    }
    return doc;
}

CategoryParseResult parseCategoryLines(const QStringList &lines)
{
    StringSource src(lines);
    return parseWith(src);
}

namespace {

CategoryParseResult parseFile(QByteArrayView bytes, QByteArray *owner)
{
    CategoryParseResult result;
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // Text written by an editor with a byte-order mark: take the general way.
        QStringList lines = linesFromBytes(bytes);
        if (lines.size() < 3) {
            result.state = RESULT_ERROREMPTY;
            return result;
        }
        const int open = findLineWithTag(lines, ascii(kRootOpen));
        const int close = findLineWithTag(lines, ascii(kRootClose));
        if (open < 0 || close < 0 || open >= close) {
            result.state = RESULT_ERRORINDEX;
            return result;
        }
        lines.erase(lines.begin(), lines.begin() + open + 1);
        return parseCategoryLines(lines);
    }
    // The scan is kept for the next load: a category is loaded again and again.
    thread_local TextScan scan;
    if (scan.anchors.capacity() > (size_t(1) << 20))
        scan.anchors.shrink_to_fit();
    if (scan.oddLineEnds.capacity() > (size_t(1) << 20))
        scan.oddLineEnds.shrink_to_fit();
    scan.anchors.reserve(size_t(bytes.size() / 256 + 16));
    // Reading ends at the first NUL.
    scanText(bytes, scan);
    bytes = bytes.first(scan.size);
    const char *data = bytes.data();
    const qsizetype n = bytes.size();
    {
        // At least three lines: the third one starts before the end.
        qsizetype third = n > 0 ? 0 : n;
        for (int k = 0; k < 2 && third < n; ++k)
            third = afterLineEnd(data, n, lineEndFrom(data, n, third));
        if (third >= n) {
            result.state = RESULT_ERROREMPTY;
            return result;
        }
    }
    const std::vector<AnchorAt> &anchors = scan.anchors;
    qsizetype open = scan.rootOpen;
    // The root lines as the loader finds them: a whole line with case ignored, else the first
    // line that contains the tag.
    auto lineWith = [&](QByteArrayView exact) -> qsizetype {
        const qsizetype at = bytes.indexOf(exact);
        return at < 0 ? -1 : lineStartOf(data, at);
    };
    if (open < 0)
        open = lineWith(kRootOpen);
    // The closing root line is an anchor: the first one noted is the first whole line.
    qsizetype close = -1;
    for (const AnchorAt &a : anchors) {
        if (a.anchor.kind == Anchor::RootClose) {
            close = a.start;
            break;
        }
    }
    if (close < 0)
        close = lineWith(kRootClose);
    if (open < 0 || close < 0 || open >= close) {
        result.state = RESULT_ERRORINDEX;
        return result;
    }
    ByteSource src(bytes, scan, afterLineEnd(data, n, lineEndFrom(data, n, open)), owner);
    return parseWith(src);
}

} // namespace

CategoryParseResult parseCategoryFileBytes(QByteArrayView bytes)
{
    return parseFile(bytes, nullptr);
}

CategoryParseResult parseCategoryFileBuffer(QByteArray bytes)
{
    if (bytes.data_ptr().d_ptr() == nullptr)
        return parseFile(bytes, nullptr); // raw data: nothing to share
    bytes.detach();
    return parseFile(bytes, &bytes);
}

QByteArray shortFormCategoryBytes()
{
    QByteArray out;
    line(out, kHeader1);
    line(out, kHeader2);
    line(out, kRootOpen);
    line(out, kEmptyTrue);
    line(out, kRootClose);
    return out;
}

QByteArray createdEmptyCategoryBytes()
{
    QByteArray out = shortFormCategoryBytes();
    for (int i = 0; i < 6; ++i)
        out += " \r\n";
    return out;
}

QString singleLineValue(const QString &text)
{
    QString value = text;
    for (QChar &c : value) {
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            c = u' ';
    }
    return value;
}

QList<int> writtenFieldNumbers(const CategoryPage &page)
{
    QList<int> numbers;
    const int max = getFieldNumberByPageDesign(page.design);
    for (int i = 1; i <= page.fields.size(); ++i) {
        if (page.fields[i - 1].inUse)
            numbers.append(i);
        if (i + 1 > max)
            break;
    }
    return numbers;
}

void writeCategoryPage(QByteArray &out, const CategoryPage &page, int tabPosition)
{
    numberLine(out, kPageStart, tabPosition, kIdEnd);
    line(out, kPageConfigOpen);
    valueLine(out, kPageNameStart, page.caption, kPageNameEnd);
    if (page.title.shown) {
        line(out, kTitleVisible);
        valueLine(out, kTitleTextStart, page.title.text, kTitleTextEnd);
        colorLine(out, kTitleFontStart, page.title.fontColor, kTitleFontEnd, kFallbackFont);
        colorLine(out, kTitleBackStart, page.title.background, kTitleBackEnd, kFallbackBack);
    } else {
        line(out, kTitleHidden);
    }
    valueLine(out, kDesignStart, getPageDesignString(page.design), kDesignEnd);
    line(out, kFloating);
    line(out, kPageConfigClose);
    const bool freeform = page.design == FREEFORM;
    int n = 0;
    for (const int i : writtenFieldNumbers(page))
        writeField(out, page.fields[i - 1], ++n, freeform);
    line(out, kPageClose);
}

bool serializeCategoryGroups(const CategoryDocument &document, const QString &categoryName, QByteArray &out)
{
    out.clear();
    bool ok = true;
    bool empty = false;
    try {
        empty = checkIfWholeCategoryIsEmpty(document, categoryName);
    } catch (...) {
        return false;
    }
    // A category without pages would read back as damaged; the short form reads back as the
    // fresh default pages, and the name lives in the column file anyway.
    if (empty || document.pages.isEmpty()) {
        out = shortFormCategoryBytes();
        return true;
    }
    qsizetype reserve = 4096;
    for (const CategoryPage &page : document.pages) {
        reserve += 1024;
        for (const CategoryField &field : page.fields)
            reserve += 2048 + field.rtf.size();
    }
    out.reserve(reserve);
    // Each group in its own failure scope: a group that fails is dropped, the rest still built.
    auto group = [&](auto &&write) {
        const qsizetype mark = out.size();
        try {
            write();
        } catch (...) {
            out.truncate(mark);
            ok = false;
        }
    };
    group([&] { writeHead(out); });
    group([&] { writeConfiguration(out, categoryName); });
    group([&] { line(out, kContentOpen); });
    for (int t = 0; t < document.pages.size(); ++t) {
        group([&] {
            writeCategoryPage(out, document.pages[t], t + 1);
            stepBack(out);
        });
    }
    group([&] { line(out, kContentClose); });
    group([&] { writeTail(out); });
    return ok;
}

QByteArray serializeCategory(const CategoryDocument &document, const QString &categoryName)
{
    QByteArray out;
    serializeCategoryGroups(document, categoryName, out);
    return out;
}

bool isCategoryAnchorLine(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return false;
    qsizetype lead = 0;
    while (lead < bytes.size() && bytes[lead] == ' ')
        ++lead;
    if (lead >= bytes.size() || bytes[lead] != '<')
        return false;
    if (classifyLine(bytes).kind != Anchor::None)
        return true;
    // Any id line, however its number reads, and every other line the readers look for.
    static const QByteArrayView prefixes[] = {"        <page id = \"", "            <field id = \""};
    for (const QByteArrayView p : prefixes) {
        if (startsWithIgnoringCase(bytes, p))
            return true;
    }
    static const QByteArrayView whole[] = {
        "<leafcupboardcategory>",
        "<leafcupboardcategoryisempty> = \"false\" </leafcupboardcategoryisempty>",
        "    <categoryconfiguration>",
        "        <categoryinformation>",
        "        </categoryinformation>",
        "    </categoryconfiguration>",
        "    <categorycontent>",
        "    </categorycontent>",
        "            <pageconfiguration>",
        "            </pageconfiguration>",
        "        </page>",
        "                <fieldconfiguration>",
        "                </fieldconfiguration>",
        "                </fieldpositon>",
        "                <fieldcontent>",
        "            </field>",
        "<leafcupboardcategorycopytoclipboard>",
        "</leafcupboardcategorycopytoclipboard>",
        "<leafcupboardpagecopytoclipboard>",
        "</leafcupboardcategorypagetoclipboard>",
    };
    for (const QByteArrayView w : whole) {
        if (equalsIgnoringCase(bytes, w))
            return true;
    }
    return false;
}

void appendFieldContent(QByteArray &out, QByteArrayView rtf)
{
    if (rtf.isEmpty())
        return;
    const qsizetype n = rtf.size();
    const char *data = rtf.data();
    LineEndFinder finder(data, n);
    qsizetype start = 0;
    while (start < n) {
        // One line with its line end (CR LF, lone CR or lone LF).
        const qsizetype end = finder.next(start);
        qsizetype next = end;
        if (next < n) {
            next = (data[next] == '\r' && next + 1 < n && data[next + 1] == '\n') ? next + 2 : next + 1;
        }
        const QByteArrayView lineBytes(data + start, end - start);
        const QByteArrayView lineEnd(data + end, next - end);
        const bool hasNul = lineBytes.contains('\0');
        QByteArray cleaned;
        QByteArrayView text = lineBytes;
        if (hasNul) {
            cleaned = lineBytes.toByteArray();
            cleaned.replace('\0', QByteArrayView());
            text = cleaned;
        }
        if (isCategoryAnchorLine(text)) {
            const qsizetype cut = text.indexOf('<') + 1;
            out += text.first(cut);
            out += kCrLf;
            out += text.sliced(cut);
        } else {
            out += text;
        }
        out += lineEnd.isEmpty() ? QByteArrayView(kCrLf) : lineEnd;
        start = next;
    }
}

// --- Emptiness ---------------------------------------------------------------------------

QString trimmedLow(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 32)
        ++first;
    while (last > first && text[last - 1].unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

bool checkIfTextFieldIsEmpty(const CategoryField &field, const FieldContentEmpty &isEmpty)
{
    return contentFieldEmpty(field, isEmpty);
}

bool checkIfTextFieldAndDescriptionLineAreEmpty(const CategoryField &field, const FieldContentEmpty &isEmpty)
{
    return checkIfTextFieldIsEmpty(field, isEmpty)
           && (!field.descriptionShown || trimmedLow(field.descriptionText).isEmpty());
}

bool checkIfFieldsEmptyOnPageBeginningWith(const CategoryPage &page, int first, int last,
                                           const FieldContentEmpty &isEmpty)
{
    try {
        for (int i = qMax(1, first); i <= last && i <= page.fields.size(); ++i) {
            if (!checkIfTextFieldAndDescriptionLineAreEmpty(page.fields[i - 1], isEmpty))
                return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool checkIfPageIsEmpty(const CategoryPage &page, const FieldContentEmpty &isEmpty)
{
    try {
        if (page.title.shown && !trimmedLow(page.title.text).isEmpty())
            return false;
        const QString caption = trimmedLow(page.caption);
        if (!caption.isEmpty() && caption != u"-")
            return false;
        return checkIfFieldsEmptyOnPageBeginningWith(page, 1, kMaxFields, isEmpty);
    } catch (...) {
        return false; // a page that cannot be examined is kept
    }
}

bool checkIfWholeCategoryIsEmpty(const CategoryDocument &document, const QString &categoryName,
                                 const FieldContentEmpty &isEmpty)
{
    if (!trimmedLow(categoryName).isEmpty())
        return false;
    for (const CategoryPage &page : document.pages) {
        if (!checkIfPageIsEmpty(page, isEmpty))
            return false;
    }
    return true;
}

bool checkIfEnoughEmptyFieldsAndDeleteThem(CategoryPage &page, int maxFilled,
                                           const std::function<void(CategoryPage &)> &renumber,
                                           const FieldContentEmpty &isEmpty)
{
    int filled = 0;
    try {
        for (const CategoryField &field : std::as_const(page.fields)) {
            if (field.inUse && !checkIfTextFieldAndDescriptionLineAreEmpty(field, isEmpty))
                ++filled;
        }
    } catch (...) {
        // A failure ends the count.
    }
    if (filled > maxFilled)
        return false;
    try {
        for (CategoryField &field : page.fields) {
            if (!field.inUse || !checkIfTextFieldAndDescriptionLineAreEmpty(field, isEmpty))
                continue;
            field.inUse = false;
            field.contentEmpty = true;
            field.rtf.clear();
            field.descriptionShown = false;
            field.descriptionText.clear();
            field.background = colors::clWhite;
        }
        if (renumber)
            renumber(page);
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace lc
