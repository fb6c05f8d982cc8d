#pragma once

#include "CategoryDocument.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace lc {

// The five-line file of an empty category, and the eleven-line file of a created category.
QByteArray shortFormCategoryBytes();
QByteArray createdEmptyCategoryBytes();

// Appends the block of one page (tabPosition counts from 1). The block ends with
// "        </Page>" and CR LF; the category file steps back over that LF, the clipboard copy
// keeps it.
void writeCategoryPage(QByteArray &out, const CategoryPage &page, int tabPosition);

// The whole file: the short form when checkIfWholeCategoryIsEmpty holds (or there is no page
// at all), the full form otherwise. categoryName comes from the column table.
QByteArray serializeCategory(const CategoryDocument &document, const QString &categoryName);

// As serializeCategory, with every group of lines built in its own failure scope: a group
// that fails is left out, the next ones are still built, and the result is false.
bool serializeCategoryGroups(const CategoryDocument &document, const QString &categoryName, QByteArray &out);

// The field numbers (from 1) that writeCategoryPage writes for a page, in order: the fields
// in use, visiting field 1 always and no field above the design's field count.
QList<int> writtenFieldNumbers(const CategoryPage &page);

// A single-line value as it is written: CR, LF and NUL each become a blank, and characters
// outside Windows-1252 character references (encodeValueText), so that the value survives the
// code page.
QString singleLineValue(const QString &text);

// Appends field content so that it cannot break the file: NUL bytes are dropped, a line that
// equals one of the format's anchor lines gets a line break after its first '<' (line breaks
// carry no meaning in RTF), and the content ends with a line break.
void appendFieldContent(QByteArray &out, QByteArrayView rtf);

// True for a line that any reader of the format looks for by whole-line comparison.
bool isCategoryAnchorLine(QByteArrayView line);

} // namespace lc
