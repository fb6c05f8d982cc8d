#pragma once

#include <QString>
#include <QStringView>

// What the RTF reader and writer must agree on so that a document written and read back is
// written the same way again, and what the reader and the text scanner (RtfTextScan.h) must agree
// on so that the scanner finds exactly the text the reader makes.
namespace lc::richtext::rtf {

// The reader's limits, which the scanner keeps too: nested groups beyond MaxDepth are left
// out, fonts beyond MaxFonts are not defined, fields beyond MaxFields are plain text.
inline constexpr int MaxDepth = 1000;
inline constexpr int MaxFonts = 16384;
inline constexpr int MaxFields = 65536;

inline bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// Font names longer than this are cut, on reading and on writing alike.
inline constexpr qsizetype MaxFontNameLength = 256;

// Link targets longer than this are cut; the written instruction stays far below the length
// the reader accepts for one.
inline constexpr qsizetype MaxLinkTargetLength = 4096;

// A link target as a field instruction keeps it: without control characters, line or paragraph
// separators and object characters (the writer cannot put them into an instruction), cut to
// MaxLinkTargetLength. Empty means no link.
inline QString storedLinkTarget(QStringView href)
{
    QString out;
    out.reserve(std::min(href.size(), MaxLinkTargetLength));
    for (const QChar c : href) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x2028 || u == 0x2029 || u == 0xFFFC)
            continue;
        if (out.size() == MaxLinkTargetLength)
            break;
        out += c;
    }
    return out;
}

// The code page of a font's \fcharset; an unknown charset falls back to the document's \ansicpg.
inline int codePageForCharset(int charset, int ansiCp)
{
    switch (charset) {
    case 0:
        return 1252;
    case 2:
        return 42; // symbol
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return ansiCp;
    }
}

} // namespace lc::richtext::rtf
