#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The temporary files "LeafcupboardTempFile_{GUID}.<machine id>.<process id>.tmp" (older copies:
// "LeafcupboardTempFile_{GUID}.tmp") a save leaves behind when the program
// is ended between creating one and renaming it over its file. Most are empty or cut off and
// worth nothing; one that is a whole category file and newer than that category's file holds
// the last save, which never reached its place. Another copy of the program (on a shared or
// synced folder) may be writing such a file right now: only files older than any save takes
// are touched, unless the name says that this machine made it in a process that has ended.
namespace lc {

inline constexpr qint64 kLeftoverMinimumAgeSeconds = 120;

struct LeftoverTempFile {
    enum class Action {
        Remove, // empty, cut off, or no newer than what its category's file holds
        Offer,  // a whole category file, newer than its category's file (categoryFile)
    };
    QString path;
    Action action = Action::Remove;
    QString categoryFile; // Offer: the full path of the category's file
    QString categoryName; // Offer: the name in the temporary file
    QDateTime modified;
};

// The leftovers in folder (with its trailing separator) that are nobody's save in progress (old
// enough at now, or made on this machine by a process that has ended), and what to do with each. A temporary file belongs to the category file of the
// same name; when several category files hold that name, or none, it is offered for none.
QList<LeftoverTempFile> findLeftoverTempFiles(const QString &folder, const QDateTime &now,
                                              qint64 minimumAgeSeconds = kLeftoverMinimumAgeSeconds);

// Puts an offered leftover in place of its category file; the file it replaces is kept as a
// rescue copy in rescueFolder (returned, empty when that failed: then nothing is replaced).
QString restoreLeftover(const LeftoverTempFile &leftover, const QString &rescueFolder);

QString leftoverQuestion(const LeftoverTempFile &leftover, int position);

} // namespace lc
