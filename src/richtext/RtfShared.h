#pragma once

#include <QString>
#include <QStringView>

// What the RTF reader and writer must agree on so that a document written and read back is
// written the same way again.
namespace lc::richtext::rtf {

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

} // namespace lc::richtext::rtf
