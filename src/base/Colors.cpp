#include "Colors.h"

#include "NumberText.h"

#include <array>

namespace lc {

namespace {

struct ColorName {
    TColor value;
    QStringView name;
};

// Plain colours first, so that the text written for a value is always its plain identifier.
constexpr std::array<ColorName, 52> kColorNames{{
    {colors::clBlack, u"clBlack"},
    {colors::clMaroon, u"clMaroon"},
    {colors::clGreen, u"clGreen"},
    {colors::clOlive, u"clOlive"},
    {colors::clNavy, u"clNavy"},
    {colors::clPurple, u"clPurple"},
    {colors::clTeal, u"clTeal"},
    {colors::clGray, u"clGray"},
    {colors::clSilver, u"clSilver"},
    {colors::clRed, u"clRed"},
    {colors::clLime, u"clLime"},
    {colors::clYellow, u"clYellow"},
    {colors::clBlue, u"clBlue"},
    {colors::clFuchsia, u"clFuchsia"},
    {colors::clAqua, u"clAqua"},
    {colors::clWhite, u"clWhite"},
    {colors::clMoneyGreen, u"clMoneyGreen"},
    {colors::clSkyBlue, u"clSkyBlue"},
    {colors::clCream, u"clCream"},
    {colors::clMedGray, u"clMedGray"},
    {colors::clNone, u"clNone"},
    {colors::clDefault, u"clDefault"},
    {TColor(0x80000000u), u"clScrollBar"},
    {TColor(0x80000001u), u"clBackground"},
    {TColor(0x80000002u), u"clActiveCaption"},
    {TColor(0x80000003u), u"clInactiveCaption"},
    {TColor(0x80000004u), u"clMenu"},
    {TColor(0x80000005u), u"clWindow"},
    {TColor(0x80000006u), u"clWindowFrame"},
    {TColor(0x80000007u), u"clMenuText"},
    {TColor(0x80000008u), u"clWindowText"},
    {TColor(0x80000009u), u"clCaptionText"},
    {TColor(0x8000000Au), u"clActiveBorder"},
    {TColor(0x8000000Bu), u"clInactiveBorder"},
    {TColor(0x8000000Cu), u"clAppWorkSpace"},
    {TColor(0x8000000Du), u"clHighlight"},
    {TColor(0x8000000Eu), u"clHighlightText"},
    {TColor(0x8000000Fu), u"clBtnFace"},
    {TColor(0x80000010u), u"clBtnShadow"},
    {TColor(0x80000011u), u"clGrayText"},
    {TColor(0x80000012u), u"clBtnText"},
    {TColor(0x80000013u), u"clInactiveCaptionText"},
    {TColor(0x80000014u), u"clBtnHighlight"},
    {TColor(0x80000015u), u"cl3DDkShadow"},
    {TColor(0x80000016u), u"cl3DLight"},
    {TColor(0x80000017u), u"clInfoText"},
    {TColor(0x80000018u), u"clInfoBk"},
    {TColor(0x8000001Au), u"clHotLight"},
    {TColor(0x8000001Bu), u"clGradientActiveCaption"},
    {TColor(0x8000001Cu), u"clGradientInactiveCaption"},
    {TColor(0x8000001Du), u"clMenuHighlight"},
    {TColor(0x8000001Eu), u"clMenuBar"},
}};

} // namespace

bool isStorableColor(TColor color)
{
    const auto value = std::uint32_t(color);
    const std::uint32_t high = value >> 24;
    if (high == 0x00)
        return true;
    if (high == 0x80)
        return (value & 0x00FFFF00u) == 0; // a system colour index is one byte
    return color == colors::clNone || color == colors::clDefault;
}

std::optional<QString> colorToString(TColor color)
{
    if (!isStorableColor(color))
        return std::nullopt;
    for (const ColorName &c : kColorNames) {
        if (c.value == color)
            return c.name.toString();
    }
    return QString(u'$' + QString::number(std::uint32_t(color), 16).toUpper().rightJustified(8, u'0'));
}

std::optional<TColor> stringToColor(QStringView text)
{
    // Files written by this program hold the identifiers as written: try those first.
    for (const ColorName &c : kColorNames) {
        if (text == c.name)
            return c.value;
    }
    for (const ColorName &c : kColorNames) {
        if (text.size() == c.name.size() && text.compare(c.name, Qt::CaseInsensitive) == 0)
            return c.value;
    }
    int value = 0;
    if (!parseInteger(text, &value) || !isStorableColor(value))
        return std::nullopt;
    return value;
}

TColor stringToColorOr(QStringView text, TColor fallback)
{
    return stringToColor(text).value_or(fallback);
}

} // namespace lc
