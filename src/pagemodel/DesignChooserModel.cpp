#include "pagemodel/DesignChooserModel.h"

#include "storage/PageDesigns.h"

#include <cmath>

namespace lc::pagemodel {

namespace {

constexpr int kColumnX[6] = {15, 107, 201, 294, 387, 477};
constexpr int kRowY[4] = {43, 132, 223, 311};

bool hasPicture(int design)
{
    return design >= ONE_FIELD && design <= kMaxPageDesign;
}

} // namespace

QRect designChooserPictureRect(int design)
{
    if (!hasPicture(design))
        return {};
    const PageDesignInfo &info = kPageDesigns[std::size_t(design)];
    return QRect(kColumnX[info.pictureColumn - 1], kRowY[info.pictureRow - 'A'], kChooserPictureWidth,
                 kChooserPictureHeight);
}

QString designChooserPictureName(int design)
{
    if (!hasPicture(design))
        return {};
    const PageDesignInfo &info = kPageDesigns[std::size_t(design)];
    return u"img" + QChar(QLatin1Char(info.pictureRow)) + QString::number(info.pictureColumn);
}

int designAtChooserCell(char row, int column)
{
    for (int d = ONE_FIELD; d <= kMaxPageDesign; ++d) {
        const PageDesignInfo &info = kPageDesigns[std::size_t(d)];
        if (info.pictureRow == row && info.pictureColumn == column)
            return d;
    }
    return 0;
}

int designAtChooserPoint(int x, int y)
{
    for (int d = ONE_FIELD; d <= kMaxPageDesign; ++d) {
        if (designChooserPictureRect(d).contains(x, y))
            return d;
    }
    return 0;
}

QRect designChooserWindowRect(const QRect &monitor)
{
    // Left = monitor Left + round(monitor Width / 2 - window Width / 2), likewise Top.
    const auto centre = [](int start, int length, int size) {
        const double offset = length / 2.0 - size / 2.0;
        return start + static_cast<int>(std::nearbyint(offset));
    };
    return QRect(centre(monitor.left(), monitor.width(), kChooserWindowWidth),
                 centre(monitor.top(), monitor.height(), kChooserWindowHeight), kChooserWindowWidth,
                 kChooserWindowHeight);
}

DesignChooserState::DesignChooserState(int current)
    : m_original(current)
    , m_chosen(current)
{
    if (hasPicture(current))
        click(current);
}

void DesignChooserState::click(int design)
{
    if (!hasPicture(design))
        return;
    m_highlighted = design;
    m_chosen = design;
}

int DesignChooserState::doubleClick(int design)
{
    if (hasPicture(design))
        m_chosen = design;
    return m_chosen;
}

int DesignChooserState::cancel()
{
    m_chosen = m_original;
    return m_chosen;
}

int fieldCountForDesignChange(int design, int visibleTextFields)
{
    if (design == FREEFORM)
        return visibleTextFields;
    return getFieldNumberByPageDesign(design);
}

bool shouldApplyDesignChange(int oldDesign, int newDesign, int oldCount, const DesignChangeChecks &checks)
{
    if (newDesign == oldDesign)
        return false;
    const int newCount = getFieldNumberByPageDesign(newDesign);
    if (newCount >= oldCount)
        return true;
    if (checks.fieldsEmptyBeginningWith && checks.fieldsEmptyBeginningWith(newCount + 1, oldCount))
        return true;
    if (checks.enoughEmptyFieldsAndDeleteThem && checks.enoughEmptyFieldsAndDeleteThem(newCount))
        return true;
    return checks.confirmFewerFields && checks.confirmFewerFields();
}

} // namespace lc::pagemodel
