#pragma once

// Category documents written in a short notation for the tests that compare and merge them:
// "Caption^Title:field,field|Caption:field" - pages split by '|', a field's word is its text
// ("_" for an empty field), the design follows the number of fields.
#include "storage/CategoryDocument.h"

#include <QString>

namespace lc::testing {

inline QByteArray rtfOf(const QString &text)
{
    return "{\\rtf1 " + text.toUtf8() + "}\r\n";
}

inline CategoryField textField(const QString &text)
{
    CategoryField field;
    if (text != u"_") {
        field.contentEmpty = false;
        field.rtf = rtfOf(text);
    }
    return field;
}

inline int designFor(int fieldCount)
{
    switch (fieldCount) {
    case 1:
        return ONE_FIELD;
    case 2:
        return TWO_FIELDS_HORIZONTAL;
    case 3:
        return THREE_FIELDS_VERTICAL;
    case 4:
        return FOUR_FIELDS_SQUARES;
    default:
        return FREEFORM;
    }
}

inline CategoryPage pageOf(const QString &notation)
{
    CategoryPage page;
    const qsizetype colon = notation.indexOf(u':');
    const QString head = notation.left(colon);
    const qsizetype caret = head.indexOf(u'^');
    page.caption = caret < 0 ? head : head.left(caret);
    if (caret >= 0)
        page.title.text = head.mid(caret + 1);
    for (const QString &text : notation.mid(colon + 1).split(u','))
        page.fields.append(textField(text));
    page.design = designFor(int(page.fields.size()));
    return page;
}

inline CategoryDocument doc(const QString &notation)
{
    CategoryDocument document;
    for (const QString &page : notation.split(u'|'))
        document.pages.append(pageOf(page));
    return document;
}

} // namespace lc::testing
