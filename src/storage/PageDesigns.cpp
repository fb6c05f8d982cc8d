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

} // namespace lc
