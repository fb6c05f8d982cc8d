#pragma once

#include <QDateTime>
#include <QLocale>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

// The decisions behind the column of category buttons, free of widgets: colours, placing,
// the rename rules, the category menu, the hint and the limits of a dragged button.
namespace lc::categorycolumn {

// categoryColor values 0 (NORMAL) .. 8 (AQUA).
constexpr int kColorCount = 9;

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

// Index of the button face in the list of ten faces; nothing for a value outside 0..8 (the face
// then stays as it is). Face 1 belongs to the Save button.
std::optional<int> buttonFace(int color);
// Background of the rename edit: the colour's own, NORMAL's for unknown values, white when the
// button's caption is empty.
Rgb renameBackground(int color, bool captionEmpty);
// The "&Color" items carry Tag = colour + 1; an unknown colour checks the NORMAL item.
int colorOfMenuTag(int tag);
int menuTagOfColor(int color);

// Step 3 of CategorySelected: a position outside 1..20 becomes current, with the error box.
int checkedCategory(int n, int currentCategory);

// arrangeCategoryButtons for button i (1-based).
struct ColumnLayout {
    int columnLeft = 0;
    int columnButtonLeft = 0;
    int buttonsTop = 0;
    int buttonWidth = 0;
    int buttonHeight = 0;
    int buttonGap = 0;
};
QRect categoryButtonRect(int i, int currentCategory, const ColumnLayout &layout);

// The category branch of RenameFinished. changed: the name differs from the caption (exact);
// then the column entry and the caption take it, the selected tab takes it when it is unnamed
// ("-" or blank) and the name is not empty, and the shown page's blank title line takes it.
struct CategoryRename {
    bool changed = false;
    bool nameSelectedTab = false;
};
CategoryRename finishCategoryRename(const QString &newName, const QString &caption, const QString &selectedTabCaption);
// Whether a title line with this text takes the new name.
bool titleTakesName(const QString &titleText);

// pmnCategoriesMenuOnPopup.
struct CategoryMenuState {
    bool rename = false;
    bool deleteCategory = false;
    bool color = false;
    bool paste = false;
    bool copy = true;
    bool openFolder = true;
    int checkedColorTag = 1;
};
CategoryMenuState categoryMenuState(bool freeformMode, bool clipboardHoldsCategoryOrPage, int currentColor);

// "Do you really want to delete the Category '%s' with all pages?"
QString clearCategoryQuestion(const QString &name);

// The hint of button position: its file and the file's last change (short date, long time of
// locale). Without a time (missing file) the hint ends after "Last modified: ".
QString categoryButtonHint(int position, const QString &dataFolder, const std::optional<QDateTime> &lastModified,
                           const QLocale &locale = QLocale());

// btnCategoryMouseMove: the button's bounds moved by delta within the right-hand frame
// (frameLeft, frameWidth) and the client height. A move that would cross a limit is not made;
// an edge already beyond a limit is pulled back alone.
QRect draggedButtonRect(const QRect &bounds, const QPoint &delta, int frameLeft, int frameWidth, int clientHeight);

} // namespace lc::categorycolumn
