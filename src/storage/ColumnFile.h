#pragma once

#include "DiskVersion.h"
#include "LoadState.h"
#include "StorageSession.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

namespace lc {

// The colour of a category button; the numbers are stored nowhere, the words are.
enum TCategoryColor : std::uint8_t {
    CATEGORYNORMAL = 0,
    CATEGORYRED = 1,
    CATEGORYGREEN = 2,
    CATEGORYBLUE = 3,
    CATEGORYYELLOW = 4,
    CATEGORYORANGE = 5,
    CATEGORYGRAY = 6,
    CATEGORYPURPLE = 7,
    CATEGORYAQUA = 8,
};

struct TCategory {
    QString categoryName;
    TCategoryColor categoryColor = CATEGORYNORMAL;
    bool operator==(const TCategory &) const = default;
};

struct TColumn {
    // Entry i (1..20) is columnCategories[i - 1].
    std::array<TCategory, 20> columnCategories{};
    TInternalLoadSaveState columnInternalLoadSaveState = RESULT_LOADSAVEOKAY;
    bool operator==(const TColumn &) const = default;
};

// All names empty, all colours normal, state RESULT_LOADSAVEOKAY.
void resetColumn(TColumn &column);

// "NORMAL" … "AQUA"; "NORMAL" for a value outside 0..8.
QString categoryColorWord(int color);
// The colour whose word equals text exactly (letter case counts); CATEGORYNORMAL otherwise.
TCategoryColor categoryColorFromWord(QStringView text);

// Fills a column from the lines after the root line, by fixed positions.
TColumn parseColumnLines(const QStringList &lines, TInternalLoadSaveState loadState = RESULT_LOADSAVEOKAY);
// A whole file's bytes as the loader would see them, without its retries.
TColumn parseColumnFileBytes(QByteArrayView bytes);
// The column reader: loads the file (one retry after 10 s) and fills the column.
TColumn loadColumnFile(const QString &fileName, int retryWaitMs = 10000);

// The 84-line file.
QByteArray serializeColumn(const TColumn &column);
// The column writer: 0 on success, 1 on failure. The lines go to "Column_{GUID}.tmp" next to
// the file, flushed to disk, with one retry after 10 s unless a save error was already
// reported; then the temporary file is renamed over the file in one atomic step.
// stillUnchanged, when given, is asked right before the rename: false means the file changed on
// disk meanwhile; nothing is replaced and the result is 2.
int saveColumnFile(const TColumn &column, const QString &fileName, bool reported,
                   const std::function<bool()> &stillUnchanged = {});

// What the program keeps about the column for the whole run.
struct ColumnTable {
    TColumn column;
    bool columnChanged = false;
    double columnTimestamp = -1;
    // What this copy last read or wrote of the file; while not known, the column is written
    // without looking at what the file holds.
    DiskVersion columnVersion;
};

// Gives every unnamed entry the name its category file holds (takeNamesFromCategoryFiles),
// else its number as name and the normal colour. For column 1 the table takes the result and
// is written at once.
// Every entry without a name takes the name that its category file in dataFolder holds, if any.
void takeNamesFromCategoryFiles(TColumn &column, const QString &dataFolder);

TColumn fillMissingColumnNames(int n, TColumn column, ColumnTable &table, const QString &dataFolder,
                               StorageSession &session);

// Fills column from the file and handles a missing, locked or damaged file.
void loadColumnData(TColumn &column, int n, const QString &fullName, const QString &fileName, ColumnTable &table,
                    const QString &dataFolder, StorageSession &session);

// Writes the column; after a failure asks once (until a save succeeds) whether to try again.
void saveColumnData(const TColumn &column, const QString &fullName, StorageSession &session);

// Writes the column table to dataFolder + "Column1.xml" when it changed.
void saveColumn1(ColumnTable &table, const QString &dataFolder, StorageSession &session);

// The word of the colour of entry currentCategory (1..20).
QString getCategoryColorAsString(const ColumnTable &table, int currentCategory);

} // namespace lc
