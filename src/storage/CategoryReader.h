#pragma once

#include "CategoryDocument.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

namespace lc {

struct CategoryParseResult {
    TInternalLoadSaveState state = RESULT_LOADSAVEOKAY;
    CategoryDocument document;
};

// Reads the lines that follow the category file's root line (as the loader returns them).
// Any input gives a state and a document: RESULT_ERRORPARSE when no page was found,
// RESULT_ERRORINDEX when a page is missing or a needed anchor is gone; the pages read until
// then remain.
CategoryParseResult parseCategoryLines(const QStringList &lines);

// The same for a whole file's bytes, as the loader would see them (without its retries):
// RESULT_ERROREMPTY for fewer than 3 lines, RESULT_ERRORINDEX when the root lines are
// missing. Works on the bytes directly, so large files load quickly.
CategoryParseResult parseCategoryFileBytes(QByteArrayView bytes);
// The same, taking the buffer over: the fields' contents share its memory instead of being
// copied (the buffer lives as long as any of them).
CategoryParseResult parseCategoryFileBuffer(QByteArray bytes);

} // namespace lc
