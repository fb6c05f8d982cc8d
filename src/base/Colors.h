#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace lc {

// A colour as the stored files express it: 0x00BBGGRR for a plain colour (blue in the high byte
// of the three), 0x800000nn for the system colour with index nn, and the two special values
// clNone and clDefault. It is kept as the signed 32-bit number the files have always held.
using TColor = std::int32_t;

namespace colors {
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
// System colours: the flag plus the desktop's colour index.
inline constexpr TColor clSystemColor = TColor(0x80000000u);
inline constexpr TColor clWindow = TColor(0x80000005u);
inline constexpr TColor clWindowText = TColor(0x80000008u);
inline constexpr TColor clBtnFace = TColor(0x8000000Fu);
} // namespace colors

// True for the values the files can store: plain colours, system colours, clNone, clDefault.
bool isStorableColor(TColor color);

// The colour as text: its identifier when it has one ("clRed", "clWindow"), otherwise "$" and
// eight upper-case hex digits. Nothing for a value that cannot be stored; writers then write
// their fallback text.
std::optional<QString> colorToString(TColor color);

// The colour of a text: an identifier in any letter case, or a number ("$" or "0x" hex, or
// decimal). Nothing when the text is neither, or names a value that cannot be stored.
std::optional<TColor> stringToColor(QStringView text);

// The colour of a text, or fallback when it is none.
TColor stringToColorOr(QStringView text, TColor fallback);

} // namespace lc
