#pragma once

#include "LockNote.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The lock notes on disk, seen from this copy: reading and writing the note beside a locked
// file, telling whose lock a note describes, and clearing this machine's own locks that a
// copy which is no longer running left behind.
namespace lc::locknote {

// What a note beside a file says, seen from this copy.
enum class Holder {
    NoNote,      // none, or one that cannot be read: the read-only attribute alone decides
    Free,        // the last holder let go
    ThisProcess, // this very process holds it (or held it under another name)
    OtherCopy,   // another machine, or another running copy on this one
    StaleOwn,    // this machine, but the process that took it is gone: a crash's leftover
};

struct Reading {
    std::optional<LockNote> note;
    Holder holder = Holder::NoNote;
};

// Whether a process with this id runs on this machine.
bool processRuns(qint64 pid);

// How this copy sees note (the process test runs only for a locked note of this machine).
Holder holderOf(const std::optional<LockNote> &note);

std::optional<LockNote> readNoteOf(const QString &lockedFile);
Reading readingOf(const QString &lockedFile);
// Replaces the note beside lockedFile in one step; false when it could not be written (the
// lock itself does not depend on it).
bool writeNoteOf(const QString &lockedFile, const LockNote &note);
bool removeNoteOf(const QString &lockedFile);

// A note about this copy: this machine, user and process.
LockNote noteOfThisCopy(LockNote::State state, const QDateTime &since, const QDateTime &lastChange);

// The file is locked by a copy that is not this one, by its note (whatever the attribute says).
bool lockedByAnotherCopy(const QString &lockedFile);

// The sentence the write-protection question adds for a note of another copy, e.g.
// "It is locked on LAPTOP by anna since 10:42." (local time; with the date when it is not
// today's, as of now).
QString lockedBySentence(const LockNote &note, const QDateTime &now = QDateTime::currentDateTime());

// Who last changed the file, when its note says so.
struct LastWriter {
    QString machineName;
    QString user;
    QDateTime when; // UTC
};
std::optional<LastWriter> lastWriterOf(const QString &lockedFile);

// A lock of this machine whose process is gone: the read-only attribute is cleared and the
// note marked free (keeping who held it and when it last changed). True when one was cleared.
bool clearStaleOwnLock(const QString &lockedFile);

// clearStaleOwnLock for every category file and the column file in dataFolder (at start, so
// that neither this copy nor another one meets them later). The number cleared.
int clearStaleOwnLocksIn(const QString &dataFolder);

// Marks the note free, keeping who held it and when it last changed (the Ignore of the
// write-protection question). Nothing happens without a locked note.
void markFree(const QString &lockedFile);

} // namespace lc::locknote
