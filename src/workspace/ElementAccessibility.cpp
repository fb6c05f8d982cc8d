/*
 * Builds what screen readers announce for page elements, page tabs and category buttons, using a
 * numbered label such as "Page 3" when a caption is blank. identifyElement parses an element's
 * object name into its kind, page and field number. nameElementForScreenReaders combines that
 * identity with the page's tab position to choose the name and description, and setNames writes
 * them only when they differ.
 */
#include "ElementAccessibility.h"

#include "pagemodel/PageLayout.h"

#include <QWidget>

namespace lc::workspace {

namespace {

// The decimal number at the start of text, without a leading zero; its length in used.
std::optional<int> leadingNumber(QStringView text, qsizetype &used)
{
    // used counts the leading digits even when the result is rejected, so callers can only rely on
    // it after a success.
    used = 0;
    while (used < text.size() && text.at(used) >= u'0' && text.at(used) <= u'9')
        ++used;
    // At most three digits and no leading zero: "12rich3" gives 12 with used 2, while "012" or
    // "1000" give none.
    if (used == 0 || used > 3 || (used > 1 && text.at(0) == u'0'))
        return std::nullopt;
    return text.left(used).toInt();
}

void setNames(QWidget *element, const QString &name, const QString &description)
{
    // Only real changes: each one is an event for every screen reader listening.
    if (element->accessibleName() != name)
        element->setAccessibleName(name);
    if (element->accessibleDescription() != description)
        element->setAccessibleDescription(description);
}

} // namespace

QString titleLineAccessibleName(int pagePosition)
{
    return QStringLiteral("Page %1 title").arg(pagePosition);
}

QString descriptionLineAccessibleName(int fieldNumber)
{
    return QStringLiteral("Field %1 caption").arg(fieldNumber);
}

QString textFieldAccessibleName(QStringView caption, int fieldNumber)
{
    const QString trimmed = caption.trimmed().toString();
    return trimmed.isEmpty() ? QStringLiteral("Field %1").arg(fieldNumber) : trimmed;
}

QString fieldAccessibleDescription(int pagePosition, int fieldNumber)
{
    return QStringLiteral("Page %1, field %2").arg(pagePosition).arg(fieldNumber);
}

QString pageTabAccessibleName(QStringView caption, int pagePosition)
{
    const QString trimmed = caption.trimmed().toString();
    // A caption of "-" counts as no name, so "-" at position 3 gives "Page 3".
    return trimmed.isEmpty() || trimmed == u"-" ? QStringLiteral("Page %1").arg(pagePosition) : trimmed;
}

QString categoryButtonAccessibleName(QStringView name, int position)
{
    const QString trimmed = name.trimmed().toString();
    return trimmed.isEmpty() ? QStringLiteral("Category %1").arg(position) : trimmed;
}

std::optional<ElementIdentity> identifyElement(QStringView name)
{
    if (!name.startsWith(u"page"))
        return std::nullopt;
    qsizetype used = 0;
    const std::optional<int> page = leadingNumber(name.mid(4), used);
    if (!page || *page < 1 || *page > kMaxPages)
        return std::nullopt;
    // For "page12rich3", used is 2, so rest is "rich3".
    const QStringView rest = name.mid(4 + used);
    ElementIdentity identity;
    identity.pageNumber = *page;
    QStringView number;
    if (rest == u"Title") {
        identity.type = pagemodel::ELEMENT_TITLELINE;
        // A title line has no field of its own, so its field number is fixed at 1.
        identity.fieldNumber = 1;
        return identity;
    }
    if (rest.startsWith(u"de")) {
        identity.type = pagemodel::ELEMENT_DESCRIPTIONLINE;
        number = rest.mid(2);
    } else if (rest.startsWith(u"rich")) {
        identity.type = pagemodel::ELEMENT_TEXTFIELD;
        number = rest.mid(4);
    } else {
        return std::nullopt;
    }
    const std::optional<int> field = leadingNumber(number, used);
    // Requiring every remaining character to be digits rejects names with a renumbering suffix,
    // such as "page2rich3x".
    if (!field || used != number.size() || *field < 1 || *field > kMaxFields)
        return std::nullopt;
    identity.fieldNumber = *field;
    return identity;
}

void nameElementForScreenReaders(QWidget *element, int pagePosition, const QString &caption)
{
    if (!element)
        return;
    const std::optional<ElementIdentity> identity = identifyElement(element->objectName());
    if (!identity)
        return;
    switch (identity->type) {
    case pagemodel::ELEMENT_TITLELINE:
        // The empty description also clears any description the element had before.
        setNames(element, titleLineAccessibleName(pagePosition), QString());
        break;
    case pagemodel::ELEMENT_DESCRIPTIONLINE:
        // "page3de2" names "Field 2 caption", but its description uses pagePosition, not the 3 in
        // the name.
        setNames(element, descriptionLineAccessibleName(identity->fieldNumber),
                 fieldAccessibleDescription(pagePosition, identity->fieldNumber));
        break;
    case pagemodel::ELEMENT_TEXTFIELD:
        setNames(element, textFieldAccessibleName(caption, identity->fieldNumber),
                 fieldAccessibleDescription(pagePosition, identity->fieldNumber));
        break;
    }
}

} // namespace lc::workspace
