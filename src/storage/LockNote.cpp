#include "LockNote.h"

#include <QList>

#include <algorithm>

namespace lc {

namespace {

constexpr QByteArrayView kFirstLine = "LeafcupboardLockNote 1";

QByteArray encodeName(const QString &name)
{
    return name.toUtf8().toPercentEncoding();
}

// Only the characters encodeName writes; anything else means the line was damaged.
std::optional<QString> decodeName(QByteArrayView value)
{
    for (const char c : value) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
                           || c == '.' || c == '_' || c == '~' || c == '%';
        if (!plain)
            return std::nullopt;
    }
    const QString name = QString::fromUtf8(QByteArray::fromPercentEncoding(value.toByteArray()));
    if (name.size() > kLockNoteMaxName)
        return std::nullopt;
    return name;
}

QByteArray encodeTime(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODate).toLatin1();
}

std::optional<QDateTime> decodeTime(QByteArrayView value)
{
    // Exactly "yyyy-MM-ddTHH:mm:ssZ": nothing looser is ever written.
    if (value.size() != 20 || value.back() != 'Z')
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    return time.toUTC();
}

std::optional<qint64> decodeProcess(QByteArrayView value)
{
    if (value.isEmpty() || value.size() > 18)
        return std::nullopt;
    for (const char c : value)
        if (c < '0' || c > '9')
            return std::nullopt;
    const qint64 pid = value.toByteArray().toLongLong();
    return pid > 0 ? std::optional<qint64>(pid) : std::nullopt;
}

} // namespace

QString lockNotePath(const QString &lockedFile)
{
    return lockedFile + QStringLiteral(".lock-note");
}

QByteArray writeLockNote(const LockNote &note)
{
    QByteArray out;
    out += kFirstLine.toByteArray() + "\r\n";
    out += QByteArrayView(note.locked() ? "state=locked\r\n" : "state=free\r\n");
    out += "machine=" + encodeName(note.machineName) + "\r\n";
    out += "machine-id=" + encodeName(note.machineId) + "\r\n";
    out += "user=" + encodeName(note.user) + "\r\n";
    if (note.processId > 0)
        out += "process=" + QByteArray::number(note.processId) + "\r\n";
    if (note.since.isValid())
        out += "since=" + encodeTime(note.since) + "\r\n";
    if (note.lastChange.isValid())
        out += "last-change=" + encodeTime(note.lastChange) + "\r\n";
    return out;
}

std::optional<LockNote> readLockNote(QByteArrayView bytes)
{
    if (bytes.size() > kLockNoteMaxBytes)
        return std::nullopt;
    const QList<QByteArrayView> lines = [&] {
        QList<QByteArrayView> out;
        qsizetype start = 0;
        while (start <= bytes.size()) {
            qsizetype end = bytes.indexOf('\n', start);
            if (end < 0)
                end = bytes.size();
            QByteArrayView line = bytes.sliced(start, end - start);
            if (line.endsWith('\r'))
                line.chop(1);
            out.append(line);
            start = end + 1;
        }
        return out;
    }();
    if (lines.isEmpty() || lines.first() != kFirstLine)
        return std::nullopt;

    LockNote note;
    bool state = false;
    bool machineId = false;
    QList<QByteArrayView> seen;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = lines.at(i);
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArrayView key = line.first(eq);
        const QByteArrayView value = line.sliced(eq + 1);
        static constexpr QByteArrayView known[] = {"state",   "machine", "machine-id", "user",
                                                   "process", "since",   "last-change"};
        if (std::find(std::begin(known), std::end(known), key) == std::end(known))
            continue; // a later version's line
        // Two values for one key: the note was pieced together, not written by one copy.
        if (seen.contains(key))
            return std::nullopt;
        seen.append(key);
        if (key == "state") {
            if (value == "locked")
                note.state = LockNote::State::Locked;
            else if (value == "free")
                note.state = LockNote::State::Free;
            else
                return std::nullopt;
            state = true;
        } else if (key == "machine" || key == "machine-id" || key == "user") {
            const std::optional<QString> name = decodeName(value);
            if (!name)
                return std::nullopt;
            if (key == "machine") {
                note.machineName = *name;
            } else if (key == "user") {
                note.user = *name;
            } else {
                note.machineId = *name;
                machineId = !name->isEmpty();
            }
        } else if (key == "process") {
            const std::optional<qint64> pid = decodeProcess(value);
            if (!pid)
                return std::nullopt;
            note.processId = *pid;
        } else {
            const std::optional<QDateTime> time = decodeTime(value);
            if (!time)
                return std::nullopt;
            (key == "since" ? note.since : note.lastChange) = *time;
        }
    }
    if (!state || !machineId)
        return std::nullopt;
    // A lock that cannot say whose process holds it, or since when, cannot be judged.
    if (note.locked() && (note.processId <= 0 || !note.since.isValid()))
        return std::nullopt;
    return note;
}

} // namespace lc
