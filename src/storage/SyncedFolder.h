#pragma once

#include <QDateTime>
#include <QDir>
#include <QString>

#include <optional>

// A data folder that a sync engine keeps in step with other computers. A machine that joins
// such a folder must not make a new notebook before the real one has arrived, and whatever it
// does make must lose against the real notes when the engine meets both.
namespace lc {

struct SyncEngineFound {
    // The engine's name as its users know it, e.g. "Syncthing".
    QString engine;
    // The full path of the marker that gave it away.
    QString marker;
    bool operator==(const SyncEngineFound &) const = default;
};

// The sync engine that manages folder: its marker in the folder or one of its parents. The
// search stops at the home folder (it is still looked at) for a folder inside it, else at the
// file system's root.
std::optional<SyncEngineFound> syncEngineOf(const QString &folder, const QString &homeFolder = QDir::homePath());

// Whether folder holds any file of a notebook: the settings, the column or a category file.
bool folderHoldsNotebookFiles(const QString &folder);

// Follows a folder while a sync engine brings the notes into it. Engines bring one file after
// the other, so the notes count as arrived once the folder holds notebook files and none of
// them has changed (come, gone, grown or been replaced) for a quiet while.
class NotesArrival final
{
public:
    explicit NotesArrival(QString folder, qint64 quietMs = 3000);

    // Looks at the folder at nowMs (any clock that only goes forward); true once the notes
    // have arrived.
    bool check(qint64 nowMs);

private:
    QString m_folder;
    qint64 m_quietMs;
    QByteArray m_lastSeen;
    qint64 m_unchangedSince = 0;
};

// The last-write time given to every file this program makes for a new notebook (empty
// categories, the column, the tutorial, the first settings). Sync engines keep the newer of two
// versions and set the older aside, so files with this time never win against real notes.
QDateTime freshFileTime();

} // namespace lc
