#pragma once

#include "storage/CategoryDocument.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace lc {
namespace richtext {
class RtfTextScanner;
}

// `checkCategoryForSearchWord`: whether the category in the file at path may hold text, decided
// from the file alone (read through the file seam) without loading the category into the window.
// True means "load it and search it on screen"; false is only answered when the search on screen
// would find nothing in that category.
//
// The answer agrees with the search on screen: whenever the loaded category would show a hit in
// a page name (tab caption), a title line, a description line, a text field or its category name,
// this says true. To get there it tests more than the window shows, never less:
// - every page's name, title text and every field's description text by rule A (SearchRules.h),
//   whether or not the line is shown: a design may show a line the file marks hidden (every
//   design shows the title line, and a design can copy description line 1 into it), and a
//   hidden line's text costs nothing to test;
// - every stored field's content with the text field's matcher, read straight from its RTF
//   (RtfTextScan.h); where that pass cannot decide, the field is read as the window reads it;
// - the category name on the line after "        <CategoryInformation>", and columnName, the
//   name the column shows (the search on screen tests that one), when given.
// Files the window would not load as they are say true: a missing file, a read error, no whole
// line "</LeafcupboardCategory>" (incomplete), a missing page start or any other parse error,
// and any exception. A file marked empty (`<LeafcupboardCategoryIsEmpty> = "TRUE" ...`) loads as
// the fresh default pages, which are tested like any other (their names are "-"). An empty text
// is never found.
bool checkCategoryForSearchWord(const QString &path, const QString &text, const QString &columnName = QString());

// The same on the file's bytes.
bool checkCategoryBytesForSearchWord(QByteArrayView bytes, const QString &text, const QString &columnName = QString());

// Whether one page of a loaded category, still kept as its model (its widgets not built), may
// hold text under the rules of the search on screen: its name, title and descriptions by rule A,
// its fields with the text field's matcher (the scanner prepared for text). Like the file check
// it errs only towards "may hold".
bool categoryPageMayHold(const CategoryPage &page, QStringView text, richtext::RtfTextScanner &scanner);

// Whether a loaded category's texts hold text under the rules of the search on screen: page
// names, title and description texts by rule A, field contents loaded as the window loads them
// and searched with the text field's find. Slow; the reference the fast check is held against.
bool categoryDocumentHoldsSearchWord(const CategoryDocument &document, QStringView text);

} // namespace lc
