#include "pagemodel/PageElementRules.h"

#include "pagemodel/ElementNames.h"

#include <algorithm>

namespace lc::pagemodel {

namespace {

ElementPresence presence(const QList<ElementPresence> &list, int number)
{
    if (number < 1 || number > list.size())
        return {};
    return list.at(number - 1);
}

bool shown(const ElementPresence &p)
{
    return p.exists && p.visible;
}

// Blanks are spaces and control characters, as the trimming of edit texts counts them.
QStringView trimmedBlanks(const QString &text)
{
    QStringView v(text);
    while (!v.isEmpty() && v.front().unicode() <= 32)
        v = v.mid(1);
    while (!v.isEmpty() && v.back().unicode() <= 32)
        v.chop(1);
    return v;
}

} // namespace

int getLastVisibleTextFieldOfPage(const PageElementsState &page)
{
    int last = 0;
    for (int i = 1; i <= page.textFields.size() && page.textFields.at(i - 1).exists; ++i) {
        if (page.textFields.at(i - 1).visible)
            last = i;
    }
    return last;
}

PageElementRef getFirstFieldElementOfPage(const PageElementsState &page)
{
    if (shown(presence(page.descriptionLines, 1)))
        return {ELEMENT_DESCRIPTIONLINE, 1};
    return {ELEMENT_TEXTFIELD, 1};
}

PageElementRef getFirstElementOfPage(const PageElementsState &page)
{
    if (shown(page.titleLine))
        return {ELEMENT_TITLELINE, 1};
    return getFirstFieldElementOfPage(page);
}

std::optional<PageElementRef> getNextElementOfPage(const PageElementsState &page, const PageElementRef &e)
{
    const int n = e.type == ELEMENT_TITLELINE ? 1 : e.fieldNumber;
    if (e.type == ELEMENT_TEXTFIELD && n == getLastVisibleTextFieldOfPage(page))
        return std::nullopt;
    if (shown(presence(page.descriptionLines, n + 1)))
        return PageElementRef{ELEMENT_DESCRIPTIONLINE, n + 1};
    if (shown(presence(page.textFields, n + 1)))
        return PageElementRef{ELEMENT_TEXTFIELD, n + 1};
    return std::nullopt;
}

std::optional<QString> captionToCopyIntoTitle(const QString &descriptionText, bool titleVisible,
                                              const QString &titleText)
{
    if (trimmedBlanks(descriptionText).isEmpty())
        return std::nullopt;
    if (!titleVisible || !trimmedBlanks(titleText).isEmpty())
        return std::nullopt;
    return descriptionText;
}

QList<std::pair<int, int>> makeAllPagesDesignPlan(const PageLayouts &pageLayouts,
                                                  const std::array<int, kMaxPages> &tabToPage, int numberOfPages)
{
    QList<std::pair<int, int>> plan;
    const int count = std::clamp(numberOfPages, 0, kMaxPages);
    for (int t = 1; t <= count; ++t) {
        const int page = tabToPage[std::size_t(t - 1)] + 1;
        if (page < 1 || page > kMaxPages)
            continue; // a damaged tab table must not index outside the pages
        plan.append({page, pageLayouts[std::size_t(page - 1)].pageDesign});
    }
    return plan;
}

QString fullPageViewTargetName(QStringView elementName, bool isRichTextEdit)
{
    switch (getTypeOfLeafcupboardElement(elementName, isRichTextEdit)) {
    case ELEMENT_TEXTFIELD:
        return elementName.toString();
    case ELEMENT_DESCRIPTIONLINE:
        return textFieldNameOfLineName(elementName);
    case ELEMENT_TITLELINE:
        break;
    }
    return {};
}

} // namespace lc::pagemodel
