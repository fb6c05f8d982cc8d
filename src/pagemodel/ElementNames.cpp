#include "pagemodel/ElementNames.h"

#include "base/Messages.h"

namespace lc::pagemodel {

namespace {

int digitAt(QStringView name, qsizetype index)
{
    if (index < 0 || index >= name.size())
        return -1;
    const QChar c = name.at(index);
    if (c < u'0' || c > u'9')
        return -1;
    return c.unicode() - u'0';
}

QString replaceFirst(QStringView text, QStringView what, QStringView with)
{
    const qsizetype at = text.indexOf(what);
    if (at < 0)
        return text.toString();
    return text.left(at).toString() + with + text.mid(at + what.size());
}

} // namespace

QString titleLineName(int pageNumber)
{
    return u"page" + QString::number(pageNumber) + u"Title";
}

QString descriptionLineName(int pageNumber, int fieldNumber)
{
    return u"page" + QString::number(pageNumber) + u"de" + QString::number(fieldNumber);
}

QString textFieldName(int pageNumber, int fieldNumber)
{
    return u"page" + QString::number(pageNumber) + u"rich" + QString::number(fieldNumber);
}

QString notebookPageCaption(int pageNumber)
{
    return u"Page" + QString::number(pageNumber);
}

int getPageNumberOfLeafcupboardElement(QStringView name)
{
    const int d1 = digitAt(name, 4);
    const int d2 = digitAt(name, 5);
    if (d1 >= 0 && d2 >= 0)
        return d1 * 10 + d2;
    return d1;
}

ElementType getTypeOfLeafcupboardElement(QStringView name, bool isRichTextEdit)
{
    if (isRichTextEdit)
        return ELEMENT_TEXTFIELD;
    return name.contains(u"Title") ? ELEMENT_TITLELINE : ELEMENT_DESCRIPTIONLINE;
}

int getNumberOfLeafcupboardElement(QStringView name, bool isRichTextEdit)
{
    if (getTypeOfLeafcupboardElement(name, isRichTextEdit) == ELEMENT_TITLELINE)
        return 1;
    const qsizetype n = name.size();
    const int a = digitAt(name, n - 1);
    const int b = digitAt(name, n - 2);
    const int c = digitAt(name, n - 3);
    if (a >= 0 && b >= 0 && c >= 0)
        return c * 100 + b * 10 + a;
    if (a >= 0 && b >= 0)
        return b * 10 + a;
    if (a >= 0)
        return a;
    messages::error(QStringLiteral("FATAL ERROR! getNumberOfLeafcupboardElement"));
    return -1;
}

QString descriptionNameOfTextFieldName(QStringView textFieldName)
{
    return replaceFirst(textFieldName, u"rich", u"de");
}

QString textFieldNameOfLineName(QStringView lineName)
{
    const QString step = replaceFirst(lineName, u"de", u"rich");
    return replaceFirst(step, u"Title", u"rich1");
}

} // namespace lc::pagemodel
