#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>

namespace lc {

// Page design numbers. The number is what a page's layout record holds; the word is what the
// category file stores. Numbers are unsigned 8-bit values.
enum PageDesign : std::uint8_t {
    DESIGN_UNDEFINED = 0,
    FREEFORM = 1,
    ONE_FIELD = 2,
    TWO_FIELDS_HORIZONTAL = 3,
    TWO_FIELDS_VERTICAL = 4,
    THREE_FIELDS_VERTICAL = 5,
    THREE_FIELDS_HORIZONTAL = 6,
    THREE_FIELDS_BIG_LEFT = 7,
    THREE_FIELDS_BIG_RIGHT = 8,
    THREE_FIELDS_BIG_TOP = 9,
    THREE_FIELDS_BIG_BOTTOM = 10,
    FOUR_FIELDS_SQUARES = 11,
    FOUR_FIELDS_BIG_RIGHT = 12,
    FOUR_FIELDS_BIG_LEFT = 13,
    FOUR_FIELDS_THREE_TOP = 14,
    FOUR_FIELDS_ONE_BIG_TOP = 15,
    FIVE_FIELDS_THREE_TOP = 16,
    FIVE_FIELDS_TWO_TOP = 17,
    FIVE_FIELDS_SQUARES_BIG_RIGHT = 18,
    FIVE_FIELDS_TWO_BIG_LEFT = 19,
    FIVE_FIELDS_TWO_LEFT_TOP_BIG = 20,
    FIVE_FIELDS_TWO_RIGHT_BOTTOM_BIG = 21,
    FIVE_FIELDS_BIG_LEFT = 22,
    SIX_FIELDS_TWO_COLUMNS = 23,
    SEVEN_FIELDS_WEEK = 24,
    NINE_FIELDS_THREE_COLUMNS = 25,
};

constexpr int kMaxPageDesign = 25;
// Most pages and fields a category holds.
constexpr int kMaxPages = 50;
constexpr int kMaxFields = 64;

struct PageDesignInfo {
    std::uint8_t number;
    const char16_t *word;
    int fieldCount;
    // Position of the design's picture in the chooser: row 'A'..'D', column 1..6; 0 for none.
    char pictureRow;
    int pictureColumn;
};

inline constexpr std::array<PageDesignInfo, 26> kPageDesigns{{
    {0, u"Error! DESIGN_UNDEFINED", 0, 0, 0},
    {1, u"FREEFORM", 64, 0, 0},
    {2, u"ONE_FIELD", 1, 'A', 1},
    {3, u"TWO_FIELDS_HORIZONTAL", 2, 'A', 3},
    {4, u"TWO_FIELDS_VERTICAL", 2, 'A', 2},
    {5, u"THREE_FIELDS_VERTICAL", 3, 'A', 4},
    {6, u"THREE_FIELDS_HORIZONTAL", 3, 'A', 5},
    {7, u"THREE_FIELDS_BIG_LEFT", 3, 'A', 6},
    {8, u"THREE_FIELDS_BIG_RIGHT", 3, 'B', 1},
    {9, u"THREE_FIELDS_BIG_TOP", 3, 'B', 2},
    {10, u"THREE_FIELDS_BIG_BOTTOM", 3, 'B', 3},
    {11, u"FOUR_FIELDS_SQUARES", 4, 'B', 4},
    {12, u"FOUR_FIELDS_BIG_RIGHT", 4, 'B', 5},
    {13, u"FOUR_FIELDS_BIG_LEFT", 4, 'B', 6},
    {14, u"FOUR_FIELDS_THREE_TOP", 4, 'C', 1},
    {15, u"FOUR_FIELDS_ONE_BIG_TOP", 4, 'C', 2},
    {16, u"FIVE_FIELDS_THREE_TOP", 5, 'C', 5},
    {17, u"FIVE_FIELDS_TWO_TOP", 5, 'C', 6},
    {18, u"FIVE_FIELDS_SQUARES_BIG_RIGHT", 5, 'D', 1},
    {19, u"FIVE_FIELDS_TWO_BIG_LEFT", 5, 'D', 2},
    {20, u"FIVE_FIELDS_TWO_LEFT_TOP_BIG", 5, 'C', 4},
    {21, u"FIVE_FIELDS_TWO_RIGHT_BOTTOM_BIG", 5, 'C', 3},
    {22, u"FIVE_FIELDS_BIG_LEFT", 5, 'D', 3},
    {23, u"SIX_FIELDS_TWO_COLUMNS", 6, 'D', 4},
    {24, u"SEVEN_FIELDS_WEEK", 7, 'D', 5},
    {25, u"NINE_FIELDS_THREE_COLUMNS", 9, 'D', 6},
}};

// The word of a design; "Error Design!" for any number above 25.
QString getPageDesignString(int design);
// The number of the design whose word equals text exactly (letter case counts); 0 for any
// other text, including the word of design 0.
int getPageDesignBYString(QStringView text);
// Fields the design shows; 0 for 0 and any number above 25.
int getFieldNumberByPageDesign(int design);
// Whether a fixed design shows field's description line above it; false for the fields the
// design shows without caption (field 1 of ONE_FIELD, TWO_FIELDS_HORIZONTAL,
// THREE_FIELDS_HORIZONTAL, THREE_FIELDS_BIG_TOP and FOUR_FIELDS_ONE_BIG_TOP).
bool fieldHasCaption(int design, int field);

} // namespace lc
