// The text of an RTF field as the reader builds it, streamed into the matcher. The group
// handling below follows RtfReader.cpp rule for rule (destinations, \uc skipping, \bin, the
// depth limit); only what decides the characters of the document is kept.
#include "richtext/RtfTextScan.h"

#include "richtext/RtfShared.h"

#include "base/Cp1252.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lc::richtext {
namespace {

// Where the bytes of the current group go. Only Text feeds the matcher. FieldInst only decides
// what kind of field it is. FontTable collects \f, \fcharset and \cpg. Skip, Pict and Pn pass over
// plain runs at memory speed. ColorTable and ListText consume their runs without feeding them, and
// ListText still obeys code page words such as \ansicpg.
enum ScanDest : std::uint8_t { Text, Skip, FontTable, ColorTable, Pict, FieldInst, Pn, ListText };

using rtf::MaxDepth;
using rtf::MaxFields;
using rtf::MaxFonts;

// Values of ByteTable::unit besides characters.
constexpr std::uint32_t Drop = 0x10000;    // left out of the document
// Meeting this value in the document's text ends the scan as Undecided, because the character is
// not known here and a match can be neither confirmed nor ruled out.
constexpr std::uint32_t Unknown = 0x20000; // the code page's character is not known here
// These six bytes never belong to a run. The main loop handles each of them itself, so a run stops
// in front of them.
constexpr std::uint32_t RunEnd = 0x30000;  // { } \ CR LF NUL end a run of plain text

enum Word : std::uint8_t {
    WOther,
    WFonttbl,
    WColortbl,
    WPict,
    WField,
    WFldinst,
    WFldrslt,
    WPn,
    WListtext,
    WUpr,
    WUd,
    WPass,
    WSkip,
    WBin,
    WF,
    WFcharset,
    WCpg,
    WU,
    WUc,
    WAnsicpg,
    WAnsi,
    WMac,
    WPc,
    WPca,
    WDeff,
    WPar,
    WCell,
    WRow,
    WChftn,
    WLine,
    WTab,
    WSpecial,
    WPlain,
};

// ch is only set for WSpecial entries and is the character that textChar feeds for the word.
struct WordEntry {
    const char *name;
    Word id;
    char16_t ch;
};

// Every control word that matters for the text; the rest change formatting only.
constexpr WordEntry kWords[] = {
    {"fonttbl", WFonttbl, 0},
    {"colortbl", WColortbl, 0},
    {"pict", WPict, 0},
    {"field", WField, 0},
    {"fldinst", WFldinst, 0},
    {"fldrslt", WFldrslt, 0},
    {"pn", WPn, 0},
    {"listtext", WListtext, 0},
    {"upr", WUpr, 0},
    {"ud", WUd, 0},
    {"shppict", WPass, 0},
    {"result", WPass, 0},
    {"object", WPass, 0},
    {"shp", WPass, 0},
    {"shptxt", WPass, 0},
    {"nesttableprops", WPass, 0},
    {"bin", WBin, 0},
    {"f", WF, 0},
    {"fcharset", WFcharset, 0},
    {"cpg", WCpg, 0},
    {"u", WU, 0},
    {"uc", WUc, 0},
    {"ansicpg", WAnsicpg, 0},
    {"ansi", WAnsi, 0},
    {"mac", WMac, 0},
    {"pc", WPc, 0},
    {"pca", WPca, 0},
    {"deff", WDeff, 0},
    {"par", WPar, 0},
    {"sect", WPar, 0},
    {"page", WPar, 0},
    {"cell", WCell, 0},
    {"nestcell", WCell, 0},
    {"row", WRow, 0},
    {"nestrow", WRow, 0},
    {"chftn", WChftn, 0},
    {"line", WLine, 0},
    {"tab", WTab, 0},
    {"plain", WPlain, 0},
    {"emdash", WSpecial, 0x2014},
    {"endash", WSpecial, 0x2013},
    {"emspace", WSpecial, 0x2003},
    {"enspace", WSpecial, 0x2002},
    {"qmspace", WSpecial, 0x2005},
    {"bullet", WSpecial, 0x2022},
    {"lquote", WSpecial, 0x2018},
    {"rquote", WSpecial, 0x2019},
    {"ldblquote", WSpecial, 0x201C},
    {"rdblquote", WSpecial, 0x201D},
    {"zwj", WSpecial, 0x200D},
    {"zwnj", WSpecial, 0x200C},
    {"ltrmark", WSpecial, 0x200E},
    {"rtlmark", WSpecial, 0x200F},
    {"zwbo", WSpecial, 0x200B},
    // destinations whose content is never text
    {"aftncn", WSkip, 0},
    {"aftnsep", WSkip, 0},
    {"aftnsepc", WSkip, 0},
    {"annotation", WSkip, 0},
    {"atnauthor", WSkip, 0},
    {"atndate", WSkip, 0},
    {"atnicn", WSkip, 0},
    {"atnid", WSkip, 0},
    {"atnparent", WSkip, 0},
    {"atnref", WSkip, 0},
    {"atntime", WSkip, 0},
    {"atrfend", WSkip, 0},
    {"atrfstart", WSkip, 0},
    {"author", WSkip, 0},
    {"background", WSkip, 0},
    {"bkmkend", WSkip, 0},
    {"bkmkstart", WSkip, 0},
    {"buptim", WSkip, 0},
    {"category", WSkip, 0},
    {"colorschememapping", WSkip, 0},
    {"comment", WSkip, 0},
    {"company", WSkip, 0},
    {"creatim", WSkip, 0},
    {"datafield", WSkip, 0},
    {"datastore", WSkip, 0},
    {"do", WSkip, 0},
    {"doccomm", WSkip, 0},
    {"docvar", WSkip, 0},
    {"falt", WSkip, 0},
    {"ffdeftext", WSkip, 0},
    {"ffentrymcr", WSkip, 0},
    {"ffexitmcr", WSkip, 0},
    {"ffformat", WSkip, 0},
    {"ffhelptext", WSkip, 0},
    {"ffl", WSkip, 0},
    {"ffname", WSkip, 0},
    {"ffstattext", WSkip, 0},
    {"file", WSkip, 0},
    {"filetbl", WSkip, 0},
    {"footer", WSkip, 0},
    {"footerf", WSkip, 0},
    {"footerl", WSkip, 0},
    {"footerr", WSkip, 0},
    {"footnote", WSkip, 0},
    {"ftncn", WSkip, 0},
    {"ftnsep", WSkip, 0},
    {"ftnsepc", WSkip, 0},
    {"generator", WSkip, 0},
    {"header", WSkip, 0},
    {"headerf", WSkip, 0},
    {"headerl", WSkip, 0},
    {"headerr", WSkip, 0},
    {"hlinkbase", WSkip, 0},
    {"info", WSkip, 0},
    {"keywords", WSkip, 0},
    {"latentstyles", WSkip, 0},
    {"listoverridetable", WSkip, 0},
    {"listpicture", WSkip, 0},
    {"listtable", WSkip, 0},
    {"manager", WSkip, 0},
    {"nonshppict", WSkip, 0},
    {"objclass", WSkip, 0},
    {"objdata", WSkip, 0},
    {"objname", WSkip, 0},
    {"operator", WSkip, 0},
    {"panose", WSkip, 0},
    {"pgdsctbl", WSkip, 0},
    {"pntext", WSkip, 0},
    {"pntxta", WSkip, 0},
    {"pntxtb", WSkip, 0},
    {"printim", WSkip, 0},
    {"private", WSkip, 0},
    {"protusertbl", WSkip, 0},
    {"revtbl", WSkip, 0},
    {"revtim", WSkip, 0},
    {"rsidtbl", WSkip, 0},
    {"shprslt", WSkip, 0},
    {"stylesheet", WSkip, 0},
    {"subject", WSkip, 0},
    {"tc", WSkip, 0},
    {"tcn", WSkip, 0},
    {"template", WSkip, 0},
    {"themedata", WSkip, 0},
    {"title", WSkip, 0},
    {"txe", WSkip, 0},
    {"userprops", WSkip, 0},
    {"wgrffmtfilter", WSkip, 0},
    {"xe", WSkip, 0},
    {"xmlnstbl", WSkip, 0},
    {"fname", WSkip, 0},
    {"mmathPr", WSkip, 0},
    {"passwordhash", WSkip, 0},
    {"sp", WSkip, 0},
    {"shpinst", WSkip, 0},
    {"nonesttables", WSkip, 0},
};

// Open addressing over the words above; a control word costs one hash and one compare.
class WordTable
{
public:
    // Linear probing. The probe loops in the constructor and in find end only because kWords has
    // far fewer entries than the table's 1024 slots, so an empty slot is always reached. A
    // duplicate name would get a second slot that find never reaches.
    WordTable()
    {
        // -1 marks an empty slot; a stored value is an index into kWords, which fits in int16.
        m_slots.fill(-1);
        for (int i = 0; i < int(std::size(kWords)); ++i) {
            const std::string_view w(kWords[i].name);
            m_lengths[i] = w.size();
            std::size_t s = hash(w.data(), w.size()) & Mask;
            while (m_slots[s] >= 0)
                s = (s + 1) & Mask;
            m_slots[s] = std::int16_t(i);
        }
    }

