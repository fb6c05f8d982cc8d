#pragma once

#include "base/Seams.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFile;

// Every file operation of the program goes through here, so that tests can make any of them
// fail: the fileFault seam (base/Seams.h) decides, by operation and path.
namespace lc::fileops {

using Op = FileOp;
using FaultRule = lc::FaultRule;

// Faults can also be given to the running program, for end-to-end tests, through the
// environment variable LEAFCUPBOARD_FAULTS. The rule text is a comma-separated list of
// operation names (create, write, read, rename, remove, attributes), each optionally followed
// by ":" and a text the path must contain, e.g. "create" or "rename:-Category.lcw,remove".
// Unknown names are left out; a text without any known name gives no rule.
FaultRule faultRuleFromText(const QString &rule);
// The rule of LEAFCUPBOARD_FAULTS, or none; the program installs it as its fileFault seam.
FaultRule faultRuleFromEnvironment();

bool exists(const QString &path);
// Creates a new empty file; fails if it exists already.
bool createEmpty(const QString &path);
std::optional<QByteArray> readAll(const QString &path);
// readAll without asking the fault rule, for a thread that runs while the seams may be replaced.
// Its callers check on the main thread that no rule is installed.
std::optional<QByteArray> readAllIgnoringFaultRule(const QString &path);
// Flushes an open file's data to the disk (fsync), without asking the fault rule: also for a
// thread that runs while the seams may be replaced.
bool syncToDisk(QFile &file);
// Creates or truncates path and writes data; with sync the data is on disk when it returns.
bool writeFile(const QString &path, QByteArrayView data, bool sync = false);
// Renames; fails if the target exists.
bool rename(const QString &from, const QString &to);
// Renames over an existing target in one atomic step.
bool replace(const QString &from, const QString &to);
bool remove(const QString &path);
// The read-only attribute is the owner's write permission bit (of a link's target).
bool setReadOnly(const QString &path, bool readOnly);
bool isReadOnly(const QString &path);
std::optional<QDateTime> lastModified(const QString &path);
// Creates the folder and the folders above it that are missing; true when it exists afterwards.
bool makeFolder(const QString &path);
// The names of the files (hidden ones too, no folders) in folder; none when it cannot be read.
std::optional<QStringList> fileNamesIn(const QString &folder);
// Sets the last-write time (an attribute, so the "attributes" fault rule makes it fail).
bool setLastModified(const QString &path, const QDateTime &time);

// What tells one version of a file from the next: its size and its last-write time to the
// nanosecond where the file system keeps it (a file rewritten within the same millisecond
// still differs in one of them, almost always).
struct FileStamp {
    qint64 size = 0;
    qint64 modified = 0;
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};
std::optional<FileStamp> stamp(const QString &path);

} // namespace lc::fileops
