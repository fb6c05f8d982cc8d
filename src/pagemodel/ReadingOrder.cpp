#include "pagemodel/ReadingOrder.h"

#include "pagemodel/ElementNames.h"
#include "pagemodel/PageLayout.h"
#include "base/Messages.h"

#include <algorithm>

namespace lc::pagemodel {

namespace {

bool closeOneGap(QList<TextFieldSlot> &fields, QList<FieldSwap> &swaps)
{
    int gap = 0;
    const int count = std::min<int>(fields.size(), kMaxFields);
    for (int i = 1; i <= count; ++i) {
        const TextFieldSlot &f = fields.at(i - 1);
        if (!f.exists)
            continue;
        if (!f.visible) {
            if (gap == 0)
                gap = i;
            continue;
        }
        if (gap != 0) {
            fields.swapItemsAt(i - 1, gap - 1);
            swaps.append({i, gap});
            return true;
        }
    }
    return false;
}

bool sortOnePair(QList<TextFieldSlot> &fields, QList<FieldSwap> &swaps, bool &coordinatesWrong)
{
    qint64 previousKey = 0;
    int previous = 0;
    const int count = std::min<int>(fields.size(), kMaxFields);
    for (int i = 1; i <= count; ++i) {
        const TextFieldSlot &f = fields.at(i - 1);
        if (!f.exists || !f.visible)
            continue;
        const qint64 key = qint64(f.bounds.left()) + 10 * qint64(f.bounds.top());
        if (key < previousKey) {
            if (previous != 0) {
                fields.swapItemsAt(i - 1, previous - 1);
                swaps.append({i, previous});
                return true;
            }
            // A field placed above or left of the page: nothing to swap it with. Say so once
            // and go on; it simply stays first.
            coordinatesWrong = true;
        }
        previousKey = key;
        previous = i;
    }
    return false;
}

} // namespace

ReadingOrderResult bringAllTextFieldsInTheRightSequence(const QList<TextFieldSlot> &fields)
{
    ReadingOrderResult result;
    result.fields = fields;
    while (closeOneGap(result.fields, result.swaps)) {
    }
    while (sortOnePair(result.fields, result.swaps, result.coordinatesWrong)) {
    }
    if (result.coordinatesWrong)
        messages::error(kCoordinatesWrongMessage.toString());
    return result;
}

QList<ElementRename> switchFieldsAndDescriptionLinesRenames(int pageNumber, int a, int b)
{
    const QString fa = textFieldName(pageNumber, a);
    const QString fb = textFieldName(pageNumber, b);
    const QString da = descriptionLineName(pageNumber, a);
    const QString db = descriptionLineName(pageNumber, b);
    return {
        {fa, fa + u"renamed"}, {fb, fa}, {fa + u"renamed", fb}, {da, da + u"renamed"}, {db, da}, {da + u"renamed", db},
    };
}

} // namespace lc::pagemodel