    // w points into the RTF data and is not NUL-terminated, so the length is compared first and
    // then exactly len bytes. A miss ends at the first empty slot on the probe path.
    const WordEntry *find(const char *w, std::size_t len) const
    {
        std::size_t s = hash(w, len) & Mask;
        for (;;) {
            const int i = m_slots[s];
            if (i < 0)
                return nullptr;
            if (m_lengths[i] == len && equalBytes(kWords[i].name, w, len))
                return &kWords[i];
            s = (s + 1) & Mask;
        }
    }

private:
    static bool equalBytes(const char *a, const char *b, std::size_t len)
    {
        for (std::size_t i = 0; i < len; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    // 1024 slots, a power of two, so "& Mask" wraps a probe back to slot 0.
    static constexpr std::size_t Mask = 1023;
    // Length and four letters tell the words apart well enough; the compare decides.
    static std::size_t hash(const char *w, std::size_t len)
    {
        // len must be at least 1, because w[len - 1] is read; the caller only looks up words of
        // one letter or more. For "f" all four sampled bytes are 'f', and the length alone
        // separates it from "ff...".
        std::uint32_t h = std::uint32_t(len);
        h = h * 33 ^ std::uint8_t(w[0]);
        h = h * 33 ^ std::uint8_t(w[len - 1]);
        h = h * 33 ^ std::uint8_t(w[len / 2]);
        h = h * 33 ^ std::uint8_t(w[len > 1 ? 1 : 0]);
        // The 32-bit multiply keeps the low 32 bits, and ">> 22" takes the top 10 of them, giving
        // a slot from 0 to 1023.
        return (h * 2654435761u) >> 22;
    }
    std::array<std::int16_t, Mask + 1> m_slots{};
    std::array<std::size_t, std::size(kWords)> m_lengths{};
};

// Built once on first use as a function-local static. The scanner's constructor calls this, so the
// table is built before any scan.
const WordTable &words()
{
    static const WordTable table;
    return table;
}

// Single-byte code pages whose printable ASCII bytes are ASCII characters whichever decoder
// reads them (or, without that decoder, its Windows-1252 stand-in).
bool asciiCompatible(int cp)
{
    // Any code page not listed, including the multi-byte ones such as 932 or 936, gets the
    // m_unknown table. There every byte but a tab is Unknown.
    switch (cp) {
    case 437:
    case 850:
    case 852:
    case 866:
    case 874:
    case 1250:
    case 1251:
    case 1253:
    case 1254:
    case 1255:
    case 1256:
    case 1257:
    case 1258:
    case 10000:
    case 20866:
    case 65001:
        return true;
    default:
        return false;
    }
}

// ASCII letters only. Control words end at the first byte that is not one of these.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
using rtf::hexValue;
using rtf::isHexDigit;

// The next '{', '}' or '\' at or after i (n when there is none): picture data and skipped
// destinations are passed over at memory speed.
qsizetype nextGroupOrControl(const char *d, qsizetype i, qsizetype n)
{
#if defined(__SSE2__)
    // Three comparisons over 16 bytes at once; movemask gives one bit per byte and ctz picks the
    // first hit.
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    const __m128i slash = _mm_set1_epi8('\\');
    // The vector loop only loads whole 16-byte blocks inside [i, n). The byte loop below handles
    // the tail and non-SSE2 builds.
    while (i + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)), _mm_cmpeq_epi8(v, slash));
        const int mask = _mm_movemask_epi8(hit);
        if (mask)
            return i + __builtin_ctz(unsigned(mask));
        i += 16;
    }
#endif
    while (i < n && d[i] != '{' && d[i] != '}' && d[i] != '\\')
        ++i;
    return i;
}

} // namespace

