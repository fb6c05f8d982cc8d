#pragma once

#include "CategoryDocument.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <optional>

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

// The category's name as its file holds it (the line after "        <CategoryInformation>"),
// with the file's byte-order mark honoured; nothing when the file holds no such line (an empty
// category's short form, a damaged file).
std::optional<QString> categoryNameInFile(QByteArrayView bytes);

} // namespace lc
