#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <optional>

// The lock note: a small text file beside a category or column file that says which copy of
// the program holds (or last held) that file's write lock. The read-only attribute stays the
// lock; the note travels where the attribute does not (sync engines, shares without Unix
// permissions) and names who holds it, so that a question about a lock can say who and since
// when, and a copy can recognise its own lock left behind by a crash.
//
// The text is ASCII, one "key=value" a line after a fixed first line:
//   LeafcupboardLockNote 1
//   state=locked                        (or free)
//   machine=LAPTOP                      (percent-encoded UTF-8)
//   machine-id=4f0c...                  (percent-encoded UTF-8)
//   user=anna                           (percent-encoded UTF-8)
//   process=4711
//   since=2026-12-13T10:42:00Z          (UTC)
//   last-change=2026-12-13T10:45:12Z    (UTC)
// Lines end in LF or CR LF. Unknown keys are skipped, so a later version may add lines.
namespace lc {

struct LockNote {
    enum class State { Free, Locked };
    State state = State::Free;
    QString machineName;
    QString machineId;
    QString user;
    qint64 processId = 0;
    QDateTime since;      // when the lock was taken, UTC
    QDateTime lastChange; // when the holder last changed the file, UTC
    friend bool operator==(const LockNote &, const LockNote &) = default;

    bool locked() const { return state == State::Locked; }
};

// A note larger than this is no note: nothing this program writes comes near it.
constexpr qsizetype kLockNoteMaxBytes = 4096;
// A name longer than this (after decoding) makes the note unreadable.
constexpr qsizetype kLockNoteMaxName = 256;

// The note's file name beside lockedFile (a full path or a bare name): lockedFile +
// ".lock-note", e.g. "01-03-Category.lcw.lock-note". Sync engines skip names that look like an
// editor's or office program's lock or temporary file ("~$...", ".~lock...", "*.tmp",
// "*.swp", "*.part") and some skip hidden files (a leading '.') unless told otherwise; this
// name is none of those, so the note goes wherever the file goes.
QString lockNotePath(const QString &lockedFile);

QByteArray writeLockNote(const LockNote &note);
// The note in bytes, or nothing when they are not a complete note (wrong first line, no valid
// state, no machine id, a locked note without process or start time, a bad time, too large).
std::optional<LockNote> readLockNote(QByteArrayView bytes);

} // namespace lc