// The first byte at or after i that is not quick in t (n when there is none).
static qsizetype passQuickBytes(const char *d, qsizetype i, qsizetype n, const bool *quick, bool fewStops,
                                const unsigned char (*stops)[16])
{
#if defined(__SSE2__)
    // stops holds every byte that is not quick, at most eight, each repeated over 16 lanes. A
    // vector hit is therefore exactly a non-quick byte, and the scalar loop below returns at once
    // on it. Without fewStops, or for the tail, the quick table decides byte by byte.
    if (fewStops) {
        const auto stop = [&](int k) { return _mm_load_si128(reinterpret_cast<const __m128i *>(stops[k])); };
        while (i + 16 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
            __m128i hit = _mm_cmpeq_epi8(v, stop(0));
            for (int k = 1; k < 8; ++k)
                hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, stop(k)));
            const int mask = _mm_movemask_epi8(hit);
            if (mask)
                return i + __builtin_ctz(unsigned(mask));
            i += 16;
        }
    }
#else
    Q_UNUSED(fewStops)
    Q_UNUSED(stops)
#endif
    while (i < n && quick[uchar(d[i])])
        ++i;
    return i;
}

// The scanner keeps no document between calls, because scanRtf resets its per-document state. One
// scanner built for a text can therefore scan many documents.
RtfTextScanner::RtfTextScanner(QStringView text)
    : m_matcher(text)
{
    m_empty = text.isEmpty();
    // The object character of a picture is not modelled: such a text is always undecided.
    m_undecided = !m_matcher.usable() || text.contains(QChar(QChar::ObjectReplacementCharacter));
    // Builds the control word table now rather than during the first scan.
    words();
    // The byte tables are read only when scan proceeds, which an undecided scanner never does.
    if (!m_undecided)
        buildTables();
    m_groups.reserve(64);
}

