/*
 * Holds every fixed line and line fragment of the category file format as Latin-1 character
 * constants, each with its leading spaces. The writer ends each line with kCrLf, and the readers
 * compare lines against these constants. A line is therefore recognised only when every byte
 * matches, including indentation, the spacing before '=' and each tag's spelling. A constant
 * ending in Start is followed on the same line by a value and then by its matching End fragment.
 */
#pragma once

#include <QString>

// The fixed lines of the category file format, as the writer writes them and the readers look
// for them. Shared by the reader and the writer only.
namespace lc::categorylines {

// This is the line end of the format, and the RTF stored in fields ends each of its lines the same
// way.
inline constexpr char kCrLf[] = "\r\n";

// The two header lines open the file. kHeader1 declares ISO-8859-1, which is the encoding ascii()
// below uses to turn these bytes into text.
inline constexpr char kHeader1[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
inline constexpr char kHeader2[] = "<!-- Leafcupboard Category 1.0 - Do not change! -->";
inline constexpr char kRootOpen[] = "<LeafcupboardCategory>";
inline constexpr char kRootClose[] = "</LeafcupboardCategory>";
// The TRUE and FALSE forms of the empty mark are separate whole lines, so a reader tells them
// apart by comparing the full line.
inline constexpr char kEmptyTrue[] = "<LeafcupboardCategoryIsEmpty> = \"TRUE\" </LeafcupboardCategoryIsEmpty>";
inline constexpr char kEmptyFalse[] = "<LeafcupboardCategoryIsEmpty> = \"FALSE\" </LeafcupboardCategoryIsEmpty>";

inline constexpr char kConfigOpen[] = "    <CategoryConfiguration>";
inline constexpr char kInfoOpen[] = "        <CategoryInformation>";
inline constexpr char kNameStart[] = "            <categoryName>               = \"";
inline constexpr char kNameEnd[] = "\" </categoryName>";
// The version, importance and password lines are fixed whole lines with no slot for a value.
inline constexpr char kVersion[] = "            <categoryVersion>            = \"1.4 Lite (64bit)\" </categoryVersion>";
inline constexpr char kImportance[] = "            <categoryImportance>         = \"AVERAGE\" </categoryImportance>";
inline constexpr char kPassword[] =
    "            <categoryPasswordProtection> = \"FALSE\" </categoryPasswordProtection>";
inline constexpr char kInfoClose[] = "        </CategoryInformation>";
inline constexpr char kConfigClose[] = "    </CategoryConfiguration>";
inline constexpr char kContentOpen[] = "    <CategoryContent>";
inline constexpr char kContentClose[] = "    </CategoryContent>";

// A page's id goes between kPageStart and kIdEnd. kIdEnd also closes a field's id after
// kFieldStart.
inline constexpr char kPageStart[] = "        <Page id = \"";
inline constexpr char kIdEnd[] = "\" >";
inline constexpr char kPageConfigOpen[] = "            <PageConfiguration>";
inline constexpr char kPageNameStart[] = "                <PageName>                              = \"";
inline constexpr char kPageNameEnd[] = "\" </PageName>";
// Both forms of title visibility are whole fixed lines. kTitleHidden has its own indentation and
// is matched exactly as written.
inline constexpr char kTitleVisible[] =
    "                <PageDescriptionLineVisible>            = \"TRUE\" </PageDescriptionLineVisible>";
inline constexpr char kTitleTextStart[] = "                <PageDescriptionLineText>               = \"";
inline constexpr char kTitleTextEnd[] = "\" </PageDescriptionLineText>";
// Colour texts go between the Start and End fragments. kFallbackFont and kFallbackBack take their
// place when a colour cannot be written.
inline constexpr char kTitleFontStart[] = "                <PageDescriptionLineFontColor>          = \"";
inline constexpr char kTitleFontEnd[] = "\" </PageDescriptionLineFontColor>";
inline constexpr char kTitleBackStart[] = "                <PageDescriptionLineBackgroundColor>    = \"";
inline constexpr char kTitleBackEnd[] = "\" </PageDescriptionLineBackgroundColor>";
inline constexpr char kTitleHidden[] =
    "                           <PageDescriptionLineVisible> = \"FALSE\" </PageDescriptionLineVisible>";
inline constexpr char kDesignStart[] = "                <PageDesign>                            = \"";
inline constexpr char kDesignEnd[] = "\" </PageDesign>";
// PageFloating is a constant FALSE line with no slot for a value.
inline constexpr char kFloating[] =
    "                <PageFloating>                          = \"FALSE\" </PageFloating>";
inline constexpr char kPageConfigClose[] = "            </PageConfiguration>";
inline constexpr char kPageClose[] = "        </Page>";

inline constexpr char kFieldStart[] = "            <Field id = \"";
inline constexpr char kFieldConfigOpen[] = "                <FieldConfiguration>";
// Field type, font colour, importance and word wrap are constant lines for every field. Only the
// description lines and the background carry values.
inline constexpr char kFieldType[] =
    "                    <FieldFieldType>                     = \"RICHEDIT\" </FieldFieldType>";
// The tag names here are compared byte for byte, so each must keep exactly this spelling for the
// readers to recognise it.
inline constexpr char kDescVisible[] =
    "                    <FieldDecriptionLineVisible>         = \"TRUE\" </FieldDecriptionLineVisible>";
inline constexpr char kDescTextStart[] = "                    <FieldDecriptionLine>                = \"";
inline constexpr char kDescTextEnd[] = "\" </FieldDecriptionLine>";
inline constexpr char kDescFontStart[] = "                    <FieldDecriptionLineFontColor>       = \"";
inline constexpr char kDescFontEnd[] = "\" </FieldDecriptionLineFontColor>";
inline constexpr char kDescBackStart[] = "                    <FieldDecriptionLineBackgroundColor> = \"";
inline constexpr char kDescBackEnd[] = "\" </FieldDecriptionLineBackgroundColor>";
inline constexpr char kDescHidden[] =
    "                    <FieldDecriptionLineVisible>         = \"FALSE\" </FieldDecriptionLineVisible>";
inline constexpr char kFieldFont[] =
    "                    <FieldFontColor>                     = \"ClBlack\" </FieldFontColor>";
inline constexpr char kFieldBackStart[] = "                    <FieldBackgroundColor>               = \"";
inline constexpr char kFieldBackEnd[] = "\" </FieldBackgroundColor>";
inline constexpr char kFieldImportance[] =
    "                    <FieldImportance>                    = \"AVERAGE\" </FieldImportance>";
inline constexpr char kFieldWordWrap[] =
    "                    <FieldWordWrap>                      = \"AUTOMATIC\" </FieldWordWrap>";
inline constexpr char kFieldConfigClose[] = "                </FieldConfiguration>";
inline constexpr char kPositionOpen[] = "                <FieldPositon>";
inline constexpr char kLeftStart[] = "                    <Left>   = \"";
inline constexpr char kLeftEnd[] = "\" </Left>";
inline constexpr char kTopStart[] = "                    <Top>    = \"";
inline constexpr char kTopEnd[] = "\" </Top>";
inline constexpr char kWidthStart[] = "                    <Width>  = \"";
inline constexpr char kWidthEnd[] = "\" </Width>";
inline constexpr char kHeightStart[] = "                    <Height> = \"";
inline constexpr char kHeightEnd[] = "\" </Height>";
inline constexpr char kPositionClose[] = "                </FieldPositon>";
// The FieldIsEmpty line goes with CategoryField::contentEmpty, and RTF content is written only for
// the FALSE form.
inline constexpr char kIsEmptyTrue[] = "                <FieldIsEmpty> = \"TRUE\" </FieldIsEmpty>";
inline constexpr char kIsEmptyFalse[] = "                <FieldIsEmpty> = \"FALSE\" </FieldIsEmpty>";
// These two lines are the content anchors. The RTF bytes between them are stored exactly, with
// each line ending in CR LF.
inline constexpr char kContentStart[] = "                <FieldContent>";
inline constexpr char kContentEnd[] = "                </FieldContent>";
inline constexpr char kFieldClose[] = "            </Field>";

// The fallback texts for colours that cannot be written; note the capital C.
inline constexpr char kFallbackFont[] = "ClBlack";
inline constexpr char kFallbackBack[] = "ClWhite";

// Converts through Latin-1, so each byte maps to exactly one character and no UTF-8 decoding takes
// place.
inline QString ascii(const char *text)
{
    return QString::fromLatin1(text);
}

} // namespace lc::categorylines
