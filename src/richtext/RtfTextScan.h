#pragma once

#include "richtext/TextMatch.h"

#include <QByteArrayView>
#include <QStringView>

#include <cstdint>
#include <unordered_map>
#include <vector>

// Whether a field's stored RTF can hold a search text, answered from the bytes alone: one pass
// that produces, character by character, the text readRtf would put into the document and feeds
// it to the text field's matcher (TextMatch.h), without building a document or a string.
//
// The pass follows the reader's rules for what becomes text: text runs and \'hh bytes in the
// current font's code page, \uN with \ucN skipping, \par and the other paragraph ends, \line,
// \tab and the special characters, footnote numbers, hidden text (shown like any other text),
// field results; fonttbl, colortbl, stylesheet, info, \* and the other skipped destinations,
// picture data, \bin blocks, list and bullet texts (drawn by the list, not part of the text) and
// field instructions give no text. Pictures and table row ends are not treated as breaks, so a
// hit across them is reported too: that errs on the side of "may contain".
//
// Where the pass cannot tell the text for certain it says so instead of guessing: text in a code
// page other than Windows-1252 (or a symbol font) beyond plain ASCII, a field without result
// that may be a SYMBOL field, and a search text with characters beyond the Basic Multilingual
// Plane or with the object character U+FFFC that stands for a picture. The answer is then Undecided, and the caller
// loads the field (or treats it as a hit).
namespace lc::richtext {

enum class RtfScanResult : std::uint8_t {
    NoMatch,   // the document readRtf builds from these bytes has no hit
    Match,     // the text was found (possibly across a picture or a table row end)
    Undecided, // the bytes hold something this pass does not model
};

class RtfTextScanner
{
public:
    // Prepared once per search text; scan() may then be called for any number of fields.
    explicit RtfTextScanner(QStringView text);

    RtfScanResult scan(QByteArrayView rtf);
    bool mayContain(QByteArrayView rtf) { return scan(rtf) != RtfScanResult::NoMatch; }

private:
    struct Group {
        std::uint8_t dest = 0;
        std::uint8_t uc = 1;
        std::uint8_t uprOuter = 1; // what \ud restores: skipped unless \upr said otherwise
        bool startsPict = false;
        bool startsField = false;
        int font = -1;
        int field = -1;
    };
    struct Font {
        int charset = -1;
        int cpg = 0;
    };
    struct Field {
        bool resultText = false;
        std::uint8_t inst = 0; // 0 blank so far, 1 may start with SYMBOL, 2 cannot
    };
    // Per code page kind: the folded character of every byte, or Drop / Unknown.
    struct ByteTable {
        std::uint32_t unit[256];
        bool quick[256]; // with nothing matched yet, the byte can be passed over
        // The bytes that are not quick, when there are at most eight of them (the usual case:
        // the six run ends and the two cases of the text's first letter); padded by repeats.
        bool fewStops = false;
        alignas(16) unsigned char stops[8][16];
    };

    RtfScanResult scanPlain(QByteArrayView bytes);
    RtfScanResult scanRtf(QByteArrayView bytes, qsizetype start);
    void buildTables();
    const ByteTable &tableFor(int codePage) const;
    int codePage();

    StreamMatcher m_matcher;
    bool m_empty = false;
    bool m_undecided = false;
    ByteTable m_cp1252{};
    ByteTable m_symbol{};
    ByteTable m_ascii{};
    ByteTable m_unknown{};
    std::uint32_t m_rawByte[256]{}; // unfolded characters of Windows-1252, for instructions

    // state of one scan, kept between scans for its memory
    std::vector<Group> m_groups;
    std::unordered_map<int, Font> m_fonts;
    std::vector<Field> m_fields;
    int m_ansiCp = 1252;
    int m_deff = -1;
    int m_fontEntry = -1;
    // The code page of the last fonts asked for; a version bump (any change of the font table,
    // \ansicpg or \deff, and every new scan) makes the entries stale.
    struct CodePageCache {
        int font = 0;
        unsigned version = ~0u;
        int cp = 1252;
    };
    CodePageCache m_cpCache[16];
    unsigned m_fontsVersion = 0;
};

// One field, one search text.
bool rtfMayContain(QByteArrayView rtf, QStringView text);

} // namespace lc::richtext
