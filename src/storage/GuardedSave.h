#pragma once

#include "CategoryDocument.h"
#include "CategoryFile.h"
#include "ColumnFile.h"
#include "DiskVersion.h"
#include "StorageSession.h"

#include "base/Messages.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Replacing a file that another copy (on this machine, or on another one through a sync engine
// or a shared drive) may have written since this copy last read it. Nothing is overwritten
// unseen: a file that changed is read and merged with this copy's version against the version
// this copy last saw; what cannot be merged is kept whole in a conflict copy beside the file.
namespace lc {

// What the file on disk held when this copy came to write it.
enum class FoundOnDisk {
    Unchanged,     // the version this copy last read or wrote
    Changed,       // another version of the same category (or column): merged
    Missing,       // the file was gone: written anew
    OtherCategory, // another category entirely (a category was moved elsewhere): not touched
};

struct GuardedCategorySave {
    FoundOnDisk found = FoundOnDisk::Unchanged;
    SaveOutcome outcome = SaveOutcome::Failed;
    // After a successful save: the bytes now in the file and what the file looks like on disk.
    QByteArray written;
    DiskVersion version;
    // found Changed: the merged category, now in the file.
    CategoryDocument merged;
    // The conflict copy written (full path), else empty. found Changed: the other side's file,
    // whole; found OtherCategory: this copy's version.
    QString conflictCopy;
    // found Changed: the captions (in the other version) of the pages whose changes could not be
    // merged, in their order; the other version could not be read as a category when it is empty
    // while conflictCopy is not.
    QStringList conflictPages;
    // The other version's last-write time and, when known, the machine that wrote it.
    QDateTime theirTime;
    QString theirMachine;
    // found OtherCategory: the name in the file found there.
    QString theirCategoryName;
    // found Changed: the other version had to be kept in a conflict copy, which could not be
    // written; nothing was replaced and the edits wait for the next save.
    bool conflictCopyFailed = false;
};

// Reads the file at path with what it looks like on disk (a missing file gives empty bytes and a
// missing version). False when it exists but cannot be read.
bool readFileVersion(const QString &path, QByteArray *bytes, DiskVersion *version);

// The name this copy knows its category by: the one in the base it read, else the column's.
QString knownCategoryName(const std::optional<QByteArray> &base, const QString &columnName);

// Whether theirs still is the category this copy holds, or another category now lives in its
// file (a category was moved on another machine): the same name, or a page in common with the
// base or with this copy's version.
bool holdsSameCategory(const std::optional<CategoryDocument> &base, const CategoryDocument &mine,
                       const CategoryDocument &theirs, const QString &theirName, const QString &knownName);

// Writes mine (named categoryName) to path, the safe way of saveCategoryFile, unless the file
// changed since known (what this copy last read or wrote; base its bytes): then the file's
// version is merged with mine against base and the merged category written, with the other
// version's file kept as a conflict copy when changes collide. The file is checked again right
// before the rename; when it changed once more, the merge is repeated (a few times at most).
// known becomes the written version.
GuardedCategorySave saveCategoryGuarded(const QString &path, const CategoryDocument &mine,
                                        const QString &categoryName, const std::optional<QByteArray> &base,
                                        DiskVersion &known, StorageSession &session);

// The part of a category save that needs no window, for a worker thread: writes mine to path
// when the file is still the version known, checked again right before the rename. When
// another version is there, nothing is written and needsMerge says that the save has to merge
// on the window's thread (saveCategoryGuarded). Asks nothing: messages are held for the window's
// thread, and a file error that would end the program is only reported (emergencyExit).
struct UnattendedCategorySave {
    SaveOutcome outcome = SaveOutcome::Failed;
    bool needsMerge = false;
    bool emergencyExit = false;
    // After a successful save: the bytes now in the file and what the file looks like on disk.
    QByteArray written;
    DiskVersion version;
    QList<messages::HeldMessage> messages;
};
// versions: where what the save replaces is kept (none: not kept); base and lastWrittenBy: the
// version this copy last read or wrote and who wrote the file then, so that a file still holding
// that version need not be read again.
UnattendedCategorySave saveCategoryIfUnchanged(const QString &path, const CategoryDocument &mine,
                                               const QString &categoryName, DiskVersion known,
                                               VersionStore *versions = nullptr,
                                               const std::optional<QByteArray> &base = std::nullopt,
                                               const QString &lastWrittenBy = {});

// What the file at path holds as a version to keep, when base is still that content (known says
// so by its hash); none otherwise.
std::optional<ReplacedContent> knownContentBeforeReplace(const QString &path, const std::optional<QByteArray> &base,
                                                        const DiskVersion &known, const QString &lastWrittenBy);

// Writes bytes as a conflict copy beside path (conflictCopyName with the time and machine);
// returns its full path, empty when it could not be written.
QString writeConflictCopy(const QString &path, const QByteArray &bytes, const QDateTime &when,
                          const QString &machine);

// The machine that wrote a file, for the messages: the name the session knows, else the words
// "another computer".
QString machineForMessage(const QString &machine);

// The messages the user reads, at once, when a save met another version.
QString categoryConflictMessage(const GuardedCategorySave &save, const QString &categoryName, int position);
QString otherCategoryMessage(const GuardedCategorySave &save, const QString &categoryName, int position);

// The save found another machine's version it could not merge, and could not keep that version in
// a conflict copy (folder full or write-protected): nothing was written.
QString conflictCopyFailedMessage(const GuardedCategorySave &save, const QString &categoryName, int position,
                                  const QString &folder);

// A conflict copy that a sync engine made of a category file, merged onto the file's version
// where a version both came from is known. candidateBases: versions this copy read or wrote
// (newest first); the first that differs from both the file's version and the copy's is taken
// as their common base. Only a clean merge counts (the same category, no page both changed):
// otherwise, or without such a base, nothing (the copy is for the user to look at).
// asCollected: how the window would give a document back (unset: as read).
std::optional<CategoryDocument>
mergeConflictCopyOnto(const QByteArray &fileBytes, const QByteArray &copyBytes, const QList<QByteArray> &candidateBases,
                      const std::function<CategoryDocument(const CategoryDocument &)> &asCollected = {});

// What the user is told once such a copy was merged: which category, what was taken from where,
// and that the copy stays.
QString conflictCopyMergedMessage(const QString &copyPath, const QString &categoryName, int position);

// ---- The column file ----

struct GuardedColumnSave {
    FoundOnDisk found = FoundOnDisk::Unchanged;
    int result = 1; // the column writer's: 0 written
    TColumn merged; // what was written
    QByteArray written;
    DiskVersion version;
    // Positions (1..20) whose name or colour both sides changed differently: this copy's stays.
    QList<int> conflictEntries;
    QString conflictCopy; // the other column file, whole, when entries collided
    QDateTime theirTime;
    QString theirMachine;
};

// Entry by entry: what changed on one side only is taken from that side; an entry both changed
// differently keeps mine and is listed.
TColumn mergeColumns(const TColumn &base, const TColumn &mine, const TColumn &theirs, QList<int> *conflicts);

// The column writer with the check first: when the file changed since known, it is merged
// entry by entry with mine against base (this copy's last read or written bytes) and the other
// file kept as a conflict copy when entries collide.
GuardedColumnSave saveColumnGuarded(const TColumn &mine, const QString &fileName,
                                    const std::optional<QByteArray> &base, DiskVersion &known,
                                    StorageSession &session);

QString columnConflictMessage(const GuardedColumnSave &save);

} // namespace lc