void RtfTextScanner::buildTables()
{
    // A byte is "quick" when it is dropped or maps to a character other than the first folded unit
    // of the text. While the matcher holds no partial match, such a byte cannot start one and can
    // be passed over without feeding it.
    const std::uint32_t first = m_matcher.folded().front();
    const auto fill = [&](ByteTable &t, auto unitOf) {
        for (int b = 0; b < 256; ++b) {
            std::uint32_t u = unitOf(b);
            // These six bytes end a run in every table, whatever the code page maps them to, so
            // they are never quick.
            if (b == '{' || b == '}' || b == '\\' || b == '\r' || b == '\n' || b == 0)
                u = RunEnd;
            t.unit[b] = u;
            t.quick[b] = u == Drop || (u < 0x10000 && u != first);
        }
        // Collects the non-quick bytes as vector stops. On a ninth one, count becomes 9 and the
        // vector path is off. The six run-end bytes are always stops, so at most two further bytes
        // may map to the first unit or be Unknown. m_unknown, where nearly every byte is Unknown,
        // always falls back to the scalar loop.
        int count = 0;
        for (int b = 0; b < 256; ++b) {
            if (t.quick[b])
                continue;
            if (count == 8) {
                count = 9;
                break;
            }
            std::memset(t.stops[count++], b, 16);
        }
        t.fewStops = count <= 8 && count > 0;
        // Unused stop rows repeat row 0, so comparing against all eight rows finds no byte that is
        // not a real stop.
        for (int i = count; t.fewStops && i < 8; ++i)
            std::memcpy(t.stops[i], t.stops[0], 16);
    };
    // Every mapped character is put through haystackUnit, so table values are already in the form
    // that feedFolded takes.
    const auto hay = [](char16_t c) { return std::uint32_t(StreamMatcher::haystackUnit(c)); };
    // Tabs of a text run become tab characters in every code page.
    fill(m_cp1252, [&](int b) { return b == 9 ? 9u : b < 0x20 ? Drop : hay(lc::cp1252::charFor(uchar(b))); });
    // The symbol code page (42) maps a byte b to U+F000 + b, so \'41 in a symbol font becomes
    // U+F041.
    fill(m_symbol, [&](int b) { return b == 9 ? 9u : b < 0x20 ? Drop : hay(char16_t(0xF000 + b)); });
    // Only printable ASCII is known for an ASCII-compatible code page. Other bytes stay Unknown
    // because their character depends on the code page.
    fill(m_ascii, [&](int b) { return b == 9 ? 9u : (b >= 0x20 && b < 0x7F) ? hay(char16_t(b)) : Unknown; });
    fill(m_unknown, [&](int b) { return b == 9 ? 9u : Unknown; });
    // Unfolded Windows-1252 characters for field instruction bytes, where control bytes are not
    // dropped.
    for (int b = 0; b < 256; ++b)
        m_rawByte[b] = lc::cp1252::charFor(uchar(b));
}

// 42 is the symbol code page that codePageForCharset gives for \fcharset2.
const RtfTextScanner::ByteTable &RtfTextScanner::tableFor(int cp) const
{
    if (cp == 1252)
        return m_cp1252;
    if (cp == 42)
        return m_symbol;
    return asciiCompatible(cp) ? m_ascii : m_unknown;
}

// A small cache keyed by font number. An entry is only valid for the m_fontsVersion it was
// computed under. Every change to the font table, \ansicpg or \deff bumps that version, so stale
// entries miss instead of returning an old code page.
int RtfTextScanner::codePage()
{
    const int f = m_groups.back().font;
    CodePageCache &cached = m_cpCache[std::size_t(f) & (std::size(m_cpCache) - 1)];
    if (cached.font == f && cached.version == m_fontsVersion)
        return cached.cp;
    int cp = m_ansiCp;
    // Font -1, from \plain or an unset font, means the \deff font. A font missing from the table
    // keeps the document's code page.
    const auto it = m_fonts.find(f < 0 ? m_deff : f);
    if (it != m_fonts.end()) {
        // \cpg wins over \fcharset. Charset 1 and a negative charset fall back to \ansicpg. For
        // example, \f3 with \fcharset204 and no \cpg gives 1251, and so the m_ascii table.
        if (it->second.cpg > 0)
            cp = it->second.cpg;
        else if (it->second.charset != 1 && it->second.charset >= 0)
            cp = rtf::codePageForCharset(it->second.charset, m_ansiCp);
    }
    cached = {f, m_fontsVersion, cp};
    return cp;
}

