#pragma once

#include <QString>
#include <QStringView>

// The names of a page's elements and what can be read back from them. Every part of the
// program finds elements by these names, so the rules are kept in one place.
namespace lc::pagemodel {

enum ElementType : int {
    ELEMENT_TITLELINE = 0,
    ELEMENT_DESCRIPTIONLINE = 1,
    ELEMENT_TEXTFIELD = 2,
};

// "page" + N + "Title", "page" + N + "de" + M, "page" + N + "rich" + M.
QString titleLineName(int pageNumber);
QString descriptionLineName(int pageNumber, int fieldNumber);
QString textFieldName(int pageNumber, int fieldNumber);
// The caption of a notebook page: "Page" + N.
QString notebookPageCaption(int pageNumber);

// Page number from the 5th and 6th characters: two digits, one digit, or -1.
int getPageNumberOfLeafcupboardElement(QStringView name);

// 2 for a rich-text edit, otherwise 0 when the name contains "Title", else 1.
ElementType getTypeOfLeafcupboardElement(QStringView name, bool isRichTextEdit);

// A title line has number 1; others are read from the up to three trailing digits. A name
// that does not end in a digit shows "FATAL ERROR! getNumberOfLeafcupboardElement" and gives -1.
int getNumberOfLeafcupboardElement(QStringView name, bool isRichTextEdit);

// The name of a text field's description line: the first "rich" becomes "de". Returns the
// name unchanged when it holds no "rich" (the look-up then finds the argument itself).
QString descriptionNameOfTextFieldName(QStringView textFieldName);

// The name of the text field of a description or title line: the first "de" becomes "rich",
// then the first "Title" becomes "rich1".
QString textFieldNameOfLineName(QStringView lineName);

} // namespace lc::pagemodel
