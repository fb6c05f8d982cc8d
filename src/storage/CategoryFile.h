#pragma once

#include "CategoryDocument.h"
#include "CategoryReader.h"
#include "FileOps.h"
#include "StorageSession.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace lc {

class CategoryReadAhead;

struct CategoryLoadResult {
    TInternalLoadSaveState state = RESULT_LOADSAVEOKAY;
    CategoryDocument document;
    // The bytes read, as they were in the file (when the file could be read), and the file's
    // stamp taken before reading them.
    QByteArray bytes;
    std::optional<fileops::FileStamp> stampBefore;
};

// Reads a category file as the loader does (one retry after retryWaitMs when the file is
// missing, unreadable or shorter than 3 lines) and parses it. The fields' contents share the
// memory of the bytes read (see parseCategoryFileBuffer). With readAhead, a read ahead of path
// that is still valid is taken instead of reading the file again.
CategoryLoadResult loadCategoryFile(const QString &path, int retryWaitMs, CategoryReadAhead *readAhead = nullptr);

// The parsed file when loadCategoryFile would take these bytes, read at the first attempt, as they
// are: at least three lines that parse without error. Otherwise nothing: the loader would wait and
// read again, or report what it found.
std::optional<CategoryDocument> parseCategoryFileAtOnce(QByteArray bytes);

// What a category save replaces, when the caller knows it (it read or merged that version): kept
// as an earlier version of the category (session.versions) once the new file is in place.
struct ReplacedContent {
    bool exists = false; // false: there was no file, nothing is kept
    QByteArray bytes;
    QDateTime savedAt;               // when those bytes were saved (the file's write time)
    std::optional<QString> savedBy;  // the machine that saved them (empty: unknown); none: this one
};

struct CategorySaveResult {
    SaveOutcome outcome = SaveOutcome::Failed;
    // The file's last-write time after a successful save, else -1.
    double timestamp = -1;
    // The bytes written, after a successful save.
    QByteArray bytes;
};

// Writes the category to path. The bytes go to a new temporary file
// "LeafcupboardTempFile_{GUID}.tmp" in the file's folder, are flushed to disk, and the
// temporary file is renamed over path in one atomic step: path always holds either the complete
// old or the complete new file, and the new file is not read-only.
//   A second save while one runs, a temporary file that cannot be created, and a failed rename
//   show their message and call the emergency exit.
//   A failed write deletes the temporary file and asks once (until a save succeeds) whether to
//   try again; the old file is untouched.
// stillUnchanged, when given, is asked right before the rename: false means that the file changed
// on disk meanwhile, and nothing is replaced (outcome Changed, the temporary file deleted).
// replacing: what the file holds now, when the caller knows; unset, it is what this copy last
// read or wrote when the file is still that version, else the file is read. Only asked for when
// session.versions keeps versions.
CategorySaveResult saveCategoryFile(const QString &path, const CategoryDocument &document, const QString &categoryName,
                                    StorageSession &session, const std::function<bool()> &stillUnchanged = {},
                                    const ReplacedContent *replacing = nullptr);

// What the category file at path holds now, as a version to keep: what this copy last read or
// wrote of it (session.bases) when the file is still that version, else the file as read; the
// write time of the file and the machine whose lock note it carries.
ReplacedContent contentBeforeReplace(const QString &path, StorageSession &session);

// Writes the eleven-line file of a created category to path, replacing any file there in the
// same safe way. False when that fails.
bool writeCreatedEmptyCategoryFile(const QString &path);

// Writes bytes to a new temporary file next to target (prefix + "_{GUID}.tmp"), flushed to
// disk. Returns the temporary file's name, empty when it could not be created (and *created
// false) or written (the file is then deleted again).
QString writeTempFileNextTo(const QString &target, const QString &prefix, const QByteArray &bytes,
                            bool *created = nullptr);

} // namespace lc