RtfScanResult RtfTextScanner::scan(QByteArrayView rtf)
{
    if (m_empty)
        return RtfScanResult::NoMatch;
    if (m_undecided)
        return RtfScanResult::Undecided;
    // The break fed first puts the start of the document at a paragraph boundary for the matcher.
    m_matcher.paragraphBreak();
    // Bytes before the first "{\rtf" are never read as RTF; with no header at all the whole input
    // is plain text.
    const qsizetype start = rtf.indexOf(QByteArrayView("{\\rtf"));
    if (start < 0)
        return scanPlain(rtf);
    return scanRtf(rtf, start);
}

// Bytes without an RTF header are shown as Windows-1252 text, one paragraph per line.
RtfScanResult RtfTextScanner::scanPlain(QByteArrayView bytes)
{
    // CR and LF each give a break, so CRLF gives two.
    for (char c : bytes) {
        if (c == '\r' || c == '\n') {
            m_matcher.paragraphBreak();
            continue;
        }
        std::uint32_t u = m_cp1252.unit[uchar(c)];
        if (u == RunEnd && c != 0)
            u = uchar(c); // braces and backslashes are plain characters here
        // After the brace fix-up, NUL is still RunEnd and is dropped here together with the Drop
        // bytes; a tab maps to 9 and is fed.
        if (u >= 0x10000) // control characters and NUL are left out
            continue;
        if (m_matcher.feedFolded(char16_t(u)))
            return RtfScanResult::Match;
    }
    return RtfScanResult::NoMatch;
}

