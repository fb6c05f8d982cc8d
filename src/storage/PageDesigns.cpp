#include "PageDesigns.h"

namespace lc {

QString getPageDesignString(int design)
{
    if (design < 0 || design > kMaxPageDesign)
        return QStringLiteral("Error Design!");
    return QString::fromUtf16(kPageDesigns[std::size_t(design)].word);
}

int getPageDesignBYString(QStringView text)
{
    for (int d = 1; d <= kMaxPageDesign; ++d) {
        if (text == QStringView(kPageDesigns[std::size_t(d)].word))
            return d;
    }
    return 0;
}

int getFieldNumberByPageDesign(int design)
{
    if (design < 0 || design > kMaxPageDesign)
        return 0;
    return kPageDesigns[std::size_t(design)].fieldCount;
}

bool fieldHasCaption(int design, int field)
{
    if (field != 1)
        return true;
    switch (design) {
    case ONE_FIELD:
    case TWO_FIELDS_HORIZONTAL:
    case THREE_FIELDS_HORIZONTAL:
    case THREE_FIELDS_BIG_TOP:
    case FOUR_FIELDS_ONE_BIG_TOP:
        return false;
    default:
        return true;
    }
}

} // namespace lc
