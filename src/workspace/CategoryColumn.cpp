#include "CategoryColumn.h"

#include "storage/FileOperations.h"
#include "base/Messages.h"

#include <array>

namespace lc::categorycolumn {

namespace {

constexpr std::array<Rgb, kColorCount> kRenameColors{{
    {0, 144, 255},   // NORMAL
    {255, 0, 0},     // RED
    {0, 255, 0},     // GREEN
    {0, 0, 255},     // BLUE
    {255, 255, 0},   // YELLOW
    {255, 128, 0},   // ORANGE
    {192, 192, 192}, // GRAY
    {255, 0, 255},   // PURPLE
    {0, 255, 255},   // AQUA
}};

bool knownColor(int color)
{
    return color >= 0 && color < kColorCount;
}

} // namespace

std::optional<int> buttonFace(int color)
{
    if (!knownColor(color))
        return std::nullopt;
    return color == 0 ? 0 : color + 1;
}

Rgb renameBackground(int color, bool captionEmpty)
{
    if (captionEmpty)
        return {255, 255, 255};
    return kRenameColors[knownColor(color) ? color : 0];
}

int colorOfMenuTag(int tag)
{
    return tag - 1;
}

int menuTagOfColor(int color)
{
    return knownColor(color) ? color + 1 : 1;
}

int checkedCategory(int n, int currentCategory)
{
    if (n >= 1 && n <= kCategoryCount)
        return n;
    messages::error(u"Unexpected Bug! Category selected is out of Range (1-20). Please report this bug to "
                    + messages::kSupportEmail.toString() + u'!');
    return currentCategory;
}

QRect categoryButtonRect(int i, int currentCategory, const ColumnLayout &layout)
{
    const int left = i == currentCategory ? layout.columnLeft : layout.columnButtonLeft;
    const int top = layout.buttonsTop + (i - 1) * (layout.buttonHeight + layout.buttonGap);
    return QRect(left, top, layout.buttonWidth, layout.buttonHeight);
}

CategoryRename finishCategoryRename(const QString &newName, const QString &caption, const QString &selectedTabCaption)
{
    CategoryRename result;
    result.changed = newName != caption;
    if (result.changed && !newName.isEmpty()) {
        const QString tab = selectedTabCaption.trimmed();
        result.nameSelectedTab = tab.isEmpty() || tab == u"-";
    }
    return result;
}

bool titleTakesName(const QString &titleText)
{
    return titleText.trimmed().isEmpty();
}

CategoryMenuState categoryMenuState(bool freeformMode, bool clipboardHoldsCategoryOrPage, int currentColor)
{
    CategoryMenuState s;
    s.rename = !freeformMode;
    s.deleteCategory = !freeformMode;
    s.color = !freeformMode;
    s.paste = !freeformMode && clipboardHoldsCategoryOrPage;
    s.checkedColorTag = menuTagOfColor(currentColor);
    return s;
}

QString clearCategoryQuestion(const QString &name)
{
    return QStringLiteral("Do you really want to delete the Category '%1' with all pages?").arg(name);
}

QString categoryButtonHint(int position, const QString &dataFolder, const std::optional<QDateTime> &lastModified,
                           const QLocale &locale)
{
    QString hint = u"Category No. " + QString::number(position) + u"\r\n(" + dataFolder + categoryFileName(position)
                   + u")\r\n\r\nLast modified: \r\n";
    if (lastModified && lastModified->isValid()) {
        const QDateTime local = lastModified->toLocalTime();
        hint += locale.toString(local.date(), QLocale::ShortFormat) + u' '
                + locale.toString(local.time(), QLocale::LongFormat);
    }
    return hint;
}

QRect draggedButtonRect(const QRect &bounds, const QPoint &delta, int frameLeft, int frameWidth, int clientHeight)
{
    // Edges as the window system keeps them: right and bottom lie just outside the button.
    int left = bounds.left();
    int right = bounds.left() + bounds.width();
    int top = bounds.top();
    int bottom = bounds.top() + bounds.height();
    const int limitLeft = frameLeft;
    const int limitRight = frameLeft + frameWidth - 10;
    const int limitTop = 10;
    const int limitBottom = clientHeight - 10;

    if (left + delta.x() > limitLeft && right + delta.x() < limitRight) {
        left += delta.x();
        right += delta.x();
    }
    if (left < limitLeft)
        left = limitLeft;
    if (right > limitRight)
        right = limitRight;

    if (top + delta.y() > limitTop && bottom + delta.y() < limitBottom) {
        top += delta.y();
        bottom += delta.y();
    }
    if (top < limitTop)
        top = limitTop;
    if (bottom > limitBottom)
        bottom = limitBottom;
    return QRect(left, top, right - left, bottom - top);
}

} // namespace lc::categorycolumn