// Per-document state is reset here. The root group is Skip, and the first '{' (the one at start)
// pushes the document group as Text. Closing that document group, the second entry, ends the scan
// the way the reader stops.
RtfScanResult RtfTextScanner::scanRtf(QByteArrayView in, qsizetype start)
{
    const char *d = in.data();
    const qsizetype n = in.size();
    qsizetype pos = start;

    m_groups.clear();
    m_fonts.clear();
    m_fields.clear();
    m_ansiCp = 1252;
    m_deff = -1;
    m_fontEntry = -1;
    // Invalidates code page cache entries left from an earlier scan.
    ++m_fontsVersion;
    m_groups.push_back(Group{});
    m_groups.back().dest = Skip;
    m_groups.back().uprOuter = Skip;

    const WordTable &wordTable = words();
    // The byte table of the current font; recomputed after anything that can change it.
    const ByteTable *textTable = nullptr;
    bool opened = false;
    bool star = false;
    bool pictActive = false;
    int ucSkip = 0;
    int overflow = 0;
    int footnotes = 0;

    // A character the reader appends as a whole (not through the code page).
    const auto textChar = [&](char16_t c) -> bool {
        // In a field instruction, only the first non-space character counts. One that folds to
        // 's', as in SYMBOL, sets inst 1, and anything else sets 2.
        Group &g = m_groups.back();
        if (g.dest == FieldInst) {
            Field &f = m_fields[std::size_t(g.field)];
            if (f.inst == 0 && !QChar::isSpace(c))
                f.inst = foldForFind(c) == u's' ? 1 : 2;
            return false;
        }
        if (g.dest != Text)
            return false;
        // Any character reaching the text of a field marks its result as present, even one that is
        // dropped just below.
        if (g.field >= 0)
            m_fields[std::size_t(g.field)].resultText = true;
        // U+2028 from \line is fed, but other control characters (except tab), the object
        // character and U+2029 are not.
        if ((c < 0x20 && c != u'\t') || c == 0xFFFC || c == 0x2029)
            return false;
        return m_matcher.feedFolded(StreamMatcher::haystackUnit(c));
    };
    // A byte of the current code page in the text or in a field instruction. Returns the
    // outcome when the scan ends here.
    enum class Step { Go, Found, Unsure };
    // Used for \'hh and for escaped braces and backslashes. Outside Text and FieldInst the byte
    // has no effect.
    const auto textByte = [&](uchar b) -> Step {
        Group &g = m_groups.back();
        if (g.dest == Text) {
            if (g.field >= 0)
                m_fields[std::size_t(g.field)].resultText = true;
            const ByteTable &t = tableFor(codePage());
            std::uint32_t u = t.unit[b];
            // Tables only yield RunEnd for the six special bytes, so here it is an escaped '{',
            // '}' or '\', or a CR, LF or NUL given as \'hh.
            if (u == RunEnd) {
                // an escaped brace or backslash, or a line end or NUL written as \'hh
                const bool brace = b == '{' || b == '}' || b == '\\';
                // An escaped brace is a known character except under m_unknown. In the symbol
                // table it becomes U+F000 + b, so \'7b in a symbol font is U+F07B. A line end or
                // NUL is dropped in 1252 and the symbol table, and is Unknown elsewhere; \'0d in a
                // 1251 font makes the scan Undecided.
                if (&t == &m_unknown || (&t == &m_ascii && !brace))
                    u = Unknown;
                else if (!brace)
                    u = Drop;
                else
                    u = StreamMatcher::haystackUnit(&t == &m_symbol ? char16_t(0xF000 + b) : char16_t(b));
            }
            if (u == Unknown)
                return Step::Unsure;
            if (u >= 0x10000)
                return Step::Go;
            const std::uint32_t c = u;
            return m_matcher.feedFolded(char16_t(c)) ? Step::Found : Step::Go;
        }
        // Once the first non-space character is known, later bytes do not matter. Until then, a
        // byte whose character is unknown leaves open whether the field is a SYMBOL field, and the
        // scan is undecided.
        if (g.dest == FieldInst) {
            Field &f = m_fields[std::size_t(g.field)];
            if (f.inst != 0)
                return Step::Go;
            const int cp = codePage();
            std::uint32_t c = Unknown;
            if (cp == 1252)
                c = m_rawByte[b];
            else if (cp == 42)
                c = b < 0x20 ? b : 0xF000u + b;
            else if (asciiCompatible(cp) && b >= 0x20 && b < 0x7F)
                c = b;
            if (c == Unknown)
                return Step::Unsure;
            if (!QChar::isSpace(char32_t(c)))
                f.inst = foldForFind(char16_t(c)) == u's' ? 1 : 2;
        }
        return Step::Go;
    };

    while (pos < n) {
        const char c = d[pos];
        if (c == '{') {
            ++pos;
            star = false;
            ucSkip = 0;
            if (int(m_groups.size()) >= MaxDepth) {
                ++overflow;
            } else {
                Group g = m_groups.back();
                g.startsPict = false;
                g.startsField = false;
                m_groups.push_back(g);
            }
            if (!opened) {
                opened = true;
                m_groups.back().dest = Text;
            }
            continue;
        }
        if (c == '}') {
            ++pos;
            star = false;
            // A '}' with no group left to close is ignored.
            if (m_groups.size() <= 1 && overflow == 0)
                continue;
            ucSkip = 0;
            if (overflow > 0) {
                --overflow;
                continue;
            }
            const Group &g = m_groups.back();
            // Only closing the group that started the picture allows a new \pict.
            if (g.startsPict)
                pictActive = false;
            if (g.startsField) {
                // A field without result shows its character when it is a SYMBOL field.
                const Field &f = m_fields[std::size_t(g.field)];
                // A SYMBOL-like field with no result text shows a character that this scan does
                // not produce, so no answer can be given.
                if (!f.resultText && f.inst == 1)
                    return RtfScanResult::Undecided;
            }
            if (m_groups.size() == 2)
                break; // the document's group has closed: the reader stops here
            m_groups.pop_back();
            textTable = nullptr;
            continue;
        }
        if (c == '\\') {
            ++pos;
            // A backslash as the last byte ends the scan.
            if (pos >= n)
                break;
            const char s = d[pos];
            if (isLetter(s)) {
                const qsizetype ws = pos;
                // At most 32 letters form the word. Letters after the 32nd are read next as plain
                // text.
                while (pos < n && pos - ws < 32 && isLetter(d[pos]))
                    ++pos;
                const char *word = d + ws;
                const std::size_t wordLength = std::size_t(pos - ws);
                bool negative = false;
                qint64 value = 0;
                // '-' is a sign only when a digit follows; otherwise it is left for the next
                // token.
                if (pos < n && d[pos] == '-' && pos + 1 < n && d[pos + 1] >= '0' && d[pos + 1] <= '9') {
                    negative = true;
                    ++pos;
                }
                int digits = 0;
                while (pos < n && d[pos] >= '0' && d[pos] <= '9') {
                    if (digits < 10)
                        value = value * 10 + (d[pos] - '0');
                    ++digits;
                    ++pos;
                }
                if (negative)
                    value = -value;
                const int param =
                    int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
                // One space after a control word is its delimiter and not text.
                if (pos < n && d[pos] == ' ')
                    ++pos;

                // \* applies only to the word right after it.
                const bool wasStar = star;
                star = false;
                if (ucSkip > 0) {
                    --ucSkip;
                    continue;
                }
                const WordEntry *entry = wordTable.find(word, wordLength);
                const Word id = entry ? entry->id : WOther;
                if (id != WOther)
                    textTable = nullptr; // fonts, code pages and destinations

                // The parameter is a byte count. Negative counts skip nothing, and counts running
                // past the end stop at n.
                if (id == WBin) { // skipped in every destination
                    pos += std::clamp<qsizetype>(param, 0, n - pos);
                    continue;
                }
                Group &g = m_groups.back();
                if (g.dest != Skip || id == WUd) {
                    bool destination = true;
                    switch (id) {
                    case WFonttbl:
                        g.dest = FontTable;
                        m_fontEntry = -1;
                        break;
                    case WColortbl:
                        g.dest = ColorTable;
                        break;
                    case WPict:
                        if (pictActive) {
                            g.dest = Skip;
                        } else {
                            pictActive = true;
                            g.dest = Pict;
                            g.startsPict = true;
                        }
                        break;
                    case WField:
                        // Fields are only counted in text and only up to MaxFields. Beyond that, a
                        // field's \fldinst is skipped unless an outer field is open, and its
                        // result reads as plain text.
                        if (g.dest == Text && m_fields.size() < std::size_t(MaxFields)) {
                            m_fields.push_back(Field{});
                            g.field = int(m_fields.size()) - 1;
                            g.startsField = true;
                        }
                        break;
                    case WFldinst:
                        g.dest = (g.dest == Text && g.field >= 0) ? FieldInst : Skip;
                        break;
                    // The result keeps the group's destination, so its content is text of the
                    // document.
                    case WFldrslt:
                        break;
                    case WPn:
                        g.dest = g.dest == Text ? Pn : Skip;
                        break;
                    case WListtext:
                        g.dest = g.dest == Text ? ListText : Skip;
                        break;
                    case WUpr:
                        g.uprOuter = g.dest;
                        g.dest = Skip;
                        break;
                    case WUd:
                        g.dest = g.uprOuter;
                        break;
                    // The content of these groups is read like that of the surrounding group.
                    case WPass:
                        break;
                    case WSkip:
                        g.dest = Skip;
                        break;
                    default:
                        destination = false;
                        break;
                    }
                    // A destination word consumes a preceding \*, so \*\shppict is read, not
                    // skipped.
                    if (destination)
                        continue;
                }
                if (g.dest == Skip)
                    continue;
                // \* before a word that is unknown or not a destination skips the rest of the
                // group.
                if (wasStar) {
                    g.dest = Skip;
                    continue;
                }
                if (g.dest == FontTable) {
                    if (id == WF) {
                        // At the font limit, only fonts already defined can be redefined. \f
                        // always resets the entry, so charset and code page from an earlier
                        // definition are lost.
                        if (m_fonts.size() < std::size_t(MaxFonts) || m_fonts.count(param)) {
                            m_fontEntry = param;
                            m_fonts[param] = Font{};
                            ++m_fontsVersion;
                        }
                    } else if (id == WFcharset || id == WCpg) {
                        // \fcharset and \cpg before any \f in the table, or for a font that was
                        // not defined, change nothing. A \cpg of 0 or less is stored as 0, which
                        // means unset.
                        const auto it = m_fonts.find(m_fontEntry);
                        if (it != m_fonts.end()) {
                            if (id == WFcharset)
                                it->second.charset = param;
                            else
                                it->second.cpg = param > 0 ? param : 0;
                            ++m_fontsVersion;
                        }
                    } else if (id == WU) {
                        ucSkip = g.uc;
                    } else if (id == WUc) {
                        g.uc = std::uint8_t(std::clamp(param, 0, 16));
                    }
                    continue;
                }
                if (g.dest == ColorTable || g.dest == Pict || g.dest == Pn)
                    continue;
                // Text, field instructions and list texts
                switch (id) {
                case WAnsicpg:
                    // 0, negative and 1 fall back to 1252.
                    m_ansiCp = (param > 0 && param != 1) ? param : 1252;
                    ++m_fontsVersion;
                    break;
                case WAnsi:
                    m_ansiCp = 1252;
                    ++m_fontsVersion;
                    break;
                case WMac:
                    m_ansiCp = 10000;
                    ++m_fontsVersion;
                    break;
                case WPc:
                    m_ansiCp = 437;
                    ++m_fontsVersion;
                    break;
                case WPca:
                    m_ansiCp = 850;
                    ++m_fontsVersion;
                    break;
                case WDeff:
                    m_deff = param;
                    ++m_fontsVersion;
                    break;
                case WUc:
                    g.uc = std::uint8_t(std::clamp(param, 0, 16));
                    break;
                case WU: {
                    int v = param;
                    if (v < 0)
                        v += 65536;
                    if (v > 0 && v < 65536 && textChar(char16_t(v)))
                        return RtfScanResult::Match;
                    ucSkip = g.uc;
                    break;
                }
                case WPar:
                case WCell:
                    if (g.dest == Text)
                        m_matcher.paragraphBreak();
                    break;
                case WRow:
                    // Ends a paragraph only when one is open; not breaking is the safe side.
                    break;
                case WChftn:
                    if (g.dest == Text) {
                        // Each \chftn in text shows the next footnote number as digits; the third
                        // gives "3". Outside text the counter does not advance.
                        const QByteArray number = QByteArray::number(++footnotes);
                        for (char digit : number)
                            if (textChar(char16_t(digit)))
                                return RtfScanResult::Match;
                    }
                    break;
                case WLine:
                    if (textChar(0x2028))
                        return RtfScanResult::Match;
                    break;
                case WTab:
                    if (textChar(u'\t'))
                        return RtfScanResult::Match;
                    break;
                case WSpecial:
                    if (textChar(entry->ch))
                        return RtfScanResult::Match;
                    break;
                case WPlain:
                    // -1 makes codePage use the \deff font.
                    g.font = -1;
                    break;
                case WF:
                    g.font = param;
                    break;
                default:
                    break;
                }
                continue;
            }
            if (s == '\'') {
                ++pos;
                // Without two hex digits, the \' is dropped and what follows is read as ordinary
                // input.
                if (pos + 1 < n && isHexDigit(d[pos]) && isHexDigit(d[pos + 1])) {
                    const uchar b = uchar(hexValue(d[pos]) << 4 | hexValue(d[pos + 1]));
                    pos += 2;
                    star = false;
                    if (ucSkip > 0) {
                        --ucSkip;
                    } else {
                        const Step step = textByte(b);
                        if (step == Step::Found)
                            return RtfScanResult::Match;
                        if (step == Step::Unsure)
                            return RtfScanResult::Undecided;
                    }
                }
                continue;
            }
            ++pos;
            if (s == '*') {
                star = true;
                continue;
            }
            star = false;
            // A control symbol also counts as one fallback character.
            if (ucSkip > 0) {
                --ucSkip;
                continue;
            }
            switch (s) {
            case '\\':
            case '{':
            case '}': {
                // Escaped braces in picture data are not text. In other destinations textByte
                // decides, and in a field instruction they may set inst.
                if (m_groups.back().dest == Pict)
                    break;
                const Step step = textByte(uchar(s));
                if (step == Step::Found)
                    return RtfScanResult::Match;
                if (step == Step::Unsure)
                    return RtfScanResult::Undecided;
                break;
            }
            case '~':
                if (textChar(0x00A0))
                    return RtfScanResult::Match;
                break;
            case '-':
                if (textChar(0x00AD))
                    return RtfScanResult::Match;
                break;
            case '_':
                if (textChar(0x2011))
                    return RtfScanResult::Match;
                break;
            // A backslash before CR or LF acts as a paragraph mark in text.
            case '\r':
            case '\n':
                if (m_groups.back().dest == Text)
                    m_matcher.paragraphBreak();
                break;
            case '\t':
                if (textChar(u'\t'))
                    return RtfScanResult::Match;
                break;
            default:
                break;
            }
            continue;
        }
        // Raw line ends and NUL between tokens are not text in RTF.
        if (c == '\r' || c == '\n' || c == 0) {
            ++pos;
            continue;
        }

        // a run of plain characters
        star = false;
        const std::uint8_t dest = m_groups.back().dest;
        // These destinations show nothing, so the scan jumps to the next brace or backslash. The
        // current byte is neither one, hence pos + 1.
        if (dest == Skip || dest == Pn || dest == Pict) {
            pos = nextGroupOrControl(d, pos + 1, n);
            continue;
        }
        // Each plain byte is one fallback character, but the skipping stops at the end of the run.
        while (ucSkip > 0 && pos < n && m_cp1252.unit[uchar(d[pos])] != RunEnd) {
            --ucSkip;
            ++pos;
        }
        // At the end of a run, the top of the loop handles the next byte.
        if (pos >= n || m_cp1252.unit[uchar(d[pos])] == RunEnd)
            continue;
        if (dest == Text) {
            Group &g = m_groups.back();
            if (g.field >= 0)
                m_fields[std::size_t(g.field)].resultText = true;
            if (!textTable)
                textTable = &tableFor(codePage());
            const ByteTable &t = *textTable;
            for (;;) {
                // Quick bytes are only passed over while no partial match is held; in the middle
                // of a match every byte must reach the matcher.
                if (m_matcher.state() == 0)
                    pos = passQuickBytes(d, pos, n, t.quick, t.fewStops, t.stops);
                if (pos >= n)
                    break;
                const std::uint32_t u = t.unit[uchar(d[pos])];
                // Unknown in text means the character is unknown, so nothing can be concluded;
                // Drop bytes are simply passed.
                if (u >= 0x10000) {
                    if (u == RunEnd)
                        break;
                    if (u == Unknown)
                        return RtfScanResult::Undecided;
                    ++pos; // dropped
                    continue;
                }
                ++pos;
                if (m_matcher.feedFolded(char16_t(u)))
                    return RtfScanResult::Match;
            }
            continue;
        }
        // field instructions, font and colour tables, list texts: no text of the document
        while (pos < n && m_cp1252.unit[uchar(d[pos])] != RunEnd) {
            // Only field instructions look at these bytes, tabs excepted, to classify the field.
            // Font names, colour values and list texts are consumed unread.
            if (dest == FieldInst && d[pos] != '\t') {
                const Step step = textByte(uchar(d[pos]));
                if (step == Step::Unsure)
                    return RtfScanResult::Undecided;
            }
            ++pos;
        }
    }
    return RtfScanResult::NoMatch;
}

// A one-off scanner for a single document and text.
bool rtfMayContain(QByteArrayView rtf, QStringView text)
{
    RtfTextScanner scanner(text);
    return scanner.mayContain(rtf);
}

} // namespace lc::richtext
