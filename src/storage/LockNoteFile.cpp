#include "LockNoteFile.h"

#include "DataFolderSetup.h"
#include "FileOperations.h"
#include "FileOps.h"
#include "base/MachineIdentity.h"

#include <QFileInfo>

#include <limits>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

namespace lc::locknote {

bool processRuns(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    if (pid > std::numeric_limits<pid_t>::max())
        return false;
    // Signal 0 only asks whether the process exists; EPERM means it does, under another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

Holder holderOf(const std::optional<LockNote> &note)
{
    if (!note)
        return Holder::NoNote;
    if (!note->locked())
        return Holder::Free;
    if (note->machineId != machine::machineId())
        return Holder::OtherCopy;
    if (note->processId == machine::processId())
        return Holder::ThisProcess;
    return processRuns(note->processId) ? Holder::OtherCopy : Holder::StaleOwn;
}

std::optional<LockNote> readNoteOf(const QString &lockedFile)
{
    const QString path = lockNotePath(lockedFile);
    // Most files have no note; asking first keeps a missing one from counting as a failed read.
    if (!fileops::exists(path))
        return std::nullopt;
    const std::optional<QByteArray> bytes = fileops::readAll(path);
    if (!bytes)
        return std::nullopt;
    return readLockNote(*bytes);
}

Reading readingOf(const QString &lockedFile)
{
    Reading reading;
    reading.note = readNoteOf(lockedFile);
    reading.holder = holderOf(reading.note);
    return reading;
}

bool writeNoteOf(const QString &lockedFile, const LockNote &note)
{
    const QString path = lockNotePath(lockedFile);
    const QString temp = getUniqueTempFileName(QFileInfo(path).absolutePath(), QStringLiteral("LockNote"));
    if (temp == u"ERROR")
        return false;
    // Written aside and renamed over the note, so that another copy never reads half of one.
    if (!fileops::writeFile(temp, writeLockNote(note)) || !fileops::replace(temp, path)) {
        if (fileops::exists(temp))
            fileops::remove(temp);
        return false;
    }
    return true;
}

bool removeNoteOf(const QString &lockedFile)
{
    const QString path = lockNotePath(lockedFile);
    return !fileops::exists(path) || fileops::remove(path);
}

LockNote noteOfThisCopy(LockNote::State state, const QDateTime &since, const QDateTime &lastChange)
{
    LockNote note;
    note.state = state;
    note.machineName = machine::machineName();
    note.machineId = machine::machineId();
    note.user = machine::userName();
    note.processId = machine::processId();
    // Whole seconds: what the note keeps, so that a note read back compares equal.
    const auto seconds = [](const QDateTime &t) {
        return t.isValid() ? QDateTime::fromSecsSinceEpoch(t.toSecsSinceEpoch(), Qt::UTC) : QDateTime();
    };
    note.since = seconds(since);
    note.lastChange = seconds(lastChange);
    return note;
}

bool lockedByAnotherCopy(const QString &lockedFile)
{
    return readingOf(lockedFile).holder == Holder::OtherCopy;
}

namespace {

// A name from another machine's note, fit for one line of a message.
QString shownName(const QString &name)
{
    QString out;
    for (const QChar c : name)
        out += (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                   ? QChar(u'?')
                   : c;
    return out.isEmpty() ? QStringLiteral("?") : out;
}

} // namespace

QString lockedBySentence(const LockNote &note, const QDateTime &now)
{
    const QDateTime since = note.since.toLocalTime();
    const QString when = since.date() == now.toLocalTime().date() ? since.toString(QStringLiteral("HH:mm"))
                                                                  : since.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return QStringLiteral("It is locked on %1 by %2 since %3.")
        .arg(shownName(note.machineName), shownName(note.user), when);
}

std::optional<LastWriter> lastWriterOf(const QString &lockedFile)
{
    const std::optional<LockNote> note = readNoteOf(lockedFile);
    if (!note || note->machineName.isEmpty() || !note->lastChange.isValid())
        return std::nullopt;
    return LastWriter{note->machineName, note->user, note->lastChange};
}

bool clearStaleOwnLock(const QString &lockedFile)
{
    Reading reading = readingOf(lockedFile);
    if (reading.holder != Holder::StaleOwn)
        return false;
    if (fileops::exists(lockedFile))
        setFileReadOnly(lockedFile, false);
    reading.note->state = LockNote::State::Free;
    writeNoteOf(lockedFile, *reading.note);
    return true;
}

int clearStaleOwnLocksIn(const QString &dataFolder)
{
    QString folder = dataFolder;
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    int cleared = 0;
    for (int n = 1; n <= kCategoryCount; ++n)
        cleared += clearStaleOwnLock(folder + categoryFileName(n)) ? 1 : 0;
    cleared += clearStaleOwnLock(folder + kColumnFileName) ? 1 : 0;
    return cleared;
}

void markFree(const QString &lockedFile)
{
    std::optional<LockNote> note = readNoteOf(lockedFile);
    if (!note || !note->locked())
        return;
    note->state = LockNote::State::Free;
    writeNoteOf(lockedFile, *note);
}

} // namespace lc::locknote
