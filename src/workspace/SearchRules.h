#pragma once

#include <QStringView>

namespace lc {

// How a search finds its text in one-line texts (title lines, description lines) and in names
// (page names, category names): the text is contained after both have been upper-cased for the
// letters a-z only. Every other character, accented letters included, must match exactly, so
// "note" finds "NOTE" and "Notebook" while "ä" does not find "Ä". An empty text is never found.
bool containsRuleA(QStringView haystack, QStringView needle);

// The position of the first hit at or after from, or -1.
qsizetype indexOfRuleA(QStringView haystack, QStringView needle, qsizetype from = 0);

} // namespace lc
